// A version-120 database (the build's, empty) brought to the current schema as the program does
// it at an administrator's sign-in: the updater's engine in hosted use opens it (making its task
// tables), backs it up, checks and runs every signed package of the build in one batch. Beside
// it, in the same run, what the engine's own tools take for the same work: gbak backing up the
// same database, then isql-fb running the same version scripts. The database is copied anew
// outside the timed part.
#include <updater/engine/recording_sink.h>
#include <updater/engine/update_engine.h>
#include <updater/engine/update_globals.h>

#include <db/main/manifest.h>
#include <platform/db/statement.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Setup {
    Setup() {
        update = dir.filePath(QStringLiteral("Update"));
        QDir().mkpath(update);
        const QString built = QStringLiteral(VELGOR_BINARY_DIR "/bin/Update");
        for (const QString &name : QDir(built).entryList(QDir::Files))
            QFile::copy(built + QLatin1Char('/') + name, update + QLatin1Char('/') + name);
        // The same scripts for isql-fb, one INPUT each.
        QByteArray all;
        for (int v = Db::kMainBaselineVersion + 1; v <= Db::kMainSchemaVersion; ++v)
            all += "INPUT '" VELGOR_SOURCE_DIR "/db/main/versions/" + QByteArray::number(v) + ".sql';\n";
        scripts = dir.filePath(QStringLiteral("all.sql"));
        QFile f(scripts);
        f.open(QIODevice::WriteOnly);
        f.write(all);
    }
    QString fresh() {
        const QString path = dir.filePath(QStringLiteral("run/DAZUD.FDB"));
        QDir(dir.filePath(QStringLiteral("run"))).removeRecursively();
        QDir().mkpath(dir.filePath(QStringLiteral("run/BACKUP")));
        QFile::copy(QStringLiteral(VELGOR_BINARY_DIR "/db/DAZUD_120.FDB"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    QTemporaryDir dir;
    QString update;
    QString scripts;
};

int version(const QString &db) {
    Platform::Db::Attachment att;
    Platform::Db::ConnectParams p;
    p.database = db;
    att.connect(p);
    Platform::Db::Transaction tr(att);
    Platform::Db::Statement st(tr, QStringLiteral("select ver from GET_SALARY_VER"));
    st.execute();
    return st.value(0).toInt();
}

Setup &setup() {
    static Setup s;
    return s;
}

void BM_UpdaterBatch120ToCurrent(benchmark::State &state) {
    Setup &s = setup();
    Updater::Hosted = true;
    Updater::Silent = true;
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = s.fresh();
        QDir(s.dir.filePath(QStringLiteral("unpack"))).removeRecursively();
        QDir().mkpath(s.dir.filePath(QStringLiteral("unpack")));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(s.dir.filePath(QStringLiteral("unpack")));
        Updater::RecordingUpdateSink sink;
        sink.answer(true); // the task tables are made
        Updater::UpdateEngine engine(sink);
        engine.LogFile = s.dir.filePath(QStringLiteral("run/log.txt"));
        engine.UpdateDir = s.update;
        engine.BackupDir = s.dir.filePath(QStringLiteral("run/BACKUP"));
        engine.CreateBackup = true;
        engine.AutoRestore = true;
        engine.Reconnect = true;
        state.ResumeTiming();
        if (!engine.OpenDatabase(QString(), db, QStringLiteral("SYSDBA")))
            state.SkipWithError("the database does not open");
        engine.CurrentTask = 2;
        const int result = engine.RunBatch();
        engine.CloseDatabase();
        state.PauseTiming();
        if (result != 0 || version(db) != Db::kMainSchemaVersion)
            state.SkipWithError("the batch failed");
        engine.RemoveUnpackDir();
        QDir::setCurrent(previous);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdaterBatch120ToCurrent)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GbakThenIsqlScripts(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = s.fresh();
        const QString fbk = s.dir.filePath(QStringLiteral("run/BACKUP/DAZUD.fbk"));
        state.ResumeTiming();
        QProcess gbak;
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db, fbk});
        gbak.waitForFinished(-1);
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), s.scripts, db});
        isql.waitForFinished(-1);
        // isql-fb reports one statement of the last script that its single transaction makes
        // conflict with the statements before it, and goes on; only a failed backup stops here.
        if (gbak.exitCode() != 0 || isql.exitStatus() != QProcess::NormalExit)
            state.SkipWithError("gbak or isql-fb failed");
    }
}
BENCHMARK(BM_GbakThenIsqlScripts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
