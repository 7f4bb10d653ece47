// Loading a file of 10,000 persons with disabilities into table 3.1 of a report on the database, as
// the editor's "Загрузить" does: the file checked, the report's old persons deleted and the new
// ones posted through the report's data set, all in one transaction. Aim: at least 10,000 persons
// a second.
#include <bench/support/report_database.h>
#include <core/data/run_state.h>
#include <report4/edition2011/commands_2011.h>

#include <platform/db/data_set.h>
#include <platform/text/codepage.h>

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPersons = 10000;
constexpr int kReport = 11;

struct Loaded : Bench::ReportDatabase {
    Loaded() {
        run(QStringLiteral("insert into bd_insureds_org (id, name) values (501, 'Ромашка')"));
        run(QStringLiteral("delete from bd_period"));
        run(QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2013, 2)"));
        run(QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new) values (11, 901, 501)"));
        dm.Transact.commit();
        // The report list makes the report it opens the current one.
        Core::CurrentReportId = kReport;
        Report4::openReportDataSets(dm, kReport, 2013, 2);
        QString text;
        for (int i = 0; i < kPersons; ++i)
            text += QStringLiteral("Фамилия%1;Имя;Отчество;05.02.2013;31.12.2014;1500.25;500;500,25;500\r\n").arg(i);
        file = dir.path() + QStringLiteral("/persons.csv");
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(Platform::Text::toCp1251(text));
    }
    QString file;
};

void BM_LoadInvalidCsvIntoReport(benchmark::State &state) {
    Bench::ensureApplication();
    Loaded db;
    for (auto _ : state) {
        const Report4::Edition2011::CsvOutcome r = Report4::Edition2011::ImportFileCSV(db.dm, db.file, kReport);
        if (!r.done || db.dm.dsInvalid.RecordCount() != kPersons) {
            state.SkipWithError(("the persons were not loaded: " + r.message.toStdString()).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
}

} // namespace

BENCHMARK(BM_LoadInvalidCsvIntoReport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
