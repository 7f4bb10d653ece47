#pragma once

#include <QDialog>
#include <QString>

#include <stdexcept>

class QAction;
class QLineEdit;
class QPushButton;

namespace Exchange::Signing {

class TMainForm;

// The connection test of the proxy dialog failed: "Не удается подключиться к Internet.". It ends
// the command that opened the dialog; the settings entered stay with the signing window.
class ConnectionError : public std::runtime_error {
public:
    explicit ConnectionError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// "Настройка подключения": the proxy server, port, user and password of the signing window's
// exchange. "Ок" is enabled with both server and port filled, or with all four edits empty (no
// proxy); a port that is no whole number is emptied as it is typed.
class TGetProxyDlg : public QDialog {
    Q_OBJECT

public:
    explicit TGetProxyDlg(QWidget *parent = nullptr);

    bool acDoitUpdate();
    void ePortChange();

    QLineEdit *eHost, *ePort, *eUser, *ePass; // owned by the dialog, like every widget below
    QAction *acDoit;
    QPushButton *bOk, *bCancel;
};

// "Авторизация": the proxy user name and password asked when a request needs them.
class TGetAuth : public QDialog {
    Q_OBJECT

public:
    explicit TGetAuth(QWidget *parent = nullptr);

    QLineEdit *eUser, *ePsw;
    QPushButton *bAccept, *bExit; // "Принять", "Выйти"
};

// Opens the proxy dialog with the values given (left empty when Host is empty). On OK the values
// go into the window's proxy at once and the fund's hosts are tried: success puts "Подключение к
// Internet установлено." in the window's status, fills the arguments and returns true; failure
// puts "Не удается подключиться к Internet." there and raises ConnectionError. Cancel: false,
// nothing changed.
bool EditProxySettings(TMainForm &window, QString &Host, int &Port, QString &User, QString &Password);

// Asks for the proxy user name and password; on "Принять" the edited values and true.
bool AskCredentials(QString &User, QString &Password, QWidget *parent = nullptr);

} // namespace Exchange::Signing
