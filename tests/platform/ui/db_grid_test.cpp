#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/transaction.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Platform::Db;
using namespace Platform::Ui;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("create table GRID_YEARS (ID integer not null primary key, YEAR_NUM integer, NAME varchar(20))"),
                QStringLiteral("insert into GRID_YEARS values (1, 2016, 'первый')"),
                QStringLiteral("insert into GRID_YEARS values (2, 2017, 'второй')"),
                QStringLiteral("insert into GRID_YEARS values (3, 2018, 'третий')")});
        att.connect(db.params());
        ds.SelectSQL = QStringLiteral("select ID, YEAR_NUM, NAME from GRID_YEARS where ID <= :MAX_ID order by ID");
        ds.TableName = QStringLiteral("GRID_YEARS");
        ds.KeyField = QStringLiteral("ID");
        ds.setParam(QStringLiteral("MAX_ID"), 100);
    }
    QList<bool> enabled(QWidget *grid) {
        QList<bool> out;
        for (int code = 0; code <= 10; ++code)
            out << IsGridActionEnabled(grid, code);
        return out;
    }

    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
    DataSet ds{tr, QStringLiteral("dsRefer")};
};

constexpr bool T = true, F = false;

// Labels given when the data set opens (as the books' detail lists give them) head the columns,
// which widen to show them; a column the user narrowed stays as it is on the next refresh.
TEST_F(GridTest, LabelsGivenOnOpenHeadTheColumnsAndWidenThem) {
    ds.addDataField(QStringLiteral("ID"), ColumnInfo::Type::Integer).setVisible(false);
    ds.addDataField(QStringLiteral("YEAR_NUM"), ColumnInfo::Type::Integer);
    ds.addDataField(QStringLiteral("NAME"), ColumnInfo::Type::Text, 20);
    const QString caption = QStringLiteral("Наименование организации, где работает сотрудник");
    ds.AfterOpen = [&](DataSet &d) { d.FieldByName(QStringLiteral("NAME")).setDisplayLabel(caption); };
    DbGrid grid(&ds);
    QHeaderView *header = grid.horizontalHeader();
    ASSERT_EQ(grid.model()->columnCount(), 2);
    const int before = header->sectionSize(1);
    ds.Open();
    // The header reads its captions when it paints.
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), caption);
    QCoreApplication::processEvents();
    EXPECT_GT(header->sectionSize(1), before);
    EXPECT_GE(header->sectionSize(1), header->sectionSizeHint(1));

    header->resizeSection(1, 30);
    ds.Close();
    ds.Open();
    grid.model()->headerData(1, Qt::Horizontal);
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(1), 30);
}

TEST_F(GridTest, CommandsAreEnabledByFocusAndChanges) {
    DbGrid grid(&ds);
    EXPECT_EQ(enabled(&grid), (QList<bool>{F, F, F, F, F, F, F, F, F, T, F})); // closed
    ds.setParam(QStringLiteral("MAX_ID"), 1);
    ds.Open();
    // the only row focused: no moves; refresh stays
    EXPECT_EQ(enabled(&grid), (QList<bool>{F, F, F, F, T, T, T, F, F, T, F}));
    ds.Edit();
    // nothing changed yet: nothing to save, but the edit can be left
    EXPECT_EQ(enabled(&grid), (QList<bool>{F, F, F, F, T, T, T, F, T, T, F}));
    ds.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("иное"));
    EXPECT_EQ(enabled(&grid), (QList<bool>{F, F, F, F, T, T, T, T, T, T, F}));
    ds.Cancel();
    ds.Insert(); // an empty new record can be saved as it is, or left
    EXPECT_EQ(enabled(&grid)[7], T);
    EXPECT_EQ(enabled(&grid)[8], T);
    ds.Cancel();
    ds.setParam(QStringLiteral("MAX_ID"), 100);
    ds.Refresh();
    EXPECT_EQ(enabled(&grid), (QList<bool>{F, T, F, T, T, T, T, F, F, T, F}));
    ds.Last();
    EXPECT_EQ(enabled(&grid), (QList<bool>{T, F, T, F, T, T, T, F, F, T, F}));
    grid.setAllowDeleting(false);
    grid.setAllowInserting(false);
    grid.setAllowEditing(false);
    EXPECT_EQ(enabled(&grid), (QList<bool>{T, F, T, F, F, F, F, F, F, T, F}));

    struct Derived : DbGrid {
        using DbGrid::DbGrid;
    } derived(&ds);
    EXPECT_EQ(enabled(&derived), QList<bool>(11, F));
    EXPECT_EQ(enabled(nullptr), QList<bool>(11, F));
    ExecuteGridAction(&derived, DataSetCommand::First);
    EXPECT_EQ(ds.RecNo(), 3);
}

TEST_F(GridTest, CommandsRunThroughTheDataSet) {
    Testing::MessageRecorder messages;
    DbGrid grid(&ds);
    ds.Open();
    bool refuseDelete = true;
    int deletes = 0;
    ds.BeforeDelete = [&](DataSet &) {
        ++deletes;
        if (refuseDelete)
            Abort();
    };
    ExecuteGridAction(&grid, DataSetCommand::Next);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    ExecuteGridAction(&grid, DataSetCommand::Last);
    ExecuteGridAction(&grid, DataSetCommand::Prior);
    EXPECT_EQ(ds.RecNo(), 2);
    ExecuteGridAction(&grid, DataSetCommand::Insert);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    ExecuteGridAction(&grid, DataSetCommand::Cancel);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 3);

    // An edit typed into the grid goes through the data set's state machine.
    const QModelIndex name = grid.model()->index(0, 2);
    EXPECT_TRUE(grid.model()->setData(name, QStringLiteral("исправлен")));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(0, 1), QStringLiteral("две тысячи")));
    EXPECT_EQ(messages.shown().size(), 1u);
    ExecuteGridAction(&grid, DataSetCommand::Post);
    EXPECT_EQ(grid.model()->data(name).toString(), QStringLiteral("исправлен"));

    ExecuteGridAction(&grid, DataSetCommand::Delete); // refused silently
    EXPECT_EQ(ds.RecordCount(), 3);
    refuseDelete = false;
    ExecuteGridAction(&grid, DataSetCommand::Delete);
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(messages.shown().size(), 1u);

    // Refresh re-reads the rows and stays on the current key.
    ExecuteGridAction(&grid, DataSetCommand::Last);
    // Neither commit takes the rows away from the grid.
    tr.commitRetaining();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    tr.commit();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 2)).toString(), QStringLiteral("третий"));
    db.run({QStringLiteral("insert into GRID_YEARS values (0, 2015, 'нулевой')")});
    ExecuteGridAction(&grid, DataSetCommand::Refresh);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).asInteger(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    // Focus moved in the grid moves the data set.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).asInteger(), 0);
}

// Insert typed into a grid adds a record, even into an empty one, where the grid takes new records;
// a grid that takes none, or is only shown, is left as it is.
TEST_F(GridTest, TheInsertKeyAddsARecordWhereTheGridTakesThem) {
    ds.setParam(QStringLiteral("MAX_ID"), 0);
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 0);
    struct Case {
        const char *what;
        bool inserting, editing, shownOnly, adds;
    };
    for (const Case &c : {Case{"takes new records", T, T, F, T}, Case{"takes none", F, T, F, F},
                          Case{"is not edited", T, F, F, F}, Case{"is only shown", T, T, T, F}}) {
        SCOPED_TRACE(c.what);
        DbGrid grid(&ds);
        grid.setAllowInserting(c.inserting);
        grid.setAllowEditing(c.editing);
        grid.dataSetModel()->setReadOnly(c.shownOnly);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        QCoreApplication::sendEvent(&grid, &press);
        EXPECT_EQ(ds.state() == DataSetState::Insert, c.adds);
        EXPECT_EQ(grid.model()->rowCount(), c.adds ? 1 : 0);
        // A second Insert while the new record is pending adds no other.
        QCoreApplication::sendEvent(&grid, &press);
        EXPECT_EQ(grid.model()->rowCount(), c.adds ? 1 : 0);
        if (ds.state() == DataSetState::Insert)
            ds.Cancel();
    }
}

// Ctrl+Del deletes the focused record after the grid's question where the grid allows deleting;
// No keeps it; a data set that asks its own question before a delete is not asked twice; a grid
// that deletes nothing, or is only shown, is left as it is.
TEST_F(GridTest, CtrlDeleteDeletesTheFocusedRecordAfterOneQuestion) {
    struct Case {
        const char *what;
        bool deleting, shownOnly, ownQuestion;
        int answer;
        int questions, left;
    };
    for (const Case &c : {Case{"answered Yes", T, F, F, Id::Yes, 1, 2}, Case{"answered No", T, F, F, Id::No, 1, 3},
                          Case{"the data set asks", T, F, T, Id::Yes, 1, 2},
                          Case{"the data set asks, No", T, F, T, Id::No, 1, 3},
                          Case{"deletes nothing", F, F, F, Id::Yes, 0, 3},
                          Case{"is only shown", T, T, F, Id::Yes, 0, 3}}) {
        SCOPED_TRACE(c.what);
        db.run({QStringLiteral("delete from GRID_YEARS"), QStringLiteral("insert into GRID_YEARS values (1, 2016, 'первый')"),
                QStringLiteral("insert into GRID_YEARS values (2, 2017, 'второй')"),
                QStringLiteral("insert into GRID_YEARS values (3, 2018, 'третий')")});
        int questions = 0;
        const auto previous = setMessageBoxAnswerer([&](const MessageBoxRequest &r) {
            EXPECT_EQ(r.text, QStringLiteral("Удалить запись?"));
            ++questions;
            return c.answer;
        });
        ds.BeforeDelete = nullptr;
        if (c.ownQuestion)
            ds.BeforeDelete = [](DataSet &) {
                if (ShowMessageBox(QStringLiteral("Удалить запись?"), QStringLiteral("Внимание"), Mb::YesNo) != Id::Yes)
                    Abort();
            };
        ds.Open();
        {
            DbGrid grid(&ds);
            grid.setAllowDeleting(c.deleting);
            grid.dataSetModel()->setReadOnly(c.shownOnly);
            grid.setCurrentIndex(grid.model()->index(1, 1));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
            QCoreApplication::sendEvent(&grid, &press);
            EXPECT_EQ(questions, c.questions);
            EXPECT_EQ(ds.RecordCount(), c.left);
            if (c.left == 2)
                EXPECT_EQ(grid.model()->rowCount(), 2);
        }
        ds.Close();
        tr.rollback();
        ds.BeforeDelete = nullptr;
        setMessageBoxAnswerer(previous);
    }
}

struct BookWindow : QWidget, IDataSetActionTarget {
    explicit BookWindow(DataSet *ds) : grid(ds, this) {}
    bool IsActionEnabled(quint8 code) override { return code == DataSetCommand::Edit || IsGridActionEnabled(&grid, code); }
    void ExecuteAction(quint8 code) override { ExecuteGridAction(&grid, code); }
    DbGrid grid;
};

TEST_F(GridTest, CommandsGoToTheActiveWindow) {
    QMdiArea area;
    QAction action;
    action.setEnabled(true);
    EXPECT_FALSE(dispatchIsActionEnabled(&area, &action, DataSetCommand::Refresh));
    EXPECT_FALSE(action.isEnabled()); // no window: disabled

    action.setEnabled(true);
    QMdiSubWindow *plain = area.addSubWindow(new QWidget);
    plain->show();
    area.setActiveSubWindow(plain);
    EXPECT_FALSE(dispatchIsActionEnabled(&area, &action, DataSetCommand::First));
    EXPECT_TRUE(action.isEnabled()); // a window without the interface leaves the command alone
    EXPECT_FALSE(dispatchExecuteAction(&area, &action, DataSetCommand::First));

    ds.Open();
    auto *book = new BookWindow(&ds);
    QMdiSubWindow *sub = area.addSubWindow(book);
    sub->show();
    area.setActiveSubWindow(sub);
    ASSERT_EQ(area.activeSubWindow(), sub);
    EXPECT_TRUE(dispatchIsActionEnabled(&area, &action, DataSetCommand::Prior));
    EXPECT_FALSE(action.isEnabled());
    EXPECT_TRUE(dispatchExecuteAction(&area, &action, DataSetCommand::Last));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_TRUE(dispatchIsActionEnabled(&area, &action, DataSetCommand::Prior));
    EXPECT_TRUE(action.isEnabled());
}

} // namespace

namespace {

// A column's buttons stand in its cell editor. A click keeps what was typed, ends the edit and
// reports the field and the button, so that what the handler stores is not overwritten by the
// editor; a column without buttons keeps its plain editor, and an unknown button reports nothing.
TEST_F(GridTest, ColumnButtonsInTheCellEditorReportTheirClicks) {
    DbGrid grid(&ds);
    grid.setColumnButtons(QStringLiteral("name"), {QStringLiteral("…"), QStringLiteral("×")});
    grid.show();
    ds.Open();
    std::vector<std::pair<QString, int>> clicks;
    QString typedAtClick;
    QObject::connect(&grid, &DbGrid::buttonClicked, [&](const QString &field, int index) {
        clicks.emplace_back(field, index);
        typedAtClick = ds.FieldByName(QStringLiteral("NAME")).asString();
        ds.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("из справочника"));
    });

    const QModelIndex year = grid.model()->index(0, 1);
    grid.setCurrentIndex(year);
    grid.edit(year);
    ASSERT_NE(grid.indexWidget(year), nullptr);
    EXPECT_TRUE(grid.indexWidget(year)->findChildren<QToolButton *>().isEmpty());
    grid.setCurrentIndex(grid.model()->index(0, 2));
    QCoreApplication::processEvents();

    const QModelIndex name = grid.model()->index(0, 2);
    grid.edit(name);
    QWidget *editor = grid.indexWidget(name);
    ASSERT_NE(editor, nullptr);
    const auto buttons = editor->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("×"));
    auto *edit = editor->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("первый"));
    edit->setText(QStringLiteral("набрано"));
    buttons[1]->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], (std::pair{QStringLiteral("name"), 1}));
    EXPECT_EQ(typedAtClick, QStringLiteral("набрано"));
    EXPECT_EQ(grid.indexWidget(name), nullptr);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("из справочника"));

    grid.clickColumnButton(QStringLiteral("NAME"), 2);
    grid.clickColumnButton(QStringLiteral("YEAR_NUM"), 0);
    EXPECT_EQ(clicks.size(), 1u);
}

} // namespace
