#include <app/restore_db_window.h>
#include <app/subsystems.h>
#include <benefits/journal/journal_window.h>
#include <report4/form4a/form4a_list_window.h>
#include <report4/list/report_list_window.h>
#include <sickleave/journal/journal_window.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/util/constants.h>
#include <core/util/database_aliases.h>
#include <core/util/ini_values.h>
#include <core/util/run_state.h>
#include <exchange/services/krv_soap_module.h>
#include <exchange/signing/signing_window.h>
#include <platform/db/data_set.h>
#include <refbooks/address/data_set_address_record.h>
#include <refbooks/address/qv_address.h>
#include <refbooks/books/book_hooks.h>
#include <refbooks/books/normativ_book.h>
#include <refbooks/books/okved_tree.h>
#include <refbooks/persons/others_book.h>
#include <tests/refbooks/address/address_test_db.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTableView>
#include <QTreeView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>

#include <platform/ui/db_grid.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Core;

namespace {

// The program as main() puts it together, on a fresh copy of the main database.
class Subsystems : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        resetRunState();
        auto *dm = new TDM;
        dm->BASE.connect(db.params());
        App::connectStartupHooks();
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
            window->MdiArea->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete window.data(); // frees the main data module with the actions, and the action module
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Refbooks::Books::bookHooks() = {};
        TQvFBPath::setAddressPathCommand(nullptr);
        startupHooks() = {};
        AppPath.clear();
    }
    QWidget *open(WindowKind kind) {
        QWidget *w = dma->OpenWindowOnce(kind);
        QApplication::processEvents();
        return w;
    }
    void close(QWidget *w) {
        for (QMdiSubWindow *sub : window->MdiArea->subWindowList())
            if (sub->widget() == w)
                sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
    TDMActions *dma = nullptr;
    TDMm *dmm = nullptr;
    QPointer<TfrmMainVelgor> window;
};

TEST_F(Subsystems, RegistersTheBooksTheBackupDialogAndTheAddressCommands) {
    for (WindowKind kind : {WindowKind::frRefPeriod, WindowKind::frNormativ, WindowKind::frRefInsuredOrg,
                            WindowKind::frRefMedOrg, WindowKind::frmRefOKVED, WindowKind::frmRefOKVED2,
                            WindowKind::frmRefOKVED22, WindowKind::frRestoreDB})
        EXPECT_TRUE(dma->Windows.hasWindow(kind)) << windowKindName(kind).toStdString();
    EXPECT_TRUE(dma->Windows.hasCommand(ShellCommand::AddressPath));
    EXPECT_TRUE(dma->Windows.hasCommand(ShellCommand::AddressLoad));
    EXPECT_TRUE(bool(TQvFBPath::addressPathCommand()));
    EXPECT_TRUE(bool(dma->GetAddressBaseDate));

    const Refbooks::Books::BookHooks &hooks = Refbooks::Books::bookHooks();
    EXPECT_TRUE(hooks.checkControlDigits && hooks.isAddressBaseEmpty && hooks.checkKladr && hooks.editAddress &&
                hooks.setDataSetActionsSource && hooks.dropForm && hooks.setDefaultsAction && hooks.setTreeActions);

    window->UpdateActions();
    // The periods command is an invisible one, which Qt keeps disabled.
    for (QAction *a : {dma->actNormativ, dma->actOrgI, dma->actOrgM, dma->actBupDB,
                       dma->actRestoreDB, dma->actPathAddress, dma->actLoadAddress, dmm->actOKVED22})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

// The headers of every shown column of the window's grids and trees that are the raw name of the
// field under them, or look like one (a Latin identifier in capitals), or whose grid column is
// narrower than its caption. Columns whose caption is the column's name by design (the e-mail) pass.
QStringList rawOrClippedHeaders(QWidget *window) {
    static const QStringList captionedByName{QStringLiteral("EMAIL")};
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    // Headers read their captions when they paint; a caption given late widens its column then.
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
        if (view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                view->model()->headerData(c, Qt::Horizontal);
    QApplication::processEvents();
    QStringList found;
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        QHeaderView *header = nullptr;
        if (auto *table = qobject_cast<QTableView *>(view))
            header = table->horizontalHeader();
        else if (auto *tree = qobject_cast<QTreeView *>(view))
            header = tree->header();
        if (!header || header->isHidden() || !view->model())
            continue;
        // What the user sees: a shown view, or a grid over an open data set on a page not shown.
        auto *grid = qobject_cast<Platform::Ui::DbGrid *>(view);
        if (!view->isVisible() && !(grid && grid->dataSet()->isActive()))
            continue;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
            const Platform::Db::Field *field = grid ? grid->dataSetModel()->fieldOfColumn(c) : nullptr;
            const QString where = view->objectName() + QLatin1Char('.') + (field ? field->name() : QString::number(c));
            if (captionedByName.contains(text))
                continue;
            if ((field && text.compare(field->name(), Qt::CaseInsensitive) == 0) || identifier.match(text).hasMatch())
                found << where + QStringLiteral(" headed \"") + text + QLatin1Char('"');
            else if (grid && header->sectionSize(c) < header->sectionSizeHint(c))
                found << where + QStringLiteral(" clips \"") + text + QLatin1Char('"');
        }
    }
    return found;
}

// Every book the main window opens, the account list of the access command too, on the empty
// database: each grid's shown columns carry captions, wide enough to be read.
TEST_F(Subsystems, EveryBookGridShowsCaptionsNotFieldNames) {
    const WindowKind books[] = {WindowKind::frRefEmplIns,    WindowKind::frRefEmplDoc,  WindowKind::frRefEmplRel,
                                WindowKind::frRefEmplOther,  WindowKind::frRefInsuredOrg, WindowKind::frRefMedOrg,
                                WindowKind::frRefPeriod,     WindowKind::frNormativ,    WindowKind::frmRefOKVED,
                                WindowKind::frmRefOKVED2,    WindowKind::frmRefOKVED22, WindowKind::frmF4,
                                WindowKind::frmHL,           WindowKind::frmF4a, WindowKind::frmELNJournal};
    // The table holds every window kind the program registers, but the two modal dialogs and the
    // report, case and certificate editors, which only their lists open on an open report, case
    // or certificate.
    for (int k = 0; k < int(WindowKind::Count); ++k) {
        const auto kind = WindowKind(k);
        if (dma->Windows.hasWindow(kind) && kind != WindowKind::frRestoreDB && kind != WindowKind::MainForm
            && kind != WindowKind::frEditF4 && kind != WindowKind::frEditF4_2015 && kind != WindowKind::frEditF4_2016
            && kind != WindowKind::frEditF4_2017 && kind != WindowKind::frEditHL && kind != WindowKind::frEditF4a
            && kind != WindowKind::frmELNEdit)
            EXPECT_NE(std::find(std::begin(books), std::end(books), kind), std::end(books))
                << windowKindName(kind).toStdString();
    }
    // Empty, then with a record in each book, which shows the books' detail lists.
    for (const bool filled : {false, true}) {
        if (filled)
            db.run({QStringLiteral("insert into bd_employes_insur (id, surname, fstname, birthday, sex, is_resident, "
                                   "snils, insur_yy, insur_mm, insur_date_record) values (5, 'Иванова', 'Мария', "
                                   "'1985-03-14', 1, 1, '112-233-445 95', 1, 2, '2020-01-01')"),
                    QStringLiteral("insert into bd_employes_doc (id, surname, fstname) values (1, 'Сидоров', 'Иван')"),
                    QStringLiteral("insert into bd_employes_other (id, surname, fstname) values (1, 'Попова', 'Анна')"),
                    QStringLiteral("insert into bd_employes_rel (id, surname, fstname) values (1, 'Иванов', 'Олег')"),
                    QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, inn, ceo) values "
                                   "(1, 'ООО Ромашка', '7701234567', '12341', '7707083893', 'Иванов И.И.')"),
                    QStringLiteral("insert into bd_med_org (id, name, ogrn) values (1, 'Поликлиника', '1027700132195')")});
        for (WindowKind kind : books) {
            SCOPED_TRACE(windowKindName(kind).toStdString() + (filled ? " with a record" : " empty"));
            QWidget *book = open(kind);
            ASSERT_NE(book, nullptr);
            EXPECT_EQ(rawOrClippedHeaders(book).join(u'\n').toStdString(), "");
            close(book);
        }
    }
    // The accounts are the other persons' book with the access columns an administrator sees.
    UserRole = -1;
    auto *accounts = new Refbooks::Persons::TfrRefEmplOther(window, true);
    accounts->setAccountMode(SqlProgramUserList, UserRole);
    accounts->show();
    QApplication::processEvents();
    EXPECT_EQ(rawOrClippedHeaders(accounts).join(u'\n').toStdString(), "");
    delete accounts;
}

// The texts of labels, check boxes and radio buttons the window shows narrower than they need,
// on every page of its page controls in turn.
QStringList cutTexts(QWidget *w) {
    QStringList cut;
    const auto scan = [&] {
        for (QLabel *label : w->findChildren<QLabel *>())
            if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull() &&
                label->width() < label->minimumSizeHint().width())
                cut << label->text();
        for (QAbstractButton *box : w->findChildren<QAbstractButton *>())
            if ((qobject_cast<QCheckBox *>(box) || qobject_cast<QRadioButton *>(box)) && box->isVisible() &&
                !box->text().isEmpty() && box->width() < box->sizeHint().width())
                cut << box->text();
    };
    scan();
    for (QTabWidget *tabs : w->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            scan();
        }
        tabs->setCurrentIndex(was);
    }
    cut.removeDuplicates();
    return cut;
}

// On a 1366x768 screen every window the menus open fits the main window's area, its title is not
// cut, and no label of it is cut.
TEST_F(Subsystems, EveryWindowFitsTheAreaOfA1366x768Screen) {
    window->showNormal();
    window->resize(1366, 768 - 40);
    QApplication::processEvents();
    const QRect area = window->MdiArea->viewport()->rect();
    const WindowKind kinds[] = {WindowKind::frRefEmplIns,    WindowKind::frRefEmplDoc,  WindowKind::frRefEmplRel,
                                WindowKind::frRefEmplOther,  WindowKind::frRefInsuredOrg, WindowKind::frRefMedOrg,
                                WindowKind::frRefPeriod,     WindowKind::frNormativ,    WindowKind::frmRefOKVED,
                                WindowKind::frmRefOKVED2,    WindowKind::frmRefOKVED22, WindowKind::frmF4,
                                WindowKind::frmHL,           WindowKind::frmF4a, WindowKind::frmELNJournal};
    for (WindowKind kind : kinds) {
        SCOPED_TRACE(windowKindName(kind).toStdString());
        QWidget *w = open(kind);
        ASSERT_NE(w, nullptr);
        QMdiSubWindow *sub = window->MdiArea->currentSubWindow();
        ASSERT_TRUE(sub);
        EXPECT_TRUE(area.contains(sub->geometry())) << sub->geometry().width() << "x" << sub->geometry().height();
        EXPECT_LE(sub->fontMetrics().horizontalAdvance(w->windowTitle()), sub->width() - 100)
            << w->windowTitle().toStdString();
        EXPECT_EQ(cutTexts(w).join(u'|').toStdString(), "");
        close(w);
    }
}

// The shown columns of the window's grids, trees and vertical grids whose caption is wider than
// the column shows it.
QStringList clippedHeaders(QWidget *w) {
    QStringList found;
    for (QHeaderView *header : w->findChildren<QHeaderView *>()) {
        auto *view = qobject_cast<QAbstractItemView *>(header->parentWidget());
        if (!view || !view->isVisible() || header->isHidden() || !view->model())
            continue;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString text = view->model()->headerData(c, header->orientation()).toString();
            const bool stretched = header->stretchLastSection() && header->visualIndex(c) == header->count() - 1;
            if (!text.isEmpty() && !stretched && header->sectionSize(c) < header->sectionSizeHint(c))
                found << view->objectName() + QLatin1Char('.') + QString::number(c) + QStringLiteral(" \"") + text +
                             QLatin1Char('"');
        }
    }
    return found;
}

// The editors their lists open, on a record of each, the signing window and the users book: on a
// 1366x768 screen each fits the main window's area (the dialogs the screen), and no caption,
// label, check box or column header of any page is cut. The users book keeps its size after a
// save.
TEST_F(Subsystems, TheEditorsTheSigningWindowAndTheUsersBookFitA1366x768Screen) {
    QTemporaryDir program;
    AppPath = Testing::makeTempDir(program);
    QDir(AppPath).mkpath(QStringLiteral("TEMPLATE"));
    db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, inn) values (501, 'ООО Ромашка', "
                           "'7701234567', '12341', '7707083893')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, birthday, sex, is_resident, snils) "
                           "values (5, 'Иванова', 'Мария', '1985-03-14', 1, 1, '112-233-445 95')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins, ismain) values (9, 5, 501, 1, 5, 1)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new) select 11, id, 501 from bd_period where "
                           "year_num = 2017 and quart_num = 3"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new) select 15, id, 501 from bd_period where "
                           "year_num = 2015 and quart_num = 2"),
            QStringLiteral("insert into bd_f4a (id, year_num, id_insureds_new, id_employes_new) values (12, 2017, 501, 5)"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid) values (13, 5, 9, "
                           "(select min(id) from kl_view_aid))"),
            QStringLiteral("insert into bd_eln (id, number, id_employes_new, id_employe_in_insured, id_status) values "
                           "(14, '900000000001', 5, 9, 8)")});
    window->showNormal();
    window->resize(1366, 768 - 40);
    QApplication::processEvents();
    const QRect area = window->MdiArea->viewport()->rect();
    const auto editOf = [](QWidget *list) -> QAction * {
        if (auto *l = qobject_cast<Report4::TfrmF4 *>(list))
            return l->actEdit;
        if (auto *l = qobject_cast<Report4::Form4a::TfrmF4a *>(list))
            return l->actEdit;
        if (auto *l = qobject_cast<Benefits::TfrmHL *>(list))
            return l->actEditHL;
        if (auto *l = qobject_cast<SickLeave::TfrmELNJournal *>(list))
            return l->actEditHL;
        return nullptr;
    };
    struct Case {
        WindowKind list, editor;
        int report = 0; // the report the list's focus is put on, 0: the one it starts on
    } cases[] = {{WindowKind::frmF4, WindowKind::frEditF4_2017, 11},
                 {WindowKind::frmF4, WindowKind::frEditF4_2015, 15},
                 {WindowKind::frmF4a, WindowKind::frEditF4a},
                 {WindowKind::frmHL, WindowKind::frEditHL},
                 {WindowKind::frmELNJournal, WindowKind::frmELNEdit}};
    for (const Case &c : cases) {
        SCOPED_TRACE(windowKindName(c.editor).toStdString());
        QWidget *list = open(c.list);
        ASSERT_NE(list, nullptr);
        QAction *edit = editOf(list);
        ASSERT_NE(edit, nullptr);
        if (auto *eln = qobject_cast<SickLeave::TfrmELNJournal *>(list); eln && eln->grHLTWv->focusedRow() < 0)
            eln->grHLTWv->selectionModel()->setCurrentIndex(eln->grHLTWv->model()->index(0, 1),
                                                            QItemSelectionModel::NoUpdate);
        if (auto *l = qobject_cast<Report4::TfrmF4 *>(list); l && c.report)
            ASSERT_TRUE(l->gdFrm4->dataSet()->Locate(QStringLiteral("ID"), c.report));
        edit->trigger();
        QApplication::processEvents();
        QWidget *w = dma->Windows.instance(c.editor);
        ASSERT_NE(w, nullptr) << messages.texts().join(u'|').toStdString();
        QMdiSubWindow *sub = nullptr;
        for (QMdiSubWindow *s : window->MdiArea->subWindowList())
            if (s->widget() == w)
                sub = s;
        ASSERT_TRUE(sub);
        EXPECT_TRUE(area.contains(sub->geometry())) << sub->geometry().width() << "x" << sub->geometry().height();
        EXPECT_LE(sub->fontMetrics().horizontalAdvance(w->windowTitle()), sub->width() - 100)
            << w->windowTitle().toStdString();
        EXPECT_EQ(cutTexts(w).join(u'|').toStdString(), "");
        EXPECT_EQ(clippedHeaders(w).join(u'|').toStdString(), "");
        close(w);
        close(list);
    }

    // The signing window, a dialog of its own.
    {
        SCOPED_TRACE("the signing window");
        std::unique_ptr<QWidget> signing(dma->Windows.create(WindowKind::MainForm));
        ASSERT_TRUE(signing);
        signing->show();
        QApplication::processEvents();
        EXPECT_LE(signing->width(), 1366);
        EXPECT_LE(signing->height(), 768 - 40);
        EXPECT_EQ(cutTexts(signing.get()).join(u'|').toStdString(), "");
        EXPECT_EQ(clippedHeaders(signing.get()).join(u'|').toStdString(), "");
    }

    // The users book, as the access command shows it to an administrator.
    UserRole = -1;
    auto *users = new Refbooks::Persons::TfrRefEmplOther(window, true);
    users->setAccountMode(SqlProgramUserList, UserRole);
    users->show();
    QApplication::processEvents();
    const QSize first = users->size();
    EXPECT_LE(first.width(), 1366);
    EXPECT_LE(first.height(), 768 - 40);
    EXPECT_EQ(cutTexts(users).join(u'|').toStdString(), "");
    users->dsRefer.Append();
    users->dsRefer.FieldByName(QStringLiteral("SURNAME")).setValue(QStringLiteral("Кассирова"));
    users->dsRefer.FieldByName(QStringLiteral("FSTNAME")).setValue(QStringLiteral("Ольга"));
    users->dsRefer.FieldByName(QStringLiteral("ACCESS_NAME")).setValue(QStringLiteral("olga"));
    users->aPost->trigger();
    QApplication::processEvents();
    EXPECT_EQ(users->dsRefer.state(), Platform::Db::DataSetState::Browse) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(users->size(), first) << "the users book grew after a save";
    delete users;
}

TEST_F(Subsystems, PeriodsBookOpensOnceAsOneMdiChildAndLeavesTheWindowListOnClose) {
    QWidget *first = open(WindowKind::frRefPeriod);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(open(WindowKind::frRefPeriod), first);
    EXPECT_EQ(window->MdiArea->subWindowList().size(), 1);
    EXPECT_EQ(window->ActiveChild(), first);
    ASSERT_EQ(window->dxBarListWindows.size(), 1);

    close(first);
    EXPECT_TRUE(window->MdiArea->subWindowList().isEmpty());
    EXPECT_TRUE(window->dxBarListWindows.isEmpty());
    EXPECT_EQ(dma->Windows.instance(WindowKind::frRefPeriod), nullptr);
}

TEST_F(Subsystems, QuarterlyReportListOpensFromTheMenuOnceAndFollowsThePeriods) {
    QTemporaryDir program;
    AppPath = Testing::makeTempDir(program);
    db.run({QStringLiteral("insert into bd_insureds_org (id, name) values (501, 'Ромашка')"),
            QStringLiteral("delete from bd_period"), QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2018, 1)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new) values (11, 901, 501)")});
    window->UpdateActions();
    ASSERT_TRUE(dma->actF4->isEnabled());
    dma->actF4->trigger();
    QApplication::processEvents();
    QWidget *list = dma->Windows.instance(WindowKind::frmF4);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(window->ActiveChild(), list);
    ASSERT_EQ(window->dxBarListWindows.size(), 1);
    EXPECT_EQ(window->dxBarListWindows[0].caption, QStringLiteral("Список  Форм 4-КРВ"));
    EXPECT_EQ(DM->dsF4.RecordCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(AppPath + QStringLiteral("/errload.txt")));
    dma->actF4->trigger();
    EXPECT_EQ(window->MdiArea->subWindowList().size(), 1);

    // A period corrected in the periods book shows in the list once the book closes.
    db.run({QStringLiteral("update bd_period set year_num = 2019 where id = 901")});
    Refbooks::Books::bookHooks().periodsChanged();
    EXPECT_EQ(DM->dsF4.FieldByName(QStringLiteral("YEAR_NAME")).asInteger(), 2019);

    close(list);
    EXPECT_EQ(dma->Windows.instance(WindowKind::frmF4), nullptr);
    EXPECT_TRUE(window->dxBarListWindows.isEmpty());
}

TEST_F(Subsystems, SharedDataSetActionsFollowTheActiveBook) {
    QWidget *periods = open(WindowKind::frRefPeriod);
    QWidget *norms = open(WindowKind::frNormativ);
    ASSERT_TRUE(periods && norms);
    EXPECT_EQ(dmm->DataSetFirst1->DataSource.data(), norms);

    window->BringToFront(periods);
    QApplication::processEvents();
    EXPECT_EQ(dmm->DataSetInsert1->DataSource.data(), periods);

    // Activating the frame tells every child; only the active one keeps the actions.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(norms, &activate);
    EXPECT_EQ(dmm->DataSetInsert1->DataSource.data(), periods);

    close(periods);
    EXPECT_EQ(window->ActiveChild(), norms);
    EXPECT_EQ(dmm->DataSetInsert1->DataSource.data(), norms);
}

TEST_F(Subsystems, TreeAndDefaultsButtonsFollowTheirWindows) {
    auto *tree = qobject_cast<Refbooks::Books::TfrmRefOKVED *>(open(WindowKind::frmRefOKVED22));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(window->dxBarLargeButtonExpand->boundAction(), tree->actExpand);
    EXPECT_EQ(window->dxBarLargeButtonCollapse->boundAction(), tree->actCollapse);
    EXPECT_TRUE(window->dxBarLargeButtonExpand->isEnabled());

    auto *norms = qobject_cast<Refbooks::Books::TfrNormativ *>(open(WindowKind::frNormativ));
    ASSERT_NE(norms, nullptr);
    EXPECT_TRUE(window->dxBarLargeButtonDefolt->isShown());
    EXPECT_EQ(window->dxBarLargeButtonDefolt->boundAction(), norms->actDef);
    close(norms);
    EXPECT_FALSE(window->dxBarLargeButtonDefolt->isShown());

    close(tree);
    EXPECT_EQ(window->dxBarLargeButtonExpand->boundAction(), nullptr);
    EXPECT_FALSE(window->dxBarLargeButtonExpand->isEnabled());
    EXPECT_FALSE(window->dxBarLargeButtonCollapse->isEnabled());
}

TEST_F(Subsystems, InsuredPersonsBookReachesItsImportAndPrintThroughTheLargeButtons) {
    QWidget *book = open(WindowKind::frRefEmplIns);
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(window->dxBarLargeButtonTo->isShown());
    EXPECT_EQ(window->dxBarLargeButtonTo->boundAction(), dmm->actInsEmpl);
    EXPECT_EQ(window->dxBarLargeButtonPrint->boundAction(), dmm->actCrutchPrint);
    window->UpdateActions();
    EXPECT_TRUE(dmm->actInsEmpl->isEnabled());
    EXPECT_TRUE(dmm->actCrutchPrint->isEnabled());
    Q_EMIT window->dxPopupPrint->aboutToShow();
    ASSERT_NE(window->dxBarLargeButtonPrtEmplIns->boundAction(), nullptr);
    EXPECT_EQ(window->dxBarLargeButtonPrtEmplIns->boundAction()->objectName(), QStringLiteral("actPrintEmplIns"));

    close(book);
    EXPECT_FALSE(window->dxBarLargeButtonTo->isShown());
    EXPECT_EQ(window->dxBarLargeButtonTo->boundAction(), nullptr);
}

TEST_F(Subsystems, InitialNormsAreOfferedWhileTheNormsWindowIsActive) {
    auto *norms = qobject_cast<Refbooks::Books::TfrNormativ *>(open(WindowKind::frNormativ));
    ASSERT_NE(norms, nullptr);
    EXPECT_TRUE(norms->actDef->isEnabled());
    QWidget *periods = open(WindowKind::frRefPeriod);
    ASSERT_NE(periods, nullptr);
    EXPECT_FALSE(norms->actDef->isEnabled());
    window->BringToFront(norms);
    QApplication::processEvents();
    EXPECT_TRUE(norms->actDef->isEnabled());
}

TEST_F(Subsystems, IdentifierCheckRunsInTheMainDatabase) {
    const struct {
        const char *inn;
        bool accepted;
    } cases[] = {{"7707083893", true}, {"7707083894", false}};
    for (const auto &c : cases)
        EXPECT_EQ(Refbooks::Books::bookHooks()
                      .checkControlDigits(QString::fromLatin1(c.inn), QString(), QStringLiteral("INN"), 0)
                      .isEmpty(),
                  c.accepted)
            << c.inn;
}

TEST_F(Subsystems, AddressBaseStateIsReadFromTheComponentsDatabase) {
    Testing::AddressTestDb address;
    ASSERT_TRUE(address.isValid());
    TIniValues(ProgramRegKey).WriteString(QStringLiteral("DataAddr"), address.path());
    Refbooks::Address::TQvAddress::GetInstance(ProgramRegKey)->LoadSettings();
    const auto &hooks = Refbooks::Books::bookHooks();

    EXPECT_TRUE(hooks.isAddressBaseEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    address.fillSample(10);
    EXPECT_FALSE(hooks.isAddressBaseEmpty());
    EXPECT_TRUE(dma->GetAddressBaseDate().isEmpty());
    address.run({QStringLiteral("insert into addr_load (load_date) values ('2026-11-01')")});
    EXPECT_EQ(dma->GetAddressBaseDate(), QStringLiteral("2026-11-01"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_FALSE(DM->DBAddress.isConnected());

    TIniValues(ProgramRegKey).WriteString(QStringLiteral("DataAddr"), address.folder() + QStringLiteral("/none.fdb"));
    Refbooks::Address::TQvAddress::GetInstance(ProgramRegKey)->LoadSettings();
    EXPECT_TRUE(hooks.isAddressBaseEmpty());
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.texts().last().startsWith(QStringLiteral("Ошибка :")));
}

TEST_F(Subsystems, AddressRecordOverADataSet) {
    db.run({QStringLiteral("create table addr_rec (id integer not null primary key, address varchar(100), "
                           "addres_code_kladr varchar(20))"),
            QStringLiteral("insert into addr_rec (id, address) values (1, 'old')")});
    Platform::Db::DataSet ds(DM->Transact);
    ds.SelectSQL = QStringLiteral("select * from addr_rec");
    ds.TableName = QStringLiteral("ADDR_REC");
    ds.KeyField = QStringLiteral("ID");
    ds.Open();
    Refbooks::Address::DataSetAddressRecord record(ds);

    EXPECT_TRUE(record.hasField(QStringLiteral("ADDRESs")));
    EXPECT_FALSE(record.hasField(QStringLiteral("A_INDEX")));
    EXPECT_EQ(record.value(QStringLiteral("address")).toString(), QStringLiteral("old"));
    EXPECT_FALSE(record.value(QStringLiteral("ADDRES_CODE_KLADR")).isValid());
    EXPECT_FALSE(record.value(QStringLiteral("A_INDEX")).isValid());

    record.edit();
    ASSERT_TRUE(ds.isEditing());
    record.setValue(QStringLiteral("ADDRES_CODE_KLADR"), QStringLiteral("7700000000000"));
    record.setValue(QStringLiteral("A_INDEX"), QStringLiteral("101000")); // no such field: ignored
    record.edit();                                                       // already editing: stays
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ADDRES_CODE_KLADR")).value().toString(), QStringLiteral("7700000000000"));
    ds.Cancel();
}

TEST_F(Subsystems, BackupDialogShowsTheFileAsItsEngineNamesIt) {
    const struct {
        const char *database;
        const char *server;
        const char *file;
    } cases[] = {
        {"/var/lib/velgor/DAZUD.FDB", "", "/var/lib/velgor/DAZUD.FDB"},
        {"127.0.0.1:/srv/DAZUD.FDB", "127.0.0.1", "/srv/DAZUD.FDB"},
        {"db.local/3051:/srv/DAZUD.FDB", "db.local/3051", "/srv/DAZUD.FDB"},
        {"C:\\RUZ\\DAZUD.FDB", "", "C:\\RUZ\\DAZUD.FDB"},
    };
    for (const auto &c : cases) {
        const App::DatabaseLocation where = App::databaseLocation(QString::fromLatin1(c.database));
        EXPECT_EQ(where.server, QString::fromLatin1(c.server)) << c.database;
        EXPECT_EQ(where.file, QString::fromLatin1(c.file)) << c.database;
        const RestoreDbSetup setup = App::restoreDbSetup(QString::fromLatin1(c.database));
        EXPECT_EQ(setup.service.server, QString::fromLatin1(c.server)) << c.database;
        EXPECT_EQ(setup.mainDatabase, QString::fromLatin1(c.file)) << c.database;
        EXPECT_EQ(setup.service.password, databaseAdminPassword());
    }

    // Restores go into the program folder's BACKUP: the dialog finds it in place.
    QTemporaryDir programFolder;
    AppPath = Testing::makeTempDir(programFolder);
    std::unique_ptr<QWidget> backup(dma->Windows.create(WindowKind::frRestoreDB, TfrRestoreDB::BackupMode));
    EXPECT_TRUE(QFileInfo(AppPath + QStringLiteral("/BACKUP")).isDir());
    auto *dialog = qobject_cast<IBackupRestoreDialog *>(backup.get());
    ASSERT_NE(dialog, nullptr);
    dialog->SetDatabaseFileName(QStringLiteral("127.0.0.1:/srv/DAZUD.FDB"));
    auto *window = static_cast<TfrRestoreDB *>(backup.get());
    EXPECT_EQ(window->DatabaseFileName, QStringLiteral("/srv/DAZUD.FDB"));
    EXPECT_EQ(window->eRestoreFile->text(), QStringLiteral("/srv/DAZUD.FDB"));

    // A replacing restore lets go of the main database first.
    ASSERT_TRUE(DM->BASE.isConnected());
    App::restoreDbSetup(DM->BASE.params().database).releaseMainDatabase();
    EXPECT_FALSE(DM->BASE.isConnected());
}

} // namespace

namespace {

TEST_F(Subsystems, TheWebServiceModuleMakesTheSigningWindowAndReadsItsState) {
    ASSERT_EQ(dma->Windows.instance(WindowKind::MainForm), nullptr);
    App::createWebServiceModule(*dma);
    auto *module = Exchange::Services::dmKrvSOAP;
    ASSERT_NE(module, nullptr);
    auto *signing = qobject_cast<Exchange::Signing::TMainForm *>(dma->Windows.instance(WindowKind::MainForm));
    ASSERT_NE(signing, nullptr);
    signing->SetPrivMRPAElnChief(QStringLiteral(" 0f8fad5b-d9cb-469f-a165-70867728950e "));
    signing->cert(Exchange::Signing::TMainForm::FundCertEln).Sernum = QStringLiteral("F00D");
    EXPECT_EQ(module->certificates().GetMrpaObjectChief(true), u"0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(module->certificates().GetPubSernumEln(), u"F00D");
    // The signing action finds the same window.
    EXPECT_EQ(dma->Windows.instance(WindowKind::MainForm), signing);
    delete signing;
}

} // namespace
