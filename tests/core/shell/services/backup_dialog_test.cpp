#include <core/shell/backup_dialog.h>

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/message_box.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace Platform::Db;
using Core::TfrRestoreDB;

int periods(const QString &database) {
    Attachment att;
    ConnectParams p;
    p.database = database;
    att.connect(p);
    Transaction tr(att);
    Statement st(tr, QStringLiteral("select count(*) from bd_period"));
    st.execute();
    return st.value(0).toInt();
}

TEST(RestoreNames, BaseNameAndTarget) {
    const struct {
        const char *text;
        const char *base;
    } cases[] = {
        {"C:\\ANY\\DAZUD2017.FBK", "DAZUD2017"},
        {"/HOME/U/DAZUD2017.FBK", "DAZUD2017"},
        {"/TMP/BASE 1.FBK", "BASE 1"},
        {"D:\\COPY\\BASE.FBK", "BASE"},
        {"BASE.FBK", "BASE"},
        {"/TMP/BASE.BAK", ""},
        {"/TMP/DAZUD.BAK", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TfrRestoreDB::restoreBaseName(QString::fromUtf8(c.text)), QString::fromUtf8(c.base)) << c.text;
    EXPECT_EQ(TfrRestoreDB::restoreTarget(QStringLiteral("/p"), QStringLiteral("BASE 1"),
                                          QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))),
              QStringLiteral("/p/BACKUP/BASE 1_BUP_5.3.2024_7.8.9.fdb"));
}

class BackupDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        ASSERT_TRUE(QDir(db.folder()).mkpath(QStringLiteral("BACKUP")));
        db.run({QStringLiteral("delete from bd_period"), QStringLiteral("insert into bd_period (year_num, quart_num) values (2024, 1)"),
                QStringLiteral("insert into bd_period (year_num, quart_num) values (2024, 2)")});
        setup.appPath = db.folder();
        setup.mainDatabase = db.path();
    }
    QString backupTo(const QString &name) {
        TfrRestoreDB dlg(TfrRestoreDB::BackupMode, setup);
        dlg.DatabaseFileName = QStringLiteral("/nowhere/else.fdb"); // the box wins over the member
        dlg.eRestoreFile->setText(db.path());
        EXPECT_FALSE(dlg.btRun->isEnabled());
        dlg.eBackUp->setText(db.folder() + QLatin1Char('/') + name);
        EXPECT_TRUE(dlg.btRun->isEnabled());
        dlg.btRun->click();
        EXPECT_FALSE(dlg.btRun->isEnabled());
        return dlg.mmrestore->toPlainText();
    }
    QStringList backups() const {
        return QDir(db.folder() + QStringLiteral("/BACKUP")).entryList({QStringLiteral("*.fdb")}, QDir::Files);
    }

    Testing::TestDatabase db;
    Core::RestoreDbSetup setup;
    Testing::MessageRecorder messages;
};

TEST_F(BackupDialog, BackupThenRestoreGivesTheSameData) {
    const QString log = backupTo(QStringLiteral("dazud2017.fbk"));
    EXPECT_TRUE(log.startsWith(QStringLiteral("**************** Начат процесс резервного копирования: ") + db.path()));
    EXPECT_TRUE(log.trimmed().endsWith(QStringLiteral("Резервное копирование закончено: ") + db.folder() +
                                       QStringLiteral("/dazud2017.fbk****************")));
    EXPECT_GT(log.count(QLatin1Char('\n')), 10); // the service's verbose lines

    TfrRestoreDB dlg(TfrRestoreDB::RestoreMode, setup);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Восстановление базы данных"));
    EXPECT_FALSE(dlg.eBackUp->isVisibleTo(&dlg));
    dlg.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)); };
    dlg.eRestoreFile->setText(db.folder() + QStringLiteral("/dazud2017.fbk"));
    dlg.btRun->click();
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(backups(), QStringList{QStringLiteral("DAZUD2017_BUP_5.3.2024_7.8.9.fdb")});
    EXPECT_EQ(periods(db.folder() + QStringLiteral("/BACKUP/DAZUD2017_BUP_5.3.2024_7.8.9.fdb")), 2);
    EXPECT_TRUE(dlg.mmrestore->toPlainText().trimmed().endsWith(QStringLiteral("****************")));
}

TEST_F(BackupDialog, EachBackupWritesTheFileItsBoxShows) {
    TfrRestoreDB dlg(TfrRestoreDB::BackupMode, setup);
    dlg.eRestoreFile->setText(db.path());
    dlg.eBackUp->setText(db.folder() + QStringLiteral("/first.fbk"));
    dlg.btRun->click();
    dlg.eBackUp->setText(db.folder() + QStringLiteral("/second.fbk"));
    ASSERT_TRUE(dlg.btRun->isEnabled());
    dlg.btRun->click();
    EXPECT_TRUE(QFileInfo::exists(db.folder() + QStringLiteral("/first.fbk")));
    EXPECT_TRUE(QFileInfo::exists(db.folder() + QStringLiteral("/second.fbk")));
    EXPECT_EQ(dlg.BackupFileName, db.folder() + QStringLiteral("/second.fbk"));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(BackupDialog, MissingBackupFileIsReportedAndWritesNothing) {
    TfrRestoreDB dlg(TfrRestoreDB::RestoreMode, setup);
    dlg.eRestoreFile->setText(db.folder() + QStringLiteral("/NONE.FBK"));
    dlg.btRun->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Ошибка при восстановление базы данных :\r\n")));
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_FALSE(dlg.btRun->isEnabled());
    dlg.eRestoreFile->setText(db.folder() + QStringLiteral("/OTHER.FBK"));
    EXPECT_FALSE(dlg.btRun->isEnabled()); // the failed service offers no further restore
}

// A real backup cut short is refused by a plain and by a replacing restore: an error message, no
// restored file left under BACKUP, the main database untouched and the program not ended.
TEST_F(BackupDialog, ACutBackupIsRefusedAndTheDatabaseIsUntouched) {
    backupTo(QStringLiteral("whole.fbk"));
    QFile whole(db.folder() + QStringLiteral("/whole.fbk"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = db.folder() + QStringLiteral("/DAZUD.FBK");
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(bytes.size() * 9 / 10));
    out.close();
    db.run({QStringLiteral("insert into bd_period (year_num, quart_num) values (2024, 3)")});
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        int quit = 0;
        setup.releaseMainDatabase = [] {};
        setup.reconnectMainDatabase = [] { return true; };
        setup.quitProgram = [&] { ++quit; };
        TfrRestoreDB dlg(TfrRestoreDB::RestoreMode, setup);
        dlg.eRestoreFile->setText(cut);
        dlg.cbReplace->setChecked(replace);
        messages.answer(Platform::Ui::Id::Yes);
        const size_t shown = messages.shown().size();
        dlg.btRun->click();
        ASSERT_GT(messages.shown().size(), shown);
        EXPECT_TRUE(messages.shown().back().text.startsWith(QStringLiteral("Ошибка при восстановление базы данных :\r\n")))
            << messages.shown().back().text.toStdString();
        EXPECT_EQ(quit, 0);
        EXPECT_TRUE(backups().isEmpty()) << backups().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(periods(db.path()), 3);
        EXPECT_FALSE(QFileInfo::exists(db.path() + QStringLiteral(".restoring")));
    }
}

TEST_F(BackupDialog, ReplacingRestoreWritesTheMainDatabaseAfterItsAttachmentsClosed) {
    const QString fbk = db.folder() + QStringLiteral("/DAZUD.FBK");
    backupTo(QStringLiteral("DAZUD.FBK"));
    db.run({QStringLiteral("insert into bd_period (year_num, quart_num) values (2024, 3)")});
    Attachment mainAtt;
    ConnectParams p;
    p.database = db.path();
    mainAtt.connect(p);

    for (int answer : {Platform::Ui::Id::No, Platform::Ui::Id::Yes}) {
        int released = 0, quit = 0, periodsAtRelease = -1;
        setup.releaseMainDatabase = [&] {
            ++released;
            periodsAtRelease = periods(db.path());
            mainAtt.disconnect();
        };
        setup.quitProgram = [&] { ++quit; };
        TfrRestoreDB dlg(TfrRestoreDB::RestoreMode, setup);
        dlg.eRestoreFile->setText(fbk);
        dlg.cbReplace->setChecked(true);
        messages.answer(answer);
        dlg.btRun->click();
        if (answer == Platform::Ui::Id::No) {
            EXPECT_EQ(released, 0);
            EXPECT_EQ(quit, 0);
            EXPECT_EQ(backups().size(), 1);
            EXPECT_EQ(periods(db.path()), 3);
        } else {
            EXPECT_EQ(released, 1);
            EXPECT_EQ(periodsAtRelease, 3); // untouched until its attachments are closed
            EXPECT_EQ(quit, 1);
            EXPECT_EQ(periods(db.path()), 2);
            EXPECT_FALSE(QFileInfo::exists(db.path() + QStringLiteral(".restoring")));
        }
    }
    ASSERT_EQ(messages.shown().size(), 2u); // the two questions, nothing else
}

// A replacing restore that fails once the program has released the database: the program
// connects again, or tells the user and ends; it never runs on without its database.
TEST_F(BackupDialog, FailedReplacingRestoreReconnectsOrEnds) {
    const QString fbk = db.folder() + QStringLiteral("/DAZUD.FBK");
    backupTo(QStringLiteral("DAZUD.FBK"));
    for (const bool reconnects : {true, false}) {
        SCOPED_TRACE(reconnects ? "reconnects" : "cannot reconnect");
        ASSERT_TRUE(QFile::copy(fbk, db.folder() + QStringLiteral("/COPY.FBK")));
        Attachment mainAtt;
        ConnectParams p;
        p.database = db.path();
        mainAtt.connect(p);
        int quit = 0;
        setup.releaseMainDatabase = [&] {
            mainAtt.disconnect();
            // The restored file and the backup are gone by now: the restore cannot finish.
            QFile::remove(db.path() + QStringLiteral(".restoring"));
            QFile::remove(db.folder() + QStringLiteral("/COPY.FBK"));
        };
        setup.reconnectMainDatabase = [&] {
            if (reconnects)
                mainAtt.connect(p);
            return mainAtt.isConnected();
        };
        setup.quitProgram = [&] { ++quit; };
        Testing::MessageRecorder recorder;
        recorder.answer(Platform::Ui::Id::Yes);
        TfrRestoreDB dlg(TfrRestoreDB::RestoreMode, setup);
        dlg.eRestoreFile->setText(db.folder() + QStringLiteral("/COPY.FBK"));
        dlg.cbReplace->setChecked(true);
        dlg.btRun->click();
        const QStringList texts = recorder.texts();
        ASSERT_GE(texts.size(), 2);
        EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Ошибка при восстановление базы данных :\r\n")));
        EXPECT_EQ(mainAtt.isConnected(), reconnects);
        EXPECT_EQ(quit, reconnects ? 0 : 1);
        EXPECT_EQ(texts.size(), reconnects ? 2 : 3);
        if (!reconnects)
            EXPECT_EQ(texts.last(), QStringLiteral("Не удалось восстановить соединение с базой данных. Программа будет закрыта."));
        EXPECT_EQ(periods(db.path()), 2); // the main database is the one it was
    }
}

TEST_F(BackupDialog, FileButtonsStartInTheProgramFoldersAndFillTheBoxes) {
    struct Asked {
        QString title, folder;
        bool forWriting;
    };
    std::vector<Asked> asked;
    TfrRestoreDB backup(TfrRestoreDB::BackupMode, setup);
    backup.chooseFile = [&](const QString &title, const QString &folder, const QString &, bool forWriting) {
        asked.push_back({title, folder, forWriting});
        return asked.size() == 1 ? QStringLiteral("/d/base.fdb") : QStringLiteral("/d/copy.fbk");
    };
    backup.btRestoreFile->click();
    backup.btBackUp->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Выбрать файл БД"));
    EXPECT_EQ(asked[0].folder, db.folder() + QStringLiteral("/DataBase"));
    EXPECT_EQ(asked[1].folder, db.folder() + QStringLiteral("/BACKUP"));
    EXPECT_TRUE(asked[1].forWriting);
    EXPECT_EQ(backup.DatabaseFileName, QStringLiteral("/d/base.fdb"));
    EXPECT_EQ(backup.eBackUp->text(), QStringLiteral("/d/copy.fbk"));
    EXPECT_EQ(backup.LastFolder, db.folder() + QStringLiteral("/BACKUP"));
    EXPECT_TRUE(backup.btRun->isEnabled());

    TfrRestoreDB restore(TfrRestoreDB::RestoreMode, setup);
    restore.chooseFile = [&](const QString &title, const QString &folder, const QString &, bool) {
        asked.push_back({title, folder, false});
        return QString(); // cancelled
    };
    restore.btRestoreFile->click();
    EXPECT_EQ(asked.back().title, QStringLiteral("Выбрать файл для восстановления"));
    EXPECT_TRUE(restore.eRestoreFile->text().isEmpty());
    EXPECT_FALSE(restore.btRun->isEnabled());
}

} // namespace
