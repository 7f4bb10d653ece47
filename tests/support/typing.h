#pragma once
// Keyboard input for window tests: keys sent to a widget as the keyboard would send them.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace Testing {

inline void sendKey(QWidget *w, int key, const QString &text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Types the text into the widget key by key: digits, "." and "," with their own keys, any other
// character as its text.
inline void typeKeys(QWidget *w, const QString &text) {
    for (QChar c : text) {
        const int key = c.isDigit()                 ? Qt::Key_0 + c.digitValue()
                        : c == QLatin1Char('.') ? Qt::Key_Period
                        : c == QLatin1Char(',') ? Qt::Key_Comma
                                                : 0;
        sendKey(w, key, QString(c));
    }
}

} // namespace Testing
