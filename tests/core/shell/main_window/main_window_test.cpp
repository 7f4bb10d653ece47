#include <core/data/run_state.h>
#include <core/data/open_windows.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <platform/settings/registry.h>
#include <platform/ui/data_set_action_target.h>
#include <tests/support/test_support.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QLineEdit>
#include <QCloseEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

#include <gtest/gtest.h>

#include <set>

using namespace Core;
using Platform::Ui::IDataSetActionTarget;

namespace {

// A child window that answers the data-set commands with a fixed set of enabled codes.
class TargetWindow final : public QWidget, public IDataSetActionTarget {
    Q_OBJECT
    Q_INTERFACES(Platform::Ui::IDataSetActionTarget)
public:
    explicit TargetWindow(std::set<int> enabled) : m_enabled(std::move(enabled)) {}
    bool IsActionEnabled(std::uint8_t code) override { return m_enabled.count(code) > 0; }
    void ExecuteAction(std::uint8_t code) override { executed.push_back(code); }
    std::vector<int> executed;

private:
    std::set<int> m_enabled;
};

QWidget *plainWindow(const QString &title) {
    auto *w = new QWidget;
    w->setWindowTitle(title);
    return w;
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        resetRunState();
        create();
    }
    void create() {
        dma = new TDMActions;
        dmm = new TDMm(*dma);
        window = new TfrmMainVelgor(*dmm, *dma);
        window->resize(1000, 700);
    }
    void TearDown() override {
        if (window) {
            window->MdiArea->closeAllSubWindows();
            delete window.data(); // frees the action module too
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete dma;
    }
    QList<QAction *> dataSetActions() const {
        return {dmm->DataSetFirst1, dmm->DataSetNext1, dmm->DataSetPrior1, dmm->DataSetLast1,
                dmm->DataSetInsert1, dmm->DataSetDelete1, dmm->DataSetEdit1, dmm->DataSetPost1,
                dmm->DataSetCancel1, dmm->DataSetRefresh1};
    }
    // Opens a window of the kind through the registry, as the kind's own command does.
    QWidget *open(WindowKind kind, QWidget *w) {
        dma->Windows.registerWindow(kind, [w](int) { return w; });
        return dma->OpenWindowOnce(kind);
    }

    TDMActions *dma = nullptr;
    TDMm *dmm = nullptr;
    QPointer<TfrmMainVelgor> window;
};

TEST_F(MainWindow, EveryActionHasANameAndACaption) {
    EXPECT_EQ(dmm->alMain.size(), 83);
    EXPECT_EQ(dma->alALL.size(), 23);
    QStringList names;
    for (QAction *a : dmm->alMain + dma->alALL) {
        EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
        EXPECT_FALSE(a->property("category").toString().isEmpty()) << a->objectName().toStdString();
        if (a->parent() == dmm)
            names << a->objectName();
    }
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_FALSE(names.contains(QString()));
    for (int k = 0; k < int(WindowKind::Count); ++k)
        EXPECT_FALSE(windowKindName(WindowKind(k)).isEmpty()) << k;
}

TEST_F(MainWindow, CaptionPerMode) {
    const QString base = QStringLiteral("RUZ \"Велгор\"   версия 1.0.0.0 [net]");
    struct Case {
        QStringList arguments;
        QString caption;
    } cases[] = {
        {{QStringLiteral("velgor")}, base},
        {{QStringLiteral("velgor"), QStringLiteral("-test")}, base + QStringLiteral(" [testmode]")},
        {{QStringLiteral("velgor"), QStringLiteral("-TEST")}, base},
        {{QStringLiteral("velgor"), QStringLiteral("log"), QStringLiteral("-test")}, base},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmMainVelgor::BuildCaption(QStringLiteral("1.0.0.0"), c.arguments), c.caption)
            << c.arguments.join(u' ').toStdString();

    window->show();
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("RUZ \"Велгор\"   версия ")));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" [net]")));
}

TEST_F(MainWindow, StatusPanelsFollowTheirTexts) {
    UserName = QStringLiteral("Петрова");
    DBVersionText = QStringLiteral("Версия БД 133");
    window->show();
    const QString db = QStringLiteral("База данных:   Версия БД 133");
    EXPECT_EQ(window->StatusPanels[0]->text(), db);
    EXPECT_EQ(window->StatusPanels[0]->width(), 7 * db.size());
    EXPECT_EQ(window->StatusPanels[1]->text(), QStringLiteral("Пользователь: Петрова"));
    EXPECT_EQ(window->StatusPanels[1]->width(), 7 * 21);
    EXPECT_EQ(window->StatusPanels[2]->text(), QString()); // version check at start is off
}

TEST_F(MainWindow, MenusAllowedToTheRole) {
    struct Case {
        int role;
        bool access, database, address, settingsEnabled, lpu, accounts;
    } cases[] = {
        {-2, false, true, true, true, true, false},
        {-1, true, true, true, true, true, true},
        {0, false, false, false, true, true, true},
        {3, false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role);
        TearDown();
        create();
        UserRole = c.role;
        window->show();
        window->UpdateActions();
        Q_EMIT window->dxBarSubItemService->aboutToShow();
        EXPECT_EQ(window->dxBarLargeButtonAccess->isVisible(), c.access);
        EXPECT_EQ(window->dxBarSubItemBD->menuAction()->isVisible(), c.database);
        EXPECT_EQ(window->dxBarSubItemSetAddr->menuAction()->isVisible(), c.address);
        EXPECT_EQ(window->dxBarSubItemSets->menuAction()->isEnabled(), c.settingsEnabled);
        EXPECT_EQ(dmm->actLPU->isVisible(), c.lpu);
        EXPECT_EQ(dmm->actAccUsr->isVisible(), c.accounts);
        EXPECT_TRUE(window->dxBarSubItem1->menuAction()->isEnabled());
    }
}

TEST_F(MainWindow, FailedUpdateDisablesReferenceAndWorkMenus) {
    TearDown();
    DBUpdateFailed = true;
    create();
    EXPECT_FALSE(window->dxBarSubItem1->menuAction()->isEnabled());
    EXPECT_FALSE(window->dxBarSubItemWork->menuAction()->isEnabled());
    EXPECT_TRUE(window->dxBarSubItemService->menuAction()->isEnabled());
}

TEST_F(MainWindow, DataSetCommandsGoToTheActiveChild) {
    for (QAction *a : dataSetActions())
        a->setEnabled(true);
    window->UpdateActions();
    for (QAction *a : dataSetActions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString(); // no child

    auto *target = new TargetWindow({0, 3, 9});
    window->AddChild(target);
    window->UpdateActions();
    for (QAction *a : dataSetActions()) {
        const int code = static_cast<TDataSetAction *>(a)->code();
        EXPECT_EQ(a->isEnabled(), code == 0 || code == 3 || code == 9) << code;
    }
    dmm->DataSetLast1->trigger();
    dmm->DataSetRefresh1->trigger();
    EXPECT_EQ(target->executed, (std::vector<int>{3, 9}));

    // A child without the interface leaves every command as it was.
    window->AddChild(plainWindow(QStringLiteral("Дерево")));
    window->UpdateActions();
    EXPECT_TRUE(dmm->DataSetFirst1->isEnabled());
    EXPECT_FALSE(dmm->DataSetNext1->isEnabled());
    dmm->DataSetFirst1->trigger();
    EXPECT_EQ(target->executed.size(), 2u);

    dmm->WindowCloseAll->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->UpdateActions();
    for (QAction *a : dataSetActions())
        EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(window->CurrentWindowListEntry(), -1);
}

TEST_F(MainWindow, SharedButtonsFollowTheChildAndReturnToPlaceholders) {
    QWidget *journal = open(WindowKind::frmHL, plainWindow(QStringLiteral("Журнал")));
    ASSERT_TRUE(journal);
    // The benefit journal's bindings.
    window->SetSharedButtonRules(journal,
        {{window->dxBarLargeButtonPrint, dmm->actCrutchPrint, true},
         {window->dxBarLargeButtonExportXML, dmm->actCrutchExportXML, true},
         {window->dxBarLargeButtonImportXML, dmm->actImportXMLHL, true},
         {window->dxBarLargeButtonExportJournal, dmm->actExportJournalHL, true}},
        {{window->dxBarLargeButtonPrint, dmm->actCrutchPrint, false},
         {window->dxBarLargeButtonExportXML, dmm->actCrutchExportXML, false},
         {window->dxBarLargeButtonImportXML, dmm->actCrutchImportXML, false},
         {window->dxBarLargeButtonExportJournal, nullptr, false},
         {window->dxBarLargeButtonExpand, nullptr, false},
         {window->dxBarLargeButtonCollapse, nullptr, false}});
    window->UpdateActions();
    EXPECT_EQ(window->dxBarLargeButtonPrint->boundAction(), dmm->actCrutchPrint);
    EXPECT_EQ(window->dxBarLargeButtonImportXML->boundAction(), dmm->actImportXMLHL);
    EXPECT_EQ(window->dxBarLargeButtonExportJournal->boundAction(), dmm->actExportJournalHL);
    // The placeholder rule and the journal's own rules enable the buttons while it is active.
    EXPECT_TRUE(window->dxBarLargeButtonPrint->isEnabled());
    EXPECT_TRUE(window->dxBarLargeButtonExportJournal->isEnabled());
    EXPECT_TRUE(dmm->actHL_to_ELN->isEnabled());

    // Another child becomes active: the journal's commands are disabled but stay bound.
    window->AddChild(plainWindow(QStringLiteral("Врачи")));
    window->UpdateActions();
    EXPECT_FALSE(window->dxBarLargeButtonPrint->isEnabled());
    EXPECT_FALSE(window->dxBarLargeButtonExportJournal->isEnabled());
    EXPECT_FALSE(dmm->actHL_to_ELN->isEnabled());

    journal->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dma->Windows.instance(WindowKind::frmHL), nullptr);
    EXPECT_EQ(window->dxBarLargeButtonPrint->boundAction(), dmm->actCrutchPrint);
    EXPECT_EQ(window->dxBarLargeButtonExportXML->boundAction(), dmm->actCrutchExportXML);
    EXPECT_EQ(window->dxBarLargeButtonImportXML->boundAction(), dmm->actCrutchImportXML);
    EXPECT_EQ(window->dxBarLargeButtonExportJournal->boundAction(), nullptr);
    EXPECT_FALSE(window->dxBarLargeButtonExportJournal->isEnabled());
    EXPECT_FALSE(window->dxBarLargeButtonExpand->isEnabled());
    EXPECT_FALSE(window->dxBarLargeButtonPrint->isEnabled());
    EXPECT_EQ(window->dxBarLargeButtonExportJournal->text(), QStringLiteral("Выгрузка журнала"));
}

TEST_F(MainWindow, WindowsOpenOnceThroughTheRegistry) {
    window->UpdateActions();
    EXPECT_FALSE(dma->actED->isEnabled()); // nothing registered for the doctors book
    EXPECT_FALSE(dmm->actOKVED->isEnabled());
    EXPECT_FALSE(dma->actCrypto->isEnabled());

    int created = 0;
    dma->Windows.registerWindow(WindowKind::frRefEmplDoc, [&](int) {
        ++created;
        return plainWindow(QStringLiteral("Врачи"));
    });
    window->UpdateActions();
    ASSERT_TRUE(dma->actED->isEnabled());
    dma->actED->trigger();
    QWidget *doctors = dma->Windows.instance(WindowKind::frRefEmplDoc);
    ASSERT_TRUE(doctors);
    // The error translation sees the open book through its own registry.
    EXPECT_EQ(OpenWindows::find(OpenWindowKind::Doctors), doctors);
    open(WindowKind::frRefMedOrg, plainWindow(QStringLiteral("Медицинские учреждения")));
    EXPECT_NE(window->ActiveChild(), doctors);
    dma->actED->trigger();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(window->ActiveChild(), doctors);
    ASSERT_EQ(window->dxBarListWindows.size(), 2);
    EXPECT_EQ(window->dxBarListWindows[0].caption, QStringLiteral("Врачи"));
    EXPECT_EQ(window->CurrentWindowListEntry(), 0);

    // The window's destroy handler removes its entry; the variable clears itself.
    dma->actDropFormExecute(doctors);
    delete doctors->parentWidget();
    EXPECT_EQ(dma->Windows.instance(WindowKind::frRefEmplDoc), nullptr);
    EXPECT_FALSE(OpenWindows::isOpen(OpenWindowKind::Doctors));
    ASSERT_EQ(window->dxBarListWindows.size(), 1);
    EXPECT_EQ(window->dxBarListWindows[0].caption, QStringLiteral("Медицинские учреждения"));
    dma->actDropFormExecute(doctors); // no entry: unchanged
    EXPECT_EQ(window->dxBarListWindows.size(), 1);
}

TEST_F(MainWindow, NestedLocksRestoreTheStatesOfTheFirst) {
    auto *target = new TargetWindow({1, 4});
    window->AddChild(target);
    window->UpdateActions();
    QList<bool> before;
    for (QAction *a : dmm->alMain)
        before << a->isEnabled();
    ASSERT_TRUE(dmm->DataSetNext1->isEnabled());

    dmm->LockActions();
    dmm->LockActions();
    for (QAction *a : dmm->alMain)
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    dmm->UnlockActions();
    window->UpdateActions(); // the update cycle keeps them disabled while a lock is held
    EXPECT_TRUE(dmm->ActionsLocked());
    EXPECT_FALSE(dmm->DataSetNext1->isEnabled());
    dmm->UnlockActions();
    EXPECT_FALSE(dmm->ActionsLocked());
    QList<bool> after;
    for (QAction *a : dmm->alMain)
        after << a->isEnabled();
    EXPECT_EQ(after, before);
    dmm->UnlockActions(); // without a lock: nothing happens
    EXPECT_TRUE(dmm->DataSetNext1->isEnabled());
}

TEST_F(MainWindow, ReportEditorExpandActsOnEveryOpenEditor) {
    auto editor = [](const char *name) {
        auto *w = plainWindow(QString::fromLatin1(name));
        auto *grid = new QTreeView(w);
        grid->setObjectName(QStringLiteral("vgrT6"));
        return w;
    };
    // Each edition's registration names the grids the command reaches.
    dma->Windows.registerEditorGrids(WindowKind::frEditF4_2015, {QStringLiteral("vgrT6")});
    dma->Windows.registerEditorGrids(WindowKind::frEditF4_2017, {QStringLiteral("vgrT6")});
    QWidget *e2015 = open(WindowKind::frEditF4_2015, editor("2015"));
    QWidget *e2017 = open(WindowKind::frEditF4_2017, editor("2017"));
    window->BringToFront(e2015);
    window->UpdateActions();
    EXPECT_FALSE(dmm->actExpandEditF4->isEnabled()); // the 2017 editor decides, and it is not active
    window->BringToFront(e2017);
    window->UpdateActions();
    EXPECT_TRUE(dmm->actExpandEditF4->isEnabled());

    for (QWidget *e : {e2015, e2017}) {
        auto *model = new QStandardItemModel(e);
        model->appendRow(new QStandardItem(QStringLiteral("row")));
        model->item(0)->appendRow(new QStandardItem(QStringLiteral("child")));
        e->findChild<QTreeView *>()->setModel(model);
    }
    dmm->actExpandEditF4->trigger();
    for (QWidget *e : {e2015, e2017}) {
        auto *view = e->findChild<QTreeView *>();
        EXPECT_TRUE(view->isExpanded(view->model()->index(0, 0)));
    }
}

TEST_F(MainWindow, VersionCheckAtStartFollowsTheStoredToggle) {
    for (int tag : {0, 1}) {
        SCOPED_TRACE(tag);
        TearDown();
        create();
        Platform::Settings::Registry reg;
        reg.openKey(FormsRegKey + QStringLiteral("\\frmMainVelgor"), true);
        reg.writeInteger(QStringLiteral("Tag"), tag);
        // Nothing listens on port 1 of the loopback: the check fails at once.
        TIniValues(ProgramRegKey).WriteString(QStringLiteral("VersionSiteUrl"), QStringLiteral("http://127.0.0.1:1"));
        window->show();
        EXPECT_EQ(window->dxBarButtonIsNewVersionShow->isChecked(), tag == 1);
        EXPECT_EQ(window->StatusPanels[2]->text(),
                  tag == 1 ? QStringLiteral("Не удалось проверить версию программы") : QString());
        window->dxBarButtonIsNewVersionShow->setChecked(tag == 0);
        EXPECT_EQ(window->property("Tag").toInt(), tag == 0 ? 1 : 0);
        reg.writeInteger(QStringLiteral("Tag"), 0);
    }
}

TEST_F(MainWindow, BoundCommandWithoutPictureKeepsTheButtonsIcon) {
    TBarButton *button = window->dxBarLargeButtonExpand;
    const qint64 own = button->icon().cacheKey();
    ASSERT_FALSE(button->icon().isNull());
    QAction bare(QStringLiteral("Развернуть"));
    button->bind(&bare);
    EXPECT_EQ(button->icon().cacheKey(), own);
    bare.setEnabled(false);
    EXPECT_EQ(button->icon().cacheKey(), own);
    QAction pictured(QStringLiteral("Развернуть"));
    pictured.setIcon(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->bind(&pictured);
    EXPECT_EQ(button->icon().cacheKey(), pictured.icon().cacheKey());
    button->bind(nullptr);
}

TEST_F(MainWindow, ExportDropDownOffersTheActiveEditorsItem) {
    QAction xml(QStringLiteral("Выгрузка в XML"));
    window->dxBarLargeButtonExportXMLF4->bind(&xml);
    QWidget *e2016 = open(WindowKind::frEditF4_2016, plainWindow(QStringLiteral("2016")));
    Q_EMIT window->dxPopupToXML->aboutToShow();
    EXPECT_TRUE(window->dxBarLargeButtonExportXMLF4->isVisible());
    // The 2017 editor's own report file command is what the item runs while it is in front.
    QWidget *e2017 = plainWindow(QStringLiteral("2017"));
    auto *own = new QAction(QStringLiteral("Выгрузить в XML Ф-4"), e2017);
    own->setObjectName(QStringLiteral("actCreateXML"));
    open(WindowKind::frEditF4_2017, e2017);
    Q_EMIT window->dxPopupToXML->aboutToShow();
    EXPECT_TRUE(window->dxBarLargeButtonExportXMLF4->isVisible());
    EXPECT_EQ(window->dxBarLargeButtonExportXMLF4->boundAction(), own);
    EXPECT_FALSE(window->dxBarSubItemExportXMLHL->menuAction()->isVisible());
    window->BringToFront(e2016);
    Q_EMIT window->dxPopupToXML->aboutToShow();
    EXPECT_TRUE(window->dxBarLargeButtonExportXMLF4->isVisible());
}

TEST_F(MainWindow, CloseQuestion) {
    window->show();
    window->AddChild(plainWindow(QStringLiteral("Врачи")));
    {
        Testing::MessageRecorder messages;
        messages.answer(Platform::Ui::Id::No);
        EXPECT_FALSE(window->close());
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Вы хотите закрыть приложение?"));
        EXPECT_EQ(window->Children().size(), 1);
    }
    Testing::MessageRecorder messages;
    messages.answer(Platform::Ui::Id::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->Children().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(DMm, nullptr); // the frame frees the action module
}

// Ended from outside, the frame closes its children without the question.
TEST_F(MainWindow, CloseOnTerminationAsksNothing) {
    window->show();
    window->AddChild(plainWindow(QStringLiteral("Врачи")));
    Testing::MessageRecorder messages;
    window->CloseOnTermination();
    EXPECT_TRUE(messages.shown().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// A book whose save failed: it refuses to close and keeps what was typed.
class RefusingWindow final : public QWidget {
public:
    RefusingWindow() { typed->setText(QStringLiteral("Иванов")); }
    QLineEdit *typed = new QLineEdit(this);
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent *event) override {
        if (refuse)
            event->ignore();
    }
};

TEST_F(MainWindow, FrameStaysOpenWhileAChildRefusesToClose) {
    window->show();
    QPointer<RefusingWindow> child = new RefusingWindow;
    window->AddChild(child);
    window->AddChild(plainWindow(QStringLiteral("Врачи")));
    {
        Testing::MessageRecorder messages;
        messages.answer(Platform::Ui::Id::Yes);
        EXPECT_FALSE(window->close());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    ASSERT_FALSE(child.isNull());
    EXPECT_EQ(child->typed->text(), QStringLiteral("Иванов"));
    EXPECT_EQ(window->Children().size(), 1); // the child that could close has closed

    child->refuse = false;
    Testing::MessageRecorder messages;
    messages.answer(Platform::Ui::Id::Yes);
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Two actions on one key fire neither: Ctrl+Z has one owner, the cancel of the data-set edit
// (a text editor undoes its own typing before any shortcut).
TEST_F(MainWindow, CtrlZHasOneOwner) {
    QStringList owners;
    for (QAction *a : window->findChildren<QAction *>() + dmm->findChildren<QAction *>() + dma->findChildren<QAction *>())
        if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)) && !owners.contains(a->objectName()))
            owners << a->objectName();
    EXPECT_EQ(owners, QStringList{QStringLiteral("DataSetCancel1")});
}

// A document window that asks for more than the area has opens within the area.
TEST_F(MainWindow, ADocumentWindowOpensWithinTheArea) {
    window->show();
    QApplication::processEvents();
    QWidget *big = plainWindow(QStringLiteral("Журнал"));
    big->resize(3000, 2000);
    window->AddChild(big);
    QApplication::processEvents();
    QMdiSubWindow *sub = window->MdiArea->currentSubWindow();
    ASSERT_TRUE(sub);
    EXPECT_TRUE(window->MdiArea->viewport()->rect().contains(sub->geometry()))
        << sub->geometry().width() << "x" << sub->geometry().height();
}

// Beside a maximised window a new one opens maximised as well; restored, it lies within the area.
TEST_F(MainWindow, AWindowOpenedMaximisedRestoresWithinTheArea) {
    window->show();
    QApplication::processEvents();
    window->AddChild(plainWindow(QStringLiteral("Справочник")));
    window->MdiArea->currentSubWindow()->showMaximized();
    QWidget *big = plainWindow(QStringLiteral("Журнал"));
    big->resize(3000, 2000);
    window->AddChild(big);
    QApplication::processEvents();
    QMdiSubWindow *sub = window->MdiArea->currentSubWindow();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->widget(), big);
    EXPECT_TRUE(sub->isMaximized());
    sub->showNormal();
    EXPECT_TRUE(window->MdiArea->viewport()->rect().contains(sub->geometry()))
        << sub->geometry().width() << "x" << sub->geometry().height();
}

} // namespace

#include "main_window_test.moc"
