// The base window's close rules, command states and pick mode, shown on the periods book and the
// medical organisations book.
#include <refbooks/books/med_org_book.h>
#include <refbooks/books/period_book.h>
#include <tests/refbooks/books/support/book_fixture.h>

#include <platform/ui/data_set_action_target.h>
#include <core/util/constants.h>
#include <platform/settings/registry.h>
#include <platform/ui/message_box.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QToolBar>

using namespace Refbooks::Books;
using namespace Platform::Db;
namespace Cmd = Platform::Ui::DataSetCommand;

namespace {

const QString kSaveQuestion = QStringLiteral("Данные были изменены . Сохранить данные?");

class ReferenceWindow : public Testing::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        db.run({QStringLiteral("delete from bd_period"), QStringLiteral("insert into BD_PERIOD (YEAR_NUM, QUART_NUM) values (2016, 1)"),
                QStringLiteral("insert into BD_PERIOD (YEAR_NUM, QUART_NUM) values (2016, 2)")});
    }
    int periods() { return scalar(QStringLiteral("select count(*) from BD_PERIOD")).toInt(); }
};

TEST_F(ReferenceWindow, CloseRulesOfAPendingEdit) {
    enum class Edit { Unchanged, ChangedYear, DuplicatePeriod };
    struct Case {
        const char *name;
        Edit edit;
        int answer;
        bool closes;
        QStringList shown;   // texts of the messages, in order
        int year2016Rows;    // periods of 2016 in the database afterwards
        int rows;
    };
    const QString duplicate = QStringLiteral("BD_PERIOD_IDX1");
    const Case cases[] = {
        {"unchanged edit is posted without a question", Edit::Unchanged, Platform::Ui::Id::Yes, true, {}, 2, 2},
        {"No discards the change and closes", Edit::ChangedYear, Platform::Ui::Id::No, true, {kSaveQuestion}, 2, 2},
        {"Yes saves the change and closes", Edit::ChangedYear, Platform::Ui::Id::Yes, true, {kSaveQuestion}, 1, 2},
        // The database refuses the post: the window stays open and the typed values stay in edit.
        {"refused post keeps the window and the values", Edit::DuplicatePeriod, Platform::Ui::Id::Yes, false,
         {kSaveQuestion, duplicate}, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.run({QStringLiteral("delete from BD_PERIOD"),
                QStringLiteral("insert into BD_PERIOD (YEAR_NUM, QUART_NUM) values (2016, 1)"),
                QStringLiteral("insert into BD_PERIOD (YEAR_NUM, QUART_NUM) values (2016, 2)")});
        Testing::MessageRecorder recorder;
        recorder.answer(c.answer);
        QPointer<TfrRefPeriod> book = new TfrRefPeriod(nullptr);
        book->show();
        if (c.edit == Edit::DuplicatePeriod) {
            book->dsRefer.Append();
            book->dsRefer.FieldByName(QStringLiteral("YEAR_NUM")).setText(QStringLiteral("2016"));
            book->dsRefer.FieldByName(QStringLiteral("QUART_NUM")).setText(QStringLiteral("1"));
        } else {
            book->dsRefer.Edit();
            if (c.edit == Edit::ChangedYear)
                book->dsRefer.FieldByName(QStringLiteral("YEAR_NUM")).setValue(2019);
        }
        EXPECT_EQ(book->close(), c.closes);
        const QStringList shown = recorder.texts();
        ASSERT_EQ(shown.size(), c.shown.size()) << shown.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].contains(c.shown[i])) << shown[i].toStdString();
        if (!c.closes) {
            ASSERT_TRUE(book);
            EXPECT_EQ(book->dsRefer.state(), DataSetState::Insert);
            EXPECT_EQ(book->dsRefer.FieldByName(QStringLiteral("YEAR_NUM")).asInteger(), 2016);
            book->dsRefer.Cancel();
            book->close();
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(book.isNull());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from BD_PERIOD where YEAR_NUM = 2016")).toInt(), c.year2016Rows);
        EXPECT_EQ(periods(), c.rows);
    }
}

TEST_F(ReferenceWindow, EditAndDeleteStayEnabledOnAnEmptyBook) {
    db.run({QStringLiteral("delete from BD_PERIOD")});
    TfrRefPeriod book(nullptr);
    EXPECT_FALSE(book.HasCurrentRecord());
    EXPECT_TRUE(book.IsActionEnabled(Cmd::Delete));
    EXPECT_TRUE(book.IsActionEnabled(Cmd::Edit));
    EXPECT_TRUE(book.IsActionEnabled(Cmd::Insert));
    EXPECT_FALSE(book.IsActionEnabled(Cmd::Next));

    book.dsRefer.Insert();
    EXPECT_FALSE(book.HasCurrentRecord()); // not until the new record is posted
    EXPECT_FALSE(book.IsActionEnabled(Cmd::Edit));
    EXPECT_TRUE(book.cxDBVG->isVisibleTo(&book)); // the edit panel covers the grid
    EXPECT_FALSE(book.gdFrm4->isVisibleTo(&book));
    book.dsRefer.FieldByName(QStringLiteral("YEAR_NUM")).setValue(2020);
    book.dsRefer.FieldByName(QStringLiteral("QUART_NUM")).setValue(3);
    book.ExecuteAction(Cmd::Post);
    EXPECT_TRUE(book.HasCurrentRecord());
    EXPECT_FALSE(book.cxDBVG->isVisibleTo(&book));
}

TEST_F(ReferenceWindow, DeleteAsksFirst) {
    TfrRefPeriod book(nullptr);
    messages.answer(Platform::Ui::Id::No);
    book.ExecuteAction(Cmd::Delete);
    EXPECT_EQ(book.dsRefer.RecordCount(), 2);
    book.ExecuteAction(Cmd::Delete); // Yes by default
    EXPECT_EQ(book.dsRefer.RecordCount(), 1);
    EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("Удалить запись?")));
}

TEST_F(ReferenceWindow, QuarterOutsideOneToFourIsRefusedAsTyped) {
    TfrRefPeriod book(nullptr);
    book.dsRefer.Append();
    Field &quarter = book.dsRefer.FieldByName(QStringLiteral("QUART_NUM"));
    for (const char *bad : {"0", "5", "-1"})
        EXPECT_THROW(quarter.setText(QString::fromLatin1(bad)), Error) << bad;
    EXPECT_TRUE(quarter.isNull());
    book.dsRefer.FieldByName(QStringLiteral("YEAR_NUM")).setValue(2021);
    quarter.setValue(7); // set past the editor: the check before the post refuses it too
    EXPECT_THROW(book.dsRefer.Post(), Error);
    book.dsRefer.Cancel();
    EXPECT_EQ(periods(), 2);
}

TEST_F(ReferenceWindow, YearOutsideTheRangeIsRefusedBeforeThePost) {
    TfrRefPeriod book(nullptr);
    // The year is typed digit by digit, so a partial year reaches the field; the post refuses it.
    for (int year : {19, 1949, 2051}) {
        book.dsRefer.Append();
        book.dsRefer.FieldByName(QStringLiteral("YEAR_NUM")).setText(QString::number(year));
        book.dsRefer.FieldByName(QStringLiteral("QUART_NUM")).setValue(1);
        EXPECT_THROW(book.dsRefer.Post(), Error) << year;
        EXPECT_TRUE(book.dsRefer.isEditing());
        book.dsRefer.Cancel();
    }
    dm.Transact.commitRetaining();
    EXPECT_EQ(periods(), 2);
    book.dsRefer.Append();
    book.dsRefer.FieldByName(QStringLiteral("YEAR_NUM")).setValue(2050);
    book.dsRefer.FieldByName(QStringLiteral("QUART_NUM")).setValue(4);
    book.dsRefer.Post();
    dm.Transact.commitRetaining();
    EXPECT_EQ(periods(), 3);
}

TEST_F(ReferenceWindow, ClosingWhileTypingANewPeriodPostsItAndReloadsTheLists) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME, REG_NUM) values (1, 'Альфа', '0101')")});
    dm.dsYearLup.Open();
    ASSERT_EQ(dm.dsYearLup.RecordCount(), 1);
    int reloads = 0;
    bookHooks().periodsChanged = [&] {
        ++reloads;
        // The lists read what the book has just committed, and the module's lookups are
        // reloaded before the report list.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from BD_PERIOD where YEAR_NUM = 2022")).toInt(), 1);
        ASSERT_EQ(dm.dsYearLup.RecordCount(), 2);
        EXPECT_EQ(dm.dsYearLup.FieldByName(QStringLiteral("YEAR_NUM")).valueAt(1).toInt(), 2022);
        ASSERT_TRUE(dm.dsInsLup.isActive());
        EXPECT_EQ(dm.dsInsLup.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Альфа [0101]"));
    };
    QPointer<TfrRefPeriod> book = new TfrRefPeriod(nullptr);
    frRefPeriod = book;
    book->show();
    book->dsRefer.Append();
    book->dsRefer.FieldByName(QStringLiteral("YEAR_NUM")).setText(QStringLiteral("2022"));
    book->dsRefer.FieldByName(QStringLiteral("QUART_NUM")).setText(QStringLiteral("4"));
    EXPECT_TRUE(book->close());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(frRefPeriod, nullptr);
    EXPECT_EQ(periods(), 3);
}

TEST_F(ReferenceWindow, QuarterColumnKeepsThePlaceTheUserMovedItTo) {
    {
        TfrRefPeriod book(nullptr);
        book.show();
        book.gdFrm4->horizontalHeader()->moveSection(1, 0);
    }
    TfrRefPeriod again(nullptr);
    again.show();
    EXPECT_EQ(again.gdFrm4->horizontalHeader()->visualIndex(1), 0);
}

TEST_F(ReferenceWindow, BrowseModeBindsTheSharedActionsAndLeavesTheWindowList) {
    std::vector<DataSource *> bound;
    std::vector<QWidget *> dropped;
    bookHooks().setDataSetActionsSource = [&](DataSource *s) { bound.push_back(s); };
    bookHooks().dropForm = [&](QWidget *w) { dropped.push_back(w); };
    auto *browse = new TfrRefPeriod(nullptr);
    EXPECT_TRUE(browse->dxBarManager1Bar->isHidden());
    browse->FormActivate();
    browse->FormDeactivate();
    EXPECT_EQ(bound, (std::vector<DataSource *>{&browse->srRefer, nullptr}));
    delete browse;
    EXPECT_EQ(dropped.size(), 1u);

    TfrRefMedOrg pick(nullptr, true);
    pick.FormActivate();
    EXPECT_EQ(bound.size(), 2u); // a pick dialog leaves the shared actions alone
}

// A book opens maximised on the desk until the user leaves it otherwise: restored to normal it
// reopens normal at the size it was left at, left maximised it reopens maximised and keeps the
// normal size to return to. The periods book, built at a size of its own, opens normal.
TEST_F(ReferenceWindow, ABookOnTheDeskReopensInTheStateItWasLeftIn) {
    QMdiArea area;
    area.resize(1366, 700);
    area.show();
    const QString key = Core::FormsRegKey + QStringLiteral("\\frRefMedOrg");
    {
        Platform::Settings::Registry reg;
        reg.deleteKey(key);
    }
    // Opens the book as the main window adds a document window; the left-open book is closed.
    const auto open = [&area]() -> QMdiSubWindow * {
        auto *book = new TfrRefMedOrg(nullptr, false);
        QMdiSubWindow *sub = area.addSubWindow(book);
        book->show();
        QApplication::processEvents();
        return sub;
    };
    const auto closeAll = [&area] {
        area.closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    QMdiSubWindow *sub = open();
    EXPECT_TRUE(sub->isMaximized()) << "first open, nothing stored";
    sub->showNormal();
    sub->setGeometry(40, 30, 640, 420);
    closeAll();

    sub = open();
    EXPECT_FALSE(sub->isMaximized()) << "left normal";
    EXPECT_EQ(sub->geometry(), QRect(40, 30, 640, 420));
    sub->showMaximized();
    closeAll();

    {
        // The same book as a pick dialog is a window of its own: not maximised, and closing it
        // leaves the desk's book maximised.
        TfrRefMedOrg pick(nullptr, true);
        pick.show();
        QApplication::processEvents();
        EXPECT_FALSE(pick.isMaximized());
        pick.close();
    }

    sub = open();
    EXPECT_TRUE(sub->isMaximized()) << "left maximised";
    sub->showNormal(); // back to the normal place the user left before maximising
    EXPECT_EQ(sub->size(), QSize(640, 420));
    closeAll();

    {
        Platform::Settings::Registry reg;
        reg.deleteKey(Core::FormsRegKey + QStringLiteral("\\frRefPeriod"));
    }
    auto *periods = new TfrRefPeriod(nullptr);
    sub = area.addSubWindow(periods);
    periods->show();
    QApplication::processEvents();
    EXPECT_FALSE(sub->isMaximized());
    closeAll();
}

class PickMode : public Testing::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        db.run({QStringLiteral("insert into BD_MED_ORG (ID, NAME, OGRN) values (10, 'Больница Б', '1027700000001')"),
                QStringLiteral("insert into BD_MED_ORG (ID, NAME, OGRN) values (11, 'Поликлиника А', '1027700000002')"),
                QStringLiteral("insert into BD_MED_ORG (ID, NAME, OGRN, DATE_EXPIRY) "
                               "values (12, 'Закрытая', '1027700000003', '2001-01-01')")});
    }
};

TEST_F(PickMode, AcceptHandsBackTheChosenRecord) {
    struct Case {
        const char *name;
        std::function<void(TfrRefMedOrg &)> act;
        int id;
        QString text, text2;
    };
    const Case cases[] = {
        {"accept button", [](TfrRefMedOrg &b) { b.dsRefer.Locate(QStringLiteral("ID"), 11); b.btAccept->trigger(); },
         11, QStringLiteral("Поликлиника А"), QStringLiteral("1027700000002")},
        {"double click while accept is shown",
         [](TfrRefMedOrg &b) {
             b.dsRefer.First();
             Q_EMIT b.gdFrm4->doubleClicked(b.gdFrm4->model()->index(0, 0));
         },
         10, QStringLiteral("Больница Б"), QStringLiteral("1027700000001")},
        {"Выход leaves the pick empty", [](TfrRefMedOrg &b) { b.actClose->trigger(); }, 0, {}, {}},
        {"close box leaves the pick empty", [](TfrRefMedOrg &b) { b.close(); }, 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Core::PickedId = 0;
        Core::PickedText.clear();
        Core::PickedText2.clear();
        auto *book = new TfrRefMedOrg(nullptr, true);
        book->showAccept();
        EXPECT_FALSE(book->isVisible());
        EXPECT_EQ(book->dsRefer.RecordCount(), 2); // the expired one is not offered
        whenShown([book, &c] { c.act(*book); });
        book->ShowModal();
        EXPECT_FALSE(book->isVisible());
        delete book;
        EXPECT_EQ(Core::PickedId, c.id);
        EXPECT_EQ(Core::PickedText, c.text);
        EXPECT_EQ(Core::PickedText2, c.text2);
    }
}

TEST_F(PickMode, ANewRecordNotYetSavedIsNotPicked) {
    TfrRefMedOrg book(nullptr, true);
    book.showAccept();
    book.show();
    book.dsRefer.Append();
    book.dsRefer.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Новая"));
    book.btAccept->trigger();
    EXPECT_EQ(Core::PickedId, 0);
    EXPECT_FALSE(book.dsRefer.isEditing());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from BD_MED_ORG")).toInt(), 3);
}

} // namespace
