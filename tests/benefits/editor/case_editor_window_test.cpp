#include <benefits/editor/case_editor_window.h>
#include <benefits/editor/excluded_periods.h>

#include <benefits/case/case_data_sets.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <platform/ui/vertical_grid.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Benefits::TfrEditHL;
using Platform::Db::DataSet;
namespace Id = Platform::Ui::Id;

// Kinds of aid have the identifier code + 1. One person at a special insurer (KPS 91…) with a case of each kind of aid: case 1 a paper
// certificate of kind 1 released 01.03–10.03.2024 and 11.03–20.03.2024, case 2 an electronic
// certificate of format 2.0, case 4 a birth of a child, case 5 a child care.
class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        db.run({
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (501, 'Ромашка', "
                           "'1234567890', '91001', 'INS')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname) values "
                           "(11, 'Антонова', 'Анна', 'Ивановна')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (21, 11, 501, 1, 1)"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number, is_short_reestr, bdate_liberation1, edate_liberation1, bdate_liberation2, "
                           "edate_liberation2) values (1, 11, 21, 2, 1, '111111111111', 0, '2024-03-01', '2024-03-10', "
                           "'2024-03-11', '2024-03-20')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number, is_short_reestr, vers) values (2, 11, 21, 2, 1, '222222222222', 1, '2.0')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number) values (4, 11, 21, 5, 1, '444444444444')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number) values (5, 11, 21, 6, 1, '555555555555')"),
        });
        dm.BASE.connect(db.params());
        Benefits::setupBenefitDataSets(dm);
        dm.dsHL.Open();
    }
    void TearDown() override {
        editor.reset();
        QApplication::processEvents();
    }
    void open(int id) {
        dm.dsEditHL.Close();
        dm.dsEditHL.setParam(QStringLiteral("id"), id);
        dm.dsEditHL.Open();
        editor = std::make_unique<TfrEditHL>(dm);
        editor->resize(900, 400);
        editor->show();
        QApplication::processEvents();
    }
    QVariant scalar(const QString &sql) { return Testing::committedScalar(dm.TransactionLup, sql); }

    Testing::TestDatabase db;
    Core::TDM dm;
    Testing::MessageRecorder messages;
    std::unique_ptr<TfrEditHL> editor;
};

TEST_F(Editor, PagesFollowTheKindOfCase) {
    open(1);
    EXPECT_EQ(editor->pcEditHL->currentIndex(), 0);
    EXPECT_TRUE(editor->pcEditHL->isTabVisible(6));
    EXPECT_TRUE(editor->pcEditHL->isTabVisible(7));
    EXPECT_FALSE(editor->pcEditHL->isTabVisible(5));
    EXPECT_EQ(Benefits::CaseEditor(), editor.get());
    EXPECT_EQ(Benefits::EditorCaseId, 1);
    editor.reset();
    open(5);
    EXPECT_TRUE(editor->pcEditHL->isTabVisible(5));
    EXPECT_FALSE(editor->pcEditHL->isTabVisible(0));
    EXPECT_FALSE(editor->pcEditHL->isTabVisible(6));
    EXPECT_TRUE(editor->windowTitle().contains(QStringLiteral(" версия ")));
    editor.reset();
    open(4);
    EXPECT_FALSE(editor->pcEditHL->isTabVisible(0));
    EXPECT_FALSE(editor->pcEditHL->isTabVisible(6));
    EXPECT_EQ(editor->pcEditHL->currentIndex(), 4);
}

TEST_F(Editor, ChildCareRowsOfTheCalculationGrid) {
    open(5);
    Platform::Ui::DbVerticalGrid &g = *editor->vgrReglament;
    // CALC_METHOD defaults to 1: the years and the maximum-base sums, not the maternity period.
    EXPECT_TRUE(g.isRowVisible(QStringLiteral("vgrYEAR1")));
    EXPECT_TRUE(g.isRowVisible(QStringLiteral("vgrBASE_SUM2")));
    EXPECT_TRUE(g.isRowVisible(QStringLiteral("vgrDAYS_2013_3")));
    EXPECT_FALSE(g.isRowVisible(QStringLiteral("vgrCALC_MH_PERIOD_START")));
    EXPECT_TRUE(g.isRowFocusable(QStringLiteral("vgrDT2_FACT")));
    EXPECT_FALSE(g.isRowFocusable(QStringLiteral("vgrKRV_PAYMENT")));
    EXPECT_FALSE(g.isRowFocusable(QStringLiteral("vgrID_VIEW_AID")));
    // Choosing the other organisation shows its section, hides the bank's and warns.
    ASSERT_TRUE(g.setRowValue(QStringLiteral("vgrPAYMENT_TYPE"), 3));
    EXPECT_TRUE(g.isRowVisible(QStringLiteral("vgrPAYMENT_OTHER")));
    EXPECT_FALSE(g.isRowVisible(QStringLiteral("vgrReglamentCategoryBankRekv")));
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_TRUE(messages.shown().back().text.startsWith(QStringLiteral("При выборе способа перечисления")));
    EXPECT_EQ(dm.dsEditHL.FieldByName(QStringLiteral("PAYCARD_FLAG")).asString(), QStringLiteral("0"));
}

// On the calculation page every shown caption can be read whole: its column is wide enough for
// it, or it wraps onto lines its row is high enough for. The editor is as wide as a 1366x768
// screen leaves it.
TEST_F(Editor, CalculationCaptionsAreNotCut) {
    for (const int width : {900, 1300}) {
        SCOPED_TRACE(width);
        open(1);
        editor->resize(width, 650);
        editor->pcEditHL->setCurrentWidget(editor->vgrReglament);
        QApplication::processEvents();
        Platform::Ui::DbVerticalGrid &g = *editor->vgrReglament;
        ASSERT_TRUE(g.isVisible());
        QStringList cut;
        for (const QString &name : g.rowNames()) {
            QTreeWidgetItem *item = g.row(name);
            if (!g.isRowVisible(name) || (item->parent() && item->parent()->isHidden()))
                continue;
            // The row starts right of its indentation; its caption ends where the value column begins.
            const QRect rowRect = g.visualItemRect(item);
            const QFontMetrics fm(item->font(0));
            const int room = g.columnViewportPosition(1) - rowRect.left() - 8; // the item's text margins
            const QRect needed = fm.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, item->text(0));
            if (room <= 0 || needed.width() > room || needed.height() > rowRect.height())
                cut << item->text(0);
        }
        EXPECT_EQ(cut.join(u'|').toStdString(), "");
        editor.reset();
    }
}

TEST_F(Editor, PickRowsTakeHandlersAndOtherInformationIsABitSet) {
    db.run({QStringLiteral("insert into kl_other_info_for_grant (id, code, name) values (71, '1', 'Справка Б')"),
            QStringLiteral("insert into kl_other_info_for_grant (id, code, name) values (72, '2', 'Справка А')"),
            QStringLiteral("update bd_hl set other_info_bit_intf = 2, paycard_flag = '1' where id = 5")});
    open(5);
    Platform::Ui::DbVerticalGrid &g = *editor->vgrReglament;
    // Items in the order of their names, each with its ID; bit 1 is the second item.
    ASSERT_EQ(g.rowItems(QStringLiteral("vgrOthInfo")).size(), 2);
    EXPECT_EQ(g.rowItems(QStringLiteral("vgrOthInfo"))[0].value.toInt(), 72);
    EXPECT_EQ(g.rowText(QStringLiteral("vgrOthInfo")), QStringLiteral("Справка Б"));
    EXPECT_EQ(g.rowText(QStringLiteral("vgrPaycard_Flag")), QStringLiteral("ДА"));
    ASSERT_TRUE(g.setRowValue(QStringLiteral("vgrOthInfo"), 3));
    EXPECT_EQ(g.rowText(QStringLiteral("vgrOthInfo")), QStringLiteral("Справка А; Справка Б"));
    dm.dsEditHL.Cancel();

    // A reference row is read only with a pick and a clear button, and reaches the handler
    // attached by its name with the button's index.
    for (const char *row : {"vgrREF_12WEEK_NO", "vgrCERT_NO", "vgrHOLID_ORD_NO", "vgrREF_NPAY_FATHER_NO",
                            "vgrWORK_CONTRACT_START_DT", "vgrACCOUNT_NAME", "vgrReglamentSURNAME_INSR"}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(g.rowEditor(QLatin1String(row)), Platform::Ui::RowEditorKind::ButtonEdit);
        EXPECT_TRUE(g.isRowReadOnly(QLatin1String(row)));
        EXPECT_EQ(g.rowButtons(QLatin1String(row)).size(), 2);
    }
    EXPECT_EQ(g.rowButtons(QStringLiteral("vgrRefOrdToHL")), QStringList{QStringLiteral("…")});
    std::vector<int> pressed;
    editor->setRowButtonHandler(QStringLiteral("vgrREF_12WEEK_NO"), [&pressed](int index) { pressed.push_back(index); });
    g.clickRowButton(QStringLiteral("vgrREF_12WEEK_NO"), 1);
    // Another row's click reaches its own handler only (detached here: it would open its list).
    editor->setRowButtonHandler(QStringLiteral("vgrCERT_NO"), {});
    g.clickRowButton(QStringLiteral("vgrCERT_NO"), 0);
    EXPECT_EQ(pressed, std::vector<int>{1});
}

TEST_F(Editor, EveryRowAndControlHasItsFieldAndTheReferencesShowTheirNumbers) {
    db.run({QStringLiteral("update bd_employes_insur set id_country = 2, is_resident = 0 where id = 11"),
            QStringLiteral("insert into bd_employes_rel (id, surname, fstname) values (31, 'Антонов', 'Пётр')"),
            QStringLiteral("insert into kl_relative_link (id, code, name) values (41, '38', 'сын')"),
            QStringLiteral("insert into bd_link_parent_relat (id, id_employe_par, id_employe_rel, id_relative_link) "
                           "values (51, 11, 31, 41)"),
            QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, series, "
                           "number, date_issue, bdate, edate) values (61, 1, 11, 1, 'II-АБ', '123456', '2024-01-10', "
                           "'2024-01-02', null)"),
            QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, number, "
                           "date_issue, bdate, edate) values (62, 1, 11, 1, 'Д-7', '2023-05-01', '2023-05-02', "
                           "'2025-05-01')"),
            QStringLiteral("insert into bd_employes_other (id, surname, fstname, patname, id_doc_employes) values "
                           "(91, 'Петров', 'Иван', null, 92)"),
            QStringLiteral("insert into bd_doc_employes (id, id_employes_new, ser_doc, num_doc, datedoc, type_object) "
                           "values (92, 91, '4510', '123456', '2010-01-01', 3)"),
            QStringLiteral("update bd_hl set id_employes_relation1_new = 31, id_reference_base = 61, "
                           "id_employes_proxy_new = 91, id_reference_contract = 62 where id = 1")});
    open(1);
    // Every field a row or a control of the editor names is a field of the case record.
    for (Platform::Ui::DbVerticalGrid *g : {editor->vgrReglament, editor->vgrHL1, editor->vgrHL2})
        for (const QString &row : g->rowNames()) {
            const QString name = g->fieldOfRow(row);
            EXPECT_TRUE(name.isEmpty() || dm.dsEditHL.findField(name)) << row.toStdString() << " " << name.toStdString();
        }
    for (const QWidget *w : editor->findChildren<QWidget *>())
        if (w->objectName().startsWith(u"cx") && w->property("label").isValid() && w->objectName() != u"cxSERV_DATA")
            EXPECT_TRUE(dm.dsEditHL.findField(w->objectName().mid(2))) << w->objectName().toStdString();

    Platform::Ui::DbVerticalGrid &g = *editor->vgrReglament;
    EXPECT_EQ(g.rowText(QStringLiteral("vgrCERT_NO")), QStringLiteral("II-АБ 123456"));
    EXPECT_EQ(g.rowText(QStringLiteral("vgrCERT_BR")), QStringLiteral("02.01.2024"));
    EXPECT_EQ(g.rowText(QStringLiteral("vgrWORK_CONTRACT_START_DT")), QStringLiteral("02.05.2023"));
    EXPECT_EQ(g.rowText(QStringLiteral("vgrWORK_CONTRACT_FINISH_DT")), QStringLiteral("01.05.2025"));
    EXPECT_TRUE(g.rowText(QStringLiteral("vgrREF_24_NO")).isEmpty()); // no reference: blank, not a lone blank
    EXPECT_EQ(g.rowText(QStringLiteral("vgRESIDENT_CODE")), QStringLiteral("112 [БЕЛАРУСЬ]"));
    EXPECT_EQ(g.rowText(QStringLiteral("vgrSURNAME2")), QStringLiteral("Петров Иван "));
    EXPECT_EQ(g.rowText(QStringLiteral("vgrID2_NO")), QStringLiteral("4510 123456"));
    // Kind 1: the citizenship row follows the person's residence.
    EXPECT_TRUE(g.isRowVisible(QStringLiteral("vgRESIDENT_CODE")));
    db.run({QStringLiteral("update bd_employes_insur set is_resident = 1 where id = 11")});
    dm.dsEditHL.Refresh();
    editor->UpdateRows(QStringLiteral("vgrID_VIEW_AID"), 1);
    EXPECT_FALSE(g.isRowVisible(QStringLiteral("vgRESIDENT_CODE")));
    EXPECT_EQ(editor->vgrHL1->rowText(QStringLiteral("vgrREL1NAME")), QStringLiteral("Антонов Пётр "));
    EXPECT_EQ(editor->vgrHL1->rowText(QStringLiteral("vgrCODE1REL")), QStringLiteral("38 [сын]"));
    // A paper certificate shows its two relatives, not the care periods.
    EXPECT_TRUE(editor->certificateControl(QStringLiteral("cxREL1NAME"))->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->cxSERV_DATA->isVisibleTo(editor.get()));
}

TEST_F(Editor, ElectronicCareDataListsItsPeriodsAndThePageBindsTheCommands) {
    db.run({QStringLiteral("insert into bd_employes_rel (id, surname, fstname) values (32, 'Антонова', 'Мария')"),
            QStringLiteral("insert into db_serv (id, id_doc, type_doc, num, start_date, end_date, id_employes_rel, "
                           "code_rel, age_yy) values (81, 2, 0, 1, '2024-02-01', '2024-02-07', 32, '38', 7)")});
    open(2);
    EXPECT_TRUE(editor->cxSERV_DATA->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->certificateControl(QStringLiteral("cxREL1NAME"))->isVisibleTo(editor.get()));
    ASSERT_EQ(editor->dsSERV_DATA.RecordCount(), 1);
    EXPECT_EQ(editor->dsSERV_DATA.FieldByName(QStringLiteral("RELNAME")).asString(), QStringLiteral("Антонова Мария "));
    EXPECT_EQ(editor->dsSERV_DATA.FieldByName(QStringLiteral("START_DATE")).displayLabel(),
              QStringLiteral("Дата начала ухода"));

    // The downtime page takes the edit, save and cancel commands; any other page gives them back.
    EXPECT_EQ(editor->commandTarget(), &dm.dsEditHL);
    editor->pcEditHL->setTabVisible(TfrEditHL::pgDownTime, true);
    editor->pcEditHL->setCurrentIndex(TfrEditHL::pgDownTime);
    EXPECT_EQ(editor->commandTarget(), &dm.dsDownTime);
    editor->actNewDT->trigger();
    EXPECT_EQ(dm.dsDownTime.state(), Platform::Db::DataSetState::Insert);
    editor->actCancDT->trigger();
    EXPECT_EQ(dm.dsDownTime.state(), Platform::Db::DataSetState::Browse);
    editor->pcEditHL->setCurrentIndex(TfrEditHL::pgReglament);
    EXPECT_EQ(editor->commandTarget(), &dm.dsEditHL);
}

TEST_F(Editor, ElectronicCertificateIsLockedUnlessNew) {
    open(2);
    EXPECT_TRUE(editor->certificateLocked());
    EXPECT_FALSE(editor->certificateControl(QStringLiteral("cxNUMBER"))->isEnabled());
    EXPECT_TRUE(editor->certificateControl(QStringLiteral("cxBDATE_PERIOD"))->isEnabled());
    // Format 2.0 hides the controls of the older forms.
    EXPECT_FALSE(editor->certificateControl(QStringLiteral("cxISBOMG"))->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->certificateControl(QStringLiteral("cxID_CAUSE_DISABILITY2"))->isVisibleTo(editor.get()));
    editor->setNewElectronicCase(true);
    EXPECT_FALSE(editor->certificateLocked());
    EXPECT_TRUE(editor->certificateControl(QStringLiteral("cxNUMBER"))->isEnabled());
    editor.reset();
    open(1);
    EXPECT_TRUE(editor->certificateControl(QStringLiteral("cxNUMBER"))->isEnabled());
    EXPECT_TRUE(editor->certificateControl(QStringLiteral("cxISBOMG"))->isVisibleTo(editor.get()));
}

TEST_F(Editor, ARefusedPostOnClosingKeepsTheEditsAndTheWindow) {
    open(1);
    DataSet &ds = dm.dsEditHL;
    const DataSet::Event recordChecks = ds.BeforePost;
    ds.BeforePost = [](DataSet &) { throw Platform::Db::Error(QStringLiteral("Не заполнено поле")); };
    ds.Edit();
    ds.FieldByName(QStringLiteral("DOUBLE_NUMBER")).setValue(QStringLiteral("999999999999"));
    messages.answer(Id::Yes);
    EXPECT_FALSE(editor->close());
    EXPECT_TRUE(ds.isEditing());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DOUBLE_NUMBER")).asString(), QStringLiteral("999999999999"));
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Не заполнено поле")));
    EXPECT_EQ(Benefits::CaseEditor(), editor.get());

    // Cancel discards the edits and keeps the window.
    messages.answer(Id::Cancel);
    EXPECT_FALSE(editor->close());
    EXPECT_FALSE(ds.isEditing());
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("DOUBLE_NUMBER")).isNull());
    EXPECT_TRUE(editor->isVisible());

    // No discards them and closes.
    ds.BeforePost = recordChecks;
    ds.Edit();
    ds.FieldByName(QStringLiteral("DOUBLE_NUMBER")).setValue(QStringLiteral("888888888888"));
    messages.answer(Id::No);
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(editor->close());
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(Benefits::CaseEditor(), nullptr);
    EXPECT_TRUE(scalar(QStringLiteral("select double_number from bd_hl where id = 1")).isNull());
}

TEST_F(Editor, TheWheelAtTheTopLeavesThePage) {
    open(1);
    editor->pcEditHL->setCurrentIndex(0);
    QApplication::processEvents();
    QScrollBar *bar = editor->sbOrigin->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->sbOrigin->viewport(), &e);
    };
    wheel(120);
    EXPECT_EQ(bar->value(), 0);
    wheel(-120);
    EXPECT_EQ(bar->value(), 10);
    bar->setValue(bar->maximum());
    wheel(-120);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(Editor, MaxBaseReadsTheNormOfEachYear) {
    open(1);
    const QVariant none;
    // A year not set is not checked, and no statement is built from it.
    EXPECT_EQ(editor->CheckMaxBase(none, 2014, 1e9, 1, 0), QString());
    EXPECT_EQ(editor->CheckMaxBase(2014, none, QStringLiteral("624000"), 1e9, 1), QString());
    EXPECT_FALSE(editor->CheckMaxBase(2014, none, QStringLiteral("624000.01"), 0, 1).isEmpty());
    db.run({QStringLiteral("insert into kl_normativ_val (id, id_kl_normativ, bdate, edate, valstr) select 9001, id, "
                           "'2031-01-01', '2031-12-31', 'много' from kl_normativ where code = 'МАКСБАЗА'")});
    EXPECT_THROW(editor->CheckMaxBase(2031, none, 1, 0, 1), Platform::Db::Error);
}

TEST_F(Editor, YearRowsRefuseTheCurrentYearAndFillBaseDays) {
    db.run({QStringLiteral("update bd_hl set id_view_aid = 3, base_calc_days = 500 where id = 4")});
    open(4);
    Platform::Ui::DbVerticalGrid &g = *editor->vgrReglament;
    DataSet &ds = dm.dsEditHL;
    g.setRowValue(QStringLiteral("vgrYEAR1"), QDate::currentDate().year());
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("YEAR1")).isNull());
    EXPECT_TRUE(messages.texts().contains(QStringLiteral(
        "Год 1 использующийся для расчета должен быть меньше значения года в текущей системной дате!")));
    // One year of the pair leaves the base days as they were.
    g.setRowValue(QStringLiteral("vgrYEAR1"), 2015);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("BASE_CALC_DAYS")).asInteger(), 500);
    g.setRowValue(QStringLiteral("vgrYEAR2"), 2016);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("BASE_CALC_DAYS")).asInteger(), 731);
}

TEST_F(Editor, ExcludedPeriodsAreSavedOnlyInsideTheEditorsRelease) {
    open(1); // the new database's kind 1 of excluded period
    DataSet &pe = Benefits::excludedPeriods(dm).dsPERIODS_EXCL;
    ASSERT_TRUE(pe.isActive());
    pe.Append();
    pe.FieldByName(QStringLiteral("ID_VID_EXCL")).setValue(1);
    pe.FieldByName(QStringLiteral("START_DATE")).setValue(QDate(2024, 2, 28));
    pe.FieldByName(QStringLiteral("END_DATE")).setValue(QDate(2024, 3, 5));
    EXPECT_THROW(pe.Post(), Platform::Db::Error);
    EXPECT_TRUE(pe.isEditing());
    pe.FieldByName(QStringLiteral("START_DATE")).setValue(QDate(2024, 3, 5));
    pe.FieldByName(QStringLiteral("END_DATE")).setValue(QDate(2024, 3, 15));
    pe.Post();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from db_periods_excl where id_hl = 1 and bdate = '2024-03-05'")).toInt(),
              1);
    EXPECT_EQ(pe.FieldByName(QStringLiteral("VID_EXCL")).asString(),
              QStringLiteral("Период освобождения от работы с полным или частичным сохранением заработной платы или "
                             "без оплаты"));
    // With no editor open a period is never saved.
    Benefits::SetCaseEditor(nullptr);
    pe.Append();
    pe.FieldByName(QStringLiteral("START_DATE")).setValue(QDate(2024, 3, 6));
    pe.FieldByName(QStringLiteral("END_DATE")).setValue(QDate(2024, 3, 7));
    EXPECT_ANY_THROW(pe.Post());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from db_periods_excl")).toInt(), 1);
    pe.Cancel();
    Benefits::SetCaseEditor(editor.get());
}

TEST_F(Editor, BirthReferenceOfForm25MarksItsRow) {
    EXPECT_EQ(scalar(QStringLiteral("select id from kl_reference_view where code = '25'")).toInt(), 13);
    db.run({QStringLiteral("insert into bd_reference (id, id_object_new, type_object, number, date_issue, id_reference_view) values (701, 11, 1, '1', '2024-01-01', 13)")});
    open(4);
    EXPECT_TRUE(editor->vgrReglament->isRowVisible(QStringLiteral("vgrZags_25")));
    EXPECT_EQ(editor->vgrReglament->rowText(QStringLiteral("vgrZags_25")), QStringLiteral("Да"));
}

} // namespace
