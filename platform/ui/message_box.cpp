#include "message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace Platform::Ui {
namespace {

MessageBoxAnswerer &answerer() {
    static MessageBoxAnswerer a;
    return a;
}

struct ButtonSpec {
    int id;
    const char16_t *text;
    QMessageBox::ButtonRole role;
};

std::vector<ButtonSpec> buttonsFor(int flags) {
    switch (flags & 0xF) {
    case Mb::OkCancel:
        return {{Id::Ok, u"ОК", QMessageBox::AcceptRole}, {Id::Cancel, u"Отмена", QMessageBox::RejectRole}};
    case Mb::AbortRetryIgnore:
        return {{Id::Abort, u"Прервать", QMessageBox::RejectRole},
                {Id::Retry, u"Повтор", QMessageBox::AcceptRole},
                {Id::Ignore, u"Пропустить", QMessageBox::AcceptRole}};
    case Mb::YesNoCancel:
        return {{Id::Yes, u"Да", QMessageBox::YesRole}, {Id::No, u"Нет", QMessageBox::NoRole},
                {Id::Cancel, u"Отмена", QMessageBox::RejectRole}};
    case Mb::YesNo:
        return {{Id::Yes, u"Да", QMessageBox::YesRole}, {Id::No, u"Нет", QMessageBox::NoRole}};
    case Mb::RetryCancel:
        return {{Id::Retry, u"Повтор", QMessageBox::AcceptRole}, {Id::Cancel, u"Отмена", QMessageBox::RejectRole}};
    default:
        return {{Id::Ok, u"ОК", QMessageBox::AcceptRole}};
    }
}

int defaultIndex(int flags, int count) {
    int idx = 0;
    if (flags & Mb::DefButton3)
        idx = 2;
    else if (flags & Mb::DefButton2)
        idx = 1;
    return idx < count ? idx : 0;
}

} // namespace

MessageBoxAnswerer setMessageBoxAnswerer(MessageBoxAnswerer a) {
    std::swap(answerer(), a);
    return a;
}

int defaultButton(int flags) {
    const auto buttons = buttonsFor(flags);
    return buttons[defaultIndex(flags, int(buttons.size()))].id;
}

int ShowMessageBox(const QString &text, const QString &caption, int flags) {
    if (answerer())
        return answerer()(MessageBoxRequest{text, caption, flags});
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        return defaultButton(flags);
    }

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (flags & 0xF0) {
    case Mb::IconError: box.setIcon(QMessageBox::Critical); break;
    case Mb::IconQuestion: box.setIcon(QMessageBox::Question); break;
    case Mb::IconWarning: box.setIcon(QMessageBox::Warning); break;
    case Mb::IconInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    if (flags & (Mb::SystemModal | Mb::TopMost))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(flags & Mb::SystemModal ? Qt::ApplicationModal : Qt::WindowModal);

    const auto specs = buttonsFor(flags);
    std::vector<QPushButton *> buttons;
    for (const auto &b : specs)
        buttons.push_back(box.addButton(QString::fromUtf16(b.text), b.role));
    box.setDefaultButton(buttons[defaultIndex(flags, int(buttons.size()))]);
    // Escape answers Cancel or No where the box has one, as the system box does.
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (specs[i].id == Id::Cancel || (specs[i].id == Id::No && (flags & 0xF) == Mb::YesNo))
            box.setEscapeButton(buttons[i]);
    if (flags & Mb::SetForeground) {
        box.raise();
        box.activateWindow();
    }
    box.exec();
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return specs[i].id;
    return (flags & 0xF) == Mb::Ok ? Id::Ok : Id::Cancel;
}

} // namespace Platform::Ui
