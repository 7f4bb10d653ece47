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
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace {

// The program's own icon, drawn once: every window's title bar shows it (the MDI children too),
// never the toolkit's logo.
QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0xa8));
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(int(size * 0.72));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("В"));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

int main(int argc, char **argv) {
    App::blockTerminationSignals(); // before any other thread exists
    // An exception that a window's handler lets escape is shown and the program goes on.
    Platform::Ui::GuardedApplication app(argc, argv);
    Core::OpenLog(QApplication::arguments(), QApplication::applicationFilePath());
    QApplication::setApplicationName(QStringLiteral("RUZ \"Велгор\""));
    QApplication::setApplicationVersion(QStringLiteral(VELGOR_VERSION));
    QApplication::setWindowIcon(programIcon());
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
