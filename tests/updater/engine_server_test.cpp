// A database reached through a server ("host:path"): the backup goes through that server's
// services manager and the file copy is refused.
#include "engine_fixture.h"

#include <tests/support_db/db_fixture.h>

#include <platform/db/statement.h>

#include <QFileInfo>

namespace {

using RemoteEngineTest = Testing::EngineTest;

TEST_F(RemoteEngineTest, ARemoteDatabaseIsBackedUpByItsServerAndNotCopied) {
    VELGOR_REQUIRE_SERVER();
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Server);
    ASSERT_TRUE(db.isValid());
    engine->Password = Testing::serverPassword();
    engine->Now = [] { return QDateTime(QDate(2014, 5, 12), QTime(10, 30)); };
    sink.answer(true);
    ASSERT_TRUE(engine->OpenDatabase(QStringLiteral("localhost"), db.path(), QStringLiteral("SYSDBA")));
    QList<bool> events;
    engine->OnBackupError = [&](bool copy) { events << copy; };
    EXPECT_FALSE(engine->MakeFileCopy());
    EXPECT_EQ(sink.windowLog.last(), QStringLiteral("Невозможно создать файловую копию на удаленной машине"));
    EXPECT_TRUE(events.isEmpty());

    ASSERT_TRUE(engine->MakeBackup());
    EXPECT_EQ(engine->BackupServer, QStringLiteral("localhost"));
    EXPECT_EQ(engine->BackupDatabase, db.path());
    EXPECT_EQ(engine->BackupFile, db.folder() + QStringLiteral("/test_12.05.2014_10.30.fbk"));
    EXPECT_TRUE(QFileInfo::exists(engine->BackupFile));
    // The server's backup was restored once and checked, and the scratch database is gone.
    EXPECT_TRUE(engine->BackupVerified);
    EXPECT_FALSE(QFileInfo::exists(db.path() + QStringLiteral(".trial")));

    // The database is brought back from it as it was.
    engine->RunScriptText("create table MADE_LATER (A integer);\n", db.folder());
    const auto hasLater = [&] {
        Platform::Db::Attachment att;
        att.connect(db.params());
        Platform::Db::Transaction tr(att);
        Platform::Db::Statement st(tr, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'MADE_LATER'"));
        st.execute();
        return st.value(0).toInt() == 1;
    };
    ASSERT_TRUE(hasLater());
    engine->RestoreFromBackup();
    EXPECT_EQ(sink.statusHistory.last(), QStringLiteral(" ВОССТАНОВЛЕНИЕ БАЗЫ ДАННЫХ УСПЕШНО ЗАВЕРШЕНО."));
    EXPECT_FALSE(hasLater());
}

} // namespace

namespace {

// An operation that asks for another user runs its EXECUTE as that user on the server, with the
// password the host gave, and the connection is back with the administrator before ERROR runs.
class ServerRunTest : public Testing::PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        Updater::Silent = true;
        engine->CreateBackup = false;
        engine->CurrentTask = 2;
    }
    void TearDown() override {
        Updater::Silent = false;
        Updater::ConnectionRestored = true;
        PackageTest::TearDown();
    }
};

TEST_F(ServerRunTest, TheSwitchedUserRunsExecuteAndTheAdministratorRunsError) {
    VELGOR_REQUIRE_SERVER();
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Server);
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("create or alter user UPD_SECOND password 'second-pw'"),
            QStringLiteral("create table RUN_LOG (WHAT varchar(40), WHO varchar(63))"),
            QStringLiteral("grant all on RUN_LOG to public")});
    engine->Password = Testing::serverPassword();
    sink.answer(true);
    ASSERT_TRUE(engine->OpenDatabase(QStringLiteral("localhost"), db.path(), QStringLiteral("SYSDBA")));
    write(QStringLiteral("u.upd"),
          {QStringLiteral("[HEADER]"), QStringLiteral("TASK=2"), QStringLiteral("BEGINVERSION=133"),
           QStringLiteral("ENDVERSION=134"), QStringLiteral("[OPERATION]"), QStringLiteral("[EXECUTE USERNAME=upd_second]"),
           QStringLiteral("insert into RUN_LOG values ('execute', CURRENT_USER);"),
           QStringLiteral("insert into NO_SUCH_TABLE values (1);"), QStringLiteral("[ERROR]"),
           QStringLiteral("insert into RUN_LOG values ('error', CURRENT_USER);")});
    auto run = [&] {
        EXPECT_EQ(engine->BuildUpdateList(2, -1), 1);
        EXPECT_TRUE(engine->CheckUpdate(0, true));
        return engine->RunUpdate();
    };
    auto rows = [&] { return Testing::firstColumn(db.params(), QStringLiteral("select WHAT || '/' || WHO from RUN_LOG order by 1")); };

    engine->HostedUsers = {QStringLiteral("UPD_SECOND=second-pw")};
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("error/SYSDBA"), QStringLiteral("execute/UPD_SECOND")}));
    EXPECT_TRUE(logLines().contains(QStringLiteral("Соединение успешно восстановлено.")));

    // A password the server refuses: the switch fails and, in hosted use, the administrator's
    // connection is opened again.
    db.run({QStringLiteral("delete from RUN_LOG")});
    engine->HostedUsers = {QStringLiteral("UPD_SECOND=wrong")};
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(logLines().contains(QStringLiteral("Ошибка переключения соединения.")));
    EXPECT_TRUE(engine->dbMain().isConnected());
    EXPECT_EQ(engine->dbMain().params().user, QStringLiteral("SYSDBA"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("error/SYSDBA")});
    engine->CloseDatabase();
    db.run({QStringLiteral("drop user UPD_SECOND")});
}

} // namespace
