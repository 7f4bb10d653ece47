// Against the loopback Firebird server (scripts/firebird-server start); skipped without one.
#include <platform/db/attachment.h>
#include <platform/db/events.h>
#include <platform/db/services.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support_db/db_fixture.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <ibase.h>

using namespace Platform::Db;

namespace {

// isql in a process of its own on the server database; the password travels in its environment.
void startIsql(QProcess &isql, const Testing::TestDatabase &db) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), Testing::serverPassword());
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), db.params().database});
    ASSERT_TRUE(isql.waitForStarted());
}

int userAttachments(Attachment &att) {
    Transaction tr(att, TransactionParams::writeNowaitReadCommitted());
    Statement st(tr, QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0"));
    st.execute();
    return st.value(0).toInt();
}

template <class Pred>
bool waitFor(Pred pred) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return pred();
}

TEST(Server, RefusesAWrongPasswordWithTheEngineError) {
    VELGOR_REQUIRE_SERVER();
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Server);
    ConnectParams p = db.params();
    p.password += QStringLiteral("-wrong");
    Attachment att;
    try {
        att.connect(p);
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.hasGdsCode(isc_login)) << e.what();
    }
    EXPECT_FALSE(att.isConnected());
}

TEST(Server, EventFromAnotherProcessArrives) {
    VELGOR_REQUIRE_SERVER();
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Server);
    Attachment att;
    att.connect(db.params());
    EventAlerter alerter(att, {QStringLiteral("Ahtung"), QStringLiteral("CloseProgram")});
    QStringList seen;
    QObject::connect(&alerter, &EventAlerter::eventAlert,
                     [&](const QString &name, int count) { seen << name + QLatin1Char(':') + QString::number(count); });
    alerter.registerEvents();
    QProcess isql;
    startIsql(isql, db);
    isql.write("set term ^;\nexecute block as begin post_event 'CloseProgram'; end^\ncommit^\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(30000));
    ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    ASSERT_TRUE(waitFor([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, QStringList{QStringLiteral("CloseProgram:1")});
}

TEST(Server, MonitoringCountsAnotherProcessAttachment) {
    VELGOR_REQUIRE_SERVER();
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Server);
    Attachment att;
    att.connect(db.params());
    EXPECT_EQ(userAttachments(att), 1);
    QProcess isql;
    startIsql(isql, db);
    isql.write("select 'ready' from rdb$database;\n");
    QByteArray out;
    ASSERT_TRUE(waitFor([&] {
        out += isql.readAllStandardOutput();
        return out.contains("ready") || isql.state() != QProcess::Running;
    }));
    EXPECT_EQ(userAttachments(att), 2);
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(30000));
    EXPECT_TRUE(waitFor([&] { return userAttachments(att) == 1; }));
}

TEST(Server, BackupAndRestoreThroughTheServer) {
    VELGOR_REQUIRE_SERVER();
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Server);
    db.run({QStringLiteral("create table T (ID integer)"), QStringLiteral("insert into T values (7)")});
    ServiceParams svc{Testing::serverHost(), QStringLiteral("SYSDBA"), Testing::serverPassword()};
    const QString backup = db.folder() + QStringLiteral("/server.fbk");
    const QString restored = db.folder() + QStringLiteral("/server_restored.fdb");
    QStringList lines;
    backupDatabase(svc, db.path(), backup, {}, [&](const QString &l) { lines << l; });
    EXPECT_FALSE(lines.isEmpty());
    restoreDatabase(svc, backup, restored, {}, [&](const QString &l) { lines << l; });
    Attachment att;
    ConnectParams p = db.params();
    p.database = Testing::serverHost() + QLatin1Char(':') + restored;
    att.connect(p);
    Transaction tr(att);
    Statement st(tr, QStringLiteral("select ID from T"));
    st.execute();
    EXPECT_EQ(st.value(0).toInt(), 7);
    svc.password += QStringLiteral("-wrong");
    EXPECT_THROW(backupDatabase(svc, db.path(), backup + QStringLiteral("2")), DbError);
}

} // namespace
