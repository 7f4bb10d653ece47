// The frame every edition editor stands on and its commands, driven by a small edition of its
// own: two payment grids with their transfers, a period table of three templates, a spreadsheet
// source from the third quarter, a designer password that is not set, the close question, count
// footers, a list-choice row, a bold row and the whole-window check.
#include <report4/editor/edition_commands.h>
#include <report4/editor/edition_editor.h>

#include <platform/text/codepage.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <platform/ui/vertical_grid.h>
#include <tests/report4/data/report_fixture.h>

#include <platform/print/prepared_report.h>
#include <spreadsheet/sheets/back_ends.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

namespace {

using Report4::Editor::PeriodCommands;
using Report4::Editor::TEditionCommands;
using Report4::Editor::TEditionEditor;
namespace Id = Platform::Ui::Id;

using Report4::Common::Period;
using Core::TDM;

// Three templates; from the third quarter of 2016 another spreadsheet template and the contracts
// as one more spreadsheet source; the orders of table 1 ("1.") and of table 7 ("7.").
const Report4::Editor::CommandTable &testCommands() {
    static const QStringList templates{QStringLiteral("one.vpt"), QStringLiteral("two.vpt"), QStringLiteral("three.vpt")};
    static const QString password = QStringLiteral("TestEditionDesignPassword");
    static const Report4::Editor::CommandTable table{
        .periods = {{Period::until(2016, 2), {templates, QStringLiteral("one.vpt"), QStringLiteral("early.xls"), password}},
                    {Period::Always, {templates, QStringLiteral("one.vpt"), QStringLiteral("from_q3.xls"), password}}},
        .printReopened = {&TDM::dsInOst, &TDM::dsF4Dogov},
        .sheetSources = {{QStringLiteral("dsF4Edit"), &TDM::dsF4Edit, {}},
                         {QStringLiteral("dsInOst"), &TDM::dsInOst, QStringLiteral("RInv")},
                         {QStringLiteral("dsF4Dogov"), &TDM::dsF4Dogov, QStringLiteral("RDOG"), Period::from(2016, 3)}},
        .sheetPosted = {&TDM::dsInOst, &TDM::dsPatent},
        .sheetReopened = {&TDM::dsInOst},
        .payments = {{QStringLiteral("11"), &TDM::dsPayment11, QStringLiteral("1."), Report4::Editor::transferTable1Line16},
                     {QStringLiteral("72"), &TDM::dsPayment72, QStringLiteral("7."), Report4::Editor::transferTable7Line12}},
    };
    return table;
}

// An edition with a title grid, the payment orders of "1." and of "7." and the question on close.
class TestEdition final : public TEditionEditor {
public:
    TestEdition(Core::TDM &dm, bool ask)
        : TEditionEditor(dm, nullptr, Core::WindowKind::frEditF4_2016, QStringLiteral("frTestEdition")) {
        auto *layout = new QVBoxLayout(this);
        title = new Platform::Ui::DbVerticalGrid(dm.dsF4Edit, this);
        title->setObjectName(QStringLiteral("vgrTitle"));
        title->addRow(QStringLiteral("vgrVNAME"), QStringLiteral("VNAME"), QStringLiteral("Наименование"));
        title->addRow(QStringLiteral("vgrLIKV"), QStringLiteral("LIKV"), QStringLiteral("Ликвидация"));
        layout->addWidget(title);
        commands = new TEditionCommands(*this, testCommands());
        setCreateXmlCommand(commands->actCreateXML);
        int index = 0;
        for (Platform::Db::DataSet *orders : {&dm.dsPayment11, &dm.dsPayment72}) {
            layout->addWidget(commands->makePaymentToolBar(this, index++));
            auto *grid = new Platform::Ui::DbGrid(orders, this);
            grid->setObjectName(QStringLiteral("cxPayment") + orders->name().mid(9));
            grid->addFooterCount(QStringLiteral("ID"));
            layout->addWidget(grid);
            payments.push_back(grid);
            addDetailGrid(Report4::Common::ReportDataSet::Dogov, grid);
        }
        hideColumns(payments[0], {QStringLiteral("ID_F4"), QStringLiteral("ID_TABLE_PAY_ORDER")});
        addGrid(title);
        setAskSaveOnClose(ask);
        setWindowTitle(MakeEditorCaption());
    }
    QString ruleMessage(int) override { return {}; }
    Report4::Common::OwnerEditor ownerEditor() const override { return Report4::Common::OwnerEditor::None; }

    Platform::Ui::DbVerticalGrid *title;
    TEditionCommands *commands;
    std::vector<Platform::Ui::DbGrid *> payments;
};

class EditionEditor : public Testing::ReportFixture {
protected:
    TestEdition &open(int id, int year, int quarter, bool ask = false) {
        Report4::openReportDataSets(dm, id, year, quarter);
        editor = std::make_unique<TestEdition>(dm, ask);
        editor->resize(600, 500);
        editor->show();
        return *editor;
    }
    void TearDown() override {
        editor.reset();
        Report4::Editor::registerWindowChecker({});
        ReportFixture::TearDown();
    }
    std::unique_ptr<TestEdition> editor;
};

TEST_F(EditionEditor, TheCaptionFollowsTheTitleAsItIsTyped) {
    TestEdition &w = open(12, 2015, 4);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("2015 г., рег. н. 1234567890, Ромашка"));
    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("VNAME")).setValue(QStringLiteral("Лютик"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("2015 г., рег. н. 1234567890, Лютик"));
    dm.dsF4Edit.Cancel();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("2015 г., рег. н. 1234567890, Ромашка"));
}

// The rows are found by name in any case; a row added after a search that missed it is found,
// and a category is no row.
TEST_F(EditionEditor, RowsAreFoundInAnyCaseAlsoWhenAddedAfterASearch) {
    TestEdition &w = open(12, 2015, 4);
    EXPECT_EQ(w.gridOfRow(QStringLiteral("VGRvname")), w.title);
    EXPECT_EQ(w.gridOfRow(QStringLiteral("vgrLate")), nullptr);
    w.title->appendCategory(QStringLiteral("vgrGroup"), QStringLiteral("Группа"));
    w.title->appendRow(QStringLiteral("vgrLate"), QStringLiteral("VNAME"), QStringLiteral("Позже"), QStringLiteral("vgrGroup"));
    EXPECT_EQ(w.gridOfRow(QStringLiteral("VGRLATE")), w.title);
    EXPECT_EQ(w.gridOfRow(QStringLiteral("vgrGroup")), nullptr);
}

TEST_F(EditionEditor, TheCloseQuestionPostsOnYesAndCancelsOnNo) {
    for (const int answer : {Id::No, Id::Yes}) {
        TestEdition &w = open(12, 2015, 4, true);
        dm.dsF4Edit.Edit();
        dm.dsF4Edit.FieldByName(QStringLiteral("VNAME")).setValue(QStringLiteral("Лютик"));
        messages.answer(answer);
        EXPECT_TRUE(w.close());
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Данные были изменены. Сохранить данные?"));
        EXPECT_EQ(scalar(QStringLiteral("select vname from bd_f4 where id = 12")).toString(),
                  answer == Id::Yes ? QStringLiteral("Лютик") : QStringLiteral("Ромашка"));
        (void)editor.release(); // deleted on close
        QApplication::processEvents();
    }
    // An edition that does not ask posts at once.
    open(13, 2016, 2);
    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("VNAME")).setValue(QStringLiteral("Ирис"));
    const qsizetype before = messages.texts().size();
    EXPECT_TRUE(editor->close());
    (void)editor.release();
    EXPECT_EQ(messages.texts().size(), before);
    EXPECT_EQ(scalar(QStringLiteral("select vname from bd_f4 where id = 13")).toString(), QStringLiteral("Ирис"));
}

TEST_F(EditionEditor, CountFootersReadItogoAndTheKeysAreHidden) {
    TestEdition &w = open(12, 2015, 4);
    for (Platform::Ui::DbGrid *g : w.payments) {
        EXPECT_EQ(g->footerSummaryText(0), QStringLiteral("Итого=0"));
        EXPECT_EQ(g->footerSummaryValue(0).toInt(), 0);
    }
    const QString insert = QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) "
                                          "values (%1, 12, 1, '%1', '2015-11-0%1', 10)");
    db.run({insert.arg(1), insert.arg(2), insert.arg(3)});
    for (Platform::Db::DataSet *ds : {&dm.dsPayment11, &dm.dsPayment72}) {
        ds->Close();
        ds->Open();
    }
    Platform::Ui::DbGrid *grid = w.payments[0];
    EXPECT_EQ(grid->footerSummaryText(0), QStringLiteral("Итого=3"));
    EXPECT_EQ(w.payments[1]->footerSummaryText(0), QStringLiteral("Итого=0")) << "the orders of table 1 only";
    EXPECT_EQ(qobject_cast<QLabel *>(grid->footer())->text(), QStringLiteral("Итого=3"));
    // The key columns stay hidden after the rows are read again.
    for (int c = 0; c < grid->dataSetModel()->columnCount(); ++c) {
        const QString name = grid->dataSetModel()->fieldOfColumn(c)->name().toUpper();
        EXPECT_EQ(grid->isColumnHidden(c), name == u"ID_F4" || name == u"ID_TABLE_PAY_ORDER") << name.toStdString();
    }
    // The header and the footer both show: the rows lie between them, the footer above the
    // horizontal scroll bar.
    QApplication::processEvents();
    const QRect rows = grid->viewport()->geometry();
    EXPECT_GE(rows.top(), grid->horizontalHeader()->geometry().bottom());
    EXPECT_GT(grid->horizontalHeader()->height(), 0);
    EXPECT_EQ(grid->footer()->geometry().top(), rows.bottom() + 1);
    EXPECT_LE(grid->footer()->geometry().bottom(), grid->contentsRect().bottom());
    if (grid->horizontalScrollBar()->isVisible())
        EXPECT_LE(grid->footer()->geometry().bottom(), grid->horizontalScrollBar()->mapTo(grid, QPoint(0, 0)).y());
}

TEST_F(EditionEditor, AListChoiceRowShowsItsCaptionAndABoldRowIsBold) {
    TestEdition &w = open(12, 2015, 4);
    w.title->setRowEditor(QStringLiteral("vgrLIKV"), Platform::Ui::RowEditorKind::List);
    w.title->setRowItems(QStringLiteral("vgrLIKV"),
                         {{QStringLiteral("Нет"), 0}, {QStringLiteral("Да"), 1}});
    dm.dsF4Edit.Edit();
    w.title->setRowValue(QStringLiteral("vgrLIKV"), 1);
    w.title->reload();
    EXPECT_EQ(w.title->row(QStringLiteral("vgrLIKV"))->text(1), QStringLiteral("Да"));
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("LIKV")).asInteger(), 1);
    dm.dsF4Edit.Cancel();

    Platform::Ui::RowStyle bold;
    bold.bold = true;
    w.title->setRowStyle(QStringLiteral("vgrVNAME"), bold);
    EXPECT_TRUE(w.title->row(QStringLiteral("vgrVNAME"))->font(0).bold());
    EXPECT_TRUE(w.title->row(QStringLiteral("vgrVNAME"))->font(1).bold());
    EXPECT_FALSE(w.title->row(QStringLiteral("vgrLIKV"))->font(0).bold());
    w.title->setRowStyle(QStringLiteral("vgrVNAME"), {});
    EXPECT_FALSE(w.title->row(QStringLiteral("vgrVNAME"))->font(1).bold());
}

TEST_F(EditionEditor, TheWholeWindowCheckWaitsForItsCheckerAndWritesEveryMessage) {
    {
        TestEdition &w = open(12, 2015, 4);
        EXPECT_FALSE(w.actEqF4->isEnabled());
        EXPECT_TRUE(w.actEqF4->associatedObjects().empty()) << "on no menu or tool bar";
    }
    editor.reset();
    Report4::Editor::registerWindowChecker([](TEditionEditor &e) {
        return QStringList{QStringLiteral("КС 1 нарушено: ") + e.windowTitle(), QStringLiteral("КС 2")};
    });
    TestEdition &w = open(12, 2015, 4);
    ASSERT_TRUE(w.actEqF4->isEnabled());
    const QString old = QDir::currentPath();
    QDir::setCurrent(programDir.path());
    w.actEqF4->trigger();
    QDir::setCurrent(old);
    QFile file(QDir(programDir.path()).filePath(QStringLiteral("eqf4.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(Platform::Text::fromCp1251(file.readAll()),
              QStringLiteral("КС 1 нарушено: 2015 г., рег. н. 1234567890, Ромашка\r\nКС 2\r\n"));
}

TEST_F(EditionEditor, AnUnsetDesignerPasswordOpensNothingAndSaysSo) {
    TestEdition &w = open(14, 2016, 3);
    bool asked = false;
    w.commands->askPassword = [&asked](QString &) {
        asked = true;
        return true;
    };
    messages.answer(Id::Ok);
    w.commands->actFRDesign->trigger();
    EXPECT_FALSE(asked);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Пароль дизайнера не задан в настройках.")});
    EXPECT_EQ(w.commands->periodCommands().printTemplates.size(), 3);
    EXPECT_EQ(w.commands->periodCommands().spreadsheetTemplate, QStringLiteral("from_q3.xls"));
}

// Each payment bar checks and carries only its own orders, its rejected dates under its prefix.
TEST_F(EditionEditor, EachPaymentBarCarriesItsOwnOrdersAndListsItsOwnDatesOutsideThePeriod) {
    // Report 12 is of 2015 Q4: October to December. Orders of table 1 (kind 1) and 7 (kind 2).
    const QString insert = QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) "
                                          "values (%1, 12, %2, '%1', %3, %4)");
    db.run({insert.arg(1).arg(1).arg(QStringLiteral("'2015-10-05'")).arg(100),
            insert.arg(2).arg(1).arg(QStringLiteral("'2015-07-01'")).arg(200),
            insert.arg(3).arg(1).arg(QStringLiteral("null")).arg(50),
            insert.arg(4).arg(2).arg(QStringLiteral("'2016-01-10'")).arg(300),
            insert.arg(5).arg(2).arg(QStringLiteral("'2015-12-01'")).arg(400)});
    TestEdition &w = open(12, 2015, 4);
    ASSERT_EQ(w.commands->payments.size(), 2u);
    EXPECT_EQ(w.commands->actTrans11, w.commands->payments[0].transfer);
    EXPECT_EQ(w.commands->actTrans72, w.commands->payments[1].transfer);
    const struct {
        const char *bar;
        Platform::Db::DataSet *orders;
        const char *rejected;
        int current;
        const char *figures;
        double carried;
    } cases[] = {
        {"barPayment11", &dm.dsPayment11, "1.Дата платежки [01.07.2015]", 2, "coalesce(s2r29, 0) + coalesce(s2r30, 0) + coalesce(s2r26, 0)", 100},
        {"barPayment72", &dm.dsPayment72, "7.Дата платежки [10.01.2016]", 4, "coalesce(t7r29c1, 0) + coalesce(t7r30c1, 0) + coalesce(t7r31c1, 0)", 400},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        auto *bar = w.findChild<QToolBar *>(QLatin1String(c.bar));
        ASSERT_NE(bar, nullptr) << c.bar;
        ASSERT_TRUE(bar->actions().contains(w.commands->payments[i].transfer)) << c.bar;
        messages.answer(Id::Ok);
        w.commands->payments[i].transfer->trigger();
        ASSERT_FALSE(messages.texts().isEmpty()) << c.bar;
        EXPECT_EQ(messages.texts().last(),
                  QString::fromUtf8(c.rejected) +
                      QStringLiteral("  не  входит в диапазон отчетного периода!\n\r\n\r"
                                     "Для корректного переноса платежек необходимо исправить ошибочные данные."))
            << c.bar;
        EXPECT_EQ(c.orders->FieldByName(QStringLiteral("ID")).asInteger(), c.current) << c.bar;
        EXPECT_FALSE(c.orders->controlsDisabled()) << c.bar;
        EXPECT_FALSE(dm.dsF4Edit.isEditing()) << c.bar;
    }
    // With the rejected orders gone each bar carries its own orders into its own figures.
    db.run({QStringLiteral("delete from bd_paym_order where id in (2, 4)")});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        c.orders->Close();
        c.orders->Open();
        messages.answer(Id::Yes);
        w.commands->payments[i].transfer->trigger();
        ASSERT_FALSE(messages.texts().isEmpty());
        EXPECT_EQ(messages.texts().last(),
                  QStringLiteral("Данные в отчете будут заменены данными из платежек! \n\r Продолжить операцию?"))
            << messages.texts().join(u'|').toStdString();
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select %1 from bd_f4 where id = 12").arg(QLatin1String(c.figures))).toDouble(),
                         c.carried)
            << c.bar;
    }
    // No on the question carries nothing.
    db.run({insert.arg(6).arg(2).arg(QStringLiteral("'2015-11-11'")).arg(1000)});
    dm.dsPayment72.Close();
    dm.dsPayment72.Open();
    messages.answer(Id::No);
    w.commands->actTrans72->trigger();
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select %1 from bd_f4 where id = 12").arg(QLatin1String(cases[1].figures))).toDouble(), 400);
}

// The spreadsheet print of the period: its template, its sources (the contracts from the third
// quarter only, added once), the edited foreigners posted first and their display on again.
TEST_F(EditionEditor, TheSpreadsheetPrintTakesThePeriodsTemplateAndSources) {
    const struct {
        int id, year, quarter;
        const char *sheet;
        QStringList aliases;
    } cases[] = {
        {13, 2016, 2, "early.xls", {QStringLiteral("dsF4Edit"), QStringLiteral("dsInOst")}},
        {14, 2016, 3, "from_q3.xls", {QStringLiteral("dsF4Edit"), QStringLiteral("dsInOst"), QStringLiteral("dsF4Dogov")}},
    };
    const Spreadsheet::Sheets::TSSBackEnds none; // no template: nothing is started
    for (const auto &c : cases) {
        TestEdition &w = open(c.id, c.year, c.quarter);
        Core::CurrentReportId = c.id;
        w.commands->spreadsheetBackEnds = &none;
        dm.dsInOst.Insert();
        dm.dsInOst.FieldByName(QStringLiteral("LNAME")).setValue(QStringLiteral("Петров"));
        dm.dsInOst.FieldByName(QStringLiteral("FNAME")).setValue(QStringLiteral("Пётр"));
        dm.dsInOst.FieldByName(QStringLiteral("GR")).setValue(QStringLiteral("643"));
        const qsizetype before = messages.texts().size();
        w.commands->actPrtExcel->trigger();
        w.commands->actPrtExcel->trigger();
        const QString expected = QStringLiteral("Ошибка при загрузке EXCEL: \n\rНе найден файл шаблона ") +
            TEditionCommands::templatePath(QLatin1String(c.sheet));
        EXPECT_EQ(messages.texts().mid(before), QStringList({expected, expected})) << c.id;
        QStringList aliases;
        for (const auto &source : w.commands->xlReport.Sources)
            aliases << source.Alias;
        EXPECT_EQ(aliases, c.aliases) << c.id;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_inost where id_f4 = %1 and lname = 'Петров'").arg(c.id))
                      .toInt(),
                  1)
            << c.id;
        EXPECT_FALSE(dm.dsInOst.isEditing()) << c.id;
        EXPECT_EQ(dm.dsInOst.RecordCount(), 1) << c.id;
        EXPECT_FALSE(dm.dsInOst.controlsDisabled()) << c.id;
        editor.reset();
    }
}

// The print prepares the period's three templates into one document in their order; a missing
// one stops it with the print layer's message, and the reopened data sets show again.
TEST_F(EditionEditor, ThePrintPreparesEveryTemplateInOrderAndAMissingOneStopsIt) {
    // One page each: the part's number and the report's registration number.
    const QString folder = QDir(programDir.path()).filePath(QStringLiteral("TEMPLATE"));
    QDir().mkpath(folder);
    const char *const parts[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(parts[i]) + QStringLiteral(".vpt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("page width=210 height=297 left=10 top=10 right=10 bottom=10\n"
                                  "band title height=10\n"
                                  "  text x=0 y=0 w=150 h=6 text=\"Часть %1 [F4.VREG_NUM]\"\n")
                       .arg(i + 1)
                       .toUtf8());
    }
    TestEdition &w = open(14, 2016, 3);
    int pages = 0;
    QStringList texts; // of each page, its items' texts
    w.commands->showPrint = [&](const Platform::Print::PreparedReport &document) {
        pages = document.pageCount();
        texts.clear();
        for (int p = 0; p < pages; ++p) {
            QString text;
            for (const Platform::Print::DrawItem &item : document.page(p).items)
                text += item.text;
            texts << text;
        }
    };
    w.commands->actFRPrint->trigger();
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Часть 1 1234567890"), QStringLiteral("Часть 2 1234567890"),
                                  QStringLiteral("Часть 3 1234567890")}));
    for (Platform::Db::DataSet *ds : {&dm.dsInOst, &dm.dsF4Dogov}) {
        EXPECT_TRUE(ds->isActive()) << ds->name().toStdString();
        EXPECT_FALSE(ds->controlsDisabled()) << ds->name().toStdString();
    }

    QFile::remove(folder + QStringLiteral("/two.vpt"));
    pages = 0;
    w.commands->actFRPrint->trigger();
    EXPECT_EQ(pages, 0) << "no preview";
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("two.vpt"))) << messages.texts().join(u'\n').toStdString();
    for (Platform::Db::DataSet *ds : {&dm.dsInOst, &dm.dsF4Dogov})
        EXPECT_FALSE(ds->controlsDisabled()) << ds->name().toStdString();
}

} // namespace
