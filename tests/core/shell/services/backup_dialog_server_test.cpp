#include <core/shell/backup_dialog.h>

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace Platform::Db;
using Core::TfrRestoreDB;

TEST(BackupDialogServer, BackupThenRestoreThroughTheLoopbackServer) {
    VELGOR_REQUIRE_SERVER();
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Server);
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("delete from bd_period"), QStringLiteral("insert into bd_period (year_num, quart_num) values (2025, 4)")});
    ASSERT_TRUE(QDir(db.folder()).mkpath(QStringLiteral("BACKUP")));
    QFile::setPermissions(db.folder() + QStringLiteral("/BACKUP"), QFileDevice::Permissions(0x7777));
    Core::RestoreDbSetup setup;
    setup.service = {Testing::serverHost(), QStringLiteral("SYSDBA"), Testing::serverPassword()};
    setup.appPath = db.folder();
    Testing::MessageRecorder messages;

    const QString fbk = db.folder() + QStringLiteral("/SRV.FBK");
    {
        TfrRestoreDB dlg(TfrRestoreDB::BackupMode, setup);
        dlg.eRestoreFile->setText(db.path());
        dlg.eBackUp->setText(fbk);
        dlg.btRun->click();
        EXPECT_GT(dlg.mmrestore->toPlainText().count(QLatin1Char('\n')), 10);
    }
    TfrRestoreDB dlg(TfrRestoreDB::RestoreMode, setup);
    dlg.now = [] { return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)); };
    dlg.eRestoreFile->setText(fbk);
    dlg.btRun->click();
    ASSERT_TRUE(messages.shown().empty()) << messages.texts().join(QLatin1Char('|')).toStdString();

    Attachment att;
    ConnectParams p = db.params();
    p.database = Testing::serverHost() + QLatin1Char(':') + db.folder() + QStringLiteral("/BACKUP/SRV_BUP_2.1.2025_3.4.5.fdb");
    att.connect(p);
    Transaction tr(att);
    Statement st(tr, QStringLiteral("select count(*) from bd_period where year_num = 2025"));
    st.execute();
    EXPECT_EQ(st.value(0).toInt(), 1);
}

// Another user's attachment to the database a replacing restore would write: refused, and the
// database and both attachments stay as they were.
TEST(BackupDialogServer, ReplacingRestoreIsRefusedWhileAnotherUserIsAttached) {
    VELGOR_REQUIRE_SERVER();
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Server);
    ASSERT_TRUE(db.isValid());
    ASSERT_TRUE(QDir(db.folder()).mkpath(QStringLiteral("BACKUP")));
    QFile::setPermissions(db.folder() + QStringLiteral("/BACKUP"), QFileDevice::Permissions(0x7777));
    Attachment program, other;
    program.connect(db.params());
    Core::RestoreDbSetup setup;
    setup.service = {Testing::serverHost(), QStringLiteral("SYSDBA"), Testing::serverPassword()};
    setup.appPath = db.folder();
    setup.mainDatabase = db.path();
    int released = 0;
    setup.releaseMainDatabase = [&] {
        ++released;
        program.disconnect();
    };
    setup.otherAttachments = [&] { return Core::OtherUserAttachments(program); };
    setup.quitProgram = [] {};
    EXPECT_EQ(Core::OtherUserAttachments(program), 0);
    other.connect(db.params());
    EXPECT_EQ(Core::OtherUserAttachments(program), 1);

    Testing::MessageRecorder messages;
    messages.answer(Platform::Ui::Id::Yes);
    TfrRestoreDB dlg(TfrRestoreDB::RestoreMode, setup);
    dlg.eRestoreFile->setText(db.folder() + QStringLiteral("/ANY.FBK"));
    dlg.cbReplace->setChecked(true);
    dlg.btRun->click();
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts()[1].startsWith(
        QStringLiteral("Замена базы невозможна: к ней подключены другие пользователи (1).")));
    EXPECT_EQ(released, 0);
    EXPECT_TRUE(program.isConnected());
    EXPECT_TRUE(other.isConnected());
    EXPECT_FALSE(QFileInfo::exists(db.path() + QStringLiteral(".restoring")));
}

} // namespace
