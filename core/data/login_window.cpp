/*
 * Shows the sign-in window and decides whether the program goes on under the name typed. The entry
 * button leads through okClicked to signIn, which checks the password with the login functions and
 * fills the shared run state before the dialog is accepted. The window can also start a password
 * change, whose result returns to the password field, and switch to another database by
 * reconnecting DM->BASE. DM must exist before the buttons are used. Database errors caught in the
 * button handlers become messages, and the window stays open for another try.
 */
#include "login_window.h"

#include "change_password_window.h"
#include "login.h"
#include "main_data_module.h"
#include "run_state.h"
#include "startup.h"

#include <core/util/constants.h>
#include <core/util/database_aliases.h>
#include <core/util/ini_values.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace Core {

namespace {

const QString kAttention = QStringLiteral("Внимание");
const QString kFormName = QStringLiteral("frmAccess");

void showError(const QString &text) {
    Platform::Ui::ShowMessageBox(text, kAttention, Platform::Ui::Mb::IconError);
}

// The platform's display of a database error that the translation handed over.
void showDatabaseError(const Platform::Db::Error &e) {
    // AlreadyShownError means that the translation has dealt with the user, by its own message or
    // deliberately by none; a box here would repeat the one or break the silence of the other.
    if (!dynamic_cast<const Platform::Db::AlreadyShownError *>(&e))
        showError(e.message());
}

// showEvent reads and done writes under this same key; they must agree or the stored position is
// lost.
QString formKey() { return FormsRegKey + QLatin1Char('\\') + kFormName; }

} // namespace

// CustomizeWindowHint drops the default title-bar controls and WindowTitleHint brings back only
// the title, so the window is left through its own buttons or the keyboard.
TfrmAccess::TfrmAccess(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Доступ к RUZ \"Велгор\""));

    cxlNameLPU = new QLabel(QStringLiteral("RUZ \"Велгор\""), this);
    cxlNameLPU->setObjectName(QStringLiteral("cxlNameLPU"));
    cxlNameLPU->setAlignment(Qt::AlignCenter);
    cxlNameLPU->setFixedHeight(45);
    QFont bold = font();
    bold.setBold(true);
    auto *label1 = new QLabel(QStringLiteral("Пользователь"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(bold);
    auto *label2 = new QLabel(QStringLiteral("Пароль"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setFont(bold);
    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    edPass = new QLineEdit(this);
    edPass->setObjectName(QStringLiteral("edPass"));
    edPass->setEchoMode(QLineEdit::Password);
    btOK = new QPushButton(QStringLiteral("Вход"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true); // Enter presses it; Esc rejects the dialog
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    cxChangePass = new QPushButton(QStringLiteral("Смена пароля"), this);
    cxChangePass->setObjectName(QStringLiteral("cxChangePass"));
    // In a dialog a focused push button takes over Enter unless this is off; with it off, Enter
    // still presses btOK.
    cxChangePass->setAutoDefault(false);

    pnlBD = new QWidget(this);
    pnlBD->setObjectName(QStringLiteral("pnlBD"));
    // Disabling the panel disables the field and the button in it too, until
    // enableDatabasePanel(true) is called.
    pnlBD->setEnabled(false);
    edAlias = new QLineEdit(pnlBD);
    edAlias->setObjectName(QStringLiteral("edAlias"));
    edAlias->setReadOnly(true);
    edAlias->setToolTip(
        QStringLiteral("Наименование соединения  и путь к БД. ТОЛЬКО ДЛЯ МНОГОПОЛЬЗОВАТЕЛЬСКОГО РЕЖИМА!"));
    cxBDPath = new QPushButton(QStringLiteral("БД"), pnlBD);
    cxBDPath->setObjectName(QStringLiteral("cxBDPath"));
    cxBDPath->setToolTip(QStringLiteral("Выбор соединения с БД"));
    cxBDPath->setAutoDefault(false);
    auto *panelLayout = new QHBoxLayout(pnlBD);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(edAlias, 1);
    panelLayout->addWidget(cxBDPath);

    auto *grid = new QGridLayout;
    grid->addWidget(label1, 0, 0);
    grid->addWidget(edUser, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(edPass, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cxChangePass);
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxlNameLPU);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(pnlBD);
    setTabOrder(edUser, edPass);

    connect(btOK, &QPushButton::clicked, this, &TfrmAccess::okClicked);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxChangePass, &QPushButton::clicked, this, &TfrmAccess::changePasswordClicked);
    connect(cxBDPath, &QPushButton::clicked, this, &TfrmAccess::chooseDatabaseClicked);

    touchUserTable();
    edUser->clear();
    edPass->clear();
}

// Reads the first user once the window opens, as the program always has: on a database whose
// user table cannot be read the error reaches the translation here (silently for the old
// database without login columns). What it reads is not used.
void TfrmAccess::touchUserTable() {
    // Without an open connection there is nothing to read, and the window must still come up.
    if (!DM || !DM->BASE.isConnected())
        return;
    try {
        DM->Transact.start();
        Platform::Ui::TReadQuery q(
            QStringLiteral("select first 1     eo.access_name var, eo.access_pass pass  from bd_employes_other eo    "
                           "left join kl_type_employe kt on kt.code = 'AUT'  left join get_bit_info(eo.type_empl, "
                           "kt.id) pr on 1 = 1   where pr.result = 1  and coalesce(eo.access_name , '') <> ''"),
            DM->Transact, false, true);
    } catch (const Platform::Db::Error &e) {
        showDatabaseError(e);
    }
}

void TfrmAccess::enableDatabasePanel(bool enabled) { pnlBD->setEnabled(enabled); }
void TfrmAccess::setAliasText(const QString &text) { edAlias->setText(text); }
QString TfrmAccess::userName() const { return edUser->text(); }

void TfrmAccess::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Only a show by the program may place the window, or it would jump back from where
    // the user moved it.
    if (event->spontaneous())
        return;
    const TIniValues ini(formKey());
    // INT_MIN stands for "not stored", because zero and negative coordinates are valid positions
    // on a desktop with several screens.
    const int left = ini.ReadInteger(QStringLiteral("Left"), INT_MIN);
    const int top = ini.ReadInteger(QStringLiteral("Top"), INT_MIN);
    if (left != INT_MIN && top != INT_MIN) {
        // The client area's place is stored and restored: the window manager's frame, known or not
        // yet, never shifts it.
        const QRect area = screen() ? screen()->availableGeometry() : QRect();
        setGeometry(Platform::Ui::fitInto(QRect(QPoint(left, top), size()), area));
    } else if (const QScreen *s = screen()) {
        // Centres the window when no position is stored: for 400 x 200 on an area of 1920 x 1040
        // at the origin, (959, 519) minus (199, 99) gives (760, 420).
        move(s->availableGeometry().center() - rect().center());
    }
}

// Accepting and rejecting both end here, so one place stores the position. It is stored before
// QDialog::done hides the window, and a dialog that was never visible leaves the stored position
// alone.
void TfrmAccess::done(int result) {
    // A settings store that cannot be written is told, and the window closes all the same.
    if (isVisible())
        Platform::Ui::RunShowingErrors([this] {
            TIniValues ini(formKey());
            ini.WriteInteger(QStringLiteral("Left"), geometry().x());
            ini.WriteInteger(QStringLiteral("Top"), geometry().y());
        });
    QDialog::done(result);
}

// Returns false once it has told the user why; database errors are left to okClicked. The role
// names are tested first, so a user row with the same name is never consulted.
bool TfrmAccess::signIn(const QString &name, const QString &password) {
    if (IsBuiltInRole(name)) {
        const int role = RoleCode(name);
        if (password != GetRolePassword(DM->Transact, role)) {
            showError(QStringLiteral("Неверный логин или пароль"));
            return false;
        }
        // A role sets only these two values; UserId keeps what it held.
        UserRole = role;
        UserName = name;
        return true;
    }
    const StoredAccount account = LookupUser(DM->Transact, name);
    if (account.userId == 0) {
        showError(QStringLiteral("Неверный логин"));
        return false;
    }
    if (!account.passwordMatches(password)) {
        showError(QStringLiteral("Неверный пароль"));
        return false;
    }
    // A password an older copy of the program stored in clear is replaced by its hash now.
    if (!IsHashedUserPassword(account.password) && CanStoreHashedPasswords(DM->Transact))
        SavePassword(DM->Transact, name, password, account.role, account.userId);
    UserId = account.userId;
    UserRole = account.role;
    UserName = name;
    return true;
}

void TfrmAccess::okClicked() {
    const QString name = edUser->text();
    const QString password = edPass->text();
    // GetRolePassword gives an empty text for a role without a row; refusing empty input here
    // keeps an empty password from matching it.
    if (name.isEmpty() || password.isEmpty()) {
        showError(QStringLiteral("Поля \"Пользователь\" и \"Пароль\" должны быть заполнены"));
        return;
    }
    bool ok = false;
    try {
        ok = signIn(name, password);
    } catch (const Platform::Db::Error &e) {
        showDatabaseError(e);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    if (ok)
        accept();
}

void TfrmAccess::changePasswordClicked() {
    try {
        // Only establishes that the login exists. The old password is not compared here but handed
        // to the dialog as typed.
        const StoredAccount account = GetStoredPassword(DM->Transact, edUser->text());
        if (account.userId == 0) {
            showError(QStringLiteral("Неверный логин"));
            return;
        }
    } catch (const Platform::Db::Error &e) {
        showDatabaseError(e);
        return;
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
        return;
    }
    TfrmChangePass dialog(this);
    dialog.Login = edUser->text();
    dialog.SetOldPassword(edPass->text());
    // The new password replaces the old one in the field, so the next press of the entry button
    // signs in with it.
    if (dialog.exec() == QDialog::Accepted)
        edPass->setText(dialog.Password);
}

void TfrmAccess::chooseDatabaseClicked() {
    // Frees the single dialog instance on every way out, exceptions included. As a local object it
    // is destroyed at the end of the function, after the alias text has been refreshed.
    struct ReleaseDialog {
        ~ReleaseDialog() { TQvFBPath::FreeInstance(); }
    } release;
    // BASE keeps the parameters of its last successful connection; the field shows the name it
    // was given even when that database cannot be opened.
    QString database = DM->BASE.params().database;
    try {
        TQvFBPath::GetInstance(ProgramRegKey, QStringLiteral("RUZ Велгор. Перечень доступных БД"), true)->ShowDialog();
        // The choice comes back through the BDPath setting, not through a result of ShowDialog, so
        // this part runs however the dialog was closed. Starting from a copy of the present
        // parameters keeps everything but the path and the dialect.
        Platform::Db::ConnectParams params = DM->BASE.params();
        params.database = TIniValues(ProgramRegKey).ReadString(QStringLiteral("BDPath"), QString());
        params.dialect = 3;
        database = params.database;
        // The old connection is closed before the new path is tried, so an empty path or a refused
        // connection leaves the program without a database until another choice is made.
        DM->BASE.disconnect();
        if (!params.database.isEmpty()) {
            // Caught separately so that a refused connection gets its own text and the steps below
            // still run.
            try {
                DM->BASE.connect(params);
            } catch (const Platform::Db::DbError &e) {
                // The refused connection in Russian, by what went wrong.
                showError(ConnectionErrorText(e, params.database));
            }
        }
        // signIn and the password change work in this transaction, so it is started again on the
        // new connection, and only if there is one.
        if (DM->BASE.isConnected())
            DM->Transact.start();
    } catch (const Platform::Db::Error &e) {
        showDatabaseError(e);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    // Outside the try block, so the field is brought up to date after a failure too.
    refreshAliasText(database);
}

// The alias is read from the settings while the path comes from the caller: "Main" and
// "srv:base.fdb" give "[Main], srv:base.fdb". Without a stored alias the brackets stay empty.
void TfrmAccess::refreshAliasText(const QString &database) {
    const QString alias = TIniValues(ProgramRegKey).ReadString(QStringLiteral("BDAlias"), QString());
    edAlias->setText(QLatin1Char('[') + alias + QStringLiteral("], ") + database);
}

} // namespace Core
