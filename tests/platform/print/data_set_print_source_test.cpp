#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/transaction.h>
#include <platform/print/data_set_print_source.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

using namespace Platform::Db;
using Platform::Print::DataSetPrintSource;

namespace {

class DataSetPrintSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("create table T_PRINT_ROWS (ID integer not null primary key, NAME varchar(40))"),
                QStringLiteral("insert into T_PRINT_ROWS values (1, 'Первый')"),
                QStringLiteral("insert into T_PRINT_ROWS values (2, 'Второй')"),
                QStringLiteral("insert into T_PRINT_ROWS values (3, 'Третий')")});
        att.connect(db.params());
    }

    static QStringList walk(DataSetPrintSource &source) {
        QStringList names;
        const int name = source.fieldIndex(QStringLiteral("name"));
        for (source.first(); !source.atEnd(); source.next())
            names << source.value(name).toString();
        return names;
    }

    Testing::TestDatabase db;
    Attachment att;
};

TEST_F(DataSetPrintSourceTest, WalksEveryRowAndPutsTheDataSetBack) {
    Transaction tr(att);
    DataSet ds(tr);
    ds.SelectSQL = QStringLiteral("select ID, NAME from T_PRINT_ROWS order by ID");
    ds.Open();
    ds.setRecNo(2);
    {
        DataSetPrintSource source(ds);
        EXPECT_TRUE(ds.controlsDisabled());
        EXPECT_EQ(source.fieldIndex(QStringLiteral("NOPE")), -1);
        EXPECT_EQ(walk(source), (QStringList{"Первый", "Второй", "Третий"}));
    }
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_FALSE(ds.controlsDisabled());
}

TEST_F(DataSetPrintSourceTest, CurrentRecordOnlyGivesOneRowOrNone) {
    Transaction tr(att);
    DataSet ds(tr);
    ds.SelectSQL = QStringLiteral("select ID, NAME from T_PRINT_ROWS where ID >= :FROM_ID order by ID");
    ds.setParam(QStringLiteral("FROM_ID"), 1);
    ds.Open();
    ds.setRecNo(3);
    {
        DataSetPrintSource source(ds, true);
        EXPECT_EQ(walk(source), QStringList{"Третий"});
    }
    EXPECT_EQ(ds.RecNo(), 3);

    ds.Close();
    ds.setParam(QStringLiteral("FROM_ID"), 10);
    ds.Open();
    DataSetPrintSource empty(ds, true);
    EXPECT_TRUE(walk(empty).isEmpty());
}

} // namespace
