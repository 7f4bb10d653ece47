// Opening one report's data sets as the report list does (the report row, the previous-period
// values of pr_getvalprev and six detail tables) beside the bare selects of the same rows.
#include <bench/support/report_database.h>
#include <core/data/main_data_module.h>
#include <report4/common/report_data_sets.h>

#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <benchmark/benchmark.h>

namespace {

using Platform::Db::DataSet;
using Platform::Db::Statement;

constexpr int kReport = 12;

struct Filled : Bench::ReportDatabase {
    Filled() {
        run(QStringLiteral("insert into bd_insureds_org (id, name) values (501, 'Ромашка')"));
        run(QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2017, 4)"));
        run(QStringLiteral("insert into bd_period (id, year_num, quart_num) values (902, 2018, 1)"));
        run(QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, s1, t1r3c2) values (11, 901, 501, 10, 20)"));
        run(QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, s1, t1r3c2) values (12, 902, 501, 30, 40)"));
        for (int i = 0; i < 100; ++i) {
            run(QStringLiteral("insert into bd_inost (id_f4, lname, fname, gr) values (12, 'Фамилия %1', 'Имя', '643')")
                    .arg(i));
            run(QStringLiteral("insert into bd_patent (id_f4, num, id_wpat, s, s1) values (12, '%1', 3, 10, 5)").arg(i));
            run(QStringLiteral("insert into bd_f4dogov (id_f4, okved_p, wrk_p, fot_p) values (12, '01.%1', 3, 100)").arg(i));
        }
        for (int i = 0; i < 30; ++i)
            for (int kind : {1, 2})
                run(QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, sum_) values "
                                   "(12, %1, '%2', '2018-02-01', 100)")
                        .arg(kind)
                        .arg(i));
        for (int i = 0; i < 10; ++i)
            run(QStringLiteral("insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, fot) values "
                               "(12, '02.%1', 1, 0.2, 1000)")
                    .arg(i));
        dm.Transact.commit();
    }
};

Filled &database() {
    Bench::ensureApplication();
    static Filled f;
    return f;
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
    Core::TDM &dm = db.dm;
    const struct {
        DataSet *ds;
        const char *param;
    } sets[] = {{&dm.dsF4Edit, "ID"},      {&dm.dsF4Prev, "ID_F4"},    {&dm.dsInOst, "ID_F4"},
                {&dm.dsPayment11, "ID_F4"}, {&dm.dsPayment72, "ID_F4"}, {&dm.dsF4DECODE, "ID_F4"},
                {&dm.dsPatent, "ID_F4"},   {&dm.dsF4Dogov, "ID_F4"}};
    std::vector<std::unique_ptr<Statement>> statements;
    for (const auto &s : sets) {
        statements.push_back(std::make_unique<Statement>(dm.Transact, s.ds->SelectSQL));
        statements.back()->setParam(QLatin1String(s.param), kReport);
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
BENCHMARK(BM_BareSelects)->Unit(benchmark::kMillisecond);

} // namespace
