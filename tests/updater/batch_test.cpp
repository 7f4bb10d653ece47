// A batch of updates on the embedded engine: which updates of a chain run at which version, the
// broken chain, the host's cancel, a failure in the middle restored from the backup, and a backup
// that cannot be written.
#include "engine_fixture.h"

#include <platform/db/statement.h>
#include <tests/support_db/db_fixture.h>

namespace {

using Testing::TestDatabase;

class BatchTest : public Testing::PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        ASSERT_TRUE(db.isValid());
        engine->CreateBackup = false;
        engine->CurrentTask = 2;
        db.run({QStringLiteral("create table RUN_LOG (WHAT varchar(40))"), versionProcedure(100)});
        sink.answer(true); // the system tables are made
        ASSERT_TRUE(engine->OpenDatabase(QString(), db.path(), QStringLiteral("SYSDBA")));
        engine->OnBeforeUpdate = [this](int b, int e, bool *cancel) {
            before << QStringLiteral("%1-%2").arg(b).arg(e);
            *cancel = before.size() == cancelAt;
        };
    }
    void TearDown() override {
        Updater::Silent = false;
        PackageTest::TearDown();
    }
    static QString versionProcedure(int version) {
        return QStringLiteral("create or alter procedure GET_SALARY_VER returns (VER smallint) as begin ver = %1; "
                              "suspend; end").arg(version);
    }
    // A versioned update of task 2 that logs its name and sets the version it ends at; extra lines
    // go between the two.
    QString versioned(int from, int to, const QStringList &extra = {}, const QString &name = {}) {
        const QString file = name.isEmpty() ? QStringLiteral("%1.upd").arg(to) : name;
        return write(file, QStringList{QStringLiteral("[HEADER]"), QStringLiteral("TASK=2"),
                                       QStringLiteral("BEGINVERSION=%1").arg(from),
                                       QStringLiteral("ENDVERSION=%1").arg(to), QStringLiteral("[OPERATION]"),
                                       QStringLiteral("[EXECUTE]"),
                                       QStringLiteral("insert into RUN_LOG values ('%1-%2');").arg(from).arg(to)} +
                               extra +
                               QStringList{QStringLiteral("SET TERM ^ ;"), versionProcedure(to) + QStringLiteral("^"),
                                           QStringLiteral("SET TERM ; ^")});
    }
    QString global(const char *kind, const char *name) {
        return write(QString::fromLatin1(name),
                     {QStringLiteral("[HEADER]"), QStringLiteral("TASK=2"), QString::fromLatin1(kind),
                      QStringLiteral("[OPERATION]"), QStringLiteral("[EXECUTE]"),
                      QStringLiteral("insert into RUN_LOG values ('%1');").arg(QString::fromLatin1(kind))});
    }
    QStringList query(const QString &sql) const { return Testing::firstColumn(db.params(), sql); }
    QStringList rows() const { return query(QStringLiteral("select WHAT from RUN_LOG order by 1")); }
    QStringList version() const { return query(QStringLiteral("select VER from GET_SALARY_VER")); }
    QStringList metadata() const {
        return query(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 "
                                    "union all select trim(rdb$procedure_name) || ':' || rdb$procedure_source "
                                    "from rdb$procedures where rdb$system_flag = 0 order by 1"));
    }

    TestDatabase db;
    QStringList before;
    int cancelAt = 0;
};

// The version is read before every position: an update below it is skipped, also one that an
// earlier update of the batch passed.
TEST_F(BatchTest, EachUpdateRunsFromTheVersionItBeginsAt) {
    versioned(101, 102);
    versioned(100, 101);
    versioned(99, 100);
    EXPECT_EQ(engine->RunBatch(), 0);
    EXPECT_EQ(before, (QStringList{QStringLiteral("100-101"), QStringLiteral("101-102")}));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("100-101"), QStringLiteral("101-102")}));
    EXPECT_EQ(version(), QStringList{QStringLiteral("102")});
    EXPECT_FALSE(Updater::Silent);
    EXPECT_TRUE(engine->CheckMessages.empty());
    EXPECT_EQ(QDir::currentPath(), work);
    EXPECT_TRUE(sink.pages.contains(Updater::WizardPage::Finish));

    before.clear();
    EXPECT_EQ(engine->RunBatch(), 0); // at 102 nothing is left
    EXPECT_TRUE(before.isEmpty());
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(BatchTest, AtTheMiddleVersionOnlyTheRestRuns) {
    db.run({versionProcedure(101)});
    versioned(100, 101);
    versioned(101, 102);
    EXPECT_EQ(engine->RunBatch(), 0);
    EXPECT_EQ(before, QStringList{QStringLiteral("101-102")});
    EXPECT_EQ(rows(), QStringList{QStringLiteral("101-102")});
}

TEST_F(BatchTest, NoUpdatesOfTheTaskIsSuccess) {
    EXPECT_EQ(engine->RunBatch(), 0);
    EXPECT_TRUE(before.isEmpty());
}

TEST_F(BatchTest, TwoUpdatesFromOneVersionBreakTheChainBeforeAnythingRuns) {
    versioned(100, 101);
    versioned(100, 101, {}, QStringLiteral("again.upd"));
    EXPECT_EQ(engine->RunBatch(), 1);
    EXPECT_TRUE(before.isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(sink.windowLog.contains(QStringLiteral("Ошибка в последовательности версий обновлений.")));
    EXPECT_TRUE(logLines().contains(QStringLiteral("Ошибка в последовательности версий обновлений.")));
    EXPECT_EQ(sink.statusColour, Updater::StatusColour::Maroon);
}

TEST_F(BatchTest, InitialAndFinalUpdatesCarryVersionsZeroAndRunEveryTime) {
    global("GLOBALEND", "end.upd");
    global("GLOBALBEGIN", "begin.upd");
    versioned(100, 101);
    EXPECT_EQ(engine->RunBatch(), 0);
    EXPECT_EQ(before, (QStringList{QStringLiteral("0-0"), QStringLiteral("100-101"), QStringLiteral("0-0")}));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("100-101"), QStringLiteral("GLOBALBEGIN"), QStringLiteral("GLOBALEND")}));
}

TEST_F(BatchTest, ACancelStopsTheBatchWithTwo) {
    versioned(100, 101);
    versioned(101, 102);
    cancelAt = 2;
    EXPECT_EQ(engine->RunBatch(), 2);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("100-101")});
    EXPECT_EQ(sink.status, QStringLiteral(" ОБНОВЛЕНИЕ ПРЕРВАНО ПОЛЬЗОВАТЕЛЕМ."));
    EXPECT_EQ(sink.statusColour, Updater::StatusColour::Maroon);
    EXPECT_FALSE(engine->InProgress);
}

// A statement of the middle update fails: the batch stops there and the database is the one
// from before the batch, rows and metadata, from the backup made at its start.
TEST_F(BatchTest, AFailureInTheMiddleIsRestoredFromTheBackupOfTheBatch) {
    engine->CreateBackup = true;
    engine->AutoRestore = true;
    engine->BackupDir = dir.filePath(QStringLiteral("backup"));
    engine->Reconnect = true;
    db.run({QStringLiteral("insert into RUN_LOG values ('before')")});
    versioned(100, 101);
    versioned(101, 102, {QStringLiteral("create table MADE_IN_THE_MIDDLE (A integer);"),
                         QStringLiteral("insert into NO_SUCH_TABLE values (1);")});
    versioned(102, 103);
    const QStringList metadataBefore = metadata();
    EXPECT_EQ(engine->RunBatch(), 1);
    EXPECT_EQ(before, (QStringList{QStringLiteral("100-101"), QStringLiteral("101-102")}));
    EXPECT_TRUE(engine->BackupMade);
    EXPECT_TRUE(sink.statusHistory.contains(QStringLiteral(
        " ВНИМАНИЕ: В ПРОЦЕССЕ ОБНОВЛЕНИЯ ПРОИЗОШЛИ ОШИБКИ.\r ОБРАТИТЕСЬ ЗА ПОМОЩЬЮ К РАЗРАБОТЧИКАМ СИСТЕМЫ.")));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("before")});
    EXPECT_EQ(metadata(), metadataBefore);
    EXPECT_EQ(version(), QStringList{QStringLiteral("100")});
    EXPECT_TRUE(logLines().contains(QStringLiteral("База данных из резервной копии восстановлена.")))
        << logLines().join(QLatin1Char('\n')).toStdString();
}

// A batch whose restore fails too does not end as an ordinary failure: the caller hears that the
// database was not restored and where its backup is.
TEST_F(BatchTest, AFailedRestoreReachesTheCallerWithTheBackupsPlace) {
    engine->CreateBackup = true;
    engine->AutoRestore = true;
    engine->BackupDir = dir.filePath(QStringLiteral("backup"));
    versioned(100, 101, {QStringLiteral("insert into NO_SUCH_TABLE values (1);")});
    // The backup is cut once the update has failed.
    engine->OnUpdateError = [this](const QString &) {
        QFile f(engine->BackupFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.resize(f.size() / 2);
    };
    try {
        engine->RunBatch();
        ADD_FAILURE() << "the failed restore was not reported";
    } catch (const Platform::Db::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("База данных НЕ восстановлена из резервной копии")));
        EXPECT_TRUE(e.message().contains(engine->BackupFile)) << e.message().toStdString();
    }
    EXPECT_FALSE(Updater::Silent);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("100-101")}); // as the failed update left it
}

// A single update whose backup was asked for and failed runs nothing.
TEST_F(BatchTest, ASingleUpdateWithoutItsBackupRunsNothing) {
    engine->CreateBackup = true;
    engine->AutoRestore = true;
    engine->BatchMode = false;
    const QString blocker = write(QStringLiteral("not-a-folder"), {QStringLiteral("x")}, work);
    engine->BackupDir = blocker + QStringLiteral("/backup");
    versioned(100, 101);
    Updater::Silent = true;
    ASSERT_EQ(engine->BuildUpdateList(2, -1), 1);
    ASSERT_TRUE(engine->CheckUpdate(0, true));
    EXPECT_EQ(engine->RunUpdate(), 1);
    EXPECT_FALSE(engine->BackupMade);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(version(), QStringList{QStringLiteral("100")});
    EXPECT_TRUE(logLines().contains(QStringLiteral("Резервная копия не создана: обновление не выполняется.")));
}

// A backup that was asked for and could not be made runs no update: nothing could undo it.
TEST_F(BatchTest, ABackupThatCannotBeWrittenRunsNoUpdate) {
    engine->CreateBackup = true;
    engine->AutoRestore = true;
    const QString blocker = write(QStringLiteral("not-a-folder"), {QStringLiteral("x")}, work);
    engine->BackupDir = blocker + QStringLiteral("/backup");
    versioned(100, 101);
    EXPECT_EQ(engine->RunBatch(), 1);
    EXPECT_FALSE(engine->BackupMade);
    EXPECT_TRUE(before.isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(version(), QStringList{QStringLiteral("100")});
}

} // namespace
