#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

using namespace Platform::Db;

namespace {

QVariant readOne(Transaction &tr, const QString &sql) {
    Statement st(tr, sql);
    st.execute();
    return st.eof() ? QVariant() : st.value(0);
}

TEST(Attachment, RefusedConnectionsRaiseTheEngineError) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    struct Case {
        const char *what;
        QString database;
    };
    const Case cases[] = {
        {"missing file", db.folder() + QStringLiteral("/missing.fdb")},
        {"not a database", db.folder()},
        {"nobody listens", QStringLiteral("127.0.0.1/1:") + db.path()},
    };
    for (const Case &c : cases) {
        Attachment att;
        ConnectParams p = db.params();
        p.database = c.database;
        try {
            att.connect(p);
            ADD_FAILURE() << c.what << ": connected";
        } catch (const DbError &e) {
            EXPECT_FALSE(e.engineText().isEmpty()) << c.what;
            EXPECT_FALSE(e.gdsCodes().isEmpty()) << c.what;
        }
        EXPECT_FALSE(att.isConnected()) << c.what;
    }
}

// The login reaches the engine whatever the process's locale: under the C locale (CTest runs this
// program so) the client library once refused a password beyond ASCII before the engine saw it.
// The client reads the locale once, at its start, so the program's environment must set it.
TEST(Attachment, ACyrillicLoginConnectsUnderTheCLocale) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    ConnectParams p = db.params();
    p.user = QStringLiteral("ALICE");
    p.password = QStringLiteral("её пароль");
    Attachment att;
    QString error;
    try {
        att.connect(p);
    } catch (const DbError &e) {
        error = e.engineText();
    }
    ASSERT_TRUE(att.isConnected()) << error.toStdString();
    Transaction tr(att);
    EXPECT_EQ(readOne(tr, QStringLiteral("select current_user from rdb$database")).toString().trimmed(),
              QStringLiteral("ALICE"));
}

TEST(Attachment, ReportsDialectAndItsOwnConnection) {
    Testing::TestDatabase db;
    Attachment a, b;
    a.connect(db.params());
    b.connect(db.params());
    EXPECT_EQ(a.databaseDialect(), 3);
    EXPECT_GT(a.currentConnection(), 0);
    EXPECT_NE(a.currentConnection(), b.currentConnection());
    Transaction tr(a);
    EXPECT_EQ(readOne(tr, QStringLiteral("select current_connection from rdb$database")).toLongLong(),
              a.currentConnection());
}

TEST(Attachment, TransactionsOnOneAttachmentShareCommitsAndContext) {
    Testing::TestDatabase db;
    db.run({QStringLiteral("create table T (ID integer)")});
    Attachment att, other;
    att.connect(db.params());
    other.connect(db.params());
    Transaction transact(att, TransactionParams::writeNowaitReadCommitted());
    Transaction transactQr(att, TransactionParams::writeWaitReadCommitted());
    Transaction snapshot(att); // concurrency: sees the database as it was when it started
    snapshot.start();

    Statement insert(transact, QStringLiteral("insert into T (ID) values (:ID)"));
    insert.setParam(QStringLiteral("id"), 1);
    insert.execute();
    const QString count = QStringLiteral("select count(*) from T");
    EXPECT_EQ(readOne(transactQr, count).toInt(), 0); // not committed yet
    transact.commitRetaining();
    EXPECT_EQ(readOne(transactQr, count).toInt(), 1);
    EXPECT_EQ(readOne(snapshot, count).toInt(), 0);
    // TransactQr writes too, and Transact sees that once it is committed.
    Statement insertQr(transactQr, QStringLiteral("insert into T (ID) values (2)"));
    insertQr.execute();
    transactQr.commit();
    EXPECT_EQ(readOne(transact, count).toInt(), 2);

    Statement set(transact, QStringLiteral("select rdb$set_context('USER_SESSION', 'WHO', :W) from rdb$database"));
    set.setParam(QStringLiteral("W"), QStringLiteral("Иванова"));
    set.execute();
    const QString get = QStringLiteral("select rdb$get_context('USER_SESSION', 'WHO') from rdb$database");
    EXPECT_EQ(readOne(transactQr, get).toString(), QStringLiteral("Иванова"));
    Transaction otherTr(other);
    EXPECT_FALSE(readOne(otherTr, get).isValid());
}

TEST(Attachment, ObjectsOutlivingTheirAttachmentFailCleanly) {
    Testing::TestDatabase db;
    auto att = std::make_unique<Attachment>();
    att->connect(db.params());
    Transaction tr(*att);
    Statement st(tr, QStringLiteral("select 1 from rdb$database"));
    ASSERT_TRUE(st.execute());
    att.reset();
    EXPECT_FALSE(tr.isActive());
    EXPECT_THROW(st.execute(), Error);
    EXPECT_THROW(tr.start(), Error);
}

TEST(Attachment, CutOffAttachmentRaisesAndDisconnectsCleanly) {
    Testing::TestDatabase db;
    db.run({QStringLiteral("create table T (ID integer)")});
    Attachment victim, admin;
    victim.connect(db.params());
    admin.connect(db.params());
    Transaction work(victim);
    Statement insert(work, QStringLiteral("insert into T (ID) values (1)"));
    insert.execute();

    Transaction adminTr(admin);
    Statement cut(adminTr, QStringLiteral("delete from mon$attachments where mon$attachment_id = :ID"));
    cut.setParam(QStringLiteral("ID"), victim.currentConnection());
    cut.execute();
    adminTr.commit();

    EXPECT_THROW(insert.execute(), DbError);
    EXPECT_THROW(work.commit(), DbError);
    victim.disconnect();
    EXPECT_FALSE(victim.isConnected());
    // The uncommitted row never reached the database.
    EXPECT_EQ(readOne(adminTr, QStringLiteral("select count(*) from T")).toInt(), 0);
}

} // namespace
