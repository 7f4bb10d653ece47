// One calculation of the open report row while it is edited (every calculated field, with the
// two payment-order procedures), beside the two procedure queries alone.
#include <bench/support/report_database.h>
#include <core/data/main_data_module.h>
#include <core/data/report_data.h>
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
        run(QStringLiteral("delete from bd_period"));
        run(QStringLiteral("insert into bd_period (id, year_num, quart_num) values (902, 2015, 1)"));
        run(QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, s2r1, s2r19, ioo_c, ioo_ci) values "
                           "(12, 902, 501, 1000, 900, 3, 1)"));
        for (int i = 0; i < 30; ++i)
            for (int kind : {1, 2})
                run(QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, sum_) values "
                                   "(12, %1, '%2', '2015-02-01', 100)")
                        .arg(kind)
                        .arg(i));
        dm.Transact.commit();
        Core::CurrentReportId = kReport;
        dm.dsF4Edit.setParam(QStringLiteral("ID"), kReport);
        dm.dsF4Edit.Open();
        dm.dsF4Edit.Edit();
    }
};

Filled &database() {
    Bench::ensureApplication();
    static Filled f;
    return f;
}

// A change of a field while editing: the row is calculated once.
void BM_CalculateReportRow(benchmark::State &state) {
    Filled &db = database();
    Platform::Db::Field &field = db.dm.dsF4Edit.FieldByName(QStringLiteral("S2N"));
    int n = 0;
    for (auto _ : state) {
        field.setValue(++n % 100);
        benchmark::DoNotOptimize(db.dm.dsF4Edit.FieldByName(QStringLiteral("T1P18")).value());
    }
}
BENCHMARK(BM_CalculateReportRow)->Unit(benchmark::kMicrosecond);

// The two procedure queries of a calculation as it issues them, each prepared, run and read in
// full every time.
void BM_PaymentProcedures(benchmark::State &state) {
    Filled &db = database();
    const QString sql[] = {
        QStringLiteral("select result, num1, num2, num3, d1, d2, d3, sum1, sum2, sum3  from pr_calc_t1p16(%1 , 1)")
            .arg(kReport),
        QStringLiteral("select result, num1, num2, num3, d1, d2, d3, sum1, sum2, sum3  from pr_calc_t7p12(%1 , 2)")
            .arg(kReport)};
    for (auto _ : state) {
        qsizetype values = 0;
        for (const QString &s : sql) {
            Statement st(db.dm.Transact, s);
            st.execute();
            for (; !st.eof(); st.next())
                for (int c = 0; c < st.columnCount(); ++c)
                    values += st.value(c).isValid();
        }
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_PaymentProcedures)->Unit(benchmark::kMicrosecond);

// The two procedure queries prepared once and run again with the report as a parameter, each read
// in full every time: the floor of a calculation that keeps its statements.
void BM_PaymentProceduresPrepared(benchmark::State &state) {
    Filled &db = database();
    Statement t1p16(db.dm.Transact,
                    QStringLiteral("select result, num1, num2, num3, d1, d2, d3, sum1, sum2, sum3  from pr_calc_t1p16(?, ?)"));
    Statement t7p12(db.dm.Transact,
                    QStringLiteral("select result, num1, num2, num3, d1, d2, d3, sum1, sum2, sum3  from pr_calc_t7p12(?, ?)"));
    for (auto _ : state) {
        qsizetype values = 0;
        int mode = 1;
        for (Statement *st : {&t1p16, &t7p12}) {
            st->setParamAt(0, kReport);
            st->setParamAt(1, mode++);
            st->execute();
            for (; !st->eof(); st->next())
                for (int c = 0; c < st->columnCount(); ++c)
                    values += st->value(c).isValid();
        }
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_PaymentProceduresPrepared)->Unit(benchmark::kMicrosecond);

} // namespace
