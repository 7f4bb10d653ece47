// The program block: the application's title and hint time, then the main window.
#include <core/util/run_state.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RUZ \"Велгор\""));
    QApplication::setApplicationVersion(QStringLiteral(VELGOR_VERSION));
    Core::AppPath = Core::programFolder();

    QMainWindow window;
    window.setWindowTitle(QApplication::applicationName() + QStringLiteral(" ") + QStringLiteral(VELGOR_VERSION));
    auto *mdi = new QMdiArea(&window);
    window.setCentralWidget(mdi);
    window.statusBar()->addWidget(new QLabel(Core::AppPath, &window));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
