// The update window's settings, its log file and the handlers of the script runner.
#include "engine_fixture.h"

#include <core/util/database_aliases.h>
#include <platform/db/statement.h>
#include <tests/support_db/db_fixture.h>

#include <QDir>
#include <QFileInfo>

namespace {

using Testing::EngineTest;

TEST_F(EngineTest, SettingsStartAsTheWindowIsMade) {
    const Updater::UpdateEngine fresh(sink);
    EXPECT_EQ(fresh.Password, Core::databaseAdminPassword());
    EXPECT_EQ(fresh.StartDir, QDir::currentPath());
    EXPECT_EQ(fresh.UpdateDir, QDir::currentPath() + QStringLiteral("/Update"));
    EXPECT_EQ(fresh.LogFile, QDir::currentPath() + QStringLiteral("/updblog.txt"));
    EXPECT_TRUE(fresh.LogEnabled && fresh.DeleteOldLog && fresh.CreateBackup);
    EXPECT_FALSE(fresh.CreateFileCopy || fresh.AutoRestore || fresh.Reconnect || fresh.ShowWindow);
    EXPECT_EQ(fresh.CurrentTask, 0);
    EXPECT_TRUE(fresh.BackupDir.isEmpty() && fresh.ApplicationName.isEmpty());
    EXPECT_EQ(fresh.UsersFile, QStringLiteral("updusers.txt"));
}

TEST_F(EngineTest, ReadOnlyLogIsAppendedAndLeftReadOnly) {
    engine->WriteLog(QStringLiteral("Первая"));
    QFile::setPermissions(engine->LogFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    engine->WriteLog(QString());
    engine->WriteLog(QStringLiteral("Третья"));
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("Первая"), QString(), QStringLiteral("Третья")}));
    EXPECT_FALSE(QFileInfo(engine->LogFile).permissions() & QFileDevice::WriteOwner);
    QFile raw(engine->LogFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("\xcf\xe5\xf0\xe2\xe0\xff\n")); // windows-1251
}

TEST_F(EngineTest, LogOffWritesNothingButMakesTheFolder) {
    engine->LogEnabled = false;
    engine->LogFile = dir.filePath(QStringLiteral("a/b/c/updblog.txt"));
    engine->WriteLog(QStringLiteral("строка"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a/b/c"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(engine->LogFile));
}

TEST_F(EngineTest, AnUnwritableLogEndsTheStep) {
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    engine->LogFile = dir.filePath(QStringLiteral("file/updblog.txt"));
    EXPECT_THROW(engine->WriteLog(QStringLiteral("x")), Platform::Db::Error);
}

TEST_F(EngineTest, BusySwitchAndStatus) {
    engine->LockButtons();
    EXPECT_TRUE(engine->Busy && sink.buttonsLocked);
    engine->UnlockButtons();
    EXPECT_FALSE(engine->Busy || sink.buttonsLocked);
    engine->ShowStatus(QStringLiteral("СТАТУС"));
    EXPECT_EQ(sink.status, QStringLiteral("СТАТУС"));
    EXPECT_EQ(sink.statusColour, Updater::StatusColour::Normal);
}

// The handlers on a database of no schema with a table T.
class ScriptHandlersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("create table T (A integer)")});
        Platform::Db::ConnectParams p = db.params();
        engine->dbMain().connect(p);
    }
    int rowCount() {
        Platform::Db::Transaction tr(engine->dbMain());
        Platform::Db::Statement st(tr, QStringLiteral("select count(*) from T"));
        st.execute();
        return st.value(0).toInt();
    }
    Testing::TestDatabase db{Testing::TestDatabase::Mode::Bare};
    const QByteArray script = "insert into T values (1);\ninsert into NOWHERE values (2);\ninsert into T values (3);\n";
};

TEST_F(ScriptHandlersTest, AnIgnoredFailureIsLoggedAndLeavesScriptErrorsClear) {
    Updater::ScriptIgnoreErrors = true;
    bool hostAsked = false;
    engine->OnScriptExecuteError = [&](const QString &, const QString &, int, bool *) { hostAsked = true; };
    engine->RunScriptText(script, dir.path());
    EXPECT_EQ(rowCount(), 2);
    EXPECT_FALSE(engine->ScriptErrors);
    EXPECT_FALSE(hostAsked);
    // The engine's text (several lines) comes first, then the statement and its line.
    const QStringList log = logLines();
    const qsizetype at = log.indexOf(QStringLiteral("Ошибка в команде: insert into NOWHERE values (2)"));
    ASSERT_GT(at, 0);
    ASSERT_EQ(log.size(), at + 4);
    EXPECT_EQ(log[at + 1], QString());
    EXPECT_EQ(log[at + 2], QStringLiteral("Номер строки: 2"));
    EXPECT_EQ(log[at + 3], QStringLiteral("Внимание: контроль ошибок в файле настроек был отключен"));
    EXPECT_TRUE(sink.windowLog.isEmpty());
}

TEST_F(ScriptHandlersTest, AHostsIgnoreGoesOnWithScriptErrorsSet) {
    int asked = 0;
    engine->OnScriptExecuteError = [&](const QString &, const QString &sql, int line, bool *ignore) {
        ++asked;
        EXPECT_EQ(sql, QStringLiteral("insert into NOWHERE values (2)"));
        EXPECT_EQ(line, 2);
        *ignore = true;
    };
    engine->RunScriptText(script, dir.path());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rowCount(), 2);
    EXPECT_TRUE(engine->ScriptErrors);
    EXPECT_TRUE(logLines().contains(QStringLiteral("Внимание: контроль ошибок в файле настроек был отключен")));
}

TEST_F(ScriptHandlersTest, AFailureNotIgnoredEndsTheScriptWithTheHandlersTexts) {
    try {
        engine->RunScriptText(script, dir.path());
        ADD_FAILURE() << "no error";
    } catch (const Platform::Db::Error &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("insert into NOWHERE values (2)"))) << e.message().toStdString();
    }
    EXPECT_TRUE(engine->ScriptErrors);
    EXPECT_EQ(rowCount(), 0);
    ASSERT_EQ(sink.windowLog.size(), 5);
    EXPECT_EQ(sink.windowLog[1], QString());
    EXPECT_EQ(sink.windowLog[2], QStringLiteral("Ошибка в команде: insert into NOWHERE values (2)"));
    EXPECT_EQ(sink.windowLog[4], QStringLiteral("Номер строки: 2"));
}

TEST_F(ScriptHandlersTest, AParseErrorReachesTheHostAndRunsNothing) {
    QString hostError;
    int hostLine = 0;
    engine->OnScriptParseError = [&](const QString &e, const QString &, int line) {
        hostError = e;
        hostLine = line;
    };
    EXPECT_THROW(engine->RunScriptText("insert into T values (1);\n\nSHELL ls;\n", dir.path()), Platform::Db::Error);
    EXPECT_EQ(hostError, QStringLiteral("Команда клиента не поддерживается"));
    EXPECT_EQ(hostLine, 3);
    EXPECT_TRUE(engine->ScriptErrors);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("Команда клиента не поддерживается"),
                                       QStringLiteral("Ошибка в команде: SHELL ls"), QString(),
                                       QStringLiteral("Номер строки: 3")}));
}

TEST_F(ScriptHandlersTest, AnInputStatementIsShownInTheStatusLine) {
    QFile part(dir.filePath(QStringLiteral("part.sql")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("insert into T values (5);\n");
    part.close();
    engine->RunScriptText("INPUT 'part.sql';\n", dir.path());
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(sink.status, QStringLiteral("ИДЕТ ОБНОВЛЕНИЕ БАЗЫ ДАННЫХ...\rINPUT 'part.sql'"));
}

} // namespace
