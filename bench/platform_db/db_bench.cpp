// Inserting 100,000 rows of five columns in one transaction and selecting them back: through the
// layer's prepared statement, through a bare loop over the engine's interface with the values
// packed by hand (the engine's own floor), and through isql running the same inserts as a script.
#include <platform/db/attachment.h>
#include <platform/db/numeric.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <firebird/Interface.h>

#include <benchmark/benchmark.h>

#include <cstring>

using namespace Platform::Db;

namespace {

constexpr int kRows = 100000;
const char *const kCreate = "create table BENCH (ID integer, NAME varchar(40), AMOUNT numeric(18,2), DT date, BIG bigint)";
const char *const kInsert = "insert into BENCH (ID, NAME, AMOUNT, DT, BIG) values (?, ?, ?, ?, ?)";

// A fresh copy of the empty main database with the bench table.
struct Database {
    Database() {
        path = dir.path() + QStringLiteral("/bench.fdb");
        QFile::copy(QStringLiteral(VELGOR_MAIN_DB), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Attachment att;
        att.connect(params());
        Transaction tr(att);
        Statement(tr, QString::fromLatin1(kCreate)).execute();
        tr.commit();
    }
    ConnectParams params() const {
        ConnectParams p;
        p.database = path;
        return p;
    }
    QTemporaryDir dir;
    QString path;
};

QString nameOf(int i) { return QStringLiteral("Страхователь №%1").arg(i); }

void layerInsert(Attachment &att) {
    Transaction tr(att, TransactionParams::writeNowaitReadCommitted());
    Statement st(tr, QStringLiteral("insert into BENCH (ID, NAME, AMOUNT, DT, BIG) values (:ID, :NAME, :AMOUNT, :DT, :BIG)"));
    const QDate base(2017, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        st.setParamAt(0, i);
        st.setParamAt(1, nameOf(i));
        st.setParamAt(2, QVariant::fromValue(Numeric{qint64(i) * 101, 2}));
        st.setParamAt(3, base.addDays(i % 365));
        st.setParamAt(4, qlonglong(i) * 1000003);
        st.execute();
    }
    tr.commit();
}

qint64 layerSelect(Attachment &att) {
    Transaction tr(att, TransactionParams::writeNowaitReadCommitted());
    Statement st(tr, QStringLiteral("select ID, NAME, AMOUNT, DT, BIG from BENCH"));
    qint64 sum = 0;
    for (st.execute(); !st.eof(); st.next())
        sum += st.value(0).toInt() + st.value(1).toString().size();
    tr.commit();
    return sum;
}

void BM_LayerInsert(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        Database db;
        Attachment att;
        att.connect(db.params());
        state.ResumeTiming();
        layerInsert(att);
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LayerSelect(benchmark::State &state) {
    Database db;
    Attachment att;
    att.connect(db.params());
    layerInsert(att);
    for (auto _ : state)
        benchmark::DoNotOptimize(layerSelect(att));
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The engine's floor: one prepared statement, the message packed by hand.
struct Bare {
    Firebird::IMaster *master = Firebird::fb_get_master_interface();
    Firebird::IStatus *status = master->getStatus();
    Firebird::CheckStatusWrapper st{status};
    Firebird::IAttachment *att = nullptr;
    explicit Bare(const QString &path) {
        Firebird::IUtil *util = master->getUtilInterface();
        Firebird::IXpbBuilder *dpb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1251");
        Firebird::IProvider *prov = master->getDispatcher();
        const QByteArray name = QFile::encodeName(path);
        att = prov->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        prov->release();
    }
    ~Bare() {
        att->detach(&st);
        status->dispose();
    }
    void insert() {
        Firebird::IUtil *util = master->getUtilInterface();
        Firebird::ITransaction *tr = att->startTransaction(&st, 0, nullptr);
        Firebird::IStatement *stmt = att->prepare(&st, tr, 0, kInsert, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata *meta = stmt->getInputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        unsigned off[5], nul[5];
        for (unsigned c = 0; c < 5; ++c) {
            off[c] = meta->getOffset(&st, c);
            nul[c] = meta->getNullOffset(&st, c);
        }
        for (unsigned c = 0; c < 5; ++c)
            *reinterpret_cast<short *>(&buf[nul[c]]) = 0;
        const ISC_DATE base = util->encodeDate(2017, 1, 1);
        char text[64];
        for (int i = 0; i < kRows; ++i) {
            *reinterpret_cast<ISC_LONG *>(&buf[off[0]]) = i;
            // The same text as the layer binds, in windows-1251: a fixed prefix and the number.
            const int n = std::snprintf(text, sizeof(text), "\xd1\xf2\xf0\xe0\xf5\xee\xe2\xe0\xf2\xe5\xeb\xfc \xb9%d", i);
            *reinterpret_cast<unsigned short *>(&buf[off[1]]) = static_cast<unsigned short>(n);
            std::memcpy(&buf[off[1] + 2], text, size_t(n));
            *reinterpret_cast<ISC_INT64 *>(&buf[off[2]]) = ISC_INT64(i) * 101;
            *reinterpret_cast<ISC_DATE *>(&buf[off[3]]) = base + (i % 365);
            *reinterpret_cast<ISC_INT64 *>(&buf[off[4]]) = ISC_INT64(i) * 1000003;
            stmt->execute(&st, tr, meta, buf.data(), nullptr, nullptr);
        }
        meta->release();
        stmt->free(&st);
        tr->commit(&st);
    }
    qint64 select() {
        Firebird::ITransaction *tr = att->startTransaction(&st, 0, nullptr);
        Firebird::IStatement *stmt = att->prepare(&st, tr, 0, "select ID, NAME, AMOUNT, DT, BIG from BENCH", 3,
                                                  Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        const unsigned id = meta->getOffset(&st, 0), name = meta->getOffset(&st, 1);
        Firebird::IResultSet *rs = stmt->openCursor(&st, tr, nullptr, nullptr, meta, 0);
        qint64 sum = 0;
        while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK)
            sum += *reinterpret_cast<ISC_LONG *>(&buf[id]) + *reinterpret_cast<unsigned short *>(&buf[name]);
        rs->close(&st);
        meta->release();
        stmt->free(&st);
        tr->commit(&st);
        return sum;
    }
};

void BM_BareInsert(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        Database db;
        Bare bare(db.path);
        state.ResumeTiming();
        bare.insert();
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BareSelect(benchmark::State &state) {
    Database db;
    Bare bare(db.path);
    bare.insert();
    for (auto _ : state)
        benchmark::DoNotOptimize(bare.select());
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_IsqlScriptInsert(benchmark::State &state) {
    QTemporaryDir scriptDir;
    const QString script = scriptDir.path() + QStringLiteral("/insert.sql");
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        const QDate base(2017, 1, 1);
        for (int i = 0; i < kRows; ++i)
            f.write(QStringLiteral("insert into BENCH (ID, NAME, AMOUNT, DT, BIG) values (%1, '%2', %3.%4, '%5', %6);\n")
                        .arg(i)
                        .arg(nameOf(i))
                        .arg(i * 101 / 100)
                        .arg(i * 101 % 100, 2, 10, QLatin1Char('0'))
                        .arg(base.addDays(i % 365).toString(Qt::ISODate))
                        .arg(qlonglong(i) * 1000003)
                        .toUtf8());
        f.write("commit;\n");
    }
    for (auto _ : state) {
        state.PauseTiming();
        Database db;
        state.ResumeTiming();
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                              QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"),
                                              script, db.path});
        isql.waitForFinished(-1);
        if (isql.exitCode() != 0)
            state.SkipWithError("isql failed");
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LayerInsert)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_IsqlScriptInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BareSelect)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LayerSelect)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
