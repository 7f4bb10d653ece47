#include <core/data/change_password_window.h>
#include <core/data/error_translation.h>
#include <core/data/login.h>
#include <core/data/login_window.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/constants.h>
#include <core/util/database_aliases.h>
#include <core/util/ini_values.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Core;
using Platform::Db::Attachment;
using Platform::Db::Statement;
using Platform::Db::Transaction;

namespace {

const QString kAdmin = QStringLiteral("Администратор");
const QString kDbAdmin = QStringLiteral("АдминистраторБазы");

class Login : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        resetRunState();
        // Type bits: "AUT" has id 1, so bit value 2; bit value 1 is another type.
        db.run({QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, TYPE_EMPL, ACCESS_NAME, ACCESS_PASS, ACCESS_ROLE) "
                               "values (1, 2, 'ivan', 'Secret', null)"),
                QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, TYPE_EMPL, ACCESS_NAME, ACCESS_PASS, ACCESS_ROLE) "
                               "values (2, 1, 'petr', 'pw', 0)"),
                QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, TYPE_EMPL, ACCESS_NAME, ACCESS_PASS, ACCESS_ROLE) "
                               "values (3, 3, 'oper', '") +
                    HashUserPassword(QStringLiteral("x1")) + QStringLiteral("', -1)"),
                QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, TYPE_EMPL, ACCESS_NAME, ACCESS_PASS, ACCESS_ROLE) "
                               "values (4, 2, 'администр', 'lower', 0)")});
        dm = std::make_unique<TDM>();
        dm->BASE.connect(db.params());
        previousHook = Platform::Db::setErrorHook(&translateDatabaseError);
    }
    void TearDown() override {
        Platform::Db::setErrorHook(previousHook);
        dm.reset();
        resetRunState();
    }

    // Signs in through the window; returns whether it closed with OK.
    bool signIn(const QString &name, const QString &password) {
        TfrmAccess w(nullptr);
        w.edUser->setText(name);
        w.edPass->setText(password);
        w.btOK->click();
        return w.result() == QDialog::Accepted;
    }

    QVariant scalar(const QString &sql) {
        Attachment att;
        att.connect(db.params());
        Transaction tr(att);
        Statement st(tr, sql);
        st.execute();
        return st.eof() ? QVariant() : st.value(0);
    }

    Testing::TestDatabase db;
    std::unique_ptr<TDM> dm;
    Platform::Db::ErrorHook previousHook;
};

TEST_F(Login, SignInOutcomes) {
    const struct {
        const char *name;
        const char *password;
        const char *message; // empty: signed in
        int userId;
        int role;
    } cases[] = {
        {"", "1", "Поля \"Пользователь\" и \"Пароль\" должны быть заполнены", 0, 0},
        {"ivan", "", "Поля \"Пользователь\" и \"Пароль\" должны быть заполнены", 0, 0},
        {"Администратор", "1", "", 0, -1},
        {"АдминистраторБазы", "1", "", 0, -2},
        {"Администратор", "2", "Неверный логин или пароль", 0, 0},
        {"администратор", "1", "Неверный логин", 0, 0},
        {"Администратор ", "1", "Неверный логин", 0, 0},
        {"ivan", "Secret", "", 1, 0},
        {"ivan", "secret", "Неверный пароль", 0, 0},
        {"ivan", "Secret ", "Неверный пароль", 0, 0},
        {"petr", "pw", "Неверный логин", 0, 0}, // no "AUT" bit
        {"oper", "x1", "", 3, -1},
        {"nobody", "x", "Неверный логин", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        resetRunState();
        Testing::MessageRecorder messages;
        const bool ok = signIn(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        if (*c.message) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Внимание"));
            EXPECT_EQ(messages.shown()[0].flags, Platform::Ui::Mb::IconError);
        } else {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(messages.shown().empty());
            EXPECT_EQ(UserName, QString::fromUtf8(c.name));
        }
        EXPECT_EQ(UserId, c.userId);
        EXPECT_EQ(UserRole, c.role);
    }
}

TEST_F(Login, AClearPasswordSignsInOnceAndIsThenStoredHashed) {
    ASSERT_TRUE(signIn(QStringLiteral("ivan"), QStringLiteral("Secret")));
    const QString stored = scalar(QStringLiteral("select ACCESS_PASS from BD_EMPLOYES_OTHER where ID = 1")).toString();
    EXPECT_TRUE(IsHashedUserPassword(stored));
    EXPECT_TRUE(signIn(QStringLiteral("ivan"), QStringLiteral("Secret")));
    Testing::MessageRecorder messages;
    EXPECT_FALSE(signIn(QStringLiteral("ivan"), stored)); // the stored text is no password
}

TEST_F(Login, AnOlderSchemaKeepsClearPasswordsAndRefusesToStoreNewOnesInClear) {
    dm->BASE.disconnect();
    db.run({QStringLiteral("alter table BD_EMPLOYES_OTHER drop ACCESS_PASS"),
            QStringLiteral("alter table BD_EMPLOYES_OTHER add ACCESS_PASS varchar(10)"),
            QStringLiteral("update BD_EMPLOYES_OTHER set ACCESS_PASS = 'Secret' where ID = 1")});
    dm->BASE.connect(db.params());
    EXPECT_FALSE(CanStoreHashedPasswords(dm->Transact));
    EXPECT_TRUE(signIn(QStringLiteral("ivan"), QStringLiteral("Secret")));
    EXPECT_EQ(scalar(QStringLiteral("select ACCESS_PASS from BD_EMPLOYES_OTHER where ID = 1")).toString(),
              QStringLiteral("Secret"));

    Testing::MessageRecorder messages;
    TfrmChangePass d;
    d.Login = QStringLiteral("ivan");
    d.SetOldPassword(QStringLiteral("Secret"));
    d.cxNewPass->setText(QStringLiteral("abc"));
    d.cxNewPass2->setText(QStringLiteral("abc"));
    d.cxOk->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Пароль не сохранен: структура базы данных не обновлена до текущей версии.")});
    EXPECT_EQ(scalar(QStringLiteral("select ACCESS_PASS from BD_EMPLOYES_OTHER where ID = 1")).toString(),
              QStringLiteral("Secret"));
}

TEST_F(Login, WithoutTheRoleTableOnlyTheFallbackPasswordOpensTheRoles) {
    dm->BASE.disconnect();
    db.run({QStringLiteral("drop table BD_ROLES")});
    dm->BASE.connect(db.params());
    Testing::MessageRecorder messages;
    EXPECT_TRUE(signIn(kAdmin, QStringLiteral("1")));
    EXPECT_FALSE(signIn(kAdmin, QStringLiteral("admin")));
    TIniValues(ProgramRegKey).WriteString(FallbackRolePasswordSetting, QStringLiteral("7"));
    EXPECT_TRUE(signIn(kDbAdmin, QStringLiteral("7")));
    EXPECT_FALSE(signIn(kDbAdmin, QStringLiteral("1")));
    TIniValues(ProgramRegKey).WriteString(FallbackRolePasswordSetting, DefaultFallbackRolePassword);
}

TEST_F(Login, AnUnreadableRoleTableRefusesTheRolesInsteadOfTheFallback) {
    dm->BASE.disconnect();
    db.run({QStringLiteral("alter table BD_ROLES drop PASS")});
    dm->BASE.connect(db.params());
    Testing::MessageRecorder messages;
    EXPECT_FALSE(signIn(kAdmin, QStringLiteral("1")));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Ошибка:\r\n"))) << messages.texts().join('|').toStdString();
    EXPECT_EQ(UserRole, 0);
}

TEST_F(Login, ChangingAUserPasswordStoresAHashAndTheNewPasswordSignsIn) {
    Testing::MessageRecorder messages;
    TfrmAccess w(nullptr);
    w.edUser->setText(QStringLiteral("ivan"));
    w.edPass->setText(QStringLiteral("Secret"));
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TfrmChangePass *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->cxOldPass->text(), QStringLiteral("Secret"));
        d->cxNewPass->setText(QStringLiteral("Новый1"));
        d->cxNewPass2->setText(QStringLiteral("Новый1"));
        d->cxOk->click();
    });
    w.cxChangePass->click();
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w.edPass->text(), QStringLiteral("Новый1"));
    w.btOK->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(UserId, 1);

    const QString stored = scalar(QStringLiteral("select ACCESS_PASS from BD_EMPLOYES_OTHER where ID = 1")).toString();
    EXPECT_TRUE(IsHashedUserPassword(stored));
    EXPECT_TRUE(UserPasswordMatches(QStringLiteral("Новый1"), stored));
    EXPECT_FALSE(signIn(QStringLiteral("ivan"), QStringLiteral("Secret")));
}

TEST_F(Login, ChangingTheAdministratorPasswordStoresItEnciphered) {
    TfrmChangePass d;
    d.Login = kAdmin;
    d.SetOldPassword(QStringLiteral("1"));
    d.cxNewPass->setText(QStringLiteral("admin"));
    d.cxNewPass2->setText(QStringLiteral("admin"));
    d.cxOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Password, QStringLiteral("admin"));
    EXPECT_EQ(scalar(QStringLiteral("select PASS from BD_ROLES where ID = -1")).toString(), QStringLiteral("G9nlyxs="));
    EXPECT_EQ(scalar(QStringLiteral("select PASS from BD_ROLES where ID = -2")).toString(), QStringLiteral("Sw=="));
    EXPECT_TRUE(signIn(kAdmin, QStringLiteral("admin")));
    Testing::MessageRecorder messages;
    EXPECT_FALSE(signIn(kAdmin, QStringLiteral("1")));
}

TEST_F(Login, ThePasswordChangeRefusesBadInputAndKeepsTheStoredPassword) {
    const struct {
        const char *login;
        const char *old;
        const char *newPass;
        const char *repeat;
        const char *message;
    } cases[] = {
        {"ivan", "Secret", "", "", "Все поля должны быть заполнены"},
        {"ivan", "", "a", "a", "Все поля должны быть заполнены"},
        {"ivan", "Secret", "a", "b", "Поля \"Новый пароль\" и \"Новый пароль (повтор)\" не совпадают"},
        {"ivan", "secret", "a", "a", "Неверный старый пароль"},
        {"Администратор", "2", "a", "a", "Неверный старый пароль"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        Testing::MessageRecorder messages;
        TfrmChangePass d;
        d.Login = QString::fromUtf8(c.login);
        d.SetOldPassword(QString::fromUtf8(c.old));
        d.cxNewPass->setText(QString::fromUtf8(c.newPass));
        d.cxNewPass2->setText(QString::fromUtf8(c.repeat));
        d.cxOk->click();
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_EQ(scalar(QStringLiteral("select ACCESS_PASS from BD_EMPLOYES_OTHER where ID = 1")).toString(),
              QStringLiteral("Secret"));
    EXPECT_EQ(scalar(QStringLiteral("select PASS from BD_ROLES where ID = -1")).toString(), QStringLiteral("Sw=="));

    Testing::MessageRecorder messages;
    TfrmAccess w(nullptr);
    w.edUser->setText(QStringLiteral("petr"));
    w.cxChangePass->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Неверный логин")});
}

TEST_F(Login, AccessColumnAndSetUser) {
    EXPECT_FALSE(LacksAccessColumn(dm->Transact));
    EXPECT_TRUE(CanStoreHashedPasswords(dm->Transact));

    UserId = 3;
    SetUser();
    EXPECT_FALSE(dm->Transact.isActive());
    Transaction tr(dm->BASE);
    Statement st(tr, QStringLiteral("select rdb$get_context('USER_SESSION', 'USER_ID') from rdb$database"));
    st.execute();
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("3"));
    tr.commit();

    dm->BASE.disconnect();
    db.run({QStringLiteral("drop index BD_EMPLOYES_OTHER_IDX1"),
            QStringLiteral("alter table BD_EMPLOYES_OTHER drop ACCESS_NAME")});
    dm->BASE.connect(db.params());
    EXPECT_TRUE(LacksAccessColumn(dm->Transact));
    // The window opens on such a database without a message (the old database has no login).
    Testing::MessageRecorder messages;
    TfrmAccess w(nullptr);
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join('|').toStdString();
}

TEST_F(Login, TheDatabaseButtonReconnectsToTheChosenDatabase) {
    Testing::TestDatabase other;
    ASSERT_TRUE(other.isValid());
    TIniValues settings(ProgramRegKey);
    settings.WriteString(QStringLiteral("BDAlias"), QStringLiteral("Второй"));
    settings.WriteString(QStringLiteral("BDPath"), other.path());
    TfrmAccess w(nullptr);
    w.enableDatabasePanel(true);
    auto closeDialog = [] {
        QTimer::singleShot(0, [] {
            QWidget *d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Настройка соединения с БД"));
            d->close();
        });
    };
    closeDialog();
    w.cxBDPath->click();
    EXPECT_EQ(TQvFBPath::instance(), nullptr);
    EXPECT_TRUE(dm->BASE.isConnected());
    EXPECT_EQ(dm->BASE.params().database, other.path());
    EXPECT_TRUE(dm->Transact.isActive());
    EXPECT_EQ(w.edAlias->text(), QStringLiteral("[Второй], ") + other.path());

    const QString missing = other.folder() + QStringLiteral("/missing.fdb");
    settings.WriteString(QStringLiteral("BDPath"), missing);
    Testing::MessageRecorder messages;
    closeDialog();
    w.cxBDPath->click();
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_FALSE(dm->BASE.isConnected());
    EXPECT_FALSE(dm->Transact.isActive());
    EXPECT_EQ(w.edAlias->text(), QStringLiteral("[Второй], ") + missing);
}

} // namespace
