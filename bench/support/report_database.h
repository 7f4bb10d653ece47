#pragma once
// The report benchmarks' database: a copy of the built empty database, attached through a main
// data module whose report data sets are set up, with a QCoreApplication for the run.
#include <core/data/main_data_module.h>
#include <report4/common/report_data_sets.h>

#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace Bench {

struct ReportDatabase {
    ReportDatabase() {
        const QString path = dir.path() + QStringLiteral("/report.fdb");
        QFile::copy(QStringLiteral(VELGOR_MAIN_DB), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Platform::Db::ConnectParams p;
        p.database = path;
        dm.BASE.connect(p);
        Report4::setupReportDataSets(dm);
    }
    // Runs one statement in the module's transaction; the caller commits.
    void run(const QString &sql) { Platform::Db::Statement(dm.Transact, sql).execute(); }

    QTemporaryDir dir;
    Core::TDM dm;
};

// The one application object of a benchmark program, made before its first database.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

} // namespace Bench
