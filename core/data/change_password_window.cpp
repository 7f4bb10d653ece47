#include "change_password_window.h"

#include "login.h"
#include "main_data_module.h"

#include <platform/db/error.h>
#include <platform/ui/message_box.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Core {

namespace {
void showError(const QString &text) {
    Platform::Ui::ShowMessageBox(text, QStringLiteral("Внимание"), Platform::Ui::Mb::IconError);
}

QLineEdit *passwordEdit(QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}
} // namespace

TfrmChangePass::TfrmChangePass(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmChangePass"));
    setWindowTitle(QStringLiteral("Смена пароля"));
    cxOldPass = passwordEdit(this);
    cxOldPass->setObjectName(QStringLiteral("cxOldPass"));
    cxNewPass = passwordEdit(this);
    cxNewPass->setObjectName(QStringLiteral("cxNewPass"));
    cxNewPass2 = passwordEdit(this);
    cxNewPass2->setObjectName(QStringLiteral("cxNewPass2"));
    cxOk = new QPushButton(QStringLiteral("Ввод"), this);
    cxOk->setObjectName(QStringLiteral("cxOk"));
    cxOk->setDefault(true);
    cxCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cxCancel->setObjectName(QStringLiteral("cxCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Старый пароль"), cxOldPass);
    form->addRow(QStringLiteral("Новый пароль"), cxNewPass);
    form->addRow(QStringLiteral("Новый пароль (повтор)"), cxNewPass2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxOk);
    buttons->addWidget(cxCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cxOk, &QPushButton::clicked, this, &TfrmChangePass::okClicked);
    connect(cxCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChangePass::SetOldPassword(const QString &password) {
    Password = password;
    cxOldPass->setText(password);
}

void TfrmChangePass::okClicked() {
    if (cxOldPass->text().isEmpty() || cxNewPass->text().isEmpty() || cxNewPass2->text().isEmpty()) {
        showError(QStringLiteral("Все поля должны быть заполнены"));
        return;
    }
    if (cxNewPass->text() != cxNewPass2->text()) {
        showError(QStringLiteral("Поля \"Новый пароль\" и \"Новый пароль (повтор)\" не совпадают"));
        return;
    }
    // Database errors end here: the translation has shown its own message or hands over the text.
    try {
        const StoredAccount account = GetStoredPassword(DM->Transact, Login);
        if (!account.passwordMatches(cxOldPass->text())) {
            showError(QStringLiteral("Неверный старый пароль"));
            return;
        }
        SavePassword(DM->Transact, Login, cxNewPass->text(), account.role, account.userId);
        Password = cxNewPass->text();
    } catch (const Platform::Db::AlreadyShownError &) {
        return;
    } catch (const Platform::Db::Error &e) {
        showError(e.message());
        return;
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

} // namespace Core
