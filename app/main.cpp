// The program block: the log file, the application's title and hint time, the main data module
// with its start-up chain, the action modules, the subsystems' windows, then the main window and
// the message loop.
#include "subsystems.h"
#include "termination_signals.h"

#include <core/data/login.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/util/run_state.h>

#include <platform/db/engine.h>
#include <platform/ui/error_net.h>

#include <QApplication>
#include <QPointer>

int main(int argc, char **argv) {
    App::blockTerminationSignals(); // before any other thread exists
    // An exception that a window's handler lets escape is shown and the program goes on.
    Platform::Ui::GuardedApplication app(argc, argv);
    Core::OpenLog(QApplication::arguments(), QApplication::applicationFilePath());
    QApplication::setApplicationName(QStringLiteral("RUZ \"Велгор\""));
    QApplication::setApplicationVersion(QStringLiteral(VELGOR_VERSION));
    Core::installHintHidePause(80000);
    Core::AppPath = Core::programFolder();
    // Ended from outside, the program closes its windows as on the user's close, so that the
    // editors post or keep what was typed, and then ends; before the main window exists (the
    // login), the open dialog's loop ends, as on its cancel.
    QPointer<Core::TfrmMainVelgor> mainWindow;
    App::installTerminationSignals([&mainWindow] {
        if (mainWindow)
            mainWindow->CloseOnTermination();
        else
            QCoreApplication::exit(0);
    });

    // The main window frees the main data module and the action module when it is destroyed;
    // until it exists, they are freed here.
    auto *dm = new Core::TDM;
    // Another instance runs: it has been brought forward, and this one ends before it touches
    // any database or shows a window.
    if (!dm->PBJustOne1.acquire()) {
        delete dm;
        Core::CloseLog();
        return 0;
    }
    App::connectStartupHooks();
    dm->DataModuleCreate();
    if (!dm->BASE.isConnected() || dm->terminated()) {
        delete dm;
        Platform::Db::shutdownEngine();
        Core::CloseLog();
        return 0;
    }

    auto *dma = new Core::TDMActions(dm); // freed with the main data module
    auto *dmm = new Core::TDMm(*dma);
    App::registerSubsystems(*dma);
    App::createWebServiceModule(*dma);
    Core::SetUser();

    auto *window = new Core::TfrmMainVelgor(*dmm, *dma); // deletes itself on close
    App::connectMainWindow(*window);
    dm->PBJustOne1.setWindow(window);
    mainWindow = window;
    window->show();
    const int result = app.exec();
    Platform::Db::shutdownEngine();
    Core::CloseLog();
    return result;
}
