// The frame every edition editor stands on, driven by a small edition of its own: two payment
// grids, a period table of three templates, a designer password that is not set, the close
// question, count footers, a list-choice row, a bold row and the whole-window check.
#include <report4/editor/edition_commands.h>
#include <report4/editor/edition_editor.h>

#include <platform/text/codepage.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <platform/ui/vertical_grid.h>
#include <tests/report4/data/report_fixture.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

namespace {

using Report4::Editor::PeriodCommands;
using Report4::Editor::TEditionCommands;
using Report4::Editor::TEditionEditor;
namespace Id = Platform::Ui::Id;

PeriodCommands testCommands(int, int quarter) {
    PeriodCommands p;
    p.printTemplates = {QStringLiteral("one.vpt"), QStringLiteral("two.vpt"), QStringLiteral("three.vpt")};
    p.designTemplate = QStringLiteral("one.vpt");
    p.spreadsheetTemplate = quarter >= 3 ? QStringLiteral("from_q3.xls") : QStringLiteral("early.xls");
    p.passwordSetting = QStringLiteral("TestEditionDesignPassword");
    return p;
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
        commands = new TEditionCommands(*this, testCommands);
        setCreateXmlCommand(commands->actCreateXML);
        for (const char *prefix : {"1.", "7."}) {
            auto *grid = new Platform::Ui::DbGrid(&dm.dsPayment72, this);
            grid->setObjectName(QStringLiteral("cxPayment") + QLatin1String(prefix));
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
                                          "values (%1, 12, 2, '%1', '2015-11-0%1', 10)");
    db.run({insert.arg(1), insert.arg(2), insert.arg(3)});
    dm.dsPayment72.Close();
    dm.dsPayment72.Open();
    Platform::Ui::DbGrid *grid = w.payments[0];
    EXPECT_EQ(grid->footerSummaryText(0), QStringLiteral("Итого=3"));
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

} // namespace
