#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/transaction.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/record_editors.h>
#include <platform/ui/tree_list.h>
#include <platform/ui/vertical_grid.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Platform::Db;
using namespace Platform::Ui;

namespace {

class RecordWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("create table T_RECORD_WIDGETS (ID integer not null primary key, PARENT_ID integer, "
                               "SNILS varchar(14), BIRTHDAY date, SALARY numeric(18,2), SEX smallint, NAME varchar(40))"),
                QStringLiteral("create table KL_SEX (CODE smallint, NAME varchar(10))"),
                QStringLiteral("insert into KL_SEX values (0, 'Мужской')"),
                QStringLiteral("insert into KL_SEX values (1, 'Женский')"),
                QStringLiteral("insert into T_RECORD_WIDGETS values (1, null, '12345678901', '1980-05-17', 1000.5, 1, 'Главный')"),
                QStringLiteral("insert into T_RECORD_WIDGETS values (2, 1, null, null, null, 0, 'Второй')"),
                QStringLiteral("insert into T_RECORD_WIDGETS values (3, 2, null, null, null, 0, 'Третий')"),
                QStringLiteral("insert into T_RECORD_WIDGETS values (4, 5, null, null, null, 0, 'Петля А')"),
                QStringLiteral("insert into T_RECORD_WIDGETS values (5, 4, null, null, null, 0, 'Петля Б')")});
        att.connect(db.params());
        ds.SelectSQL = QStringLiteral("select ID, PARENT_ID, SNILS, BIRTHDAY, SALARY, SEX, NAME from T_RECORD_WIDGETS order by ID");
        ds.TableName = QStringLiteral("T_RECORD_WIDGETS");
        ds.KeyField = QStringLiteral("ID");
        sexes.SelectSQL = QStringLiteral("select CODE, NAME from KL_SEX order by CODE");
        sexes.Open();
    }

    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
    DataSet ds{tr, QStringLiteral("dsEmployes")};
    DataSet sexes{tr, QStringLiteral("dsSex")};
};

TEST_F(RecordWidgets, EditorsShowTheRecordAndWriteThroughTheDataSet) {
    Testing::MessageRecorder messages;
    DbMaskEdit snils(ds, QStringLiteral("SNILS"), QStringLiteral("000-000-000 00;0;_"));
    DbDateEdit birthday(ds, QStringLiteral("BIRTHDAY"));
    DbNumberEdit salary(ds, QStringLiteral("SALARY"));
    DbLookupCombo sex(ds, QStringLiteral("SEX"), sexes, QStringLiteral("CODE"), QStringLiteral("NAME"));
    DbCheckBox female(ds, QStringLiteral("SEX"), QStringLiteral("Женщина"));
    ds.Open();
    EXPECT_EQ(snils.text(), QStringLiteral("123-456-789 01"));
    EXPECT_EQ(birthday.text(), QStringLiteral("17.05.1980"));
    EXPECT_EQ(salary.text(), QStringLiteral("1000.50"));
    EXPECT_EQ(sex.currentText(), QStringLiteral("Женский"));
    EXPECT_TRUE(female.isChecked());

    // Typing goes into the edit buffer, literals dropped as the mask says.
    snils.selectAll();
    snils.insert(QStringLiteral("98765432100"));
    Q_EMIT snils.textEdited(snils.text());
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SNILS")).asString(), QStringLiteral("98765432100"));
    salary.setText(QStringLiteral("250,75"));
    Q_EMIT salary.editingFinished();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SALARY")).asString(), QStringLiteral("250.75"));
    birthday.setText(QStringLiteral("31.02.1990"));
    Q_EMIT birthday.editingFinished();
    EXPECT_EQ(messages.shown().size(), 1u); // no such date: refused with a message
    EXPECT_EQ(birthday.text(), QStringLiteral("17.05.1980"));
    Q_EMIT sex.activated(0);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SEX")).asInteger(), 0);
    EXPECT_FALSE(female.isChecked());
    ds.Post();

    ds.Next();
    EXPECT_EQ(snils.text(), QStringLiteral("-- ")); // nothing stored: only the literals show
    EXPECT_EQ(birthday.text(), QStringLiteral(".."));
    EXPECT_EQ(salary.text(), QString());
}

TEST_F(RecordWidgets, VerticalGridGroupsRowsAndEditsTheRecord) {
    DbVerticalGrid grid(ds);
    grid.addCategory(QStringLiteral("catMain"), QStringLiteral("Основные"));
    grid.addRow(QStringLiteral("rowName"), QStringLiteral("NAME"), QStringLiteral("Наименование"), QStringLiteral("catMain"));
    grid.addCategory(QStringLiteral("catPay"), QStringLiteral("Оплата"));
    grid.addRow(QStringLiteral("rowSalary"), QStringLiteral("SALARY"), QStringLiteral("Оклад"), QStringLiteral("catPay"));
    ds.Open();
    EXPECT_EQ(grid.rowText(QStringLiteral("rowName")), QStringLiteral("Главный"));
    EXPECT_EQ(grid.row(QStringLiteral("rowSalary"))->parent(), grid.row(QStringLiteral("catPay")));
    grid.collapseAll();
    EXPECT_FALSE(grid.row(QStringLiteral("catMain"))->isExpanded());
    grid.expandAll();
    EXPECT_TRUE(grid.row(QStringLiteral("catPay"))->isExpanded());

    grid.row(QStringLiteral("rowName"))->setText(1, QStringLiteral("Изменённый"));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Изменённый"));
    EXPECT_FALSE(grid.setRowText(QStringLiteral("rowSalary"), QStringLiteral("много")));
    ds.Cancel();
    EXPECT_EQ(grid.rowText(QStringLiteral("rowName")), QStringLiteral("Главный"));
    ds.Next();
    EXPECT_EQ(grid.rowText(QStringLiteral("rowName")), QStringLiteral("Второй"));
}

TEST_F(RecordWidgets, TreeListHangsRowsUnderTheirParentsAndFollowsTheRecord) {
    DbTreeList tree(ds, QStringLiteral("ID"), QStringLiteral("PARENT_ID"), {QStringLiteral("NAME")});
    ds.Open();
    ASSERT_EQ(tree.topLevelItemCount(), 3); // the root and the two rows of a parent loop
    QTreeWidgetItem *third = tree.itemOfKey(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->parent(), tree.itemOfKey(2));
    EXPECT_EQ(third->parent()->parent(), tree.itemOfKey(1));
    EXPECT_EQ(tree.currentItem(), tree.itemOfKey(1));
    ds.Last();
    EXPECT_EQ(tree.currentItem(), tree.itemOfKey(5));
    tree.setCurrentItem(third);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).asInteger(), 3);
}

TEST(LayoutStore, StoresAndRestoresGeometryAndColumns) {
    QTableWidget table(2, 3);
    table.horizontalHeader()->setObjectName(QStringLiteral("columns"));
    table.setGeometry(10, 20, 500, 300);
    table.horizontalHeader()->resizeSection(1, 77);
    table.horizontalHeader()->moveSection(2, 0);
    storeLayout(QStringLiteral("frTest"), table, {table.horizontalHeader()});

    QTableWidget other(2, 3);
    other.horizontalHeader()->setObjectName(QStringLiteral("columns"));
    restoreLayout(QStringLiteral("frTest"), other, {other.horizontalHeader()});
    EXPECT_EQ(other.geometry(), QRect(10, 20, 500, 300));
    EXPECT_EQ(other.horizontalHeader()->sectionSize(1), 77);
    EXPECT_EQ(other.horizontalHeader()->visualIndex(2), 0);

    QTableWidget changed(2, 4); // the columns changed since: the built layout stays
    changed.horizontalHeader()->setObjectName(QStringLiteral("columns"));
    const int width = changed.horizontalHeader()->sectionSize(1);
    restoreLayout(QStringLiteral("frTest"), changed, {changed.horizontalHeader()});
    EXPECT_EQ(changed.horizontalHeader()->sectionSize(1), width);
    EXPECT_EQ(layoutKey(QStringLiteral("frTest")), QStringLiteral("Software\\RODAZ\\VELGOR\\FORMS\\frTest"));
}

} // namespace
