// Backup names, backup and restore through the services manager, the file copy.
#include "engine_fixture.h"

#include <platform/db/statement.h>
#include <tests/support_db/db_fixture.h>

#include <QDir>
#include <QFileInfo>

namespace {

using Testing::TestDatabase;

const QDateTime kAt(QDate(2014, 5, 12), QTime(10, 30, 45));

class BackupTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(db.isValid());
        engine->Now = [] { return kAt; };
        db.run({QStringLiteral("insert into SETTINGS (NAME, VAL) values ('MARK', 'до')")});
        sink.answer(true);
        ASSERT_TRUE(engine->OpenDatabase(QString(), db.path(), QStringLiteral("SYSDBA")));
    }
    QString mark(const QString &path) {
        Platform::Db::Attachment att;
        Platform::Db::ConnectParams p;
        p.database = path;
        att.connect(p);
        Platform::Db::Transaction tr(att);
        Platform::Db::Statement st(tr, QStringLiteral("select VAL from SETTINGS where NAME = 'MARK'"));
        st.execute();
        return st.eof() ? QString() : st.value(0).toString();
    }
    QString dated(const QString &folder, const QString &suffix, const QString &ext) const {
        return folder + QStringLiteral("/test_12.05.2014_10.30") + suffix + ext;
    }

    TestDatabase db{TestDatabase::Mode::Version120};
};

TEST_F(BackupTest, NamesAreDatedAndNeverTaken) {
    const QString base = dir.filePath(QStringLiteral("db.fbk"));
    EXPECT_EQ(engine->MakeBackupFileName(base), dir.filePath(QStringLiteral("db_12.05.2014_10.30.fbk")));
    for (const char *taken : {"db_12.05.2014_10.30.fbk", "db_12.05.2014_10.30_1.fbk"}) {
        QFile f(dir.filePath(QString::fromLatin1(taken)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(engine->MakeBackupFileName(base), dir.filePath(QStringLiteral("db_12.05.2014_10.30_2.fbk")));
    // A path that already holds "_" follows the same rule.
    EXPECT_EQ(engine->MakeBackupFileName(dir.filePath(QStringLiteral("my_db.old"))),
              dir.filePath(QStringLiteral("my_db_12.05.2014_10.30.old")));
}

TEST_F(BackupTest, BackupAndRestoreBringTheDatabaseBack) {
    ASSERT_TRUE(engine->MakeBackup());
    const QString folder = QFileInfo(db.path()).absolutePath();
    EXPECT_EQ(engine->BackupFile, dated(folder, QString(), QStringLiteral(".fbk")));
    EXPECT_TRUE(QFileInfo::exists(engine->BackupFile));
    EXPECT_TRUE(engine->BackupMade);
    EXPECT_TRUE(engine->BackupServer.isEmpty());
    EXPECT_EQ(sink.windowLog.last(), QStringLiteral("Создана резервная копия: ") + engine->BackupFile);
    EXPECT_EQ(sink.statusHistory.first(), QStringLiteral("СОЗДАНИЕ РЕЗЕРВНОЙ КОПИИ..."));
    EXPECT_FALSE(engine->Busy || sink.busyCursor);

    // A second backup within the minute keeps the first.
    ASSERT_TRUE(engine->MakeBackup());
    EXPECT_EQ(engine->BackupFile, dated(folder, QStringLiteral("_1"), QStringLiteral(".fbk")));

    engine->RunScriptText("SET NAMES UTF8;\nupdate SETTINGS set VAL = 'после' where NAME = 'MARK';\ncreate table LATER (A integer);\n",
                          dir.path());
    engine->RestoreFromBackup();
    EXPECT_FALSE(engine->dbMain().isConnected()); // hosted: not opened again
    EXPECT_EQ(sink.statusHistory.last(), QStringLiteral(" ВОССТАНОВЛЕНИЕ БАЗЫ ДАННЫХ УСПЕШНО ЗАВЕРШЕНО."));
    EXPECT_TRUE(logLines().contains(QStringLiteral("База данных из резервной копии восстановлена.")));
    EXPECT_EQ(mark(db.path()), QStringLiteral("до"));
    // The restored file has the register and no later table.
    Updater::RecordingUpdateSink quiet;
    Updater::UpdateEngine again(quiet);
    again.LogFile = dir.filePath(QStringLiteral("again.txt"));
    ASSERT_TRUE(again.OpenDatabase(QString(), db.path(), QStringLiteral("SYSDBA")));
    EXPECT_TRUE(quiet.questions.isEmpty());
    EXPECT_EQ(again.GetTaskVersion(2), 120);
    EXPECT_THROW(again.RunScriptText("select * from LATER;\n", dir.path()), Platform::Db::Error);
    EXPECT_FALSE(QFileInfo::exists(db.path() + QStringLiteral(".restoring")));
}

TEST_F(BackupTest, ADamagedBackupLeavesTheDatabaseAsItWas) {
    engine->BackupFile = dir.filePath(QStringLiteral("damaged.fbk"));
    QFile f(engine->BackupFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(70000, 'x'));
    f.close();
    engine->BackupServer.clear();
    engine->BackupDatabase = db.path();
    EXPECT_THROW(engine->RestoreFromBackup(), Platform::Db::Error);
    EXPECT_FALSE(engine->Busy || sink.busyCursor);
    EXPECT_EQ(sink.statusColour, Updater::StatusColour::Maroon);
    EXPECT_EQ(mark(db.path()), QStringLiteral("до"));
    EXPECT_FALSE(QFileInfo::exists(db.path() + QStringLiteral(".restoring")));
}

// A real backup, cut at several lengths, is refused by the restore and the database stays as the
// update left it; the backup and the log have the database file's mode.
TEST_F(BackupTest, ACutRealBackupIsRefusedAndTheDatabaseIsUntouched) {
    QFile::setPermissions(db.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    engine->CurrentTask = 2;
    QFile::setPermissions(engine->LogFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(engine->LogFile);
    ASSERT_TRUE(engine->MakeBackup());
    EXPECT_EQ(QFile::permissions(engine->BackupFile), QFile::permissions(db.path()));
    EXPECT_EQ(QFile::permissions(engine->LogFile) | QFileDevice::WriteOwner, QFile::permissions(db.path()));
    EXPECT_FALSE(engine->BackupRows.isEmpty());
    EXPECT_EQ(engine->BackupVersion, 120);
    engine->RunScriptText("SET NAMES UTF8;\nupdate SETTINGS set VAL = 'после' where NAME = 'MARK';\n", dir.path());
    QFile whole(engine->BackupFile);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString backup = engine->BackupFile;
    for (const double part : {0.3, 0.8, 0.97}) {
        SCOPED_TRACE(part);
        engine->BackupFile = dir.filePath(QStringLiteral("cut.fbk"));
        QFile cut(engine->BackupFile);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(bytes.left(qsizetype(bytes.size() * part)));
        cut.close();
        EXPECT_THROW(engine->RestoreFromBackup(), Platform::Db::Error);
        EXPECT_EQ(mark(db.path()), QStringLiteral("после"));
        EXPECT_FALSE(QFileInfo::exists(db.path() + QStringLiteral(".restoring")));
    }
    // A whole backup whose rows differ from what the backup reported is refused too.
    engine->BackupFile = backup;
    engine->BackupRows[QStringLiteral("SETTINGS")] += 1;
    EXPECT_THROW(engine->RestoreFromBackup(), Platform::Db::Error);
    EXPECT_EQ(mark(db.path()), QStringLiteral("после"));
    engine->BackupRows[QStringLiteral("SETTINGS")] -= 1;
    engine->RestoreFromBackup();
    EXPECT_EQ(mark(db.path()), QStringLiteral("до"));
}

TEST_F(BackupTest, BackupDirIsMadeAndHoldsTheDatedNames) {
    engine->BackupDir = dir.filePath(QStringLiteral("backups/2014"));
    ASSERT_TRUE(engine->MakeBackup());
    EXPECT_EQ(engine->BackupFile, dated(engine->BackupDir, QString(), QStringLiteral(".fbk")));
    ASSERT_TRUE(engine->MakeBackup());
    EXPECT_EQ(engine->BackupFile, dated(engine->BackupDir, QStringLiteral("_1"), QStringLiteral(".fbk")));
    ASSERT_TRUE(engine->MakeFileCopy());
    EXPECT_TRUE(QFileInfo::exists(dated(engine->BackupDir, QString(), QStringLiteral(".old"))));
}

TEST_F(BackupTest, ACopyMadeWhileAttachedOpensAndTheEngineStaysAttached) {
    engine->RunScriptText("SET NAMES UTF8;\nupdate SETTINGS set VAL = 'копия' where NAME = 'MARK';\n", dir.path());
    ASSERT_TRUE(engine->MakeFileCopy());
    const QString copy = dated(QFileInfo(db.path()).absolutePath(), QString(), QStringLiteral(".old"));
    EXPECT_EQ(sink.windowLog.last(), QStringLiteral("Создана файловая копия: ") + copy);
    EXPECT_TRUE(engine->dbMain().isConnected());
    EXPECT_EQ(mark(copy), QStringLiteral("копия"));
    EXPECT_FALSE(engine->Busy);
}

TEST_F(BackupTest, WithoutAClientLibraryThereIsNoBackup) {
    QList<bool> events;
    engine->OnBackupError = [&](bool copy) { events << copy; };
    engine->ClientLibrary.clear();
    EXPECT_FALSE(engine->MakeBackup());
    EXPECT_EQ(events, QList<bool>{false});
    EXPECT_EQ(sink.windowLog.last(),
              QStringLiteral("Не найдена системная библиотека FireBird. Обратитесь к системному администратору."));
    EXPECT_FALSE(engine->Busy);
}

} // namespace
