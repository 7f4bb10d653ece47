// A database reached through a server ("host:path"): the backup goes through that server's
// services manager and the file copy is refused.
#include "engine_fixture.h"

#include <tests/support_db/db_fixture.h>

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
    engine->RestoreFromBackup();
    EXPECT_EQ(sink.statusHistory.last(), QStringLiteral(" ВОССТАНОВЛЕНИЕ БАЗЫ ДАННЫХ УСПЕШНО ЗАВЕРШЕНО."));
}

} // namespace
