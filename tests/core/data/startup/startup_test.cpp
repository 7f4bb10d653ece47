#include "startup_fixture.h"

#include <db/main/manifest.h>

#include <core/data/login.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/data/startup_instance.h>
#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <core/util/run_state.h>
#include <db/main/manifest.h>
#include <platform/db/attachment.h>
#include <platform/db/error.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

using namespace Testing;
namespace Id = Platform::Ui::Id;

namespace {

const QString kTrapTail = QStringLiteral("\r\nСоединение с базой для набора данных  отсутствует.");

template <class Pred>
bool waitFor(Pred pred) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

} // namespace

using Startup = StartupFixture;

TEST_F(Startup, SignsInAndReadsTheCurrentConnection) {
    start();
    ASSERT_TRUE(dm->BASE.isConnected());
    EXPECT_FALSE(dm->terminated());
    EXPECT_EQ(Core::UserName, QStringLiteral("АдминистраторБазы"));
    EXPECT_EQ(aliasSeen, QStringLiteral("[Тест], ") + db.path());
    EXPECT_GT(Core::CurrentConnection, 0);
    EXPECT_EQ(Core::DBVersion, Db::kMainSchemaVersion);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(dm->SIBfibEventAlerter.isRegistered());
}

TEST_F(Startup, LoginIsSkippedOrCancelled) {
    Core::startupHooks().lacksAccessColumn = [](Platform::Db::Transaction &) { return true; };
    start();
    EXPECT_TRUE(dm->BASE.isConnected());
    EXPECT_TRUE(aliasSeen.isEmpty());
    EXPECT_TRUE(Core::UserName.isEmpty());
    EXPECT_EQ(Core::UserRole, 0);

    Core::startupHooks().lacksAccessColumn = [](Platform::Db::Transaction &) { return false; };
    loginAnswer.reset();
    start();
    EXPECT_FALSE(dm->BASE.isConnected());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Startup, FailedConnectionOffersTheDatabaseList) {
    struct Case {
        const char *name;
        int answer;
        bool choose; // the dialog stores the test database
        bool connected;
        bool terminated;
    };
    const Case cases[] = {
        {"a database is chosen", Id::Yes, true, true, false},
        {"the list is left without a choice", Id::Yes, false, false, false},
        {"the user does not want the list", Id::No, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Settings::Registry r;
        r.openKey(Core::ProgramRegKey, true);
        r.deleteValue(QStringLiteral("BDPath"));
        int chooserCalls = 0;
        Core::startupHooks().chooseDatabase = [&] {
            ++chooserCalls;
            if (c.choose)
                setSetting(QStringLiteral("BDPath"), db.path());
        };
        const size_t before = messages.shown().size();
        messages.answer(c.answer);
        start();
        EXPECT_EQ(dm->BASE.isConnected(), c.connected);
        EXPECT_EQ(dm->terminated(), c.terminated);
        EXPECT_EQ(chooserCalls, c.answer == Id::Yes ? 1 : 0);
        ASSERT_GT(messages.shown().size(), before);
        const auto &question = messages.shown()[before];
        EXPECT_TRUE(question.text.startsWith(QStringLiteral("Внимание!\n\r")));
        EXPECT_TRUE(question.text.endsWith(QStringLiteral("\r\nНе установлено соединение с базой. Настроить подключение к БД?")));
        EXPECT_EQ(question.caption, QStringLiteral(" Внимание"));
        QStringList rest;
        for (size_t i = before + 1; i < messages.shown().size(); ++i)
            rest << messages.shown()[i].text;
        EXPECT_EQ(rest, c.terminated ? QStringList{QStringLiteral("Ошибка :Операция прервана") + kTrapTail} : QStringList{});
    }
}

TEST_F(Startup, ServerEventsShowTheirMessages) {
    start();
    ASSERT_TRUE(dm->BASE.isConnected());
    const struct {
        const char *event;
        const char *text;
    } cases[] = {
        {"Ahtung", "Внимание! Фатальное разрушение!"},
        {"CloseProgram", "Необходимо закрыть программу RUZ. Через 30 секунд на сервере будет проводится обновление базы."},
        {"NewYear", "С Новым Годом! Братишки, Сестренки!"},
        {"closeprogram", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event);
        const size_t before = messages.shown().size();
        dm->SIBfibEventAlerterEventAlert(QString::fromUtf8(c.event), 1);
        ASSERT_EQ(messages.shown().size(), before + (c.text ? 1 : 0));
        if (c.text) {
            EXPECT_EQ(messages.shown().back().text, QString::fromUtf8(c.text));
            EXPECT_EQ(messages.shown().back().caption, QStringLiteral(" Внимание"));
        }
    }
    // Posted by the database, the event arrives through the alerter.
    const size_t before = messages.shown().size();
    db.run({QStringLiteral("execute block as begin post_event 'CloseProgram'; end")});
    EXPECT_TRUE(waitFor([&] { return messages.shown().size() > before; }));
}

// A refused connection is told in Russian, by what went wrong, with the database's name.
TEST(StartupConnection, RefusedConnectionsAreToldInRussian) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notADatabase = dir.filePath(QStringLiteral("notes.fdb"));
    {
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    const struct {
        QString database;
        const char *text;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing/base.fdb")), "Не удалось открыть файл базы данных «"},
        {notADatabase, "Файл не является базой данных «"},
        {QStringLiteral("127.0.0.1/1:") + dir.filePath(QStringLiteral("base.fdb")),
         "Не удалось подключиться к серверу базы данных «"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        Platform::Db::ConnectParams params;
        params.database = c.database;
        Platform::Db::Attachment att;
        try {
            att.connect(params);
            ADD_FAILURE() << "connected";
        } catch (const Platform::Db::DbError &e) {
            const QString text = Core::ConnectionErrorText(e, c.database);
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text))) << text.toStdString() << " / " << e.message().toStdString();
            EXPECT_TRUE(text.contains(c.database));
        }
    }
}

// With the localisation file in the program folder the standard dialogs speak Russian.
TEST_F(Startup, LocalisationFileTurnsTheStandardDialogsRussian) {
    QFile ini(program.filePath(QStringLiteral("DevExRusProc.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    start();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

// DeleteDSDone is False while the delete runs and True only after its statement ran.
TEST_F(Startup, DeleteDSTellsWhetherTheRowsWent) {
    db.run({// Rows of the schema's BD_INVALID under two reports.
            QStringLiteral("delete from bd_period"), QStringLiteral("insert into BD_PERIOD (ID, YEAR_NUM, QUART_NUM) values (1, 2016, 1)"),
            QStringLiteral("insert into BD_F4 (ID, ID_PERIOD, ID_INSUREDS_NEW) values (10, 1, 1)"),
            QStringLiteral("insert into BD_F4 (ID, ID_PERIOD, ID_INSUREDS_NEW) values (11, 1, 2)"),
            QStringLiteral("insert into BD_INVALID (ID, ID_F4) values (1, 10)"),
            QStringLiteral("insert into BD_INVALID (ID, ID_F4) values (2, 11)")});
    start();
    ASSERT_TRUE(dm->BASE.isConnected());
    dm->DeleteDS(10, QStringLiteral("BD_INVALID"));
    EXPECT_TRUE(Core::DeleteDSDone);
    {
        Platform::Ui::TReadQuery q(QStringLiteral("select count(*) as n from BD_INVALID"), dm->Transact, false, true);
        EXPECT_EQ(q.FieldValue(QStringLiteral("N")).toInt(), 1);
    }
    dm->DeleteDS(10, QStringLiteral("BD_PERIOD")); // not a table of the report
    EXPECT_FALSE(Core::DeleteDSDone);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Ошибка удаления DeleteDS"));
}

// A failing set_user (a start on a database that could not be read or updated) is shown and the
// start goes on to the main window.
TEST_F(Startup, AFailingSetUserIsShownAndTheStartGoesOn) {
    db.run({QStringLiteral("CREATE OR ALTER PROCEDURE SET_USER (ID_USER INTEGER) RETURNS (RESULT INTEGER) AS "
                           "begin result = 1 / 0; suspend; end")});
    start();
    ASSERT_TRUE(dm->BASE.isConnected());
    const size_t before = messages.shown().size();
    EXPECT_NO_THROW(Core::SetUser());
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_EQ(messages.shown().back().caption, QStringLiteral("Внимание"));
    EXPECT_TRUE(dm->BASE.isConnected());
}

TEST(StartupLog, SwitchOpensTheLogOverTheOldOneWithoutItTheLogIsDeleted) {
    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/velgor");
    const QString log = dir.path() + QStringLiteral("/velgor.log");
    const struct {
        QStringList args;
        bool enabled;
    } cases[] = {
        {{"velgor", "-log"}, true}, {{"velgor", "-test", "/LOG"}, true}, {{"velgor", "-Log"}, true},
        {{"velgor"}, false},        {{"velgor", "log"}, false},          {{"velgor", "--log"}, false},
        {{"velgor", "-logs"}, false}, {{"-log"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(200, 'x'));
        }
        Core::OpenLog(c.args, program);
        EXPECT_EQ(Core::LogFileName, log);
        EXPECT_EQ(Core::LogEnabled, c.enabled);
        Core::WriteLog(QStringLiteral("запрос"));
        Core::CloseLog();
        if (!c.enabled) {
            EXPECT_FALSE(QFile::exists(log));
            continue;
        }
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(bytes.size(), 200);
        // "[yyyy-mm-dd hh:nn:ss]  " + the text in windows-1251 + CR LF, then the old tail.
        EXPECT_EQ(bytes[0], '[');
        EXPECT_EQ(bytes.mid(20, 3), QByteArray("]  "));
        EXPECT_EQ(bytes.mid(23, 8), QByteArray("\xE7\xE0\xEF\xF0\xEE\xF1\r\n"));
        EXPECT_EQ(bytes.mid(31), QByteArray(169, 'x'));
    }
    Core::resetRunState();
}

TEST(StartupInstance, ASecondInstanceBringsTheFirstForwardAndEnds) {
    const QString key = QStringLiteral("velgor-test-%1").arg(QCoreApplication::applicationPid());
    Core::SingleInstanceGuard first(key);
    ASSERT_TRUE(first.acquire());
    // The lock is the user's own, not a name in the shared temporary folder.
    EXPECT_TRUE(QFile::exists(QDir(Core::SingleInstanceGuard::runtimeFolder()).absoluteFilePath(key + ".lock")));
    EXPECT_FALSE(QFile::exists(QDir::temp().absoluteFilePath(key + ".lock")));
    QWidget window;
    window.showMinimized();
    first.setWindow(&window);
    int requests = 0;
    QObject::connect(&first, &Core::SingleInstanceGuard::activationRequested, [&] { ++requests; });

    Core::SingleInstanceGuard second(key);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(waitFor([&] { return requests == 1; }));
    EXPECT_FALSE(window.isMinimized());

    Core::SingleInstanceGuard other(key + QStringLiteral("-other"));
    EXPECT_TRUE(other.acquire());
}

TEST(StartupHints, WidgetsWithoutTheirOwnDurationKeepHintsEightySeconds) {
    Core::installHintHidePause(80000);
    QWidget plain;
    QWidget own;
    own.setToolTipDuration(1000);
    plain.ensurePolished();
    own.ensurePolished();
    EXPECT_EQ(plain.toolTipDuration(), 80000);
    EXPECT_EQ(own.toolTipDuration(), 1000);
}
