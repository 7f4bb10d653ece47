// A script of 2,000 statements (tables made as DDL, a procedure under SET TERM, inserts with
// commits) run on a fresh database: through the project's script runner, and through isql-fb on
// the same script and the same kind of database. Each run includes attaching and detaching; the
// database is copied anew outside the timed part.
#include <platform/db/attachment.h>
#include <platform/db/script_runner.h>
#include <platform/db/transaction.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Platform::Db;

namespace {

constexpr int kTables = 20;
constexpr int kStatements = 2000;

struct Setup {
    Setup() {
        empty = dir.path() + QStringLiteral("/empty.fdb");
        createDatabase(empty, QStringLiteral("SYSDBA"), QString());
        QByteArray sql = "SET NAMES UTF8;\n";
        int count = 0;
        for (int t = 0; t < kTables; ++t, ++count)
            sql += "CREATE TABLE T" + QByteArray::number(t) + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), "
                   "AMOUNT NUMERIC(18,2));\n";
        sql += "SET TERM ^ ;\nCREATE PROCEDURE P_COUNT RETURNS (N INTEGER) AS BEGIN\n"
               "  SELECT COUNT(*) FROM T0 INTO :N; /* ; */\n  SUSPEND;\nEND^\nSET TERM ; ^\n";
        ++count;
        for (int i = 0; count < kStatements - 1; ++i, ++count) {
            if (i % 200 == 199) {
                sql += "COMMIT;\n";
                continue;
            }
            sql += "INSERT INTO T" + QByteArray::number(i % kTables) + " (ID, NAME, AMOUNT) VALUES (" +
                   QByteArray::number(i) + ", 'Застрахованное лицо; " + QByteArray::number(i) + "', " +
                   QByteArray::number(i % 1000) + ".25);\n";
        }
        sql += "COMMIT;\n";
        script = dir.path() + QStringLiteral("/script.sql");
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(sql);
    }
    QString fresh() {
        const QString path = dir.path() + QStringLiteral("/run.fdb");
        QFile::remove(path);
        QFile::copy(empty, path);
        return path;
    }
    QTemporaryDir dir;
    QString empty;
    QString script;
};

Setup &setup() {
    static Setup s;
    return s;
}

void BM_ScriptRunner(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = s.fresh();
        state.ResumeTiming();
        Attachment att;
        ConnectParams p;
        p.database = db;
        att.connect(p);
        Transaction tr(att);
        ScriptRunner runner(tr);
        runner.runFile(s.script);
        att.disconnect();
    }
    state.SetItemsProcessed(state.iterations() * kStatements);
}
BENCHMARK(BM_ScriptRunner)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Isql(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = s.fresh();
        state.ResumeTiming();
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                                               QStringLiteral("SYSDBA"), QStringLiteral("-i"), s.script, db});
        isql.waitForFinished(600000);
        if (isql.exitCode() != 0)
            state.SkipWithError("isql failed");
    }
    state.SetItemsProcessed(state.iterations() * kStatements);
}
BENCHMARK(BM_Isql)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
