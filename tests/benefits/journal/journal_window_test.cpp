#include <benefits/journal/journal_window.h>

#include <benefits/case/case_data_sets.h>
#include <core/data/main_data_module.h>
#include <core/data/register_lookups.h>
#include <core/data/run_state.h>
#include <core/util/run_state.h>
#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <spreadsheet/sheets/xlsx_file.h>
#include <tests/support/test_support.h>
#include <tests/support/typing.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Benefits::TfrmHL;
using Core::WindowKind;
namespace Id = Platform::Ui::Id;

// Four cases of four persons at one insurer (the employment of case 2 is gone), listed by surname: Антонова (id 1, FRX, number
// 111111111111), Борисов (2, DFT, 000000000000), Васильев (3, DFT, 222222222222), Григорьев (4, DFT,
// 333333333333). Case 1 and 2 have a care row; case 5 has no person and is not listed.
class Journal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::AppPath = Testing::makeTempDir(programDir);
        db.run({
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (501, 'Ромашка', "
                           "'1234567890', '91001', 'INS')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname, snils) values "
                           "(11, 'Антонова', 'Анна', 'Ивановна', '112-233-445 95')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (12, 'Борисов', 'Борис')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (13, 'Васильев', 'Иван')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (14, 'Григорьев', 'Пётр')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (21, 11, 501, 1, 1)"),
        });
        const char *cases[][5] = {{"1", "11", "2", "111111111111", "21"},
                                  {"2", "12", "1", "000000000000", "99"},
                                  {"3", "13", "1", "222222222222", "21"},
                                  {"4", "14", "1", "333333333333", "21"}};
        for (const auto &c : cases)
            db.run({QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, "
                                   "id_status, number) values (%1, %2, %5, 2, %3, '%4')")
                        .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2]), QLatin1String(c[3]),
                             QLatin1String(c[4]))});
        db.run({QStringLiteral("insert into bd_hl (id, id_view_aid, number) values (5, 2, '555555555555')"),
                QStringLiteral("insert into db_serv (id_doc, type_doc, num) values (1, 0, 1)"),
                QStringLiteral("insert into db_serv (id_doc, type_doc, num) values (2, 0, 1)"),
                QStringLiteral("insert into db_serv (id_doc, type_doc, num) values (2, 1, 1)")});
        dm.BASE.connect(db.params());
        Benefits::setupBenefitDataSets(dm);
        journal = std::make_unique<TfrmHL>(dm, windows);
        journal->show();
    }
    void TearDown() override {
        journal.reset();
        QApplication::processEvents();
        Core::AppPath.clear();
    }

    QVariant scalar(const QString &sql) { return Testing::committedScalar(dm.TransactionLup, sql); }
    int rowOf(int id) {
        const Platform::Db::Field &f = dm.dsHL.FieldByName(QStringLiteral("ID"));
        for (int r = 0; r < dm.dsHL.RecordCount(); ++r)
            if (f.valueAt(r).toInt() == id)
                return r;
        return -1;
    }
    // Selects the rows of the cases (in that order) and then focuses the case focus without
    // selecting it.
    void select(std::initializer_list<int> ids, int focus = 0) {
        QItemSelectionModel *sel = journal->grHLTWv->selectionModel();
        sel->clearSelection();
        for (int id : ids)
            sel->select(journal->grHLTWv->model()->index(rowOf(id), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (focus)
            sel->setCurrentIndex(journal->grHLTWv->model()->index(rowOf(focus), 1), QItemSelectionModel::NoUpdate);
    }

    // Selects the rows as the grid shows them (group rows among them).
    void selectShown(std::initializer_list<int> rows) {
        QItemSelectionModel *sel = journal->grHLTWv->selectionModel();
        sel->clearSelection();
        for (int r : rows)
            sel->select(journal->grHLTWv->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QStringList shownSurnames() {
        QStringList out;
        const int column = dm.dsHL.FieldByName(QStringLiteral("NAME1")).index();
        QAbstractItemModel *m = journal->grHLTWv->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << (journal->grHLTWv->rows()->isGroupRow(r) ? QStringLiteral("[]") : m->index(r, column).data().toString());
        return out;
    }

    QTemporaryDir programDir;
    Testing::TestDatabase db;
    Core::TDM dm;
    Core::WindowRegistry windows;
    Testing::MessageRecorder messages;
    std::unique_ptr<TfrmHL> journal;
};

TEST_F(Journal, ListsTheCasesWithAPersonByName) {
    ASSERT_EQ(dm.dsHL.RecordCount(), 4);
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("NAME1")).valueAt(0).toString(), QStringLiteral("Антонова"));
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("STATUS")).valueAt(0).toString(), QStringLiteral("Сформирован"));
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("NAMEINS")).valueAt(0).toString(), QStringLiteral("Ромашка"));
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("VIEWAIDSTR")).valueAt(0).toString(), QStringLiteral("1"));
    // A case whose person and employment rows are gone still lists.
    EXPECT_TRUE(dm.dsHL.FieldByName(QStringLiteral("NAMEINS")).valueAt(1).isNull());
    EXPECT_EQ(dm.dsHL.fieldCount(), 24);
    EXPECT_TRUE(journal->grHLTWv->horizontalHeader()->isSectionHidden(0));
}

TEST_F(Journal, SelectionListsIdsInRowOrderEachFollowedByTheSeparator) {
    select({3, 1});
    EXPECT_EQ(journal->SelectedIds(), (QList<int>{1, 3}));
    EXPECT_EQ(journal->SelectedIdList(), QStringLiteral("1~3~"));
    select({});
    EXPECT_TRUE(journal->SelectedIdList().isEmpty());
}

// Grouped by status and sorted by surname downwards, the commands take the cases of the selected
// rows in the order shown; a selected group row is no case.
TEST_F(Journal, TheSelectionOfAGroupedSortedGridNamesTheCasesShown) {
    Platform::Ui::DbGrid *grid = journal->grHLTWv;
    grid->setGroupIndex(QStringLiteral("STATUS"), 0);
    grid->setSortOrder(QStringLiteral("NAME1"), 2);
    ASSERT_EQ(shownSurnames(), (QStringList{QStringLiteral("[]"), QStringLiteral("Антонова"), QStringLiteral("[]"),
                                            QStringLiteral("Григорьев"), QStringLiteral("Васильев"),
                                            QStringLiteral("Борисов")}));
    selectShown({0, 1, 2, 4, 5});
    EXPECT_EQ(journal->SelectedIds(), (QList<int>{1, 3, 2}));
    EXPECT_EQ(journal->SelectedIdList(), QStringLiteral("1~3~2~"));
    messages.answer(Id::Yes);
    journal->ExecuteAction(Platform::Ui::DataSetCommand::Delete);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Удалить выделенные записи?")});
    EXPECT_EQ(scalar(QStringLiteral("select list(id, ',') from (select id from bd_hl order by id)")).toString(),
              QStringLiteral("4,5"));
    grid->setGroupIndex(QStringLiteral("STATUS"), -1);
    grid->setSortOrder(QStringLiteral("NAME1"), 0);
}

// The layout keeps the grouping and sort of the journal's own columns only, and no filter; every
// column has its filter, and the search, the commands and the export keep to the cases it leaves.
TEST_F(Journal, TheLayoutKeepsTheArrangementAndTheFiltersBindSearchCommandsAndExport) {
    Platform::Ui::DbGrid *grid = journal->grHLTWv;
    EXPECT_TRUE(grid->filterButtonsShown());
    EXPECT_FALSE(grid->isOfferedForCustomization(QStringLiteral("ID")));
    EXPECT_FALSE(grid->isOfferedForCustomization(QStringLiteral("VIEWAIDSTR")));
    EXPECT_TRUE(grid->isOfferedForCustomization(QStringLiteral("DOP_NUM")));
    grid->setGroupIndex(QStringLiteral("STATUS"), 0);
    grid->setSortOrder(QStringLiteral("NAME1"), 2);
    grid->setSortOrder(QStringLiteral("NUMBER"), 1);
    journal->close();
    journal.release(); // closing deleted it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    journal = std::make_unique<TfrmHL>(dm, windows);
    journal->show();
    grid = journal->grHLTWv;
    EXPECT_EQ(grid->groupIndexOf(QStringLiteral("STATUS")), 0);
    EXPECT_EQ(grid->sortOrderOf(QStringLiteral("NAME1")), 2);
    EXPECT_EQ(grid->sortOrderOf(QStringLiteral("NUMBER")), 0);
    EXPECT_TRUE(grid->rows()->filters().isEmpty());

    // The next journal starts as built again.
    grid->setGroupIndex(QStringLiteral("STATUS"), -1);
    grid->setSortOrder(QStringLiteral("NAME1"), 0);
    journal->close();
    journal.release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    journal = std::make_unique<TfrmHL>(dm, windows);
    journal->show();
    grid = journal->grHLTWv;

    grid->setColumnFilter(QStringLiteral("STATUS"), {Platform::Ui::ColumnFilter::Kind::Value, QStringLiteral("Черновик")});
    ASSERT_EQ(grid->recordCount(), 3);
    Testing::sendKey(grid, Qt::Key_unknown, QStringLiteral("в"));
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("ID")).asInteger(), 3);
    Testing::sendKey(grid, Qt::Key_Escape);
    Testing::sendKey(grid, Qt::Key_unknown, QStringLiteral("а")); // Антонова is filtered out
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("ID")).asInteger(), 3);

    const QString file = Core::AppPath + QStringLiteral("/shown.xlsx");
    journal->chooseExportFile = [&](const QString &) { return file; };
    grid->setSortOrder(QStringLiteral("NAME1"), 2);
    journal->actExportExcel->trigger();
    const Spreadsheet::Sheets::SSWorkbook book = Spreadsheet::Sheets::loadXlsx(file);
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].usedRows(), 4);
    EXPECT_EQ(book.sheets[0].cell(0, 1)->value.toString(), QStringLiteral("333333333333")); // Григорьев

    // A case the filters hide is neither opened nor deleted.
    grid->setColumnFilter(QStringLiteral("STATUS"), {Platform::Ui::ColumnFilter::Kind::Value, QStringLiteral("нет")});
    selectShown({});
    journal->actDel->trigger();
    journal->actEditHL->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Перенесено в файл ") + file});
    EXPECT_FALSE(dm.dsEditHL.isActive());
    grid->clearColumnFilter(QStringLiteral("STATUS"));

}

TEST_F(Journal, DeletingTwoSelectedKeepsTheFocusedUnselectedCase) {
    select({1, 2}, 4);
    messages.answer(Id::Yes);
    journal->ExecuteAction(Platform::Ui::DataSetCommand::Delete);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Удалить выделенные записи?")});
    EXPECT_EQ(scalar(QStringLiteral("select list(id, ',') from (select id from bd_hl order by id)")).toString(),
              QStringLiteral("3,4,5"));
    // Their care rows of the case kind go with them; the certificate's row of the same id stays.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from db_serv")).toInt(), 1);
    EXPECT_EQ(dm.dsHL.RecordCount(), 2);
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("ID")).asInteger(), 4);
}

TEST_F(Journal, DeleteOfOneAsksForOneAndNoKeepsIt) {
    select({3});
    messages.answer(Id::No);
    journal->actDel->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_hl")).toInt(), 5);
}

TEST_F(Journal, AFailingSecondDeleteKeepsBoth) {
    db.run({QStringLiteral("create exception e_kept 'Случай нельзя удалить'"),
            QStringLiteral("create trigger bd_hl_keep for bd_hl before delete as begin if (old.id = 3) then "
                           "exception e_kept; end")});
    select({1, 3});
    messages.answer(Id::Yes);
    journal->actDel->trigger();
    ASSERT_GE(messages.texts().size(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_hl where id in (1, 3)")).toInt(), 2);
    // Nothing of the first delete waits in the main transaction for a later commit.
    dm.Transact.commit();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_hl where id in (1, 3)")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from db_serv where id_doc = 1")).toInt(), 1);
    EXPECT_TRUE(journal->CalcRecordsProgressBar->isHidden());
}

TEST_F(Journal, StatusToDraftChangesTheSelectedWrittenCases) {
    select({1, 3});
    journal->actEnblStatus->trigger();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select id_status from bd_hl where id = 1")).toInt(), 1);
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("ID")).asInteger(), 1); // on the first selected
}

TEST_F(Journal, StatusWithNoSelectionRunsOnAnEmptyListAndReopens) {
    select({});
    db.run({QStringLiteral("update bd_hl set number = '999999999999' where id = 3")});
    journal->actEnblStatus->trigger();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select id_status from bd_hl where id = 1")).toInt(), 2);
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("NUMBER")).valueAt(rowOf(3)).toString(),
              QStringLiteral("999999999999"));
}

TEST_F(Journal, AFailedStatusChangeLeavesEveryCase) {
    db.run({QStringLiteral("create exception e_status 'нет'"),
            QStringLiteral("create trigger bd_hl_status for bd_hl before update as begin exception e_status; end")});
    select({1});
    journal->actEnblStatus->trigger();
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Ошибка при изменении статуса!")));
    EXPECT_EQ(scalar(QStringLiteral("select id_status from bd_hl where id = 1")).toInt(), 2);
}

TEST_F(Journal, CopySkipsTheEmptyNumberStopsAtTheFirstMessageAndCommits) {
    db.run({QStringLiteral("insert into bd_eln (number) values ('222222222222')")});
    select({1, 2, 3, 4});
    journal->CopyToELNJournal();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("222222222222")));
    EXPECT_EQ(scalar(QStringLiteral("select list(number, ',') from (select number from bd_eln order by id)"))
                  .toString(),
              QStringLiteral("222222222222,111111111111"));
    EXPECT_EQ(scalar(QStringLiteral("select id_employes_new from bd_eln where number = '111111111111'")).toInt(), 11);
}

TEST_F(Journal, CopyWithoutSelectionDoesNothing) {
    select({});
    journal->CopyToELNJournal();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_eln")).toInt(), 0);
}

TEST_F(Journal, NewCaseIsRefusedWhileAnEditorIsOpen) {
    QWidget editor;
    windows.setInstance(WindowKind::frEditHL, &editor);
    bool wizard = false;
    journal->runNewCaseWizard = [&] { return wizard = true; };
    journal->ExecuteAction(Platform::Ui::DataSetCommand::Insert);
    EXPECT_FALSE(wizard);
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Перед созданием нового ЛН необходимо закрыть текущий редактируемый ЛН.")});
    windows.setInstance(WindowKind::frEditHL, nullptr);
}

TEST_F(Journal, NewCaseListsTheCaseTheWizardMade) {
    journal->runNewCaseWizard = [this] {
        db.run({QStringLiteral("insert into bd_employes_insur (id, surname) values (15, 'Дмитриева')"),
                QStringLiteral("insert into bd_hl (id, id_employes_new, id_view_aid) values (6, 15, 3)")});
        dm.dsEditHL.Close();
        dm.dsEditHL.setParam(QStringLiteral("id"), 6);
        dm.dsEditHL.Open();
        return true;
    };
    journal->actNewHL->trigger();
    EXPECT_EQ(dm.dsHL.RecordCount(), 5);
    EXPECT_EQ(dm.dsHL.FieldByName(QStringLiteral("ID")).asInteger(), 6);
    EXPECT_EQ(Core::EditHLId, 6);
}

TEST_F(Journal, EditOpensTheCaseRecordOfTheCurrentRow) {
    ASSERT_TRUE(dm.dsHL.Locate(QStringLiteral("ID"), 1));
    journal->ExecuteAction(Platform::Ui::DataSetCommand::Edit);
    EXPECT_EQ(Core::EditHLId, 1);
    ASSERT_TRUE(dm.dsEditHL.isActive());
    EXPECT_EQ(dm.dsEditHL.FieldByName(QStringLiteral("NUMBER")).asString(), QStringLiteral("111111111111"));
    EXPECT_EQ(dm.dsEditHL.FieldByName(QStringLiteral("KPS_NUM")).asString(), QStringLiteral("91001"));
    EXPECT_EQ(dm.dsEditHL.FieldByName(QStringLiteral("DOC_TYPE")).asString(), QStringLiteral("1"));
    EXPECT_EQ(dm.dsEditHL.FieldByName(QStringLiteral("IS_SERV_DATA")).asInteger(), 1);
    // A case whose person and employment are gone opens as well.
    ASSERT_TRUE(dm.dsHL.Locate(QStringLiteral("ID"), 2));
    journal->actEditHL->trigger();
    EXPECT_EQ(dm.dsEditHL.FieldByName(QStringLiteral("ID")).asInteger(), 2);
    EXPECT_TRUE(dm.dsEditHL.FieldByName(QStringLiteral("NAMEINS")).isNull());
}

TEST_F(Journal, ClosingHandsAWaitingFileToSigningOnceWithItsKind) {
    struct Case {
        QString ext;
        QString expected;
    };
    for (const Case &c : {Case{QStringLiteral("esr"), QStringLiteral("esr")}, Case{QString(), QStringLiteral("esl")},
                          Case{QStringLiteral("ef4"), QStringLiteral("esl")}}) {
        auto window = std::make_unique<TfrmHL>(dm, windows);
        window->show();
        int opened = 0;
        QString kind;
        window->openSigning = [&] {
            ++opened;
            kind = dm.SignedFileExt;
        };
        dm.ExportFileName = QStringLiteral("/tmp/reestr.xml");
        dm.SignedFileExt = c.ext;
        window->close();
        EXPECT_EQ(opened, 1) << c.ext.toStdString();
        EXPECT_EQ(kind, c.expected);
        EXPECT_TRUE(dm.ExportFileName.isEmpty());
        window.release(); // closing deleted it
        QApplication::processEvents();
    }
    int opened = 0;
    journal->openSigning = [&] { ++opened; };
    journal->close();
    EXPECT_EQ(opened, 0); // nothing waits
    journal.release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Journal, ExportWritesTheVisibleColumnsOfAllRows) {
    QString proposed;
    const QString file = Core::AppPath + QStringLiteral("/journal.xlsx");
    journal->chooseExportFile = [&](const QString &p) {
        proposed = p;
        return file;
    };
    journal->actExportExcel->trigger();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/IMPORT/testhl.xlsx")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Перенесено в файл ") + file});
    const Spreadsheet::Sheets::SSWorkbook book = Spreadsheet::Sheets::loadXlsx(file);
    ASSERT_EQ(book.sheets.size(), 1u);
    const auto &sheet = book.sheets[0];
    EXPECT_EQ(sheet.usedRows(), 5);
    EXPECT_EQ(sheet.cell(0, 0)->value.toString(), QStringLiteral("Номер ЛН"));
    EXPECT_EQ(sheet.cell(0, 1)->value.toString(), QStringLiteral("111111111111"));
    EXPECT_EQ(sheet.usedColumns(), 21); // ID, DOP_NUM and VIEWAIDSTR are hidden
}

TEST_F(Journal, StatusProceduresOnDraftAndWrittenCases) {
    Platform::Db::Transaction &tr = dm.Transact;
    EXPECT_FALSE(Core::GetFltrStatusHL(tr, 1, QStringLiteral("DFT"), 5)); // FRX
    EXPECT_TRUE(Core::GetFltrStatusHL(tr, 3, QStringLiteral("DFT"), 5));
    EXPECT_TRUE(Core::GetFltrStatusHL(tr, 3, QStringLiteral("FRX"), -1));
    EXPECT_TRUE(Core::GetFltrStatusHL(tr, 3, QStringLiteral("FRX"), 5));
    EXPECT_FALSE(Core::GetFltrStatusHL(tr, 99, QStringLiteral("FRX"), -1)); // no such case
    EXPECT_FALSE(Core::GetFltrStatusHL(tr, 3, QStringLiteral("XXX"), 5));   // no such status
    EXPECT_TRUE(Core::GetFltrStatusHL(tr, 3, QStringLiteral("DFT"), -1));
    EXPECT_TRUE(Core::GetFltrStatusHL(tr, 3, QStringLiteral("DFT"), 5));
    // Only the written cases of the list go back to draft; junk pieces of the list are passed over.
    Platform::Db::Statement st(tr, QStringLiteral("select result from pr_set_draft_doc(:IDS, '~')"));
    st.setParam(QStringLiteral("IDS"), QStringLiteral("1~3~x~99~"));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toInt(), 1);
    st.close();
    EXPECT_TRUE(Core::GetFltrStatusHL(tr, 1, QStringLiteral("DFT"), 5));
}

} // namespace
