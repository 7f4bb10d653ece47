#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace Core {

// The password change of one account ("Смена пароля"). OK checks the old password against the
// stored one and stores the new one (SavePassword) in DM->Transact; Password then holds the new
// password. Messages keep the dialog open.
class TfrmChangePass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangePass(QWidget *parent = nullptr);

    QString Login;    // the name whose password is changed
    QString Password; // the old password on entry, the new one after OK

    // Keeps the value as Password and shows it in the old-password edit.
    void SetOldPassword(const QString &password);

    QLineEdit *cxOldPass;   // owned by the dialog
    QLineEdit *cxNewPass;   // owned by the dialog
    QLineEdit *cxNewPass2;  // owned by the dialog
    QPushButton *cxOk;      // owned by the dialog
    QPushButton *cxCancel;  // owned by the dialog

private:
    void okClicked();
};

} // namespace Core
