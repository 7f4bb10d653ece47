#include "qv_utils.h"

#include <platform/ui/message_box.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Updater {

namespace {

QString title() {
    const QString shown = QGuiApplication::applicationDisplayName();
    return shown.isEmpty() ? QCoreApplication::applicationName() : shown;
}

QPointer<QWidget> &waitWindow() {
    static QPointer<QWidget> window;
    return window;
}

} // namespace

bool TFileUtils::CopyFile(const QString &source, const QString &dest) {
    if (QFileInfo::exists(dest))
        return false;
    return QFile::copy(source, dest);
}

void TDialogUtils::ShowError(const QString &text, const std::optional<QString> &details) {
    const QString message = details ? text + QStringLiteral("\n\r") + *details : text;
    Platform::Ui::ShowMessageBox(message, title(), Platform::Ui::Mb::IconError | Platform::Ui::Mb::Ok);
}

void TDialogUtils::ShowWarning(const QString &text) {
    Platform::Ui::ShowMessageBox(text, title(), Platform::Ui::Mb::IconWarning | Platform::Ui::Mb::Ok);
}

bool TDialogUtils::Confirm(const QString &text, int kind) {
    int icon = 0;
    switch (kind) {
    case 0: icon = Platform::Ui::Mb::IconQuestion; break;
    case 1: icon = Platform::Ui::Mb::IconWarning; break;
    case 2: icon = Platform::Ui::Mb::IconInformation; break;
    case 3: icon = Platform::Ui::Mb::IconError; break;
    default: break;
    }
    return Platform::Ui::ShowMessageBox(text, title(), Platform::Ui::Mb::YesNo | icon) == Platform::Ui::Id::Yes;
}

int TDialogUtils::Scale(int pixels) {
    double factor = 1.0;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        factor = screen->logicalDotsPerInch() / 96.0;
    return int(std::lround(pixels * factor));
}

void TDialogUtils::ShowWait(const QString &text) {
    QPointer<QWidget> &window = waitWindow();
    if (!window) {
        window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        window->setWindowTitle(QStringLiteral("Пожалуйста, подождите"));
        window->setFixedSize(Scale(300), Scale(134));
        // A busy bar stands in for the system's file-copy animation.
        auto *busy = new QProgressBar(window);
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setGeometry(0, 0, Scale(300), Scale(60));
        auto *label = new QLabel(window);
        label->setObjectName(QStringLiteral("Text"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(Scale(20), Scale(66), Scale(278), Scale(98));
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window->show();
    }
    auto *label = window->findChild<QLabel *>(QStringLiteral("Text"));
    label->setText(text.isEmpty() ? QStringLiteral("Пожалуйста, подождите, идут вычисления...") : text);
    label->repaint();
    window->repaint();
}

void TDialogUtils::HideWait() {
    QPointer<QWidget> &window = waitWindow();
    if (window) {
        window->close();
        delete window.data();
    }
    window = nullptr;
}

QString TDialogUtils::WaitText() {
    const QPointer<QWidget> &window = waitWindow();
    if (!window)
        return {};
    return window->findChild<QLabel *>(QStringLiteral("Text"))->text();
}

} // namespace Updater
