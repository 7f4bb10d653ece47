#pragma once

#include <tests/support/when_modal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStringList>

namespace Testing {

// The texts of the boxes answered by answerQuestionsYes, in order.
inline QStringList &askedQuestions() {
    static QStringList questions;
    return questions;
}

// Answers every box the updater library shows from now on, a question with "Да", a message with
// "ОК", noting its text in askedQuestions(). The library has its own copy of the message box, so
// the boxes are answered on the screen. Arming it again while armed changes nothing.
inline void answerQuestionsYes() {
    static bool armed = false;
    if (armed)
        return;
    armed = true;
    whenModal([](QWidget *modal) {
        armed = false;
        if (auto *label = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            askedQuestions() << QString(label->text().constData(), label->text().size()); // outlives the library
        QAbstractButton *answer = nullptr;
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("Да") || (!answer && b->text() == QStringLiteral("ОК")))
                answer = b;
        if (answer)
            answer->click();
        else
            modal->close();
        answerQuestionsYes();
    });
}

// The library's update window, shown or not; null when there is none.
inline QWidget *updateWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmUpdate"))
            return w;
    return nullptr;
}

} // namespace Testing
