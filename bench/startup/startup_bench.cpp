// Start-up from process start to the connected, signed-in main data module on the embedded
// default database. Each iteration starts this program again as a child that runs the start-up
// chain of the main data module and reports as soon as it is signed in; the parent measures the
// wall time from starting the process to that report. The child also reports how long the
// attachment took (from the start of the chain to the moment it asks about the login columns,
// which follows the connection at once); attach_share is that part of the whole.
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <core/util/run_state.h>
#include <platform/settings/registry.h>
#include <platform/ui/message_box.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

QString g_self;
QString g_settings;
QString g_database;

int runChild(int argc, char **argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Platform::Settings::setSettingsRoot(QString::fromLocal8Bit(argv[2]));
    Platform::Ui::setMessageBoxAnswerer([](const Platform::Ui::MessageBoxRequest &r) {
        std::fprintf(stderr, "%s\n", r.text.toUtf8().constData());
        return Platform::Ui::defaultButton(r.flags);
    });
    Core::AppPath = Core::programFolder();
    qint64 attachedNs = 0;
    QElapsedTimer chain;
    Core::startupHooks().lacksAccessColumn = [&](Platform::Db::Transaction &) {
        attachedNs = chain.nsecsElapsed();
        return false;
    };
    Core::startupHooks().login = [](const QString &) {
        Core::UserRole = -2;
        return std::optional<QString>(QStringLiteral("bench"));
    };
    Core::TDM dm;
    chain.start();
    dm.DataModuleCreate();
    if (!dm.BASE.isConnected())
        return 1;
    std::printf("ready %lld %lld\n", static_cast<long long>(attachedNs), static_cast<long long>(sinceStart.nsecsElapsed()));
    std::fflush(stdout);
    return 0;
}

void BM_StartupToSignedInModule(benchmark::State &state) {
    double attachShare = 0;
    for (auto _ : state) {
        QProcess child;
        QElapsedTimer wall;
        wall.start();
        child.start(g_self, {QStringLiteral("--child"), g_settings});
        if (!child.waitForStarted() || !child.waitForReadyRead(30000)) {
            state.SkipWithError("the child did not start up");
            break;
        }
        const qint64 ns = wall.nsecsElapsed();
        const QList<QByteArray> fields = child.readLine().trimmed().split(' ');
        child.waitForFinished(30000);
        if (fields.size() != 3 || fields[0] != "ready") {
            state.SkipWithError("the child did not sign in");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
        attachShare += double(fields[1].toLongLong()) / double(ns);
    }
    state.counters["attach_share"] = benchmark::Counter(attachShare, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartupToSignedInModule)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)
    ->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    QTemporaryDir work;
    g_settings = work.path() + QStringLiteral("/settings");
    g_database = work.path() + QStringLiteral("/DAZUD.FDB");
    if (!QFile::copy(QStringLiteral(VELGOR_MAIN_DB), g_database)) {
        std::fprintf(stderr, "cannot copy %s\n", VELGOR_MAIN_DB);
        return 1;
    }
    QFile::setPermissions(g_database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Platform::Settings::setSettingsRoot(g_settings);
    Core::TIniValues(Core::ProgramRegKey).WriteString(QStringLiteral("BDPath"), g_database);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
