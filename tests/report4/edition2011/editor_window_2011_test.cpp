#include <report4/edition2011/editor_window_2011.h>
#include <report4/edition2011/tables_2011.h>

#include <tests/report4/data/report_fixture.h>

#include <platform/db/data_set.h>
#include <platform/text/codepage.h>
#include <platform/ui/data_set_model.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <platform/ui/record_editors.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidgetItem>

#include <memory>

namespace {

using Report4::Edition2011::IEditControl2011;
using Report4::Edition2011::TfrEditF4;
namespace Id = Platform::Ui::Id;

// A control that records what it is asked and names, for a row it checks, the fields the test
// gives that row.
class FakeControl final : public IEditControl2011 {
public:
    void AllLogicRelat(TfrEditF4 &, const QString &row, QStringList &related) override {
        checked << row;
        related << reads.value(row);
    }
    void HintShow(TfrEditF4 &, const QString &row, int ruleId, bool keepHint) override {
        shown << QStringLiteral("%1 %2 %3").arg(row).arg(ruleId).arg(keepHint ? 1 : 0);
    }
    QHash<QString, QStringList> reads;
    QStringList checked, shown;
};

// Reports of one insurer in every layout of the editor: 2010 Q4 (id 31), 2011 Q1 (32), 2012 Q3
// (33), 2013 Q1 (34), 2013 Q2 (11, the fixture's), 2013 Q4 (35), 2014 Q3 (36).
class Editor2011 : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        const int periods[][3] = {{910, 2010, 4}, {911, 2011, 1}, {912, 2012, 3}, {913, 2013, 1}, {914, 2013, 4}, {915, 2014, 3}};
        const int ids[] = {31, 32, 33, 34, 35, 36};
        for (int i = 0; i < 6; ++i)
            db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (%1, %2, %3)")
                        .arg(periods[i][0])
                        .arg(periods[i][1])
                        .arg(periods[i][2]),
                    QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                                   "(%1, %2, 501, 'Ромашка', '1234567890')")
                        .arg(ids[i])
                        .arg(periods[i][0])});
    }
    void TearDown() override {
        if (editor)
            editor->close();
        editor.reset();
        ReportFixture::TearDown();
    }
    TfrEditF4 &open(int id, int year, int quarter, FakeControl **control = nullptr) {
        Report4::openReportDataSets(dm, id, year, quarter);
        auto fake = std::make_unique<FakeControl>();
        if (control)
            *control = fake.get();
        editor = std::make_unique<TfrEditF4>(dm, &windows, nullptr, std::move(fake));
        editor->show();
        return *editor;
    }
    // With the editor's own control: the row table and the checker of the period.
    TfrEditF4 &openChecked(int id, int year, int quarter) {
        Report4::openReportDataSets(dm, id, year, quarter);
        editor = std::make_unique<TfrEditF4>(dm, &windows, nullptr);
        editor->show();
        QApplication::processEvents();
        return *editor;
    }
    // The whole-window check's file, written in the program's folder; empty when none was written.
    QString wholeCheck(TfrEditF4 &w) {
        const QString old = QDir::currentPath();
        QDir::setCurrent(programDir.path());
        w.actEqF4->trigger();
        QDir::setCurrent(old);
        QFile file(QDir(programDir.path()).filePath(QStringLiteral("eqf4.txt")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return Platform::Text::fromCp1251(file.readAll());
    }
    void closeEditor() {
        if (editor && editor->close())
            (void)editor.release(); // deleted on close
        QApplication::processEvents();
    }

    Core::WindowRegistry windows;
    std::unique_ptr<TfrEditF4> editor;
};

QStringList captions(const QList<Platform::Ui::RowItem> &items) {
    QStringList c;
    for (const Platform::Ui::RowItem &i : items)
        c << i.caption;
    return c;
}

TEST_F(Editor2011, TheLayoutFollowsTheReportingPeriod) {
    const QStringList taxTypes{"032", "041", "042", "043", "051", "061", "071", "081",
                               "091", "101", "121", "131", "141", "151", "161", ""};
    QStringList taxTypes171 = taxTypes;
    taxTypes171.insert(15, QStringLiteral("171"));
    const QString attestation = QStringLiteral("Общее количество рабочих мест страхователя");
    const struct {
        int id, year, quarter;
        bool tables2011, tables2012, table10, signature, groups67, titleOkved, tableOkveds, wro, okato, budget;
        const QStringList *taxTypes;
    } cases[] = {
        {31, 2010, 4, true, true, true, true, true, true, false, true, true, false, &taxTypes},
        {32, 2011, 1, true, false, false, false, false, true, false, true, true, false, &taxTypes},
        {33, 2012, 3, false, true, false, true, true, true, false, false, true, false, &taxTypes},
        {34, 2013, 1, false, true, false, true, true, true, false, false, true, false, &taxTypes},
        {11, 2013, 2, false, true, true, true, true, false, true, false, true, false, &taxTypes171},
        {36, 2014, 3, false, true, true, true, true, false, true, false, false, true, &taxTypes171},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TfrEditF4 &w = open(c.id, c.year, c.quarter);
        EXPECT_EQ(w.pgSection1->isTabVisible(4), c.tables2011);
        EXPECT_EQ(w.pgSection1->isTabVisible(5), c.tables2011);
        for (int page = 6; page <= 10; ++page)
            EXPECT_EQ(w.pgSection1->isTabVisible(page), c.tables2012) << page;
        EXPECT_EQ(w.pgSection2->isTabVisible(4), c.table10);
        EXPECT_EQ(w.vgr4KRVTitul->isRowVisible(QStringLiteral("vgrFORMAT2012_0")), c.signature);
        EXPECT_EQ(w.vgrCalculation->isRowVisible(QStringLiteral("vgrFORMAT2012_3_6")), c.groups67);
        EXPECT_EQ(w.vgrCalculation->isRowVisible(QStringLiteral("vgrFORMAT2012_3_7")), c.groups67);
        EXPECT_TRUE(w.vgrCalculation->isRowVisible(QStringLiteral("vgrFORMAT2014_1_8")));
        EXPECT_EQ(w.vgrBenefitPayments->isRowVisible(QStringLiteral("vgrS3QCASE4")), c.groups67);
        EXPECT_EQ(w.vgr4KRVTitul->isRowVisible(QStringLiteral("vgrOKVED")), c.titleOkved);
        EXPECT_EQ(w.vgrInsurePayments->isRowVisible(QStringLiteral("vgrVOKVED1")), c.tableOkveds);
        EXPECT_EQ(w.vgrT6->isRowVisible(QStringLiteral("vgrVOKVED")), c.tableOkveds);
        EXPECT_EQ(w.vgr4KRVTitul->isRowVisible(QStringLiteral("vgrWRO")), c.wro);
        EXPECT_EQ(w.vgr4KRVTitul->isRowVisible(QStringLiteral("vgrOKATO")), c.okato);
        EXPECT_EQ(w.vgrT6->isRowVisible(QStringLiteral("vgrIS_INV")), c.budget);
        EXPECT_EQ(!w.cxDBIs_budget->isHidden(), c.budget);
        EXPECT_EQ(w.vgrT10->rowCaption(QStringLiteral("vgrATT_C1")) == attestation, c.budget);
        EXPECT_EQ(captions(w.vgr4KRVTitul->rowItems(QStringLiteral("vgrTAXTYPE"))), *c.taxTypes);
        // Rows hidden in every period.
        EXPECT_FALSE(w.vgrInsurePayments->isRowVisible(QStringLiteral("vgrT1P16NOM1")));
        EXPECT_FALSE(w.vgrT7->isRowVisible(QStringLiteral("vgrT7P12DAT3")));
        EXPECT_FALSE(w.vgrInsurePayments->isRowFocusable(QStringLiteral("vgrT1P2")));
        EXPECT_EQ(w.vgrTable5->rowNames().size(), 93);
        EXPECT_TRUE(w.isTitlePageShown());
        w.pg4KRV->setCurrentIndex(2);
        EXPECT_FALSE(w.isTitlePageShown());
        EXPECT_EQ(w.pgSection2->currentIndex(), 0);
        for (const QString &text : messages.texts())
            EXPECT_FALSE(text.contains(QStringLiteral("Ошибка"))) << text.toStdString();
        closeEditor();
    }
}

TEST_F(Editor2011, TheCaptionNamesTheQuarterExceptTheFourth) {
    EXPECT_EQ(open(34, 2013, 1).windowTitle(), QStringLiteral("2013 г., 1-й квартал, рег. н. 1234567890, Ромашка"));
    closeEditor();
    EXPECT_EQ(open(35, 2013, 4).windowTitle(), QStringLiteral("2013 г., рег. н. 1234567890, Ромашка"));
}

// The rows of the grids name their place on the form, with the line's or column's text where the
// form gives one.
TEST_F(Editor2011, TheRowsOfTheTablesAreCaptionedByTheirPlaceOnTheForm) {
    const struct {
        const char *grid, *row, *caption;
    } cases[] = {
        {"vgr4KRVTitul", "vgrWRO", "Код исполнительного органа Фонда, в который предоставляется отчет"},
        {"vgrInsurePayments", "vgrS2R1", "стр.1 гр.3"},
        {"vgrInsurePayments", "vgrCH2", "стр.2 гр.1 за 2 мес."},
        {"vgrInsurePayments", "vgrT1P161", "стр.16 гр.1 за посл. три мес."},
        {"vgrInsurePayments", "vgrS2R26", "стр.16 гр.1 за 3 мес."},
        {"vgrInsurePayments", "vgrINSDEBT", "стр.19 гр.3"},
        {"vgrBenefitPayments", "vgrS3QCASE4", "стр.3 гр.1"},
        {"vgrBenefitPayments", "vgrS3R4C1", "стр.3 гр.3"},
        {"vgrBenefitPayments", "vgrS3R5C1", "стр.5 гр.3"},
        {"vgrBenefitPayments", "vgrT2P12C5", "стр.12 гр.5"},
        {"vgrCalculation", "vgrS3", "стр.5 гр.3. Всего"},
        {"vgrCalculation", "vgrS1_2", "стр.1 гр.5. 2 месяц"},
        {"vgrCalculation", "vgrTaxBaseQuarterAll", "стр.4 сумма гр.4,5,6"},
        {"vgrCalculation", "vgrS8_3", "стр.8 гр.6. 3 месяц"},
        {"vgrTable4", "vgrIUK_SI1", "стр.8 гр.4. 1 месяц"},
        {"vgrTable4", "vgrT4P9C6", "стр.9 гр.6. 3 месяц"},
        {"vgrTable4", "vgrSumDisabledQuarterAll", "стр.3 сумма гр.4,5,6"},
        {"vgrTable41", "vgrIT_ACC_NM", "стр.5 гр.4"},
        {"vgrTable4_2012", "vgrnIOO_CI", "стр.2 гр.3. Всего"},
        {"vgrTable41_2012", "vgrnIUK_SI2", "стр.5 гр.5. 2 месяц"},
        {"vgrTable41_2012", "vgrTaxBaseQuarterAll_Table41_2012", "стр.2 сумма гр.4,5,6"},
        {"vgrTable42_2012", "vgrnIT2PRF_ALL", "стр.2 гр.4. По итогам текущего отчетного (расчетного) периода"},
        {"vgrTable43_2012", "vgrnt43p3c3", "стр.3 гр.3"},
        {"vgrTable44_2012", "vgrnCUL_SP3", "стр.3 гр.3. По итогам года, предшествующего текущему расчетному периоду*"},
        {"vgrTable5", "vgrT5R1C22", "стр.1 гр.19"},
        {"vgrTable5", "vgrT5R31C14", "стр.4 гр.7"},
        {"vgrTable5", "vgrT5P3C17", "стр.3 гр.17"},
        {"vgrTable5", "vgrT5P7C3", "стр.7 гр.3"},
        {"vgrT6", "vgrT1R5C2", "стр.1 гр.4. Выплаты в пользу работающих инвалидов"},
        {"vgrT6", "vgrRATE_MIS", "стр.1 гр.6. Страховой тариф (в %)"},
        {"vgrT6", "vgrNC2", "стр.4 гр.5. Выплаты в пользу работников, на которые не начисляются страх. взносы, 2-й месяц"},
        {"vgrT7", "vgrT7R3C1", "стр.2 гр.1 на начало. Начисленные страховые взносы"},
        {"vgrT7", "vgrT7R18C1", "стр.9 гр.3"},
        {"vgrT7", "vgrT7R24C1", "стр.11 гр.1 за 2 мес."},
        {"vgrT7", "vgrT7P12C3", "стр.12 гр.3"},
        {"vgrT7", "vgrT7R35C1", "стр.16 гр.3"},
        {"vgrT8", "vgrT6R9C2", "стр.6 гр.4"},
        {"vgrT8", "vgrT8P10C4", "стр.10 гр.4. Сумма строк 1, 4, 7, 9 по графе 4"},
        {"vgrT9", "vgrT9P4C3", "стр.4 гр.3. Сумма строк 1 и 3 по графе 3"},
    };
    TfrEditF4 &w = open(11, 2013, 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        auto *grid = w.findChild<Platform::Ui::DbVerticalGrid *>(QLatin1String(c.grid));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->rowCaption(QLatin1String(c.row)), QString::fromUtf8(c.caption));
    }

    // No shown row of any layout is captioned by its bare field name, except the 2011 title's
    // author, for whom the form gives no text.
    const struct {
        int id, year, quarter;
    } periods[] = {{32, 2011, 1}, {33, 2012, 3}, {11, 2013, 2}, {36, 2014, 3}};
    for (const auto &p : periods) {
        SCOPED_TRACE(p.year);
        closeEditor();
        TfrEditF4 &e = open(p.id, p.year, p.quarter);
        QStringList bare;
        for (const Report4::Editor::EditionRow &r : Report4::Edition2011::editorRows2011()) {
            auto *grid = e.findChild<Platform::Ui::DbVerticalGrid *>(QString::fromUtf16(r.grid));
            if (r.isCategory || r.field.isEmpty() || !grid || !grid->isRowVisible(r.name))
                continue;
            if (grid->rowCaption(r.name).compare(r.field, Qt::CaseInsensitive) == 0)
                bare << r.name;
        }
        EXPECT_EQ(bare.join(u' '), p.year == 2011 ? QStringLiteral("vgrAUTHOR") : QString());
    }
}

TEST_F(Editor2011, TheAmountColumnsTakeDigitsAndTheSeparatorAndTheTitleTakesAnyLetter) {
    TfrEditF4 &w = open(11, 2013, 2);
    w.pg4KRV->setCurrentIndex(1);
    Platform::Db::DataSet &orders = dm.dsPayment11;
    ASSERT_TRUE(orders.isActive());
    orders.Append();
    const Platform::Db::Field *sum = orders.findField(QStringLiteral("SUM_"));
    ASSERT_NE(sum, nullptr);
    w.cxPayment11->setFocus();
    w.cxPayment11->setCurrentIndex(w.cxPayment11->model()->index(0, sum->index()));
    QKeyEvent letter(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ж"));
    QApplication::sendEvent(w.cxPayment11, &letter);
    EXPECT_EQ(w.cxPayment11->findChild<QLineEdit *>(), nullptr);
    QKeyEvent comma(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("б"));
    QApplication::sendEvent(w.cxPayment11, &comma);
    auto *edit = w.cxPayment11->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral(","));
    orders.Cancel();

    w.pg4KRV->setCurrentIndex(0);
    QTreeWidgetItem *item = w.vgr4KRVTitul->row(QStringLiteral("vgrPHONE"));
    ASSERT_NE(item, nullptr);
    w.vgr4KRVTitul->setCurrentItem(item, 1);
    w.vgr4KRVTitul->editItem(item, 1);
    auto *title = qobject_cast<QLineEdit *>(w.vgr4KRVTitul->indexWidget(w.vgr4KRVTitul->currentIndex()));
    ASSERT_NE(title, nullptr);
    QKeyEvent same(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("б"));
    QApplication::sendEvent(title, &same);
    EXPECT_TRUE(title->text().endsWith(QStringLiteral("б"))) << title->text().toStdString();
}

TEST_F(Editor2011, TheCountFootersOfTable31CountThePersons) {
    TfrEditF4 &w = open(11, 2013, 2);
    EXPECT_EQ(w.cxInvalid->footerSummaryCount(), 6);
    EXPECT_EQ(w.cxInvalid->footerSummaryText(4), QStringLiteral("Итого=0"));
    EXPECT_EQ(w.cxInvalid->footerSummaryText(5), QStringLiteral("Итого=0"));
    for (int i = 1; i <= 3; ++i)
        db.run({QStringLiteral("insert into bd_invalid (id, id_f4, lname, msedate, msedatef, s, s1) values "
                               "(%1, 11, 'Иванов%1', '2012-01-0%1', '2014-01-0%1', 100, %1)")
                    .arg(i)});
    dm.dsInvalid.Close();
    dm.dsInvalid.Open();
    EXPECT_EQ(w.cxInvalid->footerSummaryText(4), QStringLiteral("Итого=3"));
    EXPECT_EQ(w.cxInvalid->footerSummaryText(5), QStringLiteral("Итого=3"));
    EXPECT_EQ(w.cxInvalid->footerSummaryValue(0).toDouble(), 300.0);
    EXPECT_EQ(w.cxInvalid->footerSummaryValue(1).toDouble(), 6.0);
    EXPECT_EQ(w.cxPatent->footerSummaryCount(), 6);
    EXPECT_EQ(w.cxDecode->footerSummaryCount(), 10);
    // Every detail grid takes new records through its new-item row.
    for (Platform::Ui::DbGrid *g : {w.cxInvalid, w.cxPatent, w.cxPayment11, w.cxPayment72, w.cxDecode})
        EXPECT_TRUE(g->newItemRow()) << g->objectName().toStdString();
    // The shown columns carry captions, not the fields' names.
    for (Platform::Ui::DbGrid *grid : {w.cxInvalid, w.cxPatent, w.cxPayment11}) {
        Platform::Ui::DataSetModel *model = grid->dataSetModel();
        for (int c = 0; c < model->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                EXPECT_NE(model->headerData(c, Qt::Horizontal).toString(), model->fieldOfColumn(c)->name())
                    << grid->objectName().toStdString() << " " << c;
    }
    Platform::Ui::DataSetModel *persons = w.cxInvalid->dataSetModel();
    for (int c = 0; c < persons->columnCount(); ++c)
        if (persons->fieldOfColumn(c)->name() == u"S1")
            EXPECT_EQ(persons->headerData(c, Qt::Horizontal).toString(), QStringLiteral("1 месяц"));
}

// Table 4.5 names each patent's kind of activity from the catalogue of kinds of the database;
// a kind outside the catalogue shows nothing.
TEST_F(Editor2011, ThePatentsShowTheirKindOfActivityByName) {
    for (const auto &[id, kind] : {std::pair{1, 48}, {2, 3}, {3, 45}})
        db.run({QStringLiteral("insert into bd_patent (id, id_f4, num, id_wpat, patdate, patdatef) values "
                               "(%1, 11, '%1', %2, '2013-04-01', '2013-06-30')")
                    .arg(id)
                    .arg(kind)});
    TfrEditF4 &w = open(11, 2013, 2);
    const Platform::Db::Field *kind = dm.dsPatent.findField(QStringLiteral("ID_WPAT"));
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(dm.dsPatent.RecordCount(), 3);
    QStringList shown;
    for (int r = 0; r < 3; ++r)
        shown << w.cxPatent->model()->index(r, kind->index()).data().toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("48. Вид деятельности, установленный субъектом Российской Федерации"),
                                  QStringLiteral("3. Парикмахерские и косметические услуги"), QString()}));
}

// Leaving a row re-checks it, then once each distinct field its ratios read (through the field's
// row in the period), and nothing the second round adds.
TEST_F(Editor2011, LeavingARowRechecksEachFieldItsRatiosReadOnce) {
    FakeControl *control = nullptr;
    TfrEditF4 &w = open(11, 2013, 2, &control);
    control->reads.insert(QStringLiteral("vgrS2R1"), {QStringLiteral("S2R3"), QStringLiteral("T1P2"),
                                                      QStringLiteral("S2R3"), QStringLiteral("S2R1")});
    control->reads.insert(QStringLiteral("vgrS2R3"), {QStringLiteral("CH1")});
    control->reads.insert(QStringLiteral("vgrnIOO_C"), {QStringLiteral("IOO_C1"), QStringLiteral("NO_SUCH")});
    control->reads.insert(QStringLiteral("vgrCH1"), {QStringLiteral("CH1")});
    // A long list is worked through to its end.
    QStringList many(31, QStringLiteral("CH3"));
    many << QStringLiteral("S2R3");
    control->reads.insert(QStringLiteral("vgrCH3"), many);
    const struct {
        Platform::Ui::DbVerticalGrid *grid;
        const char *left, *entered;
        QStringList checked;
    } cases[] = {
        {w.vgrInsurePayments, "vgrS2R1", "vgrCH2", {"vgrS2R1", "vgrS2R3", "vgrT1P2"}},
        // A ratio of the row alone re-checks nothing else.
        {w.vgrInsurePayments, "vgrCH1", "vgrCH2", {"vgrCH1"}},
        {w.vgrInsurePayments, "vgrCH3", "vgrCH2", {"vgrCH3", "vgrS2R3"}},
        // The fields of tables 4 to 4.4 have their "vgrn" rows from the second quarter of 2013.
        {w.vgrTable4_2012, "vgrnIOO_C", "vgrnIOO_C2", {"vgrnIOO_C", "vgrnIOO_C1"}},
    };
    for (const auto &c : cases) {
        c.grid->setCurrentItem(c.grid->row(QLatin1String(c.left)), 1);
        control->checked.clear();
        c.grid->setCurrentItem(c.grid->row(QLatin1String(c.entered)), 1);
        EXPECT_EQ(control->checked, c.checked) << c.left;
    }
}

// The title's code: a code the classifier lacks shows with two blanks; a picker closed without a
// choice changes nothing, a pick stores the code with its name.
TEST_F(Editor2011, TheTitleOkvedRowShowsItsCodeAndThePickerChangesOnlyOnAChoice) {
    db.run({QStringLiteral("update bd_f4 set vokved = '99.99' where id = 33")});
    TfrEditF4 &w = open(33, 2012, 3);
    const QString row = QStringLiteral("vgrOKVED");
    EXPECT_EQ(w.vgr4KRVTitul->rowText(row), QStringLiteral("99.99  "));
    w.pickOkved = [](QString &, QString &) { return false; };
    w.vgr4KRVTitul->clickRowButton(row, 0);
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("VOKVED")).asString(), QStringLiteral("99.99"));
    EXPECT_FALSE(dm.dsF4Edit.isEditing());
    w.pickOkved = [](QString &code, QString &name) {
        code = QStringLiteral("01.11");
        name = QStringLiteral("Выращивание зерновых");
        return true;
    };
    w.vgr4KRVTitul->clickRowButton(row, 0);
    EXPECT_EQ(w.vgr4KRVTitul->rowText(row), QStringLiteral("01.11  Выращивание зерновых"));
    EXPECT_EQ(scalar(QStringLiteral("select vokved from bd_f4 where id = 33")).toString(), QStringLiteral("01.11"));
}

TEST_F(Editor2011, EnterOnSelectedRowsPostsWithoutTheTitleChecksAndRechecksTheRow) {
    FakeControl *control = nullptr;
    TfrEditF4 &w = open(11, 2013, 2, &control);
    Platform::Db::DataSet &f4 = dm.dsF4Edit;
    bool quietAtPost = false;
    auto before = f4.BeforePost;
    f4.BeforePost = [&quietAtPost, before](Platform::Db::DataSet &ds) {
        quietAtPost = Core::QuietReportPost;
        if (before)
            before(ds);
    };
    const auto enter = [&w, control](const char *row) {
        w.vgrT6->setCurrentItem(w.vgrT6->row(QLatin1String(row)), 1);
        control->checked.clear();
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.vgrT6, &release);
    };
    f4.Edit();
    f4.FieldByName(QStringLiteral("NC2")).setText(QStringLiteral("10"));
    enter("vgrNC2");
    EXPECT_TRUE(f4.isEditing());
    EXPECT_TRUE(control->checked.isEmpty());
    enter("vgrNC3");
    EXPECT_FALSE(f4.isEditing());
    EXPECT_TRUE(quietAtPost);
    EXPECT_FALSE(Core::QuietReportPost);
    EXPECT_EQ(control->checked, QStringList{QStringLiteral("vgrNC3")});
    EXPECT_EQ(scalar(QStringLiteral("select nc2 from bd_f4 where id = 11")).toDouble(), 10.0);
    f4.BeforePost = before;
}

TEST_F(Editor2011, TheBudgetBoxAndTheBenefitFlagShowTheirRatiosOnlyOnAnOpenReport) {
    FakeControl *control = nullptr;
    TfrEditF4 &w = open(36, 2014, 3, &control);
    control->shown.clear();
    w.cxDBIs_budgetClick();
    EXPECT_EQ(control->shown, (QStringList{"vgrRATE_MIS 300600 0", "vgrT7R6C1 30070002 0", "vgrT7R7C1 30070003 0",
                                           "vgrT7R3C1 30070004 0"}));
    control->shown.clear();
    w.vgrIS_INVEditPropertiesChange();
    EXPECT_EQ(control->shown, (QStringList{"vgrT7R6C1 30070002 0", "vgrT7R7C1 30070003 0"}));
    control->shown.clear();
    dm.dsF4Edit.Close();
    w.cxDBIs_budgetClick();
    w.vgrIS_INVEditPropertiesChange();
    EXPECT_TRUE(control->shown.isEmpty());
}

TEST_F(Editor2011, ClosingWithUnsavedEditsAsksAndARefusedPostKeepsTheWindow) {
    open(34, 2013, 1);
    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("VNAME")).setValue(QStringLiteral("Лютик"));
    messages.answer(Id::No);
    EXPECT_TRUE(editor->close());
    (void)editor.release();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Данные были изменены. Сохранить данные?"));
    EXPECT_EQ(scalar(QStringLiteral("select vname from bd_f4 where id = 34")).toString(), QStringLiteral("Ромашка"));
    QApplication::processEvents();

    TfrEditF4 &w = open(34, 2013, 1);
    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("VNAME")).setValue(QStringLiteral("Лютик"));
    auto before = dm.dsF4Edit.BeforePost;
    dm.dsF4Edit.BeforePost = [](Platform::Db::DataSet &) { throw Platform::Db::Error(QStringLiteral("Отказ")); };
    messages.answer(Id::Yes);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(dm.dsF4Edit.isEditing());
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("VNAME")).asString(), QStringLiteral("Лютик"));
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("Отказ")));
    dm.dsF4Edit.BeforePost = before;
    messages.answer(Id::Yes);
    EXPECT_TRUE(w.close());
    (void)editor.release();
    EXPECT_EQ(scalar(QStringLiteral("select vname from bd_f4 where id = 34")).toString(), QStringLiteral("Лютик"));
}

} // namespace

namespace {

// A 2011 report whose list of disabled employees does not add up to table 3: leaving row 5 of
// table 3 marks it with the list's ratio, leaving the tariff code marks the list's footer, and a
// person whose certificate was issued after its end marks the list.
TEST_F(Editor2011, TheRatiosOfTheDisabledListMarkItsRowsAndItsGrid) {
    db.run({QStringLiteral("update bd_f4 set taxtype = '071', t1r4c2 = 1, s3 = 500, s3_3 = 500, "
                           "s1 = 500, s1_3 = 500 where id = 32"),
            QStringLiteral("insert into bd_invalid (id, id_f4, lname, msedate, msedatef, s, s3) values "
                           "(1, 32, 'Иванов', '2011-01-01', '2012-01-01', 400, 400)"),
            QStringLiteral("insert into bd_invalid (id, id_f4, lname, msedate, msedatef, s, s3) values "
                           "(2, 32, 'Петров', '2011-02-02', '2011-02-01', 0, 0)")});
    Report4::Edition2011::registerEditor2011Window(windows);
    TfrEditF4 &w = openChecked(32, 2011, 1);
    const QString total = QStringLiteral("[3011]  Таблица 3.1. Итого выплат по гр.5 должна быть равна Таблица 3 стр.5 гр.3");
    const QString dates =
        QStringLiteral("[123101]  Таблица 3.1 Дата \"Выдачи\" справки ВТЭК не может быть больше даты \"Окончания\"");
    Platform::Ui::DbVerticalGrid *table3 = w.findChild<Platform::Ui::DbVerticalGrid *>(QString(), Qt::FindChildrenRecursively);
    for (Platform::Ui::DbVerticalGrid *g : w.findChildren<Platform::Ui::DbVerticalGrid *>())
        if (g->row(QStringLiteral("vgrS3")))
            table3 = g;
    ASSERT_TRUE(table3->row(QStringLiteral("vgrS3")));
    table3->setRowHint(QStringLiteral("vgrS3"), QString());
    table3->setCurrentItem(table3->row(QStringLiteral("vgrS3")), 1);
    table3->setCurrentItem(table3->row(QStringLiteral("vgrS3_1")), 1);
    EXPECT_TRUE(table3->rowHint(QStringLiteral("vgrS3")).contains(total)) << table3->rowHint(QStringLiteral("vgrS3")).toStdString();

    w.cxInvalid->setToolTip(QString());
    w.cxInvalid->footer()->setStyleSheet(QString());
    w.vgr4KRVTitul->setCurrentItem(w.vgr4KRVTitul->row(QStringLiteral("vgrTAXTYPE")), 1);
    w.vgr4KRVTitul->setCurrentItem(w.vgr4KRVTitul->row(QStringLiteral("vgrT1R1C2")), 1);
    // Each total of the list marks the grid in turn; the last one, month 3, is off too.
    EXPECT_EQ(w.cxInvalid->toolTip(),
              QStringLiteral("[3014]  Таблица 3.1. Итого выплат по гр.8 должна быть равна Таблица 3 стр.5 гр.6"));
    EXPECT_FALSE(w.cxInvalid->footer()->styleSheet().isEmpty());

    // The whole-window check finds the person wrongly dated and leaves the list on its first row.
    const QString all = wholeCheck(w);
    EXPECT_TRUE(all.contains(total)) << all.toStdString();
    EXPECT_TRUE(all.contains(dates)) << all.toStdString();
    EXPECT_EQ(dm.dsInvalid.RecNo(), 1);

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    closeEditor();
}

// A 2011 report with 5 women of 4 employees: opened, the rows of the failing ratio are red and
// bold with its message; leaving the women's row marks it and the row of the staff again; Enter
// on a selected row posts and checks; the whole-window check writes the message. Before 2011
// nothing is checked and a left row loses its marks.
TEST_F(Editor2011, TheOwnControlMarksTheRowsOfAFailingRatio) {
    db.run({QStringLiteral("update bd_f4 set t1r1c2 = 4, t1r2c2 = 5 where id = 32")});
    Report4::Edition2011::registerEditor2011Window(windows);
    TfrEditF4 &w = openChecked(32, 2011, 1);
    const QString women = QStringLiteral("vgrT1R2C2"), staff = QStringLiteral("vgrT1R1C2");
    const QString message = QStringLiteral("[1]  _Титул. Численность женщин больше \"численность работников\"");
    EXPECT_EQ(w.vgr4KRVTitul->rowHint(women), message);
    EXPECT_TRUE(w.vgr4KRVTitul->row(women)->font(1).bold());
    EXPECT_EQ(w.vgr4KRVTitul->rowHint(staff), message);

    w.vgr4KRVTitul->setRowHint(staff, QString());
    w.vgr4KRVTitul->setRowStyle(staff, {});
    w.vgr4KRVTitul->setCurrentItem(w.vgr4KRVTitul->row(women), 1);
    w.vgr4KRVTitul->setCurrentItem(w.vgr4KRVTitul->row(QStringLiteral("vgrT1R4C2")), 1);
    EXPECT_EQ(w.vgr4KRVTitul->rowHint(women), message);
    EXPECT_EQ(w.vgr4KRVTitul->rowHint(staff), message);
    EXPECT_TRUE(w.vgr4KRVTitul->row(staff)->font(1).bold());
    EXPECT_TRUE(w.related().contains(QStringLiteral("T1R1C2")));
    // A read-only row that passes keeps its read-only look.
    EXPECT_EQ(w.vgrInsurePayments->rowStyle(QStringLiteral("vgrT1P2")), TfrEditF4::blueTextStyle());

    Platform::Db::DataSet &f4 = dm.dsF4Edit;
    f4.Edit();
    // Since the start of the year as much as in the quarter's last month, so that table 6 holds.
    f4.FieldByName(QStringLiteral("NC")).setText(QStringLiteral("7"));
    f4.FieldByName(QStringLiteral("NC3")).setText(QStringLiteral("7"));
    w.vgrT6->setCurrentItem(w.vgrT6->row(QStringLiteral("vgrNC3")), 1);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.vgrT6, &release);
    EXPECT_FALSE(f4.isEditing());
    EXPECT_EQ(scalar(QStringLiteral("select nc3 from bd_f4 where id = 32")).toDouble(), 7.0);

    ASSERT_TRUE(w.actEqF4->isEnabled());
    EXPECT_EQ(wholeCheck(w), message + QStringLiteral("\r\n"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    closeEditor();

    db.run({QStringLiteral("update bd_f4 set t1r1c2 = 4, t1r2c2 = 5 where id = 31")});
    TfrEditF4 &before = openChecked(31, 2010, 4);
    EXPECT_EQ(before.vgr4KRVTitul->rowHint(women), QString());
    before.vgr4KRVTitul->setRowHint(women, QStringLiteral("старое"));
    before.vgr4KRVTitul->setCurrentItem(before.vgr4KRVTitul->row(women), 1);
    before.vgr4KRVTitul->setCurrentItem(before.vgr4KRVTitul->row(QStringLiteral("vgrT1R4C2")), 1);
    EXPECT_EQ(before.vgr4KRVTitul->rowHint(women), QString());
    EXPECT_FALSE(before.vgr4KRVTitul->row(women)->font(1).bold());
}

} // namespace
