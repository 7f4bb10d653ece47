#pragma once

// A main data module on a fresh copy of the main database with the report data sets set up, and
// a few reports of one insurer: 2013 Q2 (id 11), 2015 Q4 (12), 2016 Q2 (13), 2016 Q3 (14),
// 2018 Q1 (15).

#include <core/data/main_data_module.h>
#include <core/data/report_data.h>
#include <core/data/run_state.h>
#include <core/util/run_state.h>
#include <platform/db/statement.h>
#include <report4/common/report_data_sets.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>

#include <gtest/gtest.h>

namespace Testing {

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::resetReportState();
        // The list's load log goes into the program folder.
        Core::AppPath = makeTempDir(programDir);
        db.run({
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, okved1) values (501, 'Ромашка', "
                           "'1234567890', 'INS')"),
            QStringLiteral("delete from bd_period"), QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2013, 2)"),
            QStringLiteral("insert into bd_period (id, year_num, quart_num) values (902, 2015, 4)"),
            QStringLiteral("insert into bd_period (id, year_num, quart_num) values (903, 2016, 2)"),
            QStringLiteral("insert into bd_period (id, year_num, quart_num) values (904, 2016, 3)"),
            QStringLiteral("insert into bd_period (id, year_num, quart_num) values (905, 2018, 1)"),
        });
        for (int i = 0; i < 5; ++i)
            db.run({QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                                   "(%1, %2, 501, 'Ромашка', '1234567890')")
                        .arg(11 + i)
                        .arg(901 + i)});
        dm.BASE.connect(db.params());
        Report4::setupReportDataSets(dm);
    }
    void TearDown() override {
        QApplication::processEvents();
        Core::AppPath.clear();
    }

    // The first column of the first row of a query on committed data; null when there is none.
    QVariant scalar(const QString &sql) { return committedScalar(dm.TransactionLup, sql); }

    QTemporaryDir programDir;
    TestDatabase db;
    Core::TDM dm;
    MessageRecorder messages;
};

} // namespace Testing
