#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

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

} // namespace Testing
