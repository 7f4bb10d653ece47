#include <platform/db/attachment.h>
#include <platform/db/events.h>
#include <platform/db/identifier.h>
#include <platform/db/services.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support_db/db_fixture.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace Platform::Db;

namespace {

void post(Attachment &att, const QString &name) {
    Transaction tr(att);
    Statement st(tr, QStringLiteral("execute block as begin post_event '%1'; end").arg(name));
    st.execute();
    tr.commit();
}

// Runs the event loop until the predicate holds or ten seconds pass.
template <class Pred>
bool waitFor(Pred pred) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return pred();
}

TEST(EventAlerter, DeliversPostedEventsOnTheMainThread) {
    Testing::TestDatabase db;
    Attachment listener, poster;
    listener.connect(db.params());
    poster.connect(db.params());
    EventAlerter alerter(listener, {QStringLiteral("Ahtung"), QStringLiteral("CloseProgram"), QStringLiteral("NewYear")});
    QStringList seen;
    QObject::connect(&alerter, &EventAlerter::eventAlert, [&](const QString &name, int count) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        seen << QStringLiteral("%1:%2").arg(name).arg(count);
    });
    post(poster, QStringLiteral("NewYear")); // before registration: never delivered
    alerter.registerEvents();
    ASSERT_TRUE(alerter.isRegistered());
    post(poster, QStringLiteral("CloseProgram"));
    ASSERT_TRUE(waitFor([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, QStringList{QStringLiteral("CloseProgram:1")});
    post(poster, QStringLiteral("Ahtung"));
    post(listener, QStringLiteral("NewYear"));
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 3; }));
    EXPECT_TRUE(seen.contains(QStringLiteral("Ahtung:1")));
    EXPECT_TRUE(seen.contains(QStringLiteral("NewYear:1")));
    alerter.unregisterEvents();
    post(poster, QStringLiteral("Ahtung"));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(seen.size(), 3);
}

TEST(Services, BackupAndRestoreRoundTripWithVerboseLines) {
    Testing::TestDatabase db;
    db.run({QStringLiteral("create table T (ID integer, NAME varchar(20))"),
            QStringLiteral("insert into T values (1, 'Пётр')")});
    const QString backup = db.folder() + QStringLiteral("/copy.fbk");
    const QString restored = db.folder() + QStringLiteral("/restored.fdb");
    ServiceParams svc;
    QStringList lines;
    backupDatabase(svc, db.path(), backup, {}, [&](const QString &l) { lines << l; });
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_GT(lines.size(), 5);
    lines.clear();
    RestoreOptions ro;
    ro.pageSize = 8192;
    restoreDatabase(svc, backup, restored, ro, [&](const QString &l) { lines << l; });
    EXPECT_GT(lines.size(), 5);
    // Restoring again over an existing file needs replace.
    EXPECT_THROW(restoreDatabase(svc, backup, restored, ro), DbError);
    ro.replace = true;
    restoreDatabase(svc, backup, restored, ro);

    setSqlDialect(svc, restored, 1);
    Attachment att;
    ConnectParams p = db.params();
    p.database = restored;
    p.dialect = 1;
    att.connect(p);
    EXPECT_EQ(att.databaseDialect(), 1);
    Transaction tr(att);
    Statement st(tr, QStringLiteral("select NAME from T where ID = 1"));
    st.execute();
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("Пётр"));
}

// A backup cut short makes the restore service ask for the next volume and report an error line,
// while it may end without an error status: the restore fails, at every length of cut.
TEST(Services, RestoreOfACutBackupFails) {
    Testing::TestDatabase db;
    db.run({QStringLiteral("create table T (ID integer, NAME varchar(200))")});
    db.run({QStringLiteral("execute block as declare i integer = 0; begin while (i < 3000) do begin "
                           "insert into T values (:i, lpad('', 150, 'x') || :i); i = i + 1; end end")});
    const QString backup = db.folder() + QStringLiteral("/whole.fbk");
    ServiceParams svc;
    const TableRows written = backupDatabase(svc, db.path(), backup);
    EXPECT_EQ(written.value(QStringLiteral("T")), 3000);
    QFile whole(backup);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const TableRows restored = restoreDatabase(svc, backup, db.folder() + QStringLiteral("/whole.fdb"));
    EXPECT_EQ(restored.value(QStringLiteral("T")), 3000);
    for (const double part : {0.1, 0.5, 0.9, 0.99}) {
        SCOPED_TRACE(part);
        const QString cut = db.folder() + QStringLiteral("/cut.fbk");
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes.left(qsizetype(bytes.size() * part)));
        out.close();
        RestoreOptions ro;
        ro.replace = true;
        EXPECT_THROW(restoreDatabase(svc, cut, db.folder() + QStringLiteral("/cut.fdb"), ro), DbError);
    }
}

TEST(Services, FailuresRaiseTheEngineError) {
    Testing::TestDatabase db;
    ServiceParams svc;
    EXPECT_THROW(restoreDatabase(svc, db.folder() + QStringLiteral("/none.fbk"), db.folder() + QStringLiteral("/x.fdb")),
                 DbError);
    EXPECT_THROW(backupDatabase(svc, db.folder() + QStringLiteral("/none.fdb"), db.folder() + QStringLiteral("/x.fbk")),
                 DbError);
    EXPECT_FALSE(QFile::exists(db.folder() + QStringLiteral("/x.fdb")));
}

TEST(Identifier, OnlyAllowedPlainNamesPass) {
    const std::initializer_list<QStringView> allowed{u"BD_INVALID", u"BD_PATENT"};
    EXPECT_EQ(allowedIdentifier(u"bd_invalid", allowed), QStringLiteral("BD_INVALID"));
    EXPECT_EQ(allowedIdentifier(u"BD_PATENT", allowed), QStringLiteral("BD_PATENT"));
    for (const char16_t *bad : {u"BD_INOST", u"", u"BD_INVALID where 1=1", u"BD_INVALID;", u"\"BD_INVALID\"",
                                u"BD_INVALID--", u"RDB$RELATIONS"})
        EXPECT_THROW(allowedIdentifier(bad, allowed), Error) << QString::fromUtf16(bad).toStdString();
    EXPECT_TRUE(isPlainIdentifier(u"BD_EMPLOYES_OTHER"));
    EXPECT_FALSE(isPlainIdentifier(u"1T"));
    EXPECT_FALSE(isPlainIdentifier(u"Т_РУС"));
}

} // namespace
