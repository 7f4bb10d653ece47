// The address database's procedures on the sample classifier: what the entry window and the
// component read from them.
#include "address_test_db.h"

#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <gtest/gtest.h>

using namespace Platform::Db;

namespace {

class AddressSchema : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = new Testing::AddressTestDb;
        ASSERT_TRUE(db->isValid());
        db->fillSample();
    }
    static void TearDownTestSuite() { delete db; }
    static Testing::AddressTestDb *db;
};
Testing::AddressTestDb *AddressSchema::db = nullptr;

TEST_F(AddressSchema, VersionIsTwoAndNoDateBeforeALoad) {
    Attachment att;
    att.connect(db->params());
    Transaction tr(att);
    Statement ver(tr, QStringLiteral("EXECUTE PROCEDURE GET_ADDRESS_VER"));
    ver.execute();
    EXPECT_EQ(ver.value(QStringLiteral("VER")).toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from GET_ADDRESS_DATE")).toInt(), 1);
    EXPECT_TRUE(db->scalar(QStringLiteral("select LOAD_DATE from GET_ADDRESS_DATE")).isNull());
}

TEST_F(AddressSchema, OldNameListsTheCurrentObjectsOfOneLevel) {
    const struct {
        const char *args;
        int count;
        const char *firstName;
    } cases[] = {
        {"null, null, null, null, 1", 10, "Адыгея Респ"},
        {"'01', null, null, null, 2", 1, "Майкопский р-н"},
        {"'01', '001', null, null, 3", 1, "Тульский г"}, // the former name (actuality 01) is not listed
        {"'01', '000', null, null, 3", 1, "Столица г"},
        {"'01', '001', '000', null, 4", 1, "Абадзехская ст-ца"},
        {"'01', '001', '001', '000', 5", 2, "Ленина ул"},
        {"'02', '001', '001', '001', 5", 0, ""},
    };
    for (const auto &c : cases) {
        const QString from = QStringLiteral(" from GET_OLDNAME(%1)").arg(QString::fromUtf8(c.args));
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*)") + from).toInt(), c.count) << c.args;
        if (c.count > 0)
            EXPECT_EQ(db->scalar(QStringLiteral("select first 1 OUT_NAME") + from + QStringLiteral(" order by 1")).toString(),
                      QString::fromUtf8(c.firstName))
                << c.args;
    }
}

TEST_F(AddressSchema, PostalIndexOfAHouseFromTheHouseLists) {
    const struct {
        const char *street;
        const char *house;
        const char *index;
    } cases[] = {
        {"0001", "1", "385140"},       {"0001", "5к1", "385140"},   {"0001", "5К1", "385140"},
        {"0001", "7к2стр1", "385140"}, {"0001", "7", "-1"},         {"0001", "4", "385150"},  // even range
        {"0001", "9", "385150"},       {"0001", "21", "385150"},    {"0001", "11", "385150"}, // odd range
        {"0001", "22", "-1"},          {"0001", "23", "-1"},        {"0001", "", "-1"},
        {"0002", "50", "385160"},      {"0002", "50а", "-1"},       {"0003", "1", "-1"},
    };
    Attachment att;
    att.connect(db->params());
    Transaction tr(att);
    Statement st(tr, QStringLiteral("EXECUTE PROCEDURE GET_PINDEX (:KODREG, :KODRAI, :KODTOW, :KODNAS, :KODULI, :DOM)"));
    for (const auto &c : cases) {
        st.setParam(QStringLiteral("KODREG"), QStringLiteral("01"));
        st.setParam(QStringLiteral("KODRAI"), QStringLiteral("001"));
        st.setParam(QStringLiteral("KODTOW"), QStringLiteral("001"));
        st.setParam(QStringLiteral("KODNAS"), QStringLiteral("000"));
        st.setParam(QStringLiteral("KODULI"), QString::fromUtf8(c.street));
        st.setParam(QStringLiteral("DOM"), QString::fromUtf8(c.house));
        st.execute();
        EXPECT_EQ(st.value(QStringLiteral("OUT_PINDEX")).toString(), QString::fromUtf8(c.index)) << c.street << " " << c.house;
    }
}

TEST_F(AddressSchema, IndexAndTaxOfficeComeFromTheDeepestObjectThatHasThem) {
    const struct {
        const char *codes;
        int level;
        const char *index;
    } cases[] = {
        {"'01', '001', '001', '000', '0001'", 5, "385130"},
        {"'01', '001', '001', '000', '0002'", 5, "385110"}, // the street has none: the city's
        {"'01', '001', '001', '000', '0001'", 3, "385110"},
        {"'01', '001', '000', '000', '0000'", 2, ""},
        {"'01', '000', '000', '000', '0000'", 1, ""},
        {"'01', '001', '001', '000', '0001'", 1, ""},
    };
    Attachment att;
    att.connect(db->params());
    Transaction tr(att);
    for (const auto &c : cases) {
        Statement st(tr, QStringLiteral("EXECUTE PROCEDURE GET_INDEX_CX(%1, '', %2)").arg(QString::fromUtf8(c.codes)).arg(c.level));
        st.execute();
        EXPECT_EQ(st.value(QStringLiteral("OUT_PINDEX")).toString(), QString::fromUtf8(c.index)) << c.codes << c.level;
        EXPECT_EQ(st.value(QStringLiteral("OUT_GNI")).toString(), QStringLiteral("0101")) << c.codes << c.level;
    }
}

} // namespace
