#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Core {

// The login window ("Доступ к RUZ "Велгор""). "Вход" checks the name and password against the
// built-in roles and the program's users and closes the window with Accepted; the outcome is in
// UserName, UserId and UserRole of the run state. Cancel (Esc) closes it with Rejected. Works on
// DM->BASE and DM->Transact; the database panel at the bottom switches BASE to another database
// before signing in. Wrong input and database errors show their messages and keep the window open.
class TfrmAccess : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAccess(QWidget *parent = nullptr);

    // The database panel is disabled until the start-up enables it.
    void enableDatabasePanel(bool enabled);
    // The text of the connection field: "[" + alias + "], " + database path.
    void setAliasText(const QString &text);
    QString userName() const;

    QLabel *cxlNameLPU;          // owned by the window
    QLineEdit *edUser;           // owned by the window
    QLineEdit *edPass;           // owned by the window
    QPushButton *btOK;           // owned by the window
    QPushButton *btCancel;       // owned by the window
    QPushButton *cxChangePass;   // owned by the window
    QWidget *pnlBD;              // owned by the window
    QLineEdit *edAlias;          // owned by the window
    QPushButton *cxBDPath;       // owned by the window

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void okClicked();
    void changePasswordClicked();
    void chooseDatabaseClicked();
    void refreshAliasText(const QString &database);
    bool signIn(const QString &name, const QString &password);
    void touchUserTable();
};

} // namespace Core
