#include "proxy_dialogs.h"

#include "signing_window.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Exchange::Signing {

namespace {

QLineEdit *edit(QWidget *parent, const char *name, bool masked = false) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton *button(const QString &text, const char *name) {
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

ConnectionError::ConnectionError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

TGetProxyDlg::TGetProxyDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GetProxyDlg"));
    setWindowTitle(QStringLiteral("Настройка подключения"));
    setToolTip(QStringLiteral("Эти настройки служат обмену окна подписания и шифрования с КРВ. Прокси-сервер сервиса "
                              "ЭЛН настраивается в меню программы \"Сервис-Настройки-Настройка прокси сервера\"."));
    auto *grid = new QGridLayout(this);
    auto *title = new QLabel(QStringLiteral("Укажите настройки прокси-сервера:"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0, 1, 4);
    eHost = edit(this, "eHost");
    ePort = edit(this, "ePort");
    eUser = edit(this, "eUser");
    ePass = edit(this, "ePass", true);
    grid->addWidget(new QLabel(QStringLiteral("Адрес сервера")), 1, 0);
    grid->addWidget(eHost, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("порт")), 1, 2);
    grid->addWidget(ePort, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Пользователь")), 2, 0);
    grid->addWidget(eUser, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Пароль")), 3, 0);
    grid->addWidget(ePass, 3, 1, 1, 3);

    acDoit = new QAction(QStringLiteral("Ок"), this);
    acDoit->setObjectName(QStringLiteral("acDoit"));
    bOk = button(acDoit->text(), "bOk");
    bCancel = button(QStringLiteral("Отмена"), "bCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    grid->addLayout(buttons, 4, 0, 1, 4);
    connect(bOk, &QPushButton::clicked, acDoit, &QAction::trigger);
    connect(acDoit, &QAction::triggered, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ePort, &QLineEdit::textChanged, this, [this] { ePortChange(); });
    for (QLineEdit *e : {eHost, ePort, eUser, ePass})
        connect(e, &QLineEdit::textChanged, this, [this] { acDoitUpdate(); });
    acDoitUpdate();
}

bool TGetProxyDlg::acDoitUpdate() {
    const bool serverAndPort = !eHost->text().isEmpty() && !ePort->text().isEmpty();
    const bool none = eHost->text().isEmpty() && ePort->text().isEmpty() && eUser->text().isEmpty()
        && ePass->text().isEmpty();
    acDoit->setEnabled(serverAndPort || none);
    bOk->setEnabled(acDoit->isEnabled());
    return acDoit->isEnabled();
}

void TGetProxyDlg::ePortChange() {
    const QString text = ePort->text();
    bool ok = false;
    text.toInt(&ok);
    if (!text.isEmpty() && !ok)
        ePort->clear();
}

TGetAuth::TGetAuth(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GetAuth"));
    setWindowTitle(QStringLiteral("Авторизация"));
    auto *grid = new QGridLayout(this);
    eUser = edit(this, "eUser");
    ePsw = edit(this, "ePsw", true);
    grid->addWidget(new QLabel(QStringLiteral("Пользователь")), 0, 0);
    grid->addWidget(eUser, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Пароль")), 1, 0);
    grid->addWidget(ePsw, 1, 1);
    bAccept = button(QStringLiteral("Принять"), "bAccept");
    bExit = button(QStringLiteral("Выйти"), "bExit");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bAccept);
    buttons->addWidget(bExit);
    grid->addLayout(buttons, 2, 0, 1, 2);
    bAccept->setDefault(true);
    connect(bAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(bExit, &QPushButton::clicked, this, &QDialog::reject);
}

bool EditProxySettings(TMainForm &window, QString &Host, int &Port, QString &User, QString &Password) {
    TGetProxyDlg dialog(&window);
    if (!Host.isEmpty()) {
        dialog.eHost->setText(Host);
        dialog.ePort->setText(Port == 0 ? QString() : QString::number(Port));
        dialog.eUser->setText(User);
        dialog.ePass->setText(Password);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Port = dialog.ePort->text().isEmpty() ? 0 : dialog.ePort->text().toInt();
    window.ShowStatus(QStringLiteral("Проверка подключения к Internet ..."));
    window.repaint();
    window.Proxy = {dialog.eHost->text(), Port, dialog.eUser->text(), dialog.ePass->text()};
    if (!window.TestGateways()) {
        const QString text = QStringLiteral("Не удается подключиться к Internet.");
        window.ShowStatus(text);
        window.StatusBar1->repaint();
        throw ConnectionError(text);
    }
    window.ShowStatus(QStringLiteral("Подключение к Internet установлено."));
    Host = dialog.eHost->text();
    User = dialog.eUser->text();
    Password = dialog.ePass->text();
    return true;
}

bool AskCredentials(QString &User, QString &Password, QWidget *parent) {
    TGetAuth dialog(parent);
    dialog.eUser->setText(User);
    dialog.ePsw->setText(Password);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    User = dialog.eUser->text();
    Password = dialog.ePsw->text();
    return true;
}

} // namespace Exchange::Signing
