// Loading a 0.93 report file over an existing report through the report's data sets, beside bare
// inserts of the same rows, at 1,000, 10,000 and 100,000 rows (five payment orders to each
// classification unit). The peak resident set of a run is a counter.
#include <bench/support/peak_rss.h>
#include <bench/support/report_database.h>
#include <platform/ui/message_box.h>
#include <report4/common/report_import.h>
#include <report4/list/report_list_window.h>

#include <platform/db/statement.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using Platform::Db::Statement;

int ordersOf(int rows) { return rows * 5 / 6; }
int unitsOf(int rows) { return rows - ordersOf(rows); }

struct Loaded : Bench::ReportDatabase {
    explicit Loaded(int rows) {
        run(QStringLiteral("delete from bd_period"));
        run(QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '1234567890')"));
        run(QStringLiteral("insert into bd_period (id, year_num, quart_num) values (902, 2018, 1)"));
        run(QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vreg_num) values (12, 902, 501, "
                           "'1234567890')"));
        dm.Transact.commit();
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?F4FORM version=\"0.93\"?>\n<F4REPORT>\n"
                         "<TITLE REG_NUM=\"1234567890\" YEAR_NUM=\"2018\" QUART_NUM=\"3\" NAME=\"n\" INN=\"1\" "
                         "CEO=\"c\"/>\n<F4INFO RATE_MIS=\"0.2\">\n";
        for (int i = 0; i < ordersOf(rows); ++i)
            xml += "<PAYM_ORDER NUM=\"" + QByteArray::number(i) + "\" DT=\"2018-02-01\" SUM=\"100.50\"/>\n";
        xml += "</F4INFO>\n";
        for (int i = 0; i < unitsOf(rows); ++i)
            xml += "<F4DECODE OKVED=\"02." + QByteArray::number(i) + "\" ID_RISC=\"1\" RATE_MIS=\"0.2\" FOT=\"1000\"/>\n";
        xml += "</F4REPORT>\n";
        file = dir.path() + QStringLiteral("/report.xml");
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(xml);
        Platform::Ui::setMessageBoxAnswerer([](const Platform::Ui::MessageBoxRequest &r) {
            return r.flags & Platform::Ui::Mb::YesNo ? Platform::Ui::Id::Yes : Platform::Ui::Id::Ok;
        });
        host.log = [](const QString &) {};
        host.showLog = [](bool) {};
        host.periodId = [this](int year, int quarter) { return Report4::PeriodId(dm.Transact, year, quarter); };
    }
    QString file;
    Report4::ReportImportHost host;
};

// One database per size, made once: the file's period, insurer and report exist, so every run
// overwrites the same report.
Loaded &database(int rows) {
    Bench::ensureApplication();
    static std::map<int, std::unique_ptr<Loaded>> made;
    auto &l = made[rows];
    if (!l)
        l = std::make_unique<Loaded>(rows);
    return *l;
}

void BM_ImportReportFile(benchmark::State &state) {
    const int rows = int(state.range(0));
    Loaded &db = database(rows);
    Bench::resetPeakRss();
    for (auto _ : state) {
        if (Report4::ImportFileXML(db.dm, db.host, db.file) != 12)
            state.SkipWithError("the report was not loaded");
        // The load ends with a commit that retains the transaction, which keeps the rows it
        // replaced from being collected; left so, they pile up from one run to the next and each
        // run reads past all that the runs before it replaced. Ended outside the time.
        state.PauseTiming();
        db.dm.Transact.commit();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = Bench::peakRssMiB();
    state.counters["rows/s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportReportFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows inserted by prepared statements, then taken back.
void BM_BareInserts(benchmark::State &state) {
    const int rows = int(state.range(0));
    Loaded &db = database(rows);
    Core::TDM &dm = db.dm;
    for (auto _ : state) {
        Statement order(dm.Transact, QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, "
                                                    "sum_) values (12, 2, ?, ?, ?)"));
        for (int i = 0; i < ordersOf(rows); ++i) {
            order.setParamAt(0, QString::number(i));
            order.setParamAt(1, QDate(2018, 2, 1));
            order.setParamAt(2, 100.5);
            order.execute();
        }
        Statement unit(dm.Transact, QStringLiteral("insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, fot) "
                                                   "values (12, ?, 1, 0.2, 1000)"));
        for (int i = 0; i < unitsOf(rows); ++i) {
            unit.setParamAt(0, QStringLiteral("02.%1").arg(i));
            unit.execute();
        }
        dm.Transact.rollbackRetaining();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareInserts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
