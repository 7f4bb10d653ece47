#include <tests/support/typing.h>
#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/numeric.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/settings/registry.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/record_editors.h>
#include <platform/ui/tree_list.h>
#include <platform/ui/vertical_grid.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

#include <QLabel>

#include <gtest/gtest.h>

using namespace Platform::Db;
using namespace Platform::Ui;

using Testing::sendKey;
using Testing::typeKeys;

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
    EXPECT_EQ(salary.text(), QStringLiteral("1000,50")); // an amount shows the program's comma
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
    EXPECT_EQ(messages.shown().size(), 1u); // no such date: refused with a message, kept to be mended
    EXPECT_EQ(birthday.text(), QStringLiteral("31.02.1990"));
    EXPECT_THROW(ds.Post(), Error); // nor is the post taken while it stays
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    birthday.setText(QStringLiteral("17.05.1980"));
    Q_EMIT sex.activated(0);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SEX")).asInteger(), 0);
    EXPECT_FALSE(female.isChecked());
    ds.Post();

    ds.Next();
    EXPECT_EQ(snils.text(), QStringLiteral("-- ")); // nothing stored: only the literals show
    EXPECT_EQ(birthday.text(), QStringLiteral(".."));
    EXPECT_EQ(salary.text(), QString());
}

// What an accountant types, key by key, reaches the stored row: a date digit by digit through its
// mask, numbers with either decimal point, the SNILS through its mask; the editors write when the
// record is posted, without the focus ever leaving them.
TEST_F(RecordWidgets, TypedValuesAreStoredAsTyped) {
    struct Case {
        const char *salary;
        const char *stored; // null: refused
    };
    const Case cases[] = {{"3.75", "3.75"}, {"3,75", "3.75"}, {"1200", "1200.00"}, {"3.7.5", nullptr}, {"три", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.salary);
        db.run({QStringLiteral("update T_RECORD_WIDGETS set BIRTHDAY = null, SALARY = null, SNILS = null where ID = 2")});
        Testing::MessageRecorder messages;
        DbMaskEdit snils(ds, QStringLiteral("SNILS"), QStringLiteral("000\\-000\\-000\\ 00;1;_"));
        DbDateEdit birthday(ds, QStringLiteral("BIRTHDAY"));
        DbNumberEdit salary(ds, QStringLiteral("SALARY"));
        ds.Open();
        ds.Next(); // the second row: nothing stored yet
        birthday.setFocus();
        birthday.setCursorPosition(0);
        typeKeys(&birthday, QStringLiteral("02041975"));
        EXPECT_EQ(birthday.text(), QStringLiteral("02.04.1975"));
        EXPECT_TRUE(messages.shown().empty()); // no digit is judged alone
        snils.setCursorPosition(0);
        typeKeys(&snils, QStringLiteral("11223344595"));
        typeKeys(&salary, QString::fromUtf8(c.salary));
        if (!c.stored) {
            EXPECT_THROW(ds.Post(), Error);
            EXPECT_EQ(salary.text(), QString::fromUtf8(c.salary)); // kept to be mended
            ds.Cancel();
            ds.Close();
            continue;
        }
        ds.Post();
        tr.commit();
        Statement st(tr, QStringLiteral("select BIRTHDAY, SALARY, SNILS from T_RECORD_WIDGETS where ID = 2"));
        st.execute();
        EXPECT_EQ(st.value(0).toDate(), QDate(1975, 4, 2));
        EXPECT_EQ(st.value(1).value<Numeric>().toString(), QString::fromLatin1(c.stored));
        EXPECT_EQ(st.value(2).toString(), QStringLiteral("112-233-445 95"));
        st.close();
        tr.commit();
        ds.Close();
    }
}

// A click right of a half-typed date puts the cursor at the first free place: no digit is lost.
TEST_F(RecordWidgets, AClickRightOfAMaskedValueTypesOnAtTheFirstFreePlace) {
    DbDateEdit birthday(ds, QStringLiteral("BIRTHDAY"));
    DbMaskEdit snils(ds, QStringLiteral("SNILS"), QStringLiteral("000\\-000\\-000\\ 00;1;_"));
    ds.Open();
    ds.Next(); // nothing stored yet
    const auto clickRight = [](QLineEdit &edit) {
        edit.resize(240, 24);
        edit.show();
        QApplication::processEvents();
        const QPoint at(edit.width() - 30, edit.height() / 2);
        const QPointF global = edit.mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &press);
        QApplication::sendEvent(&edit, &release);
    };
    birthday.setFocus();
    birthday.setCursorPosition(0);
    typeKeys(&birthday, QStringLiteral("0204"));
    clickRight(birthday);
    EXPECT_EQ(birthday.cursorPosition(), 6);
    typeKeys(&birthday, QStringLiteral("1975"));
    EXPECT_EQ(birthday.text(), QStringLiteral("02.04.1975"));
    snils.setCursorPosition(0);
    typeKeys(&snils, QStringLiteral("112"));
    clickRight(snils);
    typeKeys(&snils, QStringLiteral("23344595"));
    EXPECT_EQ(snils.displayText(), QStringLiteral("112-233-445 95"));
    ds.Cancel();
}

TEST_F(RecordWidgets, LookupFollowsItsListAndShowsBlankForNoKey) {
    DataSet later{tr, QStringLiteral("dsSexLater")};
    later.SelectSQL = QStringLiteral("select CODE, NAME from KL_SEX order by CODE");
    DbLookupCombo sex(ds, QStringLiteral("SEX"), later, QStringLiteral("CODE"), QStringLiteral("NAME"));
    ds.SelectSQL = QStringLiteral("select ID, SNILS, BIRTHDAY, SALARY, nullif(SEX, 0) SEX, NAME from T_RECORD_WIDGETS order by ID");
    ds.Open();
    EXPECT_EQ(sex.count(), 0);
    later.Open(); // the list opens after the editor was built
    EXPECT_EQ(sex.count(), 2);
    EXPECT_EQ(sex.currentText(), QStringLiteral("Женский"));
    ds.Next();
    EXPECT_EQ(sex.currentIndex(), -1); // no sex recorded: blank, not the first of the list
    later.Close();
    later.Open();
    EXPECT_EQ(sex.currentIndex(), -1);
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

// A window whose data sets are destroyed before the grids, combos and vertical grids over them
// (the members' order decides) closes without touching freed memory, and the views left behind
// neither hear from the data set again nor reach it on their own destruction.
TEST_F(RecordWidgets, DataSetsMayBeDestroyedBeforeTheViewsOverThem) {
    auto records = std::make_unique<DataSet>(tr, QStringLiteral("dsRecords"));
    records->SelectSQL = ds.SelectSQL;
    auto list = std::make_unique<DataSet>(tr, QStringLiteral("dsList"));
    list->SelectSQL = sexes.SelectSQL;
    list->Open();
    auto grid = std::make_unique<DbGrid>(records.get());
    auto combo = std::make_unique<DbLookupCombo>(*records, QStringLiteral("SEX"), *list, QStringLiteral("CODE"),
                                                 QStringLiteral("NAME"));
    auto vgrid = std::make_unique<DbVerticalGrid>(*records);
    vgrid->addRow(QStringLiteral("rowName"), QStringLiteral("NAME"), QStringLiteral("Наименование"));
    auto tree = std::make_unique<DbTreeList>(*records, QStringLiteral("ID"), QStringLiteral("PARENT_ID"),
                                             QStringList{QStringLiteral("NAME")});
    DataSource source(records.get());
    records->Open();
    ASSERT_EQ(combo->currentText(), QStringLiteral("Женский"));

    list.reset();
    records.reset();
    EXPECT_EQ(source.dataSet(), nullptr);
    vgrid.reset();
    tree.reset();
    combo.reset();
    grid.reset();

    // The other order still works, and a data set outlives its views as before.
    DbGrid first(&ds);
    {
        DbVerticalGrid second(ds);
        ds.Open();
    }
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).asInteger(), 2);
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

TEST(LayoutStore, KeepsHiddenColumnsAndFitsRectanglesIntoTheArea) {
    QTableWidget table(2, 3);
    table.horizontalHeader()->setObjectName(QStringLiteral("columns"));
    table.horizontalHeader()->setSectionHidden(1, true);
    storeLayout(QStringLiteral("frHidden"), table, {table.horizontalHeader()});
    QTableWidget other(2, 3);
    other.horizontalHeader()->setObjectName(QStringLiteral("columns"));
    restoreLayout(QStringLiteral("frHidden"), other, {other.horizontalHeader()});
    EXPECT_TRUE(other.horizontalHeader()->isSectionHidden(1));
    EXPECT_FALSE(other.horizontalHeader()->isSectionHidden(0));

    const QRect screen(0, 0, 1366, 768);
    const struct {
        QRect stored, fitted;
    } cases[] = {
        {{100, 50, 800, 600}, {100, 50, 800, 600}},   // inside: as stored
        {{0, 0, 2000, 1200}, {0, 0, 1366, 768}},      // larger than the screen: cut to it
        {{900, 500, 800, 600}, {566, 168, 800, 600}}, // partly outside: moved in
        {{-300, -40, 500, 300}, {0, 0, 500, 300}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitInto(c.stored, screen), c.fitted) << c.stored.x() << "," << c.stored.y();
}

// A child window stored at 2000x1200 in a 1366x768 area opens inside it, in its stored state.
TEST(LayoutStore, ChildWindowOpensInsideTheArea) {
    QMdiArea area;
    area.resize(1366, 768);
    area.show();
    {
        Platform::Settings::Registry reg;
        ASSERT_TRUE(reg.openKey(layoutKey(QStringLiteral("frBig")), true));
        reg.writeInteger(QStringLiteral("Left"), 300);
        reg.writeInteger(QStringLiteral("Top"), 200);
        reg.writeInteger(QStringLiteral("Width"), 2000);
        reg.writeInteger(QStringLiteral("Height"), 1200);
        reg.writeInteger(QStringLiteral("WindowState"), 0);
    }
    auto *child = new QWidget;
    QMdiSubWindow *sub = area.addSubWindow(child);
    child->show();
    restoreLayout(QStringLiteral("frBig"), *child);
    EXPECT_TRUE(area.viewport()->rect().contains(sub->geometry())) << sub->geometry().width();
    EXPECT_EQ(sub->geometry().topLeft(), QPoint(0, 0));

    // Stored again and restored: the place does not creep.
    sub->setGeometry(40, 30, 600, 400);
    storeLayout(QStringLiteral("frBig"), *child);
    sub->setGeometry(0, 0, 300, 200);
    restoreLayout(QStringLiteral("frBig"), *child);
    EXPECT_EQ(sub->geometry(), QRect(40, 30, 600, 400));
}

// Cascade: however many windows, each title bar stays inside the area.
TEST(LayoutStore, CascadeKeepsEveryWindowReachable) {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    QList<QMdiSubWindow *> subs;
    for (int i = 0; i < 40; ++i) {
        QMdiSubWindow *sub = area.addSubWindow(new QWidget);
        sub->resize(700, 500);
        sub->show();
        subs << sub;
    }
    subs[3]->showMaximized();
    subs[5]->showMinimized();
    cascadeSubWindows(area);
    const QRect room = area.viewport()->rect();
    for (QMdiSubWindow *sub : subs) {
        EXPECT_FALSE(sub->isMaximized() || sub->isMinimized());
        EXPECT_TRUE(room.contains(sub->geometry())) << sub->geometry().x() << "," << sub->geometry().y();
        EXPECT_GE(sub->width(), 200);
    }
}

} // namespace

namespace {

// A grid built hidden spans its categories over both columns when it is shown; a row's look
// follows every change of style, back to none; a later row of a name in another case is the row
// under every spelling.
TEST_F(RecordWidgets, VerticalGridBuiltHiddenShowsCategoriesStylesAndRowsAsBuiltShown) {
    DbVerticalGrid grid(ds);
    grid.addCategory(QStringLiteral("catMain"), QStringLiteral("Основные"));
    grid.addRow(QStringLiteral("rowName"), QStringLiteral("NAME"), QStringLiteral("Наименование"), QStringLiteral("catMain"));
    grid.addRow(QStringLiteral("rowSex"), QStringLiteral("SEX"), QStringLiteral("Пол"), QStringLiteral("catMain"));
    grid.show();
    grid.addCategory(QStringLiteral("catLate"), QStringLiteral("Добавленная"));
    EXPECT_TRUE(grid.row(QStringLiteral("catMain"))->isFirstColumnSpanned());
    EXPECT_TRUE(grid.row(QStringLiteral("catLate"))->isFirstColumnSpanned());
    EXPECT_FALSE(grid.row(QStringLiteral("rowName"))->isFirstColumnSpanned());

    const RowStyle red{QColor(), QColor(255, 164, 164)};
    for (const RowStyle &style : {red, red, RowStyle{}, red}) {
        grid.setRowStyle(QStringLiteral("rowName"), style);
        const QVariant background = grid.row(QStringLiteral("rowName"))->data(1, Qt::BackgroundRole);
        EXPECT_EQ(background.isValid() ? background.value<QBrush>().color() : QColor(), style.background);
    }

    QTreeWidgetItem *again = grid.addRow(QStringLiteral("ROWSEX"), QStringLiteral("SEX"), QStringLiteral("Пол 2"));
    for (const char *spelling : {"rowSex", "ROWSEX", "RowSex"})
        EXPECT_EQ(grid.row(QLatin1String(spelling)), again) << spelling;
}

// Rows appended to a grid not shown yet have no tree items: what is asked and set by name works
// on the rows as they stand (a value changed in the data set shows), and the items made on the
// first show carry every hint, style, caption, visibility, editor and the collapsed state.
TEST_F(RecordWidgets, VerticalGridRowsSetBeforeTheirItemsShowOnceMade) {
    ds.Open();
    DbVerticalGrid grid(ds);
    grid.appendCategory(QStringLiteral("catMain"), QStringLiteral("Основные"));
    grid.appendCategory(QStringLiteral("catInner"), QStringLiteral("Вложенная"), QStringLiteral("catMain"));
    grid.appendRow(QStringLiteral("rowName"), QStringLiteral("NAME"), QStringLiteral("Наименование"), QStringLiteral("catInner"));
    grid.appendRow(QStringLiteral("rowSex"), QStringLiteral("SEX"), QStringLiteral("Пол"), QStringLiteral("catMain"));
    grid.appendRow(QStringLiteral("rowSalary"), QStringLiteral("SALARY"), QStringLiteral("Оклад"));
    const RowStyle marked{QColor(0, 0, 174), QColor(255, 164, 164), true};
    grid.setRowHint(QStringLiteral("ROWNAME"), QStringLiteral("[1]  подсказка"));
    grid.setRowStyle(QStringLiteral("rowName"), marked);
    grid.setRowCaption(QStringLiteral("rowSalary"), QStringLiteral("Оклад, руб."));
    grid.setRowVisible(QStringLiteral("rowSalary"), false);
    grid.setRowFocusable(QStringLiteral("rowSex"), false);
    grid.setRowEditor(QStringLiteral("rowSex"), RowEditorKind::Lookup, {&sexes, QStringLiteral("CODE"), QStringLiteral("NAME")});
    grid.FullCollapse();
    ASSERT_FALSE(grid.itemsMade());

    EXPECT_EQ(grid.rowNamed(QStringLiteral("rowname")), QStringLiteral("rowName"));
    EXPECT_TRUE(grid.isCategory(QStringLiteral("catInner")));
    EXPECT_EQ(grid.fieldOfRow(QStringLiteral("rowSex")), QStringLiteral("SEX"));
    EXPECT_EQ(grid.rowText(QStringLiteral("rowSex")), QStringLiteral("Женский"));
    EXPECT_EQ(grid.rowHint(QStringLiteral("rowName")), QStringLiteral("[1]  подсказка"));
    EXPECT_EQ(grid.rowStyle(QStringLiteral("rowName")), marked);
    EXPECT_EQ(grid.rowCaption(QStringLiteral("rowSalary")), QStringLiteral("Оклад, руб."));
    EXPECT_FALSE(grid.isRowVisible(QStringLiteral("rowSalary")));
    EXPECT_FALSE(grid.isRowFocusable(QStringLiteral("rowSex")));
    ASSERT_TRUE(grid.setRowValue(QStringLiteral("rowName"), QStringLiteral("Новый")));
    EXPECT_EQ(grid.rowText(QStringLiteral("rowName")), QStringLiteral("Новый"));
    ASSERT_FALSE(grid.itemsMade());

    grid.show();
    ASSERT_TRUE(grid.itemsMade());
    const QTreeWidgetItem *name = grid.row(QStringLiteral("rowName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->parent(), grid.row(QStringLiteral("catInner")));
    EXPECT_EQ(name->text(1), QStringLiteral("Новый"));
    EXPECT_EQ(name->toolTip(1), QStringLiteral("[1]  подсказка"));
    EXPECT_EQ(name->background(1).color(), marked.background);
    EXPECT_TRUE(name->font(0).bold());
    EXPECT_EQ(grid.row(QStringLiteral("rowSex"))->text(1), QStringLiteral("Женский"));
    EXPECT_FALSE(grid.row(QStringLiteral("rowSex"))->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid.row(QStringLiteral("rowSalary"))->text(0), QStringLiteral("Оклад, руб."));
    EXPECT_TRUE(grid.row(QStringLiteral("rowSalary"))->isHidden());
    EXPECT_FALSE(grid.row(QStringLiteral("catMain"))->isExpanded());
    EXPECT_TRUE(grid.row(QStringLiteral("catMain"))->isFirstColumnSpanned());
    EXPECT_EQ(grid.topLevelItemCount(), 2);
    ds.Cancel();
}

TEST_F(RecordWidgets, VerticalGridRowsCarryHintsStylesButtonsAndReportTheirChanges) {
    Testing::MessageRecorder messages;
    DbVerticalGrid grid(ds);
    grid.addCategory(QStringLiteral("catMain"), QStringLiteral("Основные"));
    grid.addCategory(QStringLiteral("catInner"), QStringLiteral("Вложенная"), QStringLiteral("catMain"));
    grid.addRow(QStringLiteral("rowName"), QStringLiteral("NAME"), QStringLiteral("Наименование"), QStringLiteral("catInner"));
    grid.addRow(QStringLiteral("rowSex"), QStringLiteral("SEX"), QStringLiteral("Пол"), QStringLiteral("catMain"));
    grid.addRow(QStringLiteral("rowMark"), QString(), QStringLiteral("Данные"));
    grid.setRowEditor(QStringLiteral("rowSex"), RowEditorKind::Lookup, {&sexes, QStringLiteral("CODE"), QStringLiteral("NAME")});
    ds.Open();
    EXPECT_EQ(grid.rowNames(), (QStringList{QStringLiteral("rowName"), QStringLiteral("rowSex"), QStringLiteral("rowMark")}));
    EXPECT_EQ(grid.rowNamed(QStringLiteral("ROWNAME")), QStringLiteral("rowName"));
    EXPECT_EQ(grid.row(QStringLiteral("catInner"))->parent(), grid.row(QStringLiteral("catMain")));
    EXPECT_EQ(grid.rowText(QStringLiteral("rowSex")), QStringLiteral("Женский"));
    EXPECT_TRUE(grid.rowText(QStringLiteral("rowMark")).isEmpty());

    QStringList changed;
    QObject::connect(&grid, &DbVerticalGrid::editValueChanged, [&changed](const QString &row) { changed << row; });
    grid.setRowHint(QStringLiteral("rowName"), QStringLiteral("[1]  подсказка"));
    grid.setRowStyle(QStringLiteral("rowName"), {QColor(0, 0, 174), QColor(255, 164, 164)});
    EXPECT_EQ(grid.rowHint(QStringLiteral("rowName")), QStringLiteral("[1]  подсказка"));
    EXPECT_EQ(grid.row(QStringLiteral("rowName"))->background(1).color(), QColor(255, 164, 164));
    EXPECT_EQ(grid.row(QStringLiteral("rowName"))->foreground(0).color(), QColor(0, 0, 174));
    EXPECT_EQ(ds.state(), DataSetState::Browse); // looks change no value
    EXPECT_TRUE(changed.isEmpty());

    ASSERT_TRUE(grid.setRowValue(QStringLiteral("rowSex"), 0));
    EXPECT_EQ(grid.rowText(QStringLiteral("rowSex")), QStringLiteral("Мужской"));
    EXPECT_EQ(changed, QStringList{QStringLiteral("rowSex")});
    ds.Cancel();

    grid.setRowFocusable(QStringLiteral("rowMark"), false);
    EXPECT_FALSE(grid.isRowFocusable(QStringLiteral("rowMark")));
    EXPECT_FALSE(grid.row(QStringLiteral("rowMark"))->flags() & Qt::ItemIsEditable);
    grid.setRowReadOnly(QStringLiteral("rowName"), true);
    EXPECT_FALSE(grid.setRowText(QStringLiteral("rowName"), QStringLiteral("Другое")));
    EXPECT_EQ(ds.state(), DataSetState::Browse);

    std::vector<std::pair<QString, int>> clicks;
    QObject::connect(&grid, &DbVerticalGrid::buttonClicked,
                     [&clicks](const QString &row, int index) { clicks.emplace_back(row, index); });
    grid.setRowButtons(QStringLiteral("rowName"), {QStringLiteral("…"), QStringLiteral("×")});
    grid.clickRowButton(QStringLiteral("rowname"), 1);
    grid.clickRowButton(QStringLiteral("rowName"), 2); // no such button
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(QStringLiteral("rowName"), 1));

    grid.setRowDisplayText(QStringLiteral("rowName"), [](const QString &text) -> QString { return text + QStringLiteral("  имя"); });
    EXPECT_EQ(grid.rowText(QStringLiteral("rowName")), QStringLiteral("Главный  имя"));
    grid.setRowVisible(QStringLiteral("rowSex"), false);
    EXPECT_FALSE(grid.isRowVisible(QStringLiteral("rowSex")));
    grid.FullCollapse();
    EXPECT_FALSE(grid.row(QStringLiteral("catInner"))->isExpanded());
    grid.FullExpand();
    EXPECT_TRUE(grid.row(QStringLiteral("catInner"))->isExpanded());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(RecordWidgets, VerticalGridButtonRadioCheckListAndMemoRowsWriteTheirField) {
    Testing::MessageRecorder messages;
    DbVerticalGrid grid(ds);
    grid.addRow(QStringLiteral("rowPick"), QStringLiteral("SNILS"), QStringLiteral("Выбор"));
    grid.addRow(QStringLiteral("rowRadio"), QStringLiteral("SEX"), QStringLiteral("Пол"));
    grid.addRow(QStringLiteral("rowBits"), QStringLiteral("PARENT_ID"), QStringLiteral("Признаки"));
    grid.addRow(QStringLiteral("rowMemo"), QStringLiteral("NAME"), QStringLiteral("Примечание"));
    grid.setRowEditor(QStringLiteral("rowPick"), RowEditorKind::ButtonEdit);
    grid.setRowReadOnly(QStringLiteral("rowPick"), true);
    grid.setRowEditor(QStringLiteral("rowRadio"), RowEditorKind::Radio);
    grid.setRowItems(QStringLiteral("rowRadio"), {{QStringLiteral("ДА"), QStringLiteral("1")}, {QStringLiteral("НЕТ"), QStringLiteral("0")}});
    grid.setRowEditor(QStringLiteral("rowBits"), RowEditorKind::CheckList);
    grid.setRowItems(QStringLiteral("rowBits"), {{QStringLiteral("Первый"), {}}, {QStringLiteral("Второй"), {}},
                                                {QStringLiteral("Третий"), {}}});
    grid.setRowEditor(QStringLiteral("rowMemo"), RowEditorKind::Memo);
    ds.Open();
    ds.Next(); // PARENT_ID 1: the first item ticked

    // A pick row has one "…" button; its handler, attached by the row's name, gets the index,
    // and a read-only pick row still reaches it.
    EXPECT_EQ(grid.rowButtons(QStringLiteral("rowPick")), QStringList{QStringLiteral("…")});
    std::vector<int> pressed;
    grid.setRowButtons(QStringLiteral("rowPick"), {QStringLiteral("…"), QStringLiteral("×")});
    grid.setRowButtonHandler(QStringLiteral("ROWPICK"), [&pressed](int index) { pressed.push_back(index); });
    EXPECT_TRUE(grid.hasRowButtonHandler(QStringLiteral("rowPick")));
    grid.clickRowButton(QStringLiteral("rowPick"), 1);
    grid.clickRowButton(QStringLiteral("rowPick"), 0);
    grid.clickRowButton(QStringLiteral("rowPick"), 2);
    EXPECT_EQ(pressed, (std::vector<int>{1, 0}));
    grid.setRowButtonHandler(QStringLiteral("rowPick"), {});
    grid.clickRowButton(QStringLiteral("rowPick"), 0);
    EXPECT_EQ(pressed.size(), 2u);

    QWidget host;
    // The radio shows the caption of the stored value and stores the value of the clicked item.
    EXPECT_EQ(grid.rowText(QStringLiteral("rowRadio")), QStringLiteral("НЕТ"));
    std::unique_ptr<QWidget> radio(grid.editorFactory().create(RowEditorKind::Radio, &host, grid, QStringLiteral("rowRadio")));
    const QList<QRadioButton *> choices = radio->findChildren<QRadioButton *>();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_TRUE(choices[1]->isChecked());
    choices[0]->click();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SEX")).asInteger(), 1);
    EXPECT_EQ(grid.rowText(QStringLiteral("rowRadio")), QStringLiteral("ДА"));

    // The check list reads and writes the field as a bit set, bit i for item i.
    EXPECT_EQ(grid.rowText(QStringLiteral("rowBits")), QStringLiteral("Первый"));
    std::unique_ptr<QWidget> bits(grid.editorFactory().create(RowEditorKind::CheckList, &host, grid, QStringLiteral("rowBits")));
    auto *button = qobject_cast<QToolButton *>(bits.get());
    ASSERT_TRUE(button && button->menu());
    const QList<QAction *> items = button->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isChecked());
    items[2]->setChecked(true);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("PARENT_ID")).asInteger(), 5);
    items[0]->setChecked(false);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("PARENT_ID")).asInteger(), 4);
    EXPECT_EQ(grid.rowText(QStringLiteral("rowBits")), QStringLiteral("Третий"));
    EXPECT_EQ(button->text(), QStringLiteral("Третий"));
    EXPECT_EQ(checkListTicked(QVariant(), 2), (std::vector<bool>{false, false}));

    // The memo writes its lines when it is left, not while typing.
    std::unique_ptr<QWidget> memo(grid.editorFactory().create(RowEditorKind::Memo, &host, grid, QStringLiteral("rowMemo")));
    auto *lines = qobject_cast<QPlainTextEdit *>(memo.get());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->toPlainText(), QStringLiteral("Второй"));
    lines->setPlainText(QStringLiteral("строка 1\nстрока 2"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Второй"));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(lines, &out);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("строка 1\nстрока 2"));
    EXPECT_EQ(grid.rowText(QStringLiteral("rowMemo")), QStringLiteral("строка 1 строка 2"));
    ds.Cancel();

    // The record editor of a note shows the lines of the field and writes them as typed.
    ds.First();
    DbMemo note(ds, QStringLiteral("NAME"));
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Главный"));
    note.setPlainText(QStringLiteral("а\nб"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("а\nб"));
    ds.Cancel();
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Главный"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(RecordWidgets, GridFooterSumsAFieldAndHandsItsTextToTheHandler) {
    DbGrid grid(&ds);
    QString seen;
    grid.addFooterSummary(QStringLiteral("SALARY"), 2, [&seen](int index, QString &text) {
        EXPECT_EQ(index, 0);
        seen = text;
    });
    EXPECT_EQ(grid.footerSummaryCount(), 1);
    ds.Open();
    EXPECT_EQ(grid.footerSummaryText(0), QStringLiteral("1000,50"));
    EXPECT_EQ(seen, QStringLiteral("1000,50"));
    ds.Next();
    ds.Edit();
    ds.FieldByName(QStringLiteral("SALARY")).setText(QStringLiteral("20"));
    EXPECT_EQ(grid.footerSummaryText(0), QStringLiteral("1020,50"));
    ds.Cancel();
    EXPECT_FALSE(grid.footerSummaryValue(1).isValid());
    // The footer names the amount by its column's caption.
    auto *line = qobject_cast<QLabel *>(grid.footer());
    ASSERT_NE(line, nullptr);
    for (int c = 0; c < grid.dataSetModel()->columnCount(); ++c)
        if (grid.dataSetModel()->fieldOfColumn(c)->name() == QStringLiteral("SALARY"))
            grid.dataSetModel()->setHeaderData(c, Qt::Horizontal, QStringLiteral("Оклад, руб."));
    grid.updateFooter();
    EXPECT_EQ(line->text(), QStringLiteral("Оклад, руб.: 1000,50"));
    // A grid narrower than its footer line shows the line wrapped, none of it cut off.
    for (int i = 0; i < 8; ++i)
        grid.addFooterSummary(QStringLiteral("SALARY"));
    grid.resize(160, 300);
    grid.show();
    QApplication::processEvents();
    EXPECT_GE(line->width(), line->minimumSizeHint().width());
    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    EXPECT_GT(line->height(), 2 * line->fontMetrics().height());
}

// Items added while the footer is held are summed when the hold ends: each handler once, the
// line with every item.
TEST_F(RecordWidgets, AHeldFooterMakesItsTextsOnceWhenReleased) {
    ds.Open();
    DbGrid grid(&ds);
    std::vector<int> calls(2, 0);
    grid.holdFooter(true);
    for (int i = 0; i < 2; ++i)
        grid.addFooterSummary(QStringLiteral("SALARY"), 2, [&calls](int index, QString &) { ++calls[size_t(index)]; });
    grid.addFooterCount(QStringLiteral("ID"));
    EXPECT_EQ(calls, (std::vector<int>{0, 0}));
    grid.holdFooter(false);
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
    const QString line = qobject_cast<QLabel *>(grid.footer())->text();
    EXPECT_EQ(line.count(QStringLiteral("1000,50")), 2) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("Итого=5"))) << line.toStdString();
    grid.holdFooter(false); // not held: nothing more
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

// Captions changed while the footer is held name the sums once the hold ends; without a hold the
// line follows each caption at once.
TEST_F(RecordWidgets, CaptionsChangedWhileTheFooterIsHeldNameTheSumOnceReleased) {
    ds.Open();
    DbGrid grid(&ds);
    int calls = 0;
    grid.addFooterSummary(QStringLiteral("SALARY"), 2, [&calls](int, QString &) { ++calls; });
    auto *line = qobject_cast<QLabel *>(grid.footer());
    ASSERT_NE(line, nullptr);
    const QString before = line->text();
    const auto caption = [&grid](const QString &field, const QString &text) {
        for (int c = 0; c < grid.dataSetModel()->columnCount(); ++c)
            if (grid.dataSetModel()->fieldOfColumn(c)->name() == field)
                grid.dataSetModel()->setHeaderData(c, Qt::Horizontal, text);
    };
    calls = 0;
    grid.holdFooter(true);
    caption(QStringLiteral("NAME"), QStringLiteral("Имя"));
    caption(QStringLiteral("SALARY"), QStringLiteral("Оклад, руб."));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(line->text(), before);
    grid.holdFooter(false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(line->text(), QStringLiteral("Оклад, руб.: 1000,50"));
    caption(QStringLiteral("SALARY"), QStringLiteral("Оклад"));
    EXPECT_EQ(line->text(), QStringLiteral("Оклад: 1000,50"));
}

} // namespace
