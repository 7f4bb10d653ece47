// Opening a data set of 100,000 rows and scrolling through it, and reading 10,000 rows through the
// grid's item model, beside the plain statement's select of the same rows.
#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/numeric.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/data_set_model.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Platform::Db;

namespace {

constexpr int kRows = 100000;
constexpr int kModelRows = 10000;

struct Filled {
    Filled() {
        path = dir.path() + QStringLiteral("/ds.fdb");
        QFile::copy(QStringLiteral(VELGOR_MAIN_DB), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ConnectParams p;
        p.database = path;
        att.connect(p);
        Transaction tr(att);
        Statement(tr, QStringLiteral("create table ROWS_ (ID integer, NAME varchar(40), AMOUNT numeric(18,2), DT date, BIG bigint)"))
            .execute();
        tr.commit();
        Statement ins(tr, QStringLiteral("insert into ROWS_ values (:ID, :NAME, :AMOUNT, :DT, :BIG)"));
        for (int i = 0; i < kRows; ++i) {
            ins.setParamAt(0, i);
            ins.setParamAt(1, QStringLiteral("Застрахованное лицо %1").arg(i));
            ins.setParamAt(2, QVariant::fromValue(Numeric{qint64(i) * 7, 2}));
            ins.setParamAt(3, QDate(2017, 1, 1).addDays(i % 365));
            ins.setParamAt(4, qlonglong(i) * 31);
            ins.execute();
        }
        tr.commit();
    }
    QTemporaryDir dir;
    QString path;
    Attachment att;
};

Filled &database() {
    static Filled f;
    return f;
}

void BM_PlainSelect(benchmark::State &state) {
    Filled &db = database();
    const int rows = int(state.range(0));
    for (auto _ : state) {
        Transaction tr(db.att);
        Statement st(tr, QStringLiteral("select first %1 ID, NAME, AMOUNT, DT, BIG from ROWS_").arg(rows));
        qint64 n = 0;
        for (st.execute(); !st.eof(); st.next())
            n += st.value(1).toString().size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DataSetOpenAndScroll(benchmark::State &state) {
    Filled &db = database();
    for (auto _ : state) {
        Transaction tr(db.att);
        DataSet ds(tr);
        ds.SelectSQL = QStringLiteral("select ID, NAME, AMOUNT, DT, BIG from ROWS_");
        ds.Open();
        Field &name = ds.FieldByName(QStringLiteral("NAME"));
        qint64 n = 0;
        for (; !ds.eof(); ds.Next())
            n += name.asString().size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GridModelShowsRows(benchmark::State &state) {
    Filled &db = database();
    for (auto _ : state) {
        Transaction tr(db.att);
        DataSet ds(tr);
        ds.SelectSQL = QStringLiteral("select first %1 ID, NAME, AMOUNT, DT, BIG from ROWS_").arg(kModelRows);
        ds.Open();
        Platform::Ui::DataSetModel model(&ds);
        qint64 n = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                n += model.data(model.index(r, c)).toString().size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows/s"] = benchmark::Counter(double(kModelRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_PlainSelect)->Arg(kRows)->Arg(kModelRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DataSetOpenAndScroll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridModelShowsRows)->Unit(benchmark::kMillisecond)->UseRealTime();
