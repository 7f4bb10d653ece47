#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/transaction.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/db_grid_navigator.h>
#include <platform/ui/layout_store.h>
#include <tests/support/test_support.h>
#include <tests/support/typing.h>
#include <tests/support_db/db_fixture.h>

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyleOptionViewItem>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace Platform::Db;
using namespace Platform::Ui;

namespace {

class ArrangedGrid : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("create table GRID_ROWS (ID integer not null primary key, YEAR_NUM integer, NAME varchar(20), "
                               "DT date)"),
                QStringLiteral("insert into GRID_ROWS values (1, 2016, 'первый', '2016-03-05')"),
                QStringLiteral("insert into GRID_ROWS values (2, 2017, 'второй', null)"),
                QStringLiteral("insert into GRID_ROWS values (3, 2018, 'третий', null)"),
                QStringLiteral("insert into GRID_ROWS values (4, 2017, 'четвёртый', null)"),
                QStringLiteral("insert into GRID_ROWS values (5, null, 'пятый', null)")});
        att.connect(db.params());
        ds.SelectSQL = QStringLiteral("select ID, YEAR_NUM, NAME, DT from GRID_ROWS order by ID");
        ds.TableName = QStringLiteral("GRID_ROWS");
        ds.KeyField = QStringLiteral("ID");
        ds.Open();
    }
    int id() const { return ds.FieldByName(QStringLiteral("ID")).asInteger(); }
    // The rows as shown: a record by its NAME, a group row in brackets.
    static QStringList shown(DbGrid &grid) {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << (grid.rows()->isGroupRow(r)
                        ? QStringLiteral("[%1]").arg(grid.model()->index(r, 0).data(DbGridRows::GroupTextRole).toString())
                        : grid.model()->index(r, 2).data().toString());
        return out;
    }
    static QStringList texts(QMenu *menu) {
        QStringList out;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                out << a->text();
        return out;
    }
    static void click(QWidget *w, const QPoint &at) {
        const QPointF local(at), global(w->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    static QAction *item(QMenu *menu, const QString &text) {
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
    DataSet ds{tr, QStringLiteral("dsRows")};
};

// Sorting, filtering and grouping change what the grid shows, never the data set's own order;
// the commands and the record count go through the rows as shown.
TEST_F(ArrangedGrid, SortFilterAndGroupArrangeTheShownRowsAndTheCommandsFollowThem) {
    DbGrid grid(&ds);
    DbGridNavigator navigator(&grid);
    EXPECT_EQ(navigator.infoText(), QStringLiteral("1 из 5"));

    grid.setSortOrder(QStringLiteral("YEAR_NUM"), 2, false);
    EXPECT_EQ(shown(grid), QStringList({QStringLiteral("третий"), QStringLiteral("второй"), QStringLiteral("четвёртый"),
                                        QStringLiteral("первый"), QStringLiteral("пятый")}));
    EXPECT_EQ(id(), 1); // the data set stays where it was, now the fourth row shown
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_EQ(navigator.infoText(), QStringLiteral("4 из 5"));
    EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toInt(), 1); // rows are numbered as shown
    const struct {
        int code;
        int id;
        bool atStart, atEnd;
    } moves[] = {{DataSetCommand::First, 3, true, false},
                 {DataSetCommand::Next, 2, false, false},
                 {DataSetCommand::Last, 5, false, true},
                 {DataSetCommand::Prior, 1, false, false}};
    for (const auto &m : moves) {
        ExecuteGridAction(&grid, m.code);
        EXPECT_EQ(id(), m.id) << m.code;
        EXPECT_EQ(!IsGridActionEnabled(&grid, DataSetCommand::First), m.atStart) << m.code;
        EXPECT_EQ(!IsGridActionEnabled(&grid, DataSetCommand::Last), m.atEnd) << m.code;
    }

    // A filter that leaves the focused record out moves the focus to the first row still shown.
    grid.setColumnFilter(QStringLiteral("YEAR_NUM"), {ColumnFilter::Kind::Value, QStringLiteral("2017")});
    EXPECT_EQ(shown(grid), QStringList({QStringLiteral("второй"), QStringLiteral("четвёртый")}));
    EXPECT_EQ(id(), 2);
    EXPECT_EQ(navigator.infoText(), QStringLiteral("1 из 2"));
    // A column's menu offers the values the other columns' filters leave, its own filter aside.
    std::unique_ptr<QMenu> names(grid.filterMenu(2, nullptr));
    EXPECT_EQ(texts(names.get()), QStringList({QStringLiteral("(Все)"), QStringLiteral("(Пустые)"), QStringLiteral("(Непустые)"),
                                               QStringLiteral("второй"), QStringLiteral("четвёртый")}));
    std::unique_ptr<QMenu> years(grid.filterMenu(1, nullptr));
    EXPECT_EQ(texts(years.get()).mid(3), QStringList({QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2018")}));
    EXPECT_TRUE(item(years.get(), QStringLiteral("2017"))->isChecked());
    item(years.get(), QStringLiteral("(Пустые)"))->trigger();
    EXPECT_EQ(shown(grid), QStringList{QStringLiteral("пятый")});
    item(years.get(), QStringLiteral("(Все)"))->trigger();
    EXPECT_EQ(grid.recordCount(), 5);
    EXPECT_EQ(id(), 5);

    // Groups follow the grouped column's sort; a collapsed group keeps its records counted.
    grid.setGroupIndex(QStringLiteral("YEAR_NUM"), 0);
    EXPECT_EQ(shown(grid),
              QStringList({QStringLiteral("[YEAR_NUM : 2018]"), QStringLiteral("третий"), QStringLiteral("[YEAR_NUM : 2017]"),
                           QStringLiteral("второй"), QStringLiteral("четвёртый"), QStringLiteral("[YEAR_NUM : 2016]"),
                           QStringLiteral("первый"), QStringLiteral("[YEAR_NUM : ]"), QStringLiteral("пятый")}));
    grid.rows()->setExpanded(2, false);
    EXPECT_EQ(shown(grid).mid(2, 2), QStringList({QStringLiteral("[YEAR_NUM : 2017]"), QStringLiteral("[YEAR_NUM : 2016]")}));
    EXPECT_EQ(grid.recordCount(), 5);
    // A group row is no record: focusing it leaves the data set where it is.
    grid.setCurrentIndex(grid.model()->index(2, 0));
    EXPECT_EQ(id(), 5);
    // The data set moving into a collapsed group opens it.
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), 4));
    EXPECT_EQ(grid.model()->index(grid.currentIndex().row(), 2).data().toString(), QStringLiteral("четвёртый"));

    // A changed value moves its row to its sorted place.
    grid.setGroupIndex(QStringLiteral("YEAR_NUM"), -1);
    grid.setSortOrder(QStringLiteral("NAME"), 1, false);
    EXPECT_EQ(grid.sortOrderOf(QStringLiteral("YEAR_NUM")), 0);
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), 1));
    EXPECT_TRUE(grid.model()->setData(grid.model()->index(grid.currentIndex().row(), 2), QStringLiteral("яблоко")));
    EXPECT_EQ(shown(grid).last(), QStringLiteral("яблоко"));
    EXPECT_EQ(grid.currentIndex().row(), 4);
    ds.Cancel();
    EXPECT_EQ(shown(grid)[1], QStringLiteral("первый"));
}

// Typing with no editor open finds the first row, as shown, whose value starts with the letters
// typed so far; a letter that finds nothing is not taken, Backspace takes one back. In an edited
// grid only the search column searches; elsewhere the letter starts the cell's edit.
TEST_F(ArrangedGrid, TypingFindsTheFirstRowStartingWithTheTypedLetters) {
    DbGrid grid(&ds);
    grid.setIncrementalSearch(true, QStringLiteral("NAME"));
    grid.resize(600, 300);
    grid.show();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 2));
    const auto focusedName = [&] { return ds.FieldByName(QStringLiteral("NAME")).asString(); };
    const auto editorOpen = [&] {
        for (QLineEdit *e : grid.findChildren<QLineEdit *>())
            if (e->isVisible())
                return true;
        return false;
    };
    const struct {
        const char16_t *letter; // none: Backspace
        QString found, text;
    } steps[] = {
        {u"т", u"третий"_qs, u"т"_qs},
        {u"Р", u"третий"_qs, u"тР"_qs}, // any case
        {u"ж", u"третий"_qs, u"тР"_qs}, // "трж" finds nothing
        {nullptr, u"третий"_qs, u"т"_qs},
        {nullptr, u"третий"_qs, QString()},
        {u"п", u"первый"_qs, u"п"_qs},
        {u"я", u"пятый"_qs, u"пя"_qs},
    };
    for (const auto &step : steps) {
        if (step.letter)
            Testing::typeKeys(&grid, QString::fromUtf16(step.letter));
        else
            Testing::sendKey(&grid, Qt::Key_Backspace);
        EXPECT_EQ(focusedName(), step.found) << step.text.toStdString();
        EXPECT_EQ(grid.incrementalSearchText(), step.text);
        EXPECT_FALSE(editorOpen());
    }
    Testing::sendKey(&grid, Qt::Key_Up);
    EXPECT_TRUE(grid.incrementalSearchText().isEmpty());
    // Another column of an edited grid edits.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    Testing::typeKeys(&grid, u"7"_qs);
    EXPECT_TRUE(editorOpen());
    Testing::sendKey(grid.focusWidget(), Qt::Key_Escape);
    ds.Cancel();
    // In a record being inserted the search column is typed into as well.
    ds.Append();
    grid.setCurrentIndex(grid.model()->index(grid.currentIndex().row(), 2));
    Testing::typeKeys(&grid, u"ш"_qs);
    EXPECT_TRUE(editorOpen());
    EXPECT_TRUE(grid.incrementalSearchText().isEmpty());
}

// Bands stand over their columns in rows above the captions: a band with bands under it takes one
// row, a band without reaches down to the captions, and a top band with no caption draws nothing.
// A click on a band sorts nothing; one on the caption below it still does.
TEST_F(ArrangedGrid, BandsStandOverTheirColumnsAndDoNotSort) {
    DbGrid grid(&ds);
    grid.setUserArrangement(true);
    grid.resize(600, 300);
    grid.show();
    QHeaderView *h = grid.horizontalHeader();
    const int plain = h->sizeHint().height();
    grid.setBands({{QString(), {QStringLiteral("ID")}},
                   {QStringLiteral("Сведения"), {}},
                   {QStringLiteral("Год"), {QStringLiteral("YEAR_NUM")}, 1},
                   {QStringLiteral("Имя и дата"), {QStringLiteral("NAME"), QStringLiteral("DT")}, 1},
                   {QStringLiteral("Петля"), {}, 7}});
    QCoreApplication::processEvents();
    const int row = grid.bandRowHeight();
    EXPECT_EQ(grid.bandLevels(), 2);
    EXPECT_EQ(h->sizeHint().height(), plain + 2 * row);
    EXPECT_EQ(grid.captionTop(0), 0);
    for (int c : {1, 2, 3})
        EXPECT_EQ(grid.captionTop(c), 2 * row) << c;
    EXPECT_TRUE(grid.bandRect(0).isNull());
    EXPECT_EQ(grid.bandRect(1), QRect(h->sectionViewportPosition(1), 0,
                                      h->sectionViewportPosition(3) + h->sectionSize(3) - h->sectionViewportPosition(1), row));
    EXPECT_EQ(grid.bandRect(2), QRect(h->sectionViewportPosition(1), row, h->sectionSize(1), row));
    // A parent that does not come before its band leaves the band at the top, reaching down.
    EXPECT_TRUE(grid.bandRect(4).isNull()); // no columns under it
    EXPECT_EQ(grid.bands()[4].parent, -1);

    // A column right under the band that has bands under it starts below that band.
    std::vector<GridBand> direct = grid.bands();
    direct[1].fields = QStringList{QStringLiteral("DT")};
    direct[3].fields = QStringList{QStringLiteral("NAME")};
    grid.setBands(direct);
    EXPECT_EQ(grid.captionTop(3), row);
    EXPECT_EQ(grid.captionTop(2), 2 * row);
    h->hideSection(3);
    EXPECT_EQ(grid.bandRect(3).width(), h->sectionSize(2));
    h->hideSection(2);
    EXPECT_TRUE(grid.bandRect(3).isNull());
    h->showSection(2);

    const int middle = h->sectionViewportPosition(2) + h->sectionSize(2) / 2;
    click(h->viewport(), QPoint(middle, row / 2));
    click(h->viewport(), QPoint(middle, row + row / 2));
    EXPECT_EQ(grid.sortOrderOf(QStringLiteral("NAME")), 0);
    click(h->viewport(), QPoint(middle, 2 * row + 4));
    EXPECT_EQ(grid.sortOrderOf(QStringLiteral("NAME")), 1);
}

TEST_F(ArrangedGrid, TheHeaderSortsByClicksAndItsMenuGroupsAndShowsColumns) {
    DbGrid grid(&ds);
    grid.setFilterButtonsShown(true);
    grid.setUserArrangement(true);
    grid.setQuickCustomization(true);
    grid.setOfferedForCustomization(QStringLiteral("ID"), false);
    grid.resize(600, 300);
    grid.show();
    QHeaderView *h = grid.horizontalHeader();
    // The caption keeps room beside the filter button.
    EXPECT_GE(h->sectionSize(2), h->sectionSizeHint(2));
    const QPoint nameHeader(h->sectionViewportPosition(2) + 4, h->height() / 2);
    click(h->viewport(), nameHeader);
    EXPECT_EQ(grid.sortOrderOf(QStringLiteral("NAME")), 1);
    click(h->viewport(), nameHeader);
    EXPECT_EQ(grid.sortOrderOf(QStringLiteral("NAME")), 2);
    EXPECT_EQ(shown(grid).first(), QStringLiteral("четвёртый"));
    // The filter button opens the column's values and sorts nothing.
    click(h->viewport(), QPoint(h->sectionViewportPosition(1) + h->sectionSize(1) - 6, h->height() / 2));
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(qobject_cast<QMenu *>(popup), nullptr);
    EXPECT_TRUE(texts(static_cast<QMenu *>(popup)).contains(QStringLiteral("2017")));
    popup->close();
    EXPECT_EQ(grid.sortOrderOf(QStringLiteral("YEAR_NUM")), 0);

    std::unique_ptr<QMenu> menu(grid.headerMenu(1, nullptr));
    item(menu.get(), QStringLiteral("Группировать по этому столбцу"))->trigger();
    EXPECT_EQ(grid.groupIndexOf(QStringLiteral("YEAR_NUM")), 0);
    EXPECT_FALSE(h->isSectionHidden(1)); // a grouped column stays in view
    menu.reset(grid.headerMenu(1, nullptr));
    item(menu.get(), QStringLiteral("Свернуть все группы"))->trigger();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    item(menu.get(), QStringLiteral("Убрать из группировки"))->trigger();
    EXPECT_EQ(grid.model()->rowCount(), 5);

    QMenu *columns = item(menu.get(), QStringLiteral("Столбцы"))->menu();
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(texts(columns), QStringList({QStringLiteral("YEAR_NUM"), QStringLiteral("NAME"), QStringLiteral("DT")}));
    item(columns, QStringLiteral("DT"))->trigger();
    EXPECT_TRUE(h->isSectionHidden(3));
}

TEST_F(ArrangedGrid, EnterAndTabMoveFromCellToCell) {
    DbGrid grid(&ds);
    grid.setEnterMovesToNextCell(true);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.show();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 2));
    Testing::sendKey(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, 3));
    Testing::sendKey(&grid, Qt::Key_Enter);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 0)); // on to the next row
    EXPECT_EQ(id(), 2);
    Testing::sendKey(&grid, Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 1));
}

// A field with an edit mask is typed through it in the grid, and the field takes what it gives.
TEST_F(ArrangedGrid, AMaskedFieldIsTypedThroughItsMask) {
    Testing::MessageRecorder messages;
    ds.FieldByName(QStringLiteral("DT")).setEditMask(QStringLiteral("!99/99/9999;1;_"));
    DbGrid grid(&ds);
    QAbstractItemDelegate *delegate = grid.itemDelegate();
    const QModelIndex cell = grid.model()->index(0, 3);
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid.viewport(), QStyleOptionViewItem(), cell));
    auto *edit = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->inputMask(), QStringLiteral("00.00.0000;_"));
    delegate->setEditorData(edit, cell);
    EXPECT_EQ(edit->displayText(), QStringLiteral("05.03.2016"));

    const struct {
        const char *typed;
        QDate stored;
        size_t messages;
    } cases[] = {{"17122026", QDate(2026, 12, 17), 0}, {"", QDate(), 0}, {"1712", QDate(), 1}};
    for (const auto &c : cases) {
        edit->clear();
        edit->setCursorPosition(0);
        Testing::typeKeys(edit, QString::fromUtf8(c.typed));
        delegate->setModelData(edit, grid.model(), cell);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("DT")).value().toDate(), c.stored) << c.typed;
        EXPECT_EQ(messages.shown().size(), c.messages) << c.typed;
    }
    // A field without a mask keeps the default editor.
    std::unique_ptr<QWidget> plain(delegate->createEditor(grid.viewport(), QStyleOptionViewItem(), grid.model()->index(0, 2)));
    auto *plainEdit = qobject_cast<QLineEdit *>(plain.get());
    EXPECT_TRUE(!plainEdit || plainEdit->inputMask().isEmpty());
    ds.Cancel();
}

// With the column auto width the shown columns fill the grid's width in the shares they were
// given, also after a resize of the grid or a hidden column; a column the user drags wider takes
// its room from the columns after it, the last one from those before it.
TEST_F(ArrangedGrid, AutoWidthColumnsFillTheGridAndTheUserTakesRoomFromTheNextOnes) {
    DbGrid grid(&ds);
    QHeaderView *h = grid.horizontalHeader();
    grid.setColumnAutoWidth(true);
    for (const auto &[column, width] : {std::pair{0, 100}, {1, 100}, {2, 200}, {3, 100}})
        h->resizeSection(column, width);
    grid.resize(700, 300);
    grid.show();
    QCoreApplication::processEvents();
    const auto total = [&] {
        int sum = 0;
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c))
                sum += h->sectionSize(c);
        return sum;
    };
    EXPECT_EQ(total(), grid.viewport()->width());
    EXPECT_NEAR(h->sectionSize(2), 2 * h->sectionSize(1), 2);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    grid.resize(420, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(total(), grid.viewport()->width());
    EXPECT_NEAR(h->sectionSize(2), 2 * h->sectionSize(1), 2);
    h->setSectionHidden(3, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(total(), grid.viewport()->width());

    // Drags the right edge of a column by dx, as the mouse does.
    const auto drag = [&](int column, int dx) {
        const int edge = h->sectionViewportPosition(column) + h->sectionSize(column) - 1;
        const auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
            const QPointF local(x, h->height() / 2);
            QMouseEvent e(type, local, h->viewport()->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(h->viewport(), &e);
        };
        send(QEvent::MouseButtonPress, edge, Qt::LeftButton);
        send(QEvent::MouseMove, edge + dx, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, edge + dx, Qt::NoButton);
    };
    const int first = h->sectionSize(0), second = h->sectionSize(1), third = h->sectionSize(2);
    drag(0, 30);
    EXPECT_EQ(h->sectionSize(0), first + 30);
    EXPECT_LT(h->sectionSize(1), second);
    EXPECT_LT(h->sectionSize(2), third);
    EXPECT_EQ(total(), grid.viewport()->width());
    const int before01 = h->sectionSize(0) + h->sectionSize(1), before2 = h->sectionSize(2);
    drag(2, -20);
    EXPECT_EQ(h->sectionSize(2), before2 - 20);
    EXPECT_EQ(h->sectionSize(0) + h->sectionSize(1), before01 + 20);
    EXPECT_EQ(total(), grid.viewport()->width());
}

// Wrapping captions raise the header to the tallest of them at its column's width; a column
// then needs only its caption's longest word.
TEST_F(ArrangedGrid, WrappingCaptionsRaiseTheHeader) {
    DbGrid grid(&ds);
    QHeaderView *h = grid.horizontalHeader();
    const QString caption = QStringLiteral("Наименование организации работника");
    grid.model()->setHeaderData(2, Qt::Horizontal, caption);
    grid.setFilterButtonsShown(true);
    grid.resize(700, 300);
    grid.show();
    h->resizeSection(2, 400);
    QCoreApplication::processEvents();
    const int oneLine = h->height();
    grid.setHeaderAutoHeight(true);
    // The width made for one line gives way to the default width.
    QFont bold = h->font();
    bold.setBold(true);
    EXPECT_LT(h->sectionSizeHint(2), QFontMetrics(bold).horizontalAdvance(caption));
    EXPECT_EQ(h->sectionSize(2), std::max(h->defaultSectionSize(), h->sectionSizeHint(2)));
    h->resizeSection(2, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(h->height(), oneLine); // wide enough for one line
    h->resizeSection(2, h->sectionSizeHint(2));
    QCoreApplication::processEvents();
    EXPECT_GE(h->height(), oneLine + 2 * QFontMetrics(bold).lineSpacing() - 2); // three lines
    h->resizeSection(2, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(h->height(), oneLine);
}

// The layout keeps the grouping and sort of the fields it is given, and only theirs.
TEST_F(ArrangedGrid, TheLayoutKeepsTheGroupingAndSortOfTheListedFields) {
    const QStringList kept{QStringLiteral("YEAR_NUM"), QStringLiteral("NAME")};
    DbGrid grid(&ds);
    grid.horizontalHeader()->setObjectName(QStringLiteral("view"));
    grid.setGroupIndex(QStringLiteral("YEAR_NUM"), 0);
    grid.setSortOrder(QStringLiteral("YEAR_NUM"), 2);
    grid.setSortOrder(QStringLiteral("NAME"), 2);
    grid.setSortOrder(QStringLiteral("ID"), 1);
    storeGridArrangement(QStringLiteral("frArranged"), grid, kept);

    DbGrid other(&ds);
    other.horizontalHeader()->setObjectName(QStringLiteral("view"));
    other.setSortOrder(QStringLiteral("DT"), 1); // not listed: left alone
    other.setSortOrder(QStringLiteral("NAME"), 1);
    restoreGridArrangement(QStringLiteral("frArranged"), other, kept);
    EXPECT_EQ(other.groupIndexOf(QStringLiteral("YEAR_NUM")), 0);
    EXPECT_EQ(other.sortOrderOf(QStringLiteral("YEAR_NUM")), 2);
    EXPECT_EQ(other.sortOrderOf(QStringLiteral("NAME")), 2);
    EXPECT_EQ(other.sortOrderOf(QStringLiteral("ID")), 0);
    EXPECT_EQ(other.sortOrderOf(QStringLiteral("DT")), 1);
    EXPECT_EQ(shown(other), shown(grid));

    // Nothing grouped or sorted is kept as such.
    grid.setGroupIndex(QStringLiteral("YEAR_NUM"), -1);
    grid.setSortOrder(QStringLiteral("YEAR_NUM"), 0);
    grid.setSortOrder(QStringLiteral("NAME"), 0);
    storeGridArrangement(QStringLiteral("frArranged"), grid, kept);
    restoreGridArrangement(QStringLiteral("frArranged"), other, kept);
    EXPECT_EQ(other.groupIndexOf(QStringLiteral("YEAR_NUM")), -1);
    EXPECT_EQ(other.sortOrderOf(QStringLiteral("NAME")), 0);
}

// The new-item row (off by default) stands after the records and is none of them. Clicking it
// appends a record in its place; leaving that record unchanged takes it away again. What is typed
// goes into the cells, and the record is posted once the user moves on; Escape drops it.
TEST_F(ArrangedGrid, ANewRecordIsTypedIntoTheNewItemRow) {
    DbGrid grid(&ds);
    grid.addFooterCount(QStringLiteral("ID"));
    grid.resize(600, 400);
    grid.show();
    EXPECT_FALSE(grid.newItemRow());
    EXPECT_EQ(grid.model()->rowCount(), 5);
    grid.setNewItemRow(true);
    const auto newItemRow = [&] { return grid.model()->rowCount() - 1; };
    ASSERT_EQ(grid.model()->rowCount(), 6);
    EXPECT_TRUE(grid.rows()->isNewItemRow(5));
    EXPECT_EQ(grid.rows()->sourceRowOf(5), -1);
    EXPECT_EQ(grid.recordCount(), 5);
    EXPECT_EQ(grid.footerSummaryText(0), QStringLiteral("Итого=5"));
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.selectAll();
    EXPECT_EQ(grid.selectedRecords(), (std::vector<int>{0, 1, 2, 3, 4}));
    ds.Last();
    EXPECT_TRUE(grid.isAtEnd());
    EXPECT_EQ(grid.focusedRow(), 4);

    const auto clickRow = [&](int row, int column) {
        click(grid.viewport(), grid.visualRect(grid.model()->index(row, column)).center());
    };
    // The editor the first typed key opened takes the rest of the text, and Enter ends it.
    const auto typeIntoCell = [&](const QString &text) {
        Testing::typeKeys(&grid, text.left(1));
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid.viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        Testing::typeKeys(editor, text.mid(1));
        Testing::sendKey(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor's Enter is handled queued
    };

    // Clicked and left: nothing stays.
    clickRow(newItemRow(), 2);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(ds.RecordCount(), 6);
    EXPECT_EQ(grid.model()->rowCount(), 6); // the record in the row's place
    EXPECT_FALSE(grid.rows()->isNewItemRow(5));
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(5, 2));
    clickRow(0, 2);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_TRUE(grid.rows()->isNewItemRow(5));
    EXPECT_EQ(id(), 1);

    // Typed, then Down: posted, and the next new record begun.
    clickRow(newItemRow(), 0);
    typeIntoCell(QStringLiteral("7"));
    grid.setCurrentIndex(grid.model()->index(5, 2));
    typeIntoCell(QStringLiteral("новый"));
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).asInteger(), 7);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("новый"));
    Testing::sendKey(&grid, Qt::Key_Down);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(6, 2));
    Testing::sendKey(&grid, Qt::Key_Escape);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 6);
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), 7));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("новый"));
    EXPECT_EQ(grid.footerSummaryText(0), QStringLiteral("Итого=6"));
    EXPECT_TRUE(grid.rows()->isNewItemRow(newItemRow()));

    // Down typed while the cell's edit is still open ends the edit, posts and begins the next one.
    clickRow(newItemRow(), 0);
    Testing::typeKeys(&grid, QStringLiteral("8"));
    {
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid.viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        Testing::sendKey(editor, Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(7, 0));
    Testing::sendKey(&grid, Qt::Key_Escape);
    EXPECT_EQ(ds.RecordCount(), 7);
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), 8));
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 6);

    // Filtered and grouped, the row stays last, and the new record stays shown while it is typed.
    grid.setColumnFilter(QStringLiteral("NAME"), {ColumnFilter::Kind::Value, QStringLiteral("первый")});
    grid.setGroupIndex(QStringLiteral("YEAR_NUM"), 0);
    EXPECT_EQ(shown(grid), (QStringList{QStringLiteral("[YEAR_NUM : 2016]"), QStringLiteral("первый"), QString()}));
    EXPECT_TRUE(grid.rows()->isNewItemRow(2));
    EXPECT_EQ(grid.recordCount(), 1);
    clickRow(2, 2);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(grid.rows()->sourceRowOf(grid.currentIndex().row()), ds.currentRow());
    EXPECT_FALSE(grid.rows()->isNewItemRow(newItemRow()));
    Testing::sendKey(&grid, Qt::Key_Escape);
    EXPECT_EQ(ds.RecordCount(), 6);
    EXPECT_TRUE(grid.rows()->isNewItemRow(newItemRow()));

    // A grid that is not edited takes no new records.
    grid.setAllowEditing(false);
    EXPECT_FALSE(grid.rows()->isNewItemRow(newItemRow()));
    EXPECT_EQ(shown(grid).size(), 2);
}

} // namespace
