// Failing commands of the whole program, driven as the user drives them: through the shared
// toolbar's data-set commands and through a menu command. Each shows its message and the window
// with its typed data stays as it was.
#include <app/subsystems.h>
#include <core/data/error_translation.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <refbooks/books/book_hooks.h>
#include <refbooks/books/period_book.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using namespace Core;
using Platform::Db::DataSetState;

namespace {

class ErrorNet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        resetRunState();
        auto *dm = new TDM;
        dm->BASE.connect(db.params());
        App::connectStartupHooks();
        installErrorTranslation();
        dma = new TDMActions(dm);
        dmm = new TDMm(*dma);
        App::registerSubsystems(*dma);
        window = new TfrmMainVelgor(*dmm, *dma);
        App::connectMainWindow(*window);
        window->resize(1000, 700);
        window->show();
    }
    void TearDown() override {
        if (window) {
            for (QMdiSubWindow *sub : window->MdiArea->subWindowList())
                if (auto *book = qobject_cast<Refbooks::Books::T_Reference *>(sub->widget()))
                    if (book->dsRefer.isEditing())
                        book->dsRefer.Cancel();
            window->MdiArea->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete window.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Platform::Db::setErrorHook({});
        Refbooks::Books::bookHooks() = {};
        startupHooks() = {};
        AppPath.clear();
    }
    Refbooks::Books::TfrRefPeriod *openPeriods() {
        auto *book = qobject_cast<Refbooks::Books::TfrRefPeriod *>(dma->OpenWindowOnce(WindowKind::frRefPeriod));
        for (QMdiSubWindow *sub : window->MdiArea->subWindowList())
            if (sub->widget() == book)
                window->MdiArea->setActiveSubWindow(sub);
        QApplication::processEvents();
        return book;
    }
    // The command as the toolbar button fires it: enabled by the update cycle first.
    void press(QAction *action) {
        window->UpdateActions();
        action->setEnabled(true);
        action->trigger();
        QApplication::processEvents();
    }
    int scalar(const QString &sql) {
        Platform::Db::Statement st(DM->TransactionLup, sql);
        st.execute();
        const int v = st.eof() ? -1 : st.value(0).toInt();
        st.close();
        DM->TransactionLup.commit();
        return v;
    }

    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
    TDMActions *dma = nullptr;
    TDMm *dmm = nullptr;
    QPointer<TfrmMainVelgor> window;
};

TEST_F(ErrorNet, FailingToolbarCommandsShowTheirMessageAndKeepTheWindow) {
    enum class Kind { DatabaseError, BooksOwnCheck, EmptyDataSet, RefusedDelete };
    struct Case {
        const char *name;
        Kind kind;
        const char *shown; // a part of the last message
        int periods;       // rows of BD_PERIOD afterwards
    };
    const Case cases[] = {
        {"a duplicate period", Kind::DatabaseError, "Создаваемый период отчета уже существует", 2},
        {"a quarter out of range", Kind::BooksOwnCheck, "", 2},
        {"delete on an empty book", Kind::EmptyDataSet, "", 0},
        {"delete of a period a report refers to", Kind::RefusedDelete, "FK_BD_F4_PERIOD", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.run({QStringLiteral("delete from BD_F4"), QStringLiteral("delete from BD_PERIOD")});
        if (c.kind != Kind::EmptyDataSet)
            db.run({QStringLiteral("insert into BD_PERIOD (YEAR_NUM, QUART_NUM) values (2016, 1)"),
                    QStringLiteral("insert into BD_PERIOD (YEAR_NUM, QUART_NUM) values (2016, 2)"),
                    QStringLiteral("insert into BD_F4 (ID, ID_PERIOD, ID_INSUREDS_NEW) "
                                   "select 1, ID, 1 from BD_PERIOD where QUART_NUM = 1")});
        QPointer<Refbooks::Books::TfrRefPeriod> book = openPeriods();
        ASSERT_TRUE(book);
        Platform::Db::DataSet &ds = book->dsRefer;
        const int before = int(messages.shown().size());
        switch (c.kind) {
        case Kind::DatabaseError:
        case Kind::BooksOwnCheck:
            press(dmm->DataSetInsert1);
            ds.FieldByName(QStringLiteral("YEAR_NUM")).setValue(2016);
            ds.FieldByName(QStringLiteral("QUART_NUM")).setValue(c.kind == Kind::DatabaseError ? 1 : 7);
            press(dmm->DataSetPost1);
            break;
        case Kind::EmptyDataSet:
            press(dmm->DataSetDelete1);
            break;
        case Kind::RefusedDelete:
            ds.First(); // the period of 2016/1, which the report refers to
            press(dmm->DataSetDelete1); // "Удалить запись?" answered Yes
            break;
        }
        ASSERT_TRUE(window);
        ASSERT_TRUE(book);
        ASSERT_GT(int(messages.shown().size()), before);
        const Platform::Ui::MessageBoxRequest &last = messages.shown().back();
        EXPECT_FALSE(last.text.trimmed().isEmpty());
        EXPECT_TRUE(last.text.contains(QString::fromUtf8(c.shown))) << last.text.toStdString();
        if (c.kind == Kind::DatabaseError || c.kind == Kind::BooksOwnCheck) {
            // The typed record is still in the editor.
            EXPECT_EQ(ds.state(), DataSetState::Insert);
            EXPECT_EQ(ds.FieldByName(QStringLiteral("YEAR_NUM")).asInteger(), 2016);
            ds.Cancel();
        }
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from BD_PERIOD")), c.periods);
        window->MdiArea->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ErrorNet, AFailingMenuCommandIsShownAndTheProgramGoesOn) {
    dma->Windows.registerCommand(ShellCommand::AccessRights, [] {
        throw Platform::Db::Error(QStringLiteral("Справочник пользователей недоступен."));
    });
    press(dmm->actAccess);
    ASSERT_TRUE(window);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Справочник пользователей недоступен.")});
    // The program goes on: the next command works.
    EXPECT_NE(openPeriods(), nullptr);
}

TEST_F(ErrorNet, TheFrameStaysOpenOverABookWhoseSaveFails) {
    db.run({QStringLiteral("delete from bd_period"), QStringLiteral("insert into BD_PERIOD (YEAR_NUM, QUART_NUM) values (2016, 1)")});
    QPointer<Refbooks::Books::TfrRefPeriod> book = openPeriods();
    ASSERT_TRUE(book);
    press(dmm->DataSetInsert1);
    book->dsRefer.FieldByName(QStringLiteral("YEAR_NUM")).setValue(2016);
    book->dsRefer.FieldByName(QStringLiteral("QUART_NUM")).setValue(1); // a duplicate: the save fails
    messages.answer(Platform::Ui::Id::Yes); // close the program
    messages.answer(Platform::Ui::Id::Yes); // save the changes
    EXPECT_FALSE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->dsRefer.state(), DataSetState::Insert);
    EXPECT_EQ(book->dsRefer.FieldByName(QStringLiteral("YEAR_NUM")).asInteger(), 2016);
    EXPECT_EQ(book->dsRefer.FieldByName(QStringLiteral("QUART_NUM")).asInteger(), 1);
}

// The lists and journals of the work connect the main database first when it was released.
TEST_F(ErrorNet, WorkListsConnectTheDatabaseFirst) {
    dma->Windows.registerWindow(WindowKind::frmF4, [](int) { return new QWidget; });
    DM->BASE.disconnect();
    ASSERT_FALSE(DM->BASE.isConnected());
    EXPECT_NE(dma->OpenWindowOnce(WindowKind::frmF4), nullptr);
    EXPECT_TRUE(DM->BASE.isConnected());
    EXPECT_EQ(DM->BASE.params().database, db.params().database);
}

} // namespace
