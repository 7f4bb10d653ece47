#include "office_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include <sys/prctl.h>

namespace Testing {

namespace {

struct Running {
    QString office;
    QString profileArg;
    std::unique_ptr<QTemporaryDir> profile;
    std::unique_ptr<QProcess> process;
    Spreadsheet::Calc::TSSOCalcSettings settings;
    bool tried = false;
};

Running &running()
{
    static Running r;
    return r;
}

// The office binary itself, so that stopping the process we started stops the office.
QString officeBinary()
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (launcher.isEmpty())
        return QString();
    const QString bin = QFileInfo(QFileInfo(launcher).canonicalFilePath()).absolutePath() + QStringLiteral("/soffice.bin");
    return QFileInfo::exists(bin) ? bin : launcher;
}

// The office ends with the test program whatever ends it: a failed sanitizer check or a crash
// ends the program without its exit handlers, and a timeout kills it, so the office is told by
// the kernel when its parent goes.
void endWithParent(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void start()
{
    Running &r = running();
    r.tried = true;
    const QString office = officeBinary();
    if (office.isEmpty())
        return;
    const QString base = qEnvironmentVariable("VELGOR_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    r.profile = std::make_unique<QTemporaryDir>(base + QStringLiteral("/office-XXXXXX"));
    const QString profileArg = QStringLiteral("-env:UserInstallation=") + Spreadsheet::Calc::CalcFileURL(r.profile->path());
    // The office's first run on a new profile makes the profile and ends asking to be started
    // again (exit code 81); that run is made to end by itself here.
    for (int i = 0; i < 3; ++i) {
        QProcess init;
        init.setProcessEnvironment(Spreadsheet::Calc::OfficeEnvironment());
        init.setStandardOutputFile(QProcess::nullDevice());
        init.setStandardErrorFile(QProcess::nullDevice());
        endWithParent(init);
        init.start(office, {QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
                            QStringLiteral("--nodefault"), QStringLiteral("--terminate_after_init"), profileArg});
        if (!init.waitForFinished(120000) || init.exitCode() != 81)
            break;
    }
    const QString pipe = QStringLiteral("velgor_test_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    r.process = std::make_unique<QProcess>();
    r.process->setProcessEnvironment(Spreadsheet::Calc::OfficeEnvironment());
    r.process->setStandardOutputFile(QProcess::nullDevice());
    r.process->setStandardErrorFile(QProcess::nullDevice());
    endWithParent(*r.process);
    r.process->start(office, {QStringLiteral("--headless"), QStringLiteral("--invisible"),
                              QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                              QStringLiteral("--nodefault"),
                              profileArg, QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe)});
    if (!r.process->waitForStarted(10000)) {
        r.process.reset();
        return;
    }
    r.office = office;
    r.profileArg = profileArg;
    r.settings.OfficePath = office;
    r.settings.PipeName = pipe;
    // The office is started here; the back ends only wait for it to answer on the pipe.
    r.settings.StartOffice = false;
    r.settings.StartTimeoutMs = 90000;
    std::atexit(&Office::stop);
}

} // namespace

Spreadsheet::Calc::TSSOCalcSettings Office::settings()
{
    if (!running().tried)
        start();
    return running().settings;
}

bool Office::available()
{
    return !settings().OfficePath.isEmpty();
}

bool Office::open(const QString &file)
{
    if (!available())
        return false;
    // A second start on the same profile passes its file to the running office and ends.
    QProcess p;
    p.setProcessEnvironment(Spreadsheet::Calc::OfficeEnvironment());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(running().office, {QStringLiteral("--headless"), QStringLiteral("--norestore"), running().profileArg, file});
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

void Office::stop()
{
    Running &r = running();
    if (r.process && r.process->state() != QProcess::NotRunning) {
        r.process->terminate();
        if (!r.process->waitForFinished(15000)) {
            r.process->kill();
            r.process->waitForFinished(5000);
        }
    }
    r.process.reset();
    r.settings = {};
}

} // namespace Testing
