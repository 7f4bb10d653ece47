// Opening one report's data sets as the report list does (the report row, the previous-period
// values of pr_getvalprev and six detail tables) beside the bare selects of the same rows; and
// opening each edition's editor on one of its reports (data sets, window, first show with its full
// check) beside the bare selects of the data sets and of the window's own selects, a row of the
// table of editions below each; and the data alone that the editor reads on opening, through the
// data-set layer, beside the same bare selects. Aim: the editor's data at most twice its bare
// selects.
#include <bench/support/report_database.h>
#include <core/data/main_data_module.h>
#include <report4/common/report_data_sets.h>
#include <report4/edition2015/editor_window_2015.h>
#include <report4/edition2016/editor_window_2016.h>
#include <report4/edition2017/editor_window_2017.h>

#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/query_services.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Platform::Db::DataSet;
using Platform::Db::Statement;

constexpr int kReport = 12;

struct Filled : Bench::ReportDatabase {
    Filled() {
        run(QStringLiteral("insert into bd_insureds_org (id, name) values (501, 'Ромашка')"));
        // The built database brings its own periods; the benchmark's have fixed ids.
        run(QStringLiteral("delete from bd_period"));
        run(QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2017, 4)"));
        run(QStringLiteral("insert into bd_period (id, year_num, quart_num) values (902, 2018, 1)"));
        run(QStringLiteral("insert into bd_period (id, year_num, quart_num) values (903, 2016, 3)"));
        run(QStringLiteral("insert into bd_period (id, year_num, quart_num) values (904, 2015, 2)"));
        run(QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, s1, t1r3c2) values (11, 901, 501, 10, 20)"));
        run(QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, s1, t1r3c2) values (12, 902, 501, 30, 40)"));
        run(QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, s1, t1r3c2) values (13, 903, 501, 30, 40)"));
        run(QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, s1, t1r3c2) values (14, 904, 501, 30, 40)"));
        for (int report : {12, 13, 14})
            fillDetails(report);
        dm.Transact.commit();
    }
    // A hundred foreigners, patents and contracts, thirty payment orders of each table and ten
    // classification units.
    void fillDetails(int report) {
        for (int i = 0; i < 100; ++i) {
            run(QStringLiteral("insert into bd_inost (id_f4, lname, fname, gr) values (%2, 'Фамилия %1', 'Имя', '643')")
                    .arg(i)
                    .arg(report));
            run(QStringLiteral("insert into bd_patent (id_f4, num, id_wpat, s, s1) values (%2, '%1', 3, 10, 5)").arg(i).arg(report));
            run(QStringLiteral("insert into bd_f4dogov (id_f4, okved_p, wrk_p, fot_p) values (%2, '01.%1', 3, 100)").arg(i).arg(report));
        }
        for (int i = 0; i < 30; ++i)
            for (int kind : {1, 2})
                run(QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, sum_) values "
                                   "(%3, %1, '%2', %4, 100)")
                        .arg(kind)
                        .arg(i)
                        .arg(report)
                        .arg(report == 12   ? QStringLiteral("'2018-02-01'")
                             : report == 13 ? QStringLiteral("'2016-08-01'")
                                            : QStringLiteral("'2015-05-01'")));
        for (int i = 0; i < 10; ++i)
            run(QStringLiteral("insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, fot) values "
                               "(%2, '02.%1', 1, 0.2, 1000)")
                    .arg(i)
                    .arg(report));
    }
};

// The editor benchmarks need a widget application; it serves the data benchmarks as well.
void ensureWidgetApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    // Never destroyed: at exit the platform's own objects may be gone before it.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
}

Filled &database() {
    ensureWidgetApplication();
    static Filled f;
    return f;
}

// The statements of a list of data sets and queries, each with its one parameter, run once each
// with every value of every row read.
struct BareSelect {
    QString sql;
    const char *param;
    QVariant value;
};

void runBareSelects(benchmark::State &state, Core::TDM &dm, const std::vector<BareSelect> &selects) {
    std::vector<std::unique_ptr<Statement>> statements;
    for (const BareSelect &s : selects) {
        statements.push_back(std::make_unique<Statement>(dm.Transact, s.sql));
        if (s.param)
            statements.back()->setParam(QLatin1String(s.param), s.value);
    }
    for (auto _ : state) {
        qsizetype values = 0;
        for (auto &st : statements) {
            st->execute();
            for (; !st->eof(); st->next())
                for (int c = 0; c < st->columnCount(); ++c)
                    values += st->value(c).isValid();
            st->close();
        }
        benchmark::DoNotOptimize(values);
    }
}

std::vector<BareSelect> reportSelects(Core::TDM &dm, int report = kReport) {
    return {{dm.dsF4Edit.SelectSQL, "ID", report},      {dm.dsF4Prev.SelectSQL, "ID_F4", report},
            {dm.dsInOst.SelectSQL, "ID_F4", report},    {dm.dsPayment11.SelectSQL, "ID_F4", report},
            {dm.dsPayment72.SelectSQL, "ID_F4", report}, {dm.dsF4DECODE.SelectSQL, "ID_F4", report},
            {dm.dsPatent.SelectSQL, "ID_F4", report},   {dm.dsF4Dogov.SelectSQL, "ID_F4", report}};
}

void BM_OpenReportData(benchmark::State &state) {
    Filled &db = database();
    for (auto _ : state) {
        Report4::openReportDataSets(db.dm, kReport, 2018, 1);
        benchmark::DoNotOptimize(db.dm.dsF4Dogov.RecordCount());
    }
}
BENCHMARK(BM_OpenReportData)->Unit(benchmark::kMillisecond);

// The same statements run once each, every value of every row read.
void BM_BareSelects(benchmark::State &state) {
    Filled &db = database();
    runBareSelects(state, db.dm, reportSelects(db.dm));
}
BENCHMARK(BM_BareSelects)->Unit(benchmark::kMillisecond);

// An edition's editor with one of its reports: its period, how the window is made and the
// classifier table its title's OKVED name is read from.
struct EditionBench {
    const char *name;
    int report, year, quarter;
    std::unique_ptr<Report4::Editor::TEditionEditor> (*make)(Core::TDM &dm, Core::WindowRegistry &windows);
    const char *okvedTable;
};

const EditionBench kEditions[] = {
    {"2017", kReport, 2018, 1,
     [](Core::TDM &dm, Core::WindowRegistry &windows) -> std::unique_ptr<Report4::Editor::TEditionEditor> {
         return std::make_unique<Report4::Edition2017::TfrEditF4_2017>(dm, &windows);
     },
     "KL_OKVED22"},
    {"2016", 13, 2016, 3,
     [](Core::TDM &dm, Core::WindowRegistry &windows) -> std::unique_ptr<Report4::Editor::TEditionEditor> {
         return std::make_unique<Report4::Edition2016::TfrEditF4_2016>(dm, &windows);
     },
     "KL_OKVED"},
    {"2015", 14, 2015, 2,
     [](Core::TDM &dm, Core::WindowRegistry &windows) -> std::unique_ptr<Report4::Editor::TEditionEditor> {
         return std::make_unique<Report4::Edition2015::TfrEditF4_2015>(dm, &windows);
     },
     "KL_OKVED"},
};

// The editor as the report list opens it: the report's data sets, the window made and shown (its
// lookup lists, the OKVED names, the address fill and the full check), then closed unsaved.
void openEditor(benchmark::State &state, const EditionBench &e) {
    Filled &db = database();
    Core::WindowRegistry windows;
    for (auto _ : state) {
        Report4::openReportDataSets(db.dm, e.report, e.year, e.quarter);
        auto editor = e.make(db.dm, windows);
        editor->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor->windowTitle());
        editor.reset();
        QApplication::processEvents();
    }
}

// The bare selects of the editor: those of the report's data sets and the window's own (its three
// lookup lists, the OKVED name of the title and the insurer's address).
void bareSelectsEditor(benchmark::State &state, const EditionBench &e) {
    Filled &db = database();
    std::vector<BareSelect> selects = reportSelects(db.dm, e.report);
    {
        Report4::openReportDataSets(db.dm, e.report, e.year, e.quarter);
        Core::WindowRegistry windows;
        auto editor = e.make(db.dm, windows);
        for (const Platform::Db::DataSet *ds : {&editor->dsYesNo, &editor->dsPriznak, &editor->dsCountres})
            selects.push_back({ds->SelectSQL, nullptr, {}});
    }
    selects.push_back({QStringLiteral("select first 1 name from %1 where code = :code").arg(QLatin1String(e.okvedTable)),
                       "code", QString()});
    selects.push_back({QStringLiteral("select first 1 a.address from bd_insureds_org o "
                                      "join bd_address a on a.id = o.id_address_juridic "
                                      "where o.reg_num = :reg_num and a.isactual = 1"),
                       "reg_num", QString()});
    runBareSelects(state, db.dm, selects);
}

// The data the editor reads on opening, through the data-set layer as the window reads it: the
// report's data sets, the window's three lookup lists, the OKVED name of the title and the
// insurer's address (their parameters as the bare run gives them); beside BM_BareSelectsEditor,
// which runs the same statements bare.
void openEditorData(benchmark::State &state, const EditionBench &e) {
    Filled &db = database();
    QString lookupSql[3];
    {
        Report4::openReportDataSets(db.dm, e.report, e.year, e.quarter);
        Core::WindowRegistry windows;
        auto editor = e.make(db.dm, windows);
        int i = 0;
        for (const DataSet *ds : {&editor->dsYesNo, &editor->dsPriznak, &editor->dsCountres})
            lookupSql[i++] = ds->SelectSQL;
    }
    const QString okvedSql = QStringLiteral("select first 1 name from %1 where code = :code").arg(QLatin1String(e.okvedTable));
    for (auto _ : state) {
        Report4::openReportDataSets(db.dm, e.report, e.year, e.quarter);
        qsizetype rows = 0;
        for (const QString &sql : lookupSql) {
            DataSet ds(db.dm.TransactionLup);
            ds.SelectSQL = sql;
            ds.Open();
            rows += ds.RecordCount();
        }
        {
            Platform::Ui::TReadQuery q(okvedSql, db.dm.TransactionLup, false, false);
            q.query().setParam(QStringLiteral("code"), QString());
            q.query().execute();
            benchmark::DoNotOptimize(q.FieldValue(QStringLiteral("NAME")));
        }
        {
            Platform::Ui::TReadQuery q(QStringLiteral("select first 1 a.address from bd_insureds_org o "
                                                      "join bd_address a on a.id = o.id_address_juridic "
                                                      "where o.reg_num = :reg_num and a.isactual = 1"),
                                       db.dm.Transact, false, false);
            q.query().setParam(QStringLiteral("reg_num"), QString());
            q.query().execute();
            benchmark::DoNotOptimize(q.FieldValue(QStringLiteral("ADDRESS")));
        }
        benchmark::DoNotOptimize(rows);
    }
}

// The report's data sets of an edition's report, and their bare selects (the first edition's are
// the benchmarks above).
void openReportData(benchmark::State &state, const EditionBench &e) {
    Filled &db = database();
    for (auto _ : state) {
        Report4::openReportDataSets(db.dm, e.report, e.year, e.quarter);
        benchmark::DoNotOptimize(db.dm.dsF4Dogov.RecordCount());
    }
}

void bareSelects(benchmark::State &state, const EditionBench &e) {
    Filled &db = database();
    runBareSelects(state, db.dm, reportSelects(db.dm, e.report));
}

const bool kRegistered = [] {
    for (const EditionBench &e : kEditions) {
        if (e.report != kReport) {
            benchmark::RegisterBenchmark((std::string("BM_OpenReportData") + e.name).c_str(), openReportData, e)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string("BM_BareSelects") + e.name).c_str(), bareSelects, e)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark((std::string("BM_OpenEditor") + e.name).c_str(), openEditor, e)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_BareSelectsEditor") + e.name).c_str(), bareSelectsEditor, e)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_OpenEditorData") + e.name).c_str(), openEditorData, e)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
