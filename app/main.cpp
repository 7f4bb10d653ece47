// The program block: the log file, the application's title and hint time, the main data module
// with its start-up chain, then the main window and the message loop.
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/util/run_state.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>

#include <memory>

namespace {

// The main window of the run. Its real window (with the menus of the user's role and the shared
// toolbar) comes from the shell; until it is connected this frame stands in.
std::unique_ptr<QMainWindow> createMainWindow() {
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QApplication::applicationName() + QStringLiteral(" ") + QStringLiteral(VELGOR_VERSION));
    window->setCentralWidget(new QMdiArea(window.get()));
    window->statusBar()->addWidget(new QLabel(Core::DBVersionText, window.get()));
    window->resize(1024, 700);
    return window;
}

// The login window, the check for its columns, the database list dialog and the translation of
// database errors, for the start-up chain (core/data/startup.h). Until they are connected the
// chain runs without a login or a database list.
void connectStartupHooks() {}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Core::OpenLog(QApplication::arguments(), QApplication::applicationFilePath());
    QApplication::setApplicationName(QStringLiteral("RUZ \"Велгор\""));
    QApplication::setApplicationVersion(QStringLiteral(VELGOR_VERSION));
    Core::installHintHidePause(80000);
    Core::AppPath = Core::programFolder();

    int result = 0;
    {
        Core::TDM dm;
        // Another instance runs: it has been brought forward, and this one ends before it
        // touches any database or shows a window.
        if (!dm.PBJustOne1.acquire()) {
            Core::CloseLog();
            return 0;
        }
        connectStartupHooks();
        dm.DataModuleCreate();
        if (dm.BASE.isConnected() && !dm.terminated()) {
            const std::unique_ptr<QMainWindow> window = createMainWindow();
            dm.PBJustOne1.setWindow(window.get());
            window->show();
            result = app.exec();
        }
    }
    Core::CloseLog();
    return result;
}
