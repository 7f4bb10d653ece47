// Loading a 0.93 report file of 5,000 payment orders and 1,000 classification units over an
// existing report through the report's data sets, beside bare inserts of the same rows.
#include <bench/support/report_database.h>
#include <platform/ui/message_box.h>
#include <report4/common/report_import.h>
#include <report4/list/report_list_window.h>

#include <platform/db/statement.h>

#include <benchmark/benchmark.h>

namespace {

using Platform::Db::Statement;

constexpr int kOrders = 5000;
constexpr int kUnits = 1000;

struct Loaded : Bench::ReportDatabase {
    Loaded() {
        run(QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '1234567890')"));
        run(QStringLiteral("insert into bd_period (id, year_num, quart_num) values (902, 2018, 1)"));
        run(QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vreg_num) values (12, 902, 501, "
                           "'1234567890')"));
        dm.Transact.commit();
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?F4FORM version=\"0.93\"?>\n<F4REPORT>\n"
                         "<TITLE REG_NUM=\"1234567890\" YEAR_NUM=\"2018\" QUART_NUM=\"3\" NAME=\"n\" INN=\"1\" "
                         "CEO=\"c\"/>\n<F4INFO RATE_MIS=\"0.2\">\n";
        for (int i = 0; i < kOrders; ++i)
            xml += "<PAYM_ORDER NUM=\"" + QByteArray::number(i) + "\" DT=\"2018-02-01\" SUM=\"100.50\"/>\n";
        xml += "</F4INFO>\n";
        for (int i = 0; i < kUnits; ++i)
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

Loaded &database() {
    Bench::ensureApplication();
    static Loaded l;
    return l;
}

void BM_ImportReportFile(benchmark::State &state) {
    Loaded &db = database();
    for (auto _ : state)
        benchmark::DoNotOptimize(Report4::ImportFileXML(db.dm, db.host, db.file));
}
BENCHMARK(BM_ImportReportFile)->Unit(benchmark::kMillisecond);

// The same rows inserted by prepared statements, then taken back.
void BM_BareInserts(benchmark::State &state) {
    Loaded &db = database();
    Core::TDM &dm = db.dm;
    for (auto _ : state) {
        Statement order(dm.Transact, QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, "
                                                    "sum_) values (12, 2, ?, ?, ?)"));
        for (int i = 0; i < kOrders; ++i) {
            order.setParamAt(0, QString::number(i));
            order.setParamAt(1, QDate(2018, 2, 1));
            order.setParamAt(2, 100.5);
            order.execute();
        }
        Statement unit(dm.Transact, QStringLiteral("insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, fot) "
                                                   "values (12, ?, 1, 0.2, 1000)"));
        for (int i = 0; i < kUnits; ++i) {
            unit.setParamAt(0, QStringLiteral("02.%1").arg(i));
            unit.execute();
        }
        dm.Transact.rollbackRetaining();
    }
}
BENCHMARK(BM_BareInserts)->Unit(benchmark::kMillisecond);

} // namespace
