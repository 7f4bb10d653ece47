#include <core/data/register_lookups.h>

#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QDate>

#include <gtest/gtest.h>

namespace {

using namespace Platform::Db;

class RegisterLookups : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        att.connect(db.params());
    }
    // The batch number of the day as a register names it.
    static QString batch(const QString &reg, const char *number) {
        return reg + u'_' + QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")) + u'_' +
               QLatin1String(number) + u':';
    }

    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
    Testing::MessageRecorder messages;
};

TEST(BatchNumberLimit, ByRegisterVersion) {
    const struct {
        const char *version;
        int limit;
    } cases[] = {{"17", 99}, {"171", 99}, {"176", 99}, {"177", 9999}, {"18", 9999}};
    for (const auto &c : cases)
        EXPECT_EQ(Core::BatchNumberLimit(QString::fromLatin1(c.version)), c.limit) << c.version;
}

TEST_F(RegisterLookups, NumbersOfTheDayPerInsurer) {
    const QString reg = QStringLiteral("7701000001");
    EXPECT_EQ(Core::GetNumberBatchNo(tr, reg, QStringLiteral("18")), batch(reg, "0001"));
    EXPECT_EQ(Core::GetNumberBatchNo(tr, reg, QStringLiteral("171")), batch(reg, "02"));
    EXPECT_EQ(Core::GetNumberBatchNo(tr, QStringLiteral("7701000002"), QStringLiteral("171")),
              batch(QStringLiteral("7701000002"), "01"));
    // The number the user asks for is the next one; one not above the default changes nothing.
    EXPECT_EQ(Core::GetBatchNumberByNomer(tr, QStringLiteral("4"), reg, QStringLiteral("171")),
              batch(reg, "05"));
    EXPECT_EQ(Core::GetNumberBatchNo(tr, reg, QStringLiteral("171")), batch(reg, "05"));
    Core::GetBatchNumberByNomer(tr, QStringLiteral("1"), reg, QStringLiteral("171"));
    EXPECT_EQ(Core::GetNumberBatchNo(tr, reg, QStringLiteral("171")), batch(reg, "06"));
    // Beyond 99 the short registers go on as 00.
    Core::GetBatchNumberByNomer(tr, QStringLiteral("99"), reg, QStringLiteral("171"));
    EXPECT_EQ(Core::GetNumberBatchNo(tr, reg, QStringLiteral("171")), batch(reg, "00"));
    // Each hand-out keeps its batch number.
    Statement st(tr, QStringLiteral("select batchno from bd_batch_no_everyday where reg_num = :R and number_int = 1"));
    st.setParam(QStringLiteral("R"), reg);
    st.execute();
    EXPECT_EQ(st.value(0).toString(), batch(reg, "0001").chopped(1));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(RegisterLookups, CasesAndTheirChains) {
    db.run({QStringLiteral("insert into bd_hl (id, id_view_aid, isfirst, id_hl_parent, "
                           "bdate_liberation1) values (1, 2, 1, null, '2024-01-05')"),
            QStringLiteral("insert into bd_hl (id, id_view_aid, isfirst, id_hl_parent, "
                           "bdate_liberation1) values (2, 2, 0, 1, '2024-01-20')"),
            QStringLiteral("insert into bd_hl (id, id_view_aid, isfirst, id_hl_parent, "
                           "bdate_liberation1) values (3, 2, 0, 2, '2024-02-04')"),
            QStringLiteral("insert into bd_hl (id, id_view_aid, isfirst, id_hl_parent, "
                           "bdate_liberation1) values (4, 2, 0, 5, '2024-03-01')"),
            QStringLiteral("insert into bd_hl (id, id_view_aid, isfirst, id_hl_parent, "
                           "bdate_liberation1) values (5, 2, 0, 4, '2024-03-10')")});
    Transaction editTr(att);
    EXPECT_EQ(Core::GetFirstCaseStartDate(editTr, 1), QDate(2024, 1, 5));
    EXPECT_EQ(Core::GetFirstCaseStartDate(editTr, 3), QDate(2024, 1, 5));
    EXPECT_FALSE(editTr.isActive()); // started for the walk and committed
    EXPECT_EQ(Core::GetFirstCaseStartDate(editTr, 4), QDate(2024, 3, 10)); // a loop ends
    editTr.start();
    Core::GetFirstCaseStartDate(editTr, 2);
    EXPECT_TRUE(editTr.isActive());

    DataSet hl(tr);
    // The subordination code comes with the insurer of the case.
    hl.SelectSQL = QStringLiteral("select 1 id, '9100' kps_num from rdb$database union all "
                                  "select 2, '9300' from rdb$database");
    hl.Open();
    EXPECT_TRUE(Core::IsKps91Or92(hl));
    hl.Last();
    EXPECT_FALSE(Core::IsKps91Or92(hl));

    Core::SetBatchNoToHL(tr, QStringLiteral("2024010501"), 2);
    Statement st(tr, QStringLiteral("select batchno from bd_hl where id = 2"));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("2024010501"));
}

TEST_F(RegisterLookups, ClassifierIds) {
    db.run({QStringLiteral("insert into kl_status (id, code, name) values (5, 'ST', 'x')"),
            QStringLiteral("insert into kl_codetitle_doctor (id, code, name) values (7, 'D1', 'Врач')"),
            QStringLiteral("insert into kl_cause_disability (id, code, name) values (80, '81', null)")});
    EXPECT_EQ(Core::GetIdKl(tr, QStringLiteral("KL_VIEW_AID"), QStringLiteral("2")), 3); // id = code + 1
    EXPECT_EQ(Core::GetIdKl(tr, QStringLiteral("kl_status"), QStringLiteral("ST")), 5);
    EXPECT_EQ(Core::GetIdKl(tr, QStringLiteral("KL_VIEW_AID"), QStringLiteral("99")), 0);
    EXPECT_EQ(Core::GetIdKl(tr, QStringLiteral("BD_HL; drop table x"), QStringLiteral("1")), 0);
    EXPECT_TRUE(messages.shown().empty());

    const struct {
        QString got;
        const char *expected;
    } cases[] = {
        {Core::GetIdStatus(tr, QString()), "null"},
        {Core::GetIdStatus(tr, QStringLiteral("ST")), "5"},
        {Core::GetIdStatus(tr, QStringLiteral("S'T")), "null"},
        {Core::GetCodeStatus(tr, QStringLiteral("5")), "ST"},
        {Core::GetCodeStatus(tr, QStringLiteral("five")), "null"},
        {Core::GetIdCauseDisability(tr, QStringLiteral("81")), "80"},
        {Core::GetIdAddCauseDisability(tr, QStringLiteral("01")), "null"},
        {Core::GetIdStatusDisability(tr, QStringLiteral("01")), "null"},
        {Core::GetIdConditionCalculus(tr, QStringLiteral("01")), "null"},
        {Core::GetIdViolationTreatment(tr, QStringLiteral("01")), "null"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString::fromLatin1(c.expected));
    QString name;
    EXPECT_EQ(Core::GetIdCodeTitleDoctor(tr, QStringLiteral("D1"), name), QStringLiteral("7"));
    EXPECT_EQ(name, QStringLiteral("Врач"));
    EXPECT_EQ(Core::GetIdCodeTitleDoctor(tr, QStringLiteral("D2"), name), QStringLiteral("null"));
    EXPECT_TRUE(name.isEmpty());
}

TEST_F(RegisterLookups, ClassifierErrorIsShownAndGivesZero) {
    // KL_TYPE_INSURED is one of the lookup's tables but its book has not created it here.
    EXPECT_EQ(Core::GetIdKl(tr, QStringLiteral("KL_TYPE_INSURED"), QStringLiteral("1")), 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral(" Внимание"));
}

TEST_F(RegisterLookups, ProceduresOfTheRegisterSubsystems) {
    // Stand-ins with the contracts' columns in place of the register's own procedures.
    db.run({QStringLiteral("create or alter procedure GET_FLTR_STATUS_HL (id integer, code varchar(10), mode integer) "
                           "returns (result integer) as begin result = iif(code = 'DFT' and mode = 5, 1, 0); "
                           "suspend; end"),
            QStringLiteral("create or alter procedure rep_inventory_word_all (ids varchar(1000), sep varchar(5), x integer) "
                           "returns (id_insured integer) as begin id_insured = 1; suspend; "
                           "if (position(sep in ids) > 0) then begin id_insured = 2; suspend; end end"),
            QStringLiteral("create procedure pr_check_hl (id integer) returns (result integer, msg varchar(100)) "
                           "as begin if (id = 1) then begin result = 1; msg = 'ok'; end suspend; end"),
            QStringLiteral("create procedure GET_CXINDEXTYPE (code varchar(10)) returns (id_type integer) "
                           "as begin if (code = 'A') then id_type = 3; suspend; end")});
    EXPECT_TRUE(Core::GetFltrStatusHL(tr, 1, QStringLiteral("DFT"), 5));
    EXPECT_FALSE(Core::GetFltrStatusHL(tr, 1, QStringLiteral("FRX"), -1));
    EXPECT_EQ(Core::GetElnNumber(tr, QStringLiteral(" 123 ")), QStringLiteral("123"));
    EXPECT_EQ(Core::GetElnNumber(tr, QString()), QString());
    EXPECT_EQ(Core::CountInsuredsInList(tr, QStringLiteral("1"), QStringLiteral(";")), 1);
    EXPECT_EQ(Core::CountInsuredsInList(tr, QStringLiteral("1;2'"), QStringLiteral(";")), 2);
    int result = -1;
    QString message;
    Core::CheckHL(tr, 1, result, message);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(message, QStringLiteral("ok"));
    Core::CheckHL(tr, 2, result, message);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(Core::GetCxIndexType(tr, QStringLiteral("A")), 3);
    EXPECT_EQ(Core::GetCxIndexType(tr, QStringLiteral("B")), 0);
}

} // namespace
