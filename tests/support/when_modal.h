#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Testing {

// Runs action on the next modal dialog once it is shown (checked every 10 ms), so that a test can
// answer a dialog that a command opens with exec(). The timer belongs to the application, so one
// whose dialog never came ends with it.
inline void whenModal(std::function<void(QWidget *)> action) {
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

// Chooses path in the next modal file dialog and accepts it; any other modal dialog is closed.
// A dialog may still be reading the folder it opened on, which puts its proposed name back, so it
// is accepted only once it holds the chosen file. proposed, when given, receives the name the
// dialog proposed, and path may be made from it.
inline void whenFileDialog(std::function<QString(const QString &proposed)> choose) {
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    auto chosen = std::make_shared<QString>();
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, choose, chosen, ticks] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            timer->stop();
            timer->deleteLater();
            modal->close();
            return;
        }
        if (chosen->isEmpty())
            *chosen = choose(dialog->selectedFiles().value(0));
        dialog->selectFile(*chosen);
        // selectFile leaves the name field alone while it has the focus, so the name is typed there.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name && dialog->directory() == QFileInfo(*chosen).absoluteDir() && name->text() != QFileInfo(*chosen).fileName())
            name->setText(QFileInfo(*chosen).fileName());
        // A dialog that never comes to hold the file is accepted all the same after a few seconds,
        // so that the test fails on what the program did rather than waiting for ever.
        if (QFileInfo(dialog->selectedFiles().value(0)).absoluteFilePath() != QFileInfo(*chosen).absoluteFilePath() &&
            ++*ticks < 300)
            return;
        timer->stop();
        timer->deleteLater();
        QMetaObject::invokeMethod(dialog, "accept");
        // A dialog that refuses the name is closed, for the same reason.
        QTimer::singleShot(100, dialog, [dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
    });
    timer->start();
}

} // namespace Testing
