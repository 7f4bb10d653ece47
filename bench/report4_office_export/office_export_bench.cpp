// The office export of a full 2014 report with 1,000 disabled employees into its form, beside the
// office's own headless conversion of the same data (the report row and the persons) from CSV to
// .xls, which starts the office each time as a user's conversion would.
#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <report4/common/report_data_sets.h>
#include <report4/edition2011/office_cells_2011.h>
#include <report4/edition2011/office_export_2011.h>
#include <spreadsheet/calc/calc_backend.h>
#include <spreadsheet/sheets/back_ends.h>
#include <tests/spreadsheet/calc/office_fixture.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPersons = 1000;

struct Fixture {
    QTemporaryDir dir;
    Core::TDM dm;
    QStringList links, chars;
    Spreadsheet::Sheets::TSSBackEnds calcOnly;
    QObject owner;
    bool ready = false;

    Fixture() {
        owner.setObjectName(QStringLiteral("frEditF4"));
        const Spreadsheet::Calc::TSSOCalcSettings settings = Testing::Office::settings();
        if (settings.OfficePath.isEmpty())
            return;
        calcOnly.add(Spreadsheet::Sheets::TSSBackEndKind::Calc,
                     [settings] { return std::make_unique<Spreadsheet::Calc::TSSOCalc>(settings); });
        QDir(dir.path()).mkpath(QStringLiteral("TEMPLATE"));
        QFile::copy(QStringLiteral(VELGOR_BINARY_DIR "/bin/TEMPLATE/4KRV_2014.xls"), dir.filePath(QStringLiteral("TEMPLATE/4KRV_2014.xls")));
        const QString path = dir.filePath(QStringLiteral("bench.fdb"));
        QFile::copy(QStringLiteral(VELGOR_MAIN_DB), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Platform::Db::ConnectParams params;
        params.database = path;
        dm.BASE.connect(params);
        {
            Platform::Db::Transaction tr(dm.BASE);
            for (const QString &sql :
                 {QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '1234567890')"),
                  QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num, vokved, vinn, s2r1, "
                                 "s3qcase) values (11, (select id from bd_period where year_num = 2014 and quart_num = 1), "
                                 "501, 'ООО Ромашка', '1234567890', '52.48.3', '7701234567', 1500.5, 7)"),
                  QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                 "insert into bd_invalid (id_f4, lname, fname, mname, msedate, msedatef, s, s1, s2, s3) "
                                 "values (11, 'Фамилия' || :i, 'Имя', 'Отчество', '2014-01-15', '2015-01-14', 1500.25, "
                                 "500, 500.25, 500); i = i + 1; end end")
                      .arg(kPersons)}) {
                Platform::Db::Statement st(tr, sql);
                st.execute();
            }
            tr.commit();
        }
        Report4::setupReportDataSets(dm);
        Report4::openReportDataSets(dm, 11, 2014, 1);
        QStringList fields;
        for (int i = 0; i < dm.dsF4Edit.fieldCount(); ++i)
            fields << dm.dsF4Edit.field(i).name();
        Report4::Edition2011::fillOfficeCells2011(Report4::Edition2011::OfficeEdition::Y2014,
                                                  Report4::Edition2011::dataSheetOrder2011(fields), links, chars);
        ready = dm.dsInvalid.RecordCount() == kPersons;
    }
};

Fixture &fixture() {
    static int argc = 1;
    static char name[] = "bench_report4_office_export";
    static char *argv[] = {name, nullptr};
    // Both live until the process ends: the database engine and the office go down with it.
    static auto *app = new QCoreApplication(argc, argv);
    static auto *f = new Fixture;
    (void)app;
    return *f;
}

void BM_OfficeExport2014(benchmark::State &state) {
    Fixture &f = fixture();
    if (!f.ready) {
        state.SkipWithError("no office or no report: nothing to measure");
        for (auto _ : state) {
        }
        return;
    }
    const Report4::Edition2011::OfficeExportInput input{f.dm.dsF4Edit, f.dm.dsInvalid, f.dm.dsPatent, 2014, 1, f.links, f.chars};
    for (auto _ : state) {
        // Each export leaves its document open in the office, as the user gets it.
        Report4::Edition2011::ExportReportIntoOffice(&f.owner, f.calcOnly, f.dir.filePath(QStringLiteral("TEMPLATE")), input);
    }
    state.counters["persons"] = kPersons;
}
BENCHMARK(BM_OfficeExport2014)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same data as CSV: the report row's fields and values, then one line per person.
QString writeCsv(Fixture &f) {
    const QString csv = f.dir.filePath(QStringLiteral("report.csv"));
    QFile file(csv);
    file.open(QIODevice::WriteOnly);
    QStringList names, values;
    for (int i = 0; i < f.dm.dsF4Edit.fieldCount(); ++i) {
        names << f.dm.dsF4Edit.field(i).name();
        values << f.dm.dsF4Edit.field(i).asString();
    }
    file.write((names.join(u';') + u'\n' + values.join(u';') + u'\n').toUtf8());
    Platform::Db::DataSet &inv = f.dm.dsInvalid;
    for (inv.First(); !inv.eof(); inv.Next()) {
        QStringList line;
        for (const char *n : {"FIO", "MSEDATE", "MSEDATEF", "S", "S1", "S2", "S3"})
            line << inv.FieldByName(QLatin1String(n)).asString();
        file.write((line.join(u';') + u'\n').toUtf8());
    }
    return csv;
}

void BM_OfficeCsvToXls(benchmark::State &state) {
    Fixture &f = fixture();
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!f.ready || office.isEmpty()) {
        state.SkipWithError("no office: nothing to compare with");
        for (auto _ : state) {
        }
        return;
    }
    const QString csv = writeCsv(f);
    QTemporaryDir profile;
    const QString profileArg = QStringLiteral("-env:UserInstallation=") + Spreadsheet::Calc::CalcFileURL(profile.path());
    for (auto _ : state) {
        QProcess p;
        p.start(office, {QStringLiteral("--headless"), profileArg, QStringLiteral("--convert-to"), QStringLiteral("xls"),
                         QStringLiteral("--outdir"), f.dir.path(), csv});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            state.SkipWithError("the office's conversion failed");
    }
}
BENCHMARK(BM_OfficeCsvToXls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
