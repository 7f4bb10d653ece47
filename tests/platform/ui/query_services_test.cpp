#include <platform/db/attachment.h>
#include <platform/db/transaction.h>
#include <platform/ui/query_services.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

using namespace Platform::Db;
using Platform::Ui::TReadQuery;

namespace {

class QueryServices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({// Rows of the schema's BD_INVALID under two reports.
                QStringLiteral("delete from bd_period"), QStringLiteral("insert into BD_PERIOD (ID, YEAR_NUM, QUART_NUM) values (1, 2016, 1)"),
                QStringLiteral("insert into BD_F4 (ID, ID_PERIOD, ID_INSUREDS_NEW) values (10, 1, 1)"),
                QStringLiteral("insert into BD_F4 (ID, ID_PERIOD, ID_INSUREDS_NEW) values (11, 1, 2)"),
                QStringLiteral("create table BD_OTHER (ID integer, ID_F4 integer)"),
                QStringLiteral("insert into BD_INVALID (ID, ID_F4) values (1, 10)"),
                QStringLiteral("insert into BD_INVALID (ID, ID_F4) values (2, 11)"),
                QStringLiteral("insert into BD_OTHER values (1, 10)")});
        att.connect(db.params());
    }
    int count(const QString &table) {
        TReadQuery q(QStringLiteral("select count(*) N from ") + table, other, false, true);
        const int n = q.FieldValue(QStringLiteral("n")).toInt();
        other.commit();
        return n;
    }

    Testing::TestDatabase db;
    Attachment att;
    Transaction transact{att, TransactionParams::writeNowaitReadCommitted()};
    Transaction other{att, TransactionParams::writeWaitReadCommitted()};
};

TEST_F(QueryServices, ReadQueryGivesTheFirstRowAndNullsAtOnce) {
    TReadQuery q(QStringLiteral("select current_connection as val, cast(null as integer) as nothing from rdb$database"),
                 transact, false, true);
    EXPECT_TRUE(transact.isActive());
    EXPECT_GT(q.FieldValue(QStringLiteral("VAL")).toLongLong(), 0);
    EXPECT_FALSE(q.FieldValue(QStringLiteral("nothing")).isValid());
    EXPECT_THROW(q.FieldValue(QStringLiteral("missing")), Error);
}

TEST_F(QueryServices, CommitOnFreeKeepsEarlierWorkAfterAFailedStatement) {
    {
        TReadQuery ok(QStringLiteral("insert into BD_OTHER values (2, 20)"), transact, false, true);
    }
    {
        std::unique_ptr<TReadQuery> bad;
        EXPECT_THROW(bad = std::make_unique<TReadQuery>(QStringLiteral("insert into NO_SUCH values (1)"), transact,
                                                        true, true),
                     DbError);
        TReadQuery failing(QStringLiteral("insert into BD_OTHER values ('x', 1)"), transact, true, false);
        EXPECT_THROW(failing.query().execute(), DbError);
    }
    EXPECT_FALSE(transact.isActive());
    EXPECT_EQ(count(QStringLiteral("BD_OTHER")), 2);
}

TEST_F(QueryServices, TryCommitShowsAFailedCommitAndRollsBack) {
    Testing::MessageRecorder messages;
    Platform::Ui::TryCommit(transact, true); // not active: nothing at all
    EXPECT_TRUE(messages.shown().empty());

    TReadQuery ins(QStringLiteral("insert into BD_OTHER values (3, 30)"), transact, false, true);
    Platform::Ui::TryCommit(transact, false);
    EXPECT_TRUE(transact.isActive());
    EXPECT_EQ(count(QStringLiteral("BD_OTHER")), 2);

    TReadQuery more(QStringLiteral("insert into BD_OTHER values (4, 40)"), transact, false, true);
    Attachment admin;
    admin.connect(db.params());
    Transaction adminTr(admin);
    TReadQuery cut(QStringLiteral("delete from mon$attachments where mon$attachment_id = ") +
                       QString::number(att.currentConnection()),
                   adminTr, true, true);
    Platform::Ui::TryCommit(transact, true);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.endsWith(QLatin1Char('"')));
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral(" Внимание"));
    EXPECT_FALSE(transact.isActive());
}

TEST_F(QueryServices, ReopenByIdOpensAtTheIdAndShowsItsError) {
    Testing::MessageRecorder messages;
    DataSet ds(transact);
    ds.SelectSQL = QStringLiteral("select ID, ID_F4 from BD_INVALID where ID = :ID");
    Platform::Ui::ReopenById(ds, 2);
    ASSERT_TRUE(ds.isActive());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID_F4")).asInteger(), 11);
    Platform::Ui::ReopenById(ds, 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID_F4")).asInteger(), 10);
    EXPECT_TRUE(messages.shown().empty());
    ds.SelectSQL = QStringLiteral("select NOPE from BD_INVALID where ID = :ID");
    Platform::Ui::ReopenById(ds, 1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Ошибка:Dynamic SQL Error")));
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Ошибка"));
    EXPECT_FALSE(ds.isActive());
}

TEST_F(QueryServices, DeleteDSEmptiesOnlyAllowedTablesOfOneReport) {
    Testing::MessageRecorder messages;
    EXPECT_TRUE(Platform::Ui::DeleteDS(transact, 10, QStringLiteral("bd_invalid")));
    EXPECT_TRUE(messages.shown().empty());
    transact.commit();
    EXPECT_EQ(count(QStringLiteral("BD_INVALID")), 1);

    for (const char *refused : {"BD_OTHER", "BD_INVALID where 1=1 or id_f4", "BD_INVALID; delete from BD_OTHER"}) {
        EXPECT_FALSE(Platform::Ui::DeleteDS(transact, 10, QString::fromUtf8(refused))) << refused;
    }
    EXPECT_EQ(messages.texts(), QStringList(3, QStringLiteral("Ошибка удаления DeleteDS")));
    EXPECT_EQ(count(QStringLiteral("BD_OTHER")), 1);
    EXPECT_TRUE(Platform::Ui::isDeleteDSTable(QStringLiteral("BD_F4DOGOV")));
}

TEST_F(QueryServices, SqlReferBuildsThePersonListOfATypeCode) {
    db.run({QStringLiteral("insert into KL_TYPE_OBJECT (CODE, NAME) values ('O', 'BD_EMPLOYES_OTHER')"),
            QStringLiteral("insert into KL_TYPE_OBJECT (CODE, NAME) values ('X', 'BAD NAME')"),
            QStringLiteral("delete from KL_TYPE_EMPLOYE where ID in (2, 3)"),
            QStringLiteral("insert into KL_TYPE_EMPLOYE (ID, CODE, CODE_TYPE_OBJECT) values (2, 'VLT', 'O')"),
            QStringLiteral("insert into KL_TYPE_EMPLOYE (ID, CODE, CODE_TYPE_OBJECT) values (3, 'BAD', 'X')")});
    const Platform::Ui::PersonListSql parts{QStringLiteral("select e.* from "), QStringLiteral(" e where k = "),
                                            QStringLiteral(" order by 1")};
    EXPECT_EQ(Platform::Ui::TSQLRefer(QStringLiteral("VLT"), transact, parts).GetText(),
              QStringLiteral("select e.* from BD_EMPLOYES_OTHER e where k = 'VLT' order by 1"));
    EXPECT_TRUE(Platform::Ui::TSQLRefer(QStringLiteral("NONE"), transact, parts).GetText().isEmpty());
    EXPECT_TRUE(Platform::Ui::TSQLRefer(QStringLiteral("BAD"), transact, parts).GetText().isEmpty());
    EXPECT_TRUE(Platform::Ui::TSQLRefer(QStringLiteral("VLT' or '1'='1"), transact, parts).GetText().isEmpty());
}

} // namespace
