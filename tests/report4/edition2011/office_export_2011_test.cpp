// The office export of a report of 2011 to 2014 against a headless office: the document it leaves
// open is saved as .xlsx and read back.
#include <report4/edition2011/editor_window_2011.h>
#include <report4/edition2011/office_export_2011.h>

#include <tests/report4/data/report_fixture.h>
#include <tests/spreadsheet/calc/office_fixture.h>

#include <platform/db/data_set.h>
#include <report4/editor/edition_commands.h>
#include <spreadsheet/calc/calc_backend.h>
#include <spreadsheet/sheets/back_ends.h>
#include <spreadsheet/sheets/db_data_set.h>
#include <spreadsheet/sheets/template_filler.h>
#include <spreadsheet/sheets/writer.h>
#include <spreadsheet/sheets/xlsx_file.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

using Report4::Edition2011::TfrEditF4;
using Spreadsheet::Calc::TSSOCalc;
using Spreadsheet::Sheets::SSWorkbook;

// Reports of one insurer in the periods of the four forms and one before them: 2011 Q2 (41),
// 2012 Q3 (42), 2013 Q1 (43), 2013 Q2 (11, the fixture's), 2014 Q1 (44), 2010 Q4 (45).
class OfficeExport2011 : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        REQUIRE_OFFICE();
        const int periods[][4] = {{41, 921, 2011, 2}, {42, 922, 2012, 3}, {43, 923, 2013, 1}, {44, 924, 2014, 1}, {45, 925, 2010, 4}};
        for (const auto &p : periods)
            db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (%1, %2, %3)").arg(p[1]).arg(p[2]).arg(p[3]),
                    QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                                   "(%1, %2, 501, 'Ромашка', '1234567890')")
                        .arg(p[0])
                        .arg(p[1])});
        QDir(programDir.path()).mkpath(QStringLiteral("TEMPLATE"));
        for (const char *t : {"4KRV_2011.xls", "4KRV_2012.xls", "4KRV_2012_3kv.xls", "4KRV_2014.xls"}) {
            const QString built = QStringLiteral(VELGOR_BINARY_DIR "/bin/TEMPLATE/") + QLatin1String(t);
            ASSERT_TRUE(QFileInfo::exists(built)) << "the build makes " << t;
            QFile::copy(built, Report4::Editor::TEditionCommands::templatePath(QLatin1String(t)));
        }
        const Spreadsheet::Calc::TSSOCalcSettings settings = Testing::Office::settings();
        calcOnly.add(Spreadsheet::Sheets::TSSBackEndKind::Calc, [settings] { return std::make_unique<TSSOCalc>(settings); });
        probe = std::make_unique<TSSOCalc>(settings);
    }
    void TearDown() override {
        if (editor)
            editor->close();
        editor.reset();
        ReportFixture::TearDown();
    }
    TfrEditF4 &open(int id, int year, int quarter) {
        if (editor)
            editor->close();
        editor.reset();
        Core::ReportYear = year;
        Core::ReportQuarter = quarter;
        Core::CurrentReportId = id;
        Report4::openReportDataSets(dm, id, year, quarter);
        editor = std::make_unique<TfrEditF4>(dm, nullptr);
        editor->officeExport->spreadsheetBackEnds = &calcOnly;
        return *editor;
    }
    // Runs the command; the office's current document read back, or an empty book when the
    // command made none.
    SSWorkbook exportShown() {
        const int documents = probe->DocumentCount();
        editor->officeExport->actPrtOO1->trigger();
        if (probe->DocumentCount() == documents)
            return {};
        EXPECT_EQ(probe->DocumentCount(), documents + 1);
        EXPECT_FALSE(probe->Connect()) << "the filled document is the office's current one";
        EXPECT_EQ(probe->GetActiveSheetIndex(), 0) << "shown on its title page";
        const QString path = QDir(programDir.path()).filePath(QStringLiteral("shown%1.xlsx").arg(++m_saved));
        probe->SaveCopyAs(path);
        return Spreadsheet::Sheets::loadXlsx(path);
    }
    // The cell of the map line of a field: its sheet, column and row.
    std::tuple<int, int, int> linkOf(const QString &field) const {
        for (const QString &line : editor->FLinkCells) {
            const QStringList t = line.split(u'#');
            if (t[3] == field) {
                Spreadsheet::Sheets::TSSRect r;
                Spreadsheet::Sheets::ParseA1Reference(t[1], &r);
                return {t[0].toInt(), r.Left, r.Top};
            }
        }
        ADD_FAILURE() << "no line for " << field.toStdString();
        return {0, 0, 0};
    }
    QStringList boxesOf(const SSWorkbook &book, int sheet, const QString &field) const {
        QStringList chars;
        for (const QString &line : editor->FCharCells) {
            QStringList t = line.split(u'#');
            t.removeLast();
            if (t[0].toInt() != sheet || t[1] != field)
                continue;
            for (int k = 2; k < t.size(); ++k) {
                Spreadsheet::Sheets::TSSRect r;
                Spreadsheet::Sheets::ParseA1Reference(t[k], &r);
                chars << text(book, sheet, r.Left, r.Top);
            }
        }
        return chars;
    }
    static QString text(const SSWorkbook &book, int sheet, int col, int row) {
        const Spreadsheet::Sheets::SSCell *c = book.sheets.at(size_t(sheet)).cell(col, row);
        return c && c->value.isValid() ? c->value.toString() : QString();
    }
    QString linked(const SSWorkbook &book, const QString &field) const {
        const auto [sheet, col, row] = linkOf(field);
        return text(book, sheet, col, row);
    }

    Spreadsheet::Sheets::TSSBackEnds calcOnly;
    std::unique_ptr<TSSOCalc> probe;
    std::unique_ptr<TfrEditF4> editor;
    int m_saved = 0;
};

TEST_F(OfficeExport2011, EachPeriodFillsItsFormAndHidesItsDataSheet) {
    const struct {
        int id, year, quarter;
        size_t sheets;
        int data;
    } cases[] = {{41, 2011, 2, 11, 10}, {42, 2012, 3, 14, 13}, {43, 2013, 1, 14, 13}, {11, 2013, 2, 15, 14}, {44, 2014, 1, 16, 15}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        db.run({QStringLiteral("update bd_f4 set vcaddr = 'Москва, ул. Ленина, %1' where id = %1").arg(c.id)});
        open(c.id, c.year, c.quarter);
        const SSWorkbook book = exportShown();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
        ASSERT_EQ(book.sheets.size(), c.sheets);
        const auto &data = book.sheets[size_t(c.data)];
        EXPECT_EQ(data.name, QStringLiteral("DATA"));
        EXPECT_FALSE(data.visible);
        int visible = 0;
        for (const auto &s : book.sheets)
            visible += s.visible ? 1 : 0;
        EXPECT_EQ(visible, int(c.sheets) - 1);
        EXPECT_EQ(text(book, c.data, 0, 0), QStringLiteral("ID"));
        EXPECT_EQ(text(book, c.data, 0, 1).toInt(), c.id);
        EXPECT_EQ(text(book, c.data, 8, 0), QStringLiteral("T1P21"));
        EXPECT_EQ(text(book, c.data, 0, 2).isEmpty(), false) << "the fields after the 256th in row 3";
        EXPECT_EQ(linked(book, QStringLiteral("VNAME")), QStringLiteral("Ромашка"));
        EXPECT_EQ(linked(book, QStringLiteral("VCADDR")), QStringLiteral("Москва, ул. Ленина, %1").arg(c.id));
        EXPECT_EQ(boxesOf(book, 1, QStringLiteral("VREG_NUM")).join(QString()), QStringLiteral("1234567890"))
            << "the page header";
        EXPECT_EQ(boxesOf(book, 0, QStringLiteral("YEAR_NUM")).join(QString()), QString::number(c.year));
        EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("ID")).asInteger(), c.id) << "the report stays open";
    }
}

TEST_F(OfficeExport2011, ValuesCodesAndTablesReachTheirCells) {
    db.run({QStringLiteral("update bd_f4 set s2r1 = 1500.5, s3qcase = 7, likv = 0, vokved = '52.48.3', vinn = null, "
                           "vreg_num = '12345678', s2r3 = 0 where id = 44"),
            QStringLiteral("update bd_f4 set likv = null where id = 11")});
    for (int i = 1; i <= 5; ++i)
        db.run({QStringLiteral("insert into bd_invalid (id_f4, lname, fname, msedate, s, s1, s2, s3) values "
                               "(44, 'Инвалид%1', 'Иван', '2014-01-1%1', %2, 100, 200, 300)")
                    .arg(i)
                    .arg(i * 1000 + 0.5)});
    for (int i = 1; i <= 2; ++i)
        db.run({QStringLiteral("insert into bd_patent (id_f4, num, patdate, s, s1, s2, s3) values "
                               "(44, 'П-%1', '2014-02-0%1', 10, 1, 2, 3)")
                    .arg(i)});
    TfrEditF4 &w = open(44, 2014, 1);
    // A value typed and not posted yet reaches the form.
    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("S2R2")).setValue(2500.25);
    const SSWorkbook book = exportShown();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    ASSERT_EQ(book.sheets.size(), 16u);
    EXPECT_EQ(linked(book, QStringLiteral("S2R1")), QStringLiteral("1500,5"));
    EXPECT_EQ(linked(book, QStringLiteral("S2R2")), QStringLiteral("2500,25"));
    EXPECT_EQ(linked(book, QStringLiteral("S2R3")), QStringLiteral("-")) << "0 prints a dash";
    EXPECT_EQ(linked(book, QStringLiteral("CH1")), QStringLiteral("-")) << "an empty value prints a dash";
    EXPECT_EQ(linked(book, QStringLiteral("S3QCASE")), QStringLiteral("(количество получателей (7))"));
    EXPECT_EQ(linked(book, QStringLiteral("S3QCASE2")), QStringLiteral("(количество получателей (-))"));
    EXPECT_EQ(linked(book, QStringLiteral("LIKV")), QStringLiteral("0"));
    EXPECT_EQ(boxesOf(book, 12, QStringLiteral("VOKVED")), (QStringList{"5", "2", "4", "8", "3", " "}));
    EXPECT_EQ(boxesOf(book, 0, QStringLiteral("VINN")), QStringList(12, QStringLiteral(" ")));
    EXPECT_EQ(boxesOf(book, 0, QStringLiteral("VREG_NUM")), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", " ", " "}));
    EXPECT_EQ(w.dm().dsF4Edit.FieldByName(QStringLiteral("S2R2")).asFloat(), 2500.25) << "posted";

    // Five persons: rows 14 to 18 numbered, the totals in row 19.
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(text(book, 4, 1, 13 + r).toInt(), r + 1) << r;
        EXPECT_EQ(text(book, 4, 6, 13 + r), QStringLiteral("Инвалид%1 Иван ").arg(r + 1)) << r;
        EXPECT_EQ(text(book, 4, 70, 13 + r).toDouble(), (r + 1) * 1000 + 0.5) << r;
    }
    EXPECT_EQ(text(book, 4, 1, 19), QString()) << "nothing below the totals";
    // Each of the five rows has the form's merged blocks.
    for (int r = 13; r < 18; ++r)
        for (const auto &[from, to] : {std::pair{1, 5}, {6, 47}, {48, 58}, {59, 69}, {70, 81}, {82, 93}, {94, 105}, {106, 117}}) {
            const auto &merges = book.sheets[4].merges;
            EXPECT_NE(std::find(merges.begin(), merges.end(), Spreadsheet::Sheets::SSRect(from, r, to, r)), merges.end())
                << "row " << r + 1 << " columns " << from << "-" << to;
        }
    EXPECT_EQ(text(book, 4, 70, 18), QStringLiteral("15002,5"));
    EXPECT_EQ(text(book, 4, 106, 18), QStringLiteral("1500"));
    // Two patents: rows 17 and 18, the totals in row 19.
    EXPECT_EQ(text(book, 10, 1, 16).toInt(), 1);
    EXPECT_EQ(text(book, 10, 1, 17).toInt(), 2);
    EXPECT_EQ(text(book, 10, 5, 17), QStringLiteral("П-2"));
    EXPECT_EQ(text(book, 10, 63, 18), QStringLiteral("20"));

    // An empty LIKV prints nothing; no persons and no patents empty their rows; a patent of a 2013
    // report has no table to go to.
    db.run({QStringLiteral("insert into bd_patent (id_f4, num, s) values (11, 'П-2013', 10)")});
    open(11, 2013, 2);
    const SSWorkbook q2 = exportShown();
    ASSERT_EQ(q2.sheets.size(), 15u);
    EXPECT_EQ(linked(q2, QStringLiteral("LIKV")), QString());
    EXPECT_EQ(text(q2, 4, 6, 13), QString());
    EXPECT_EQ(text(q2, 4, 70, 14), QString()) << "the totals of no persons";
    EXPECT_EQ(text(q2, 4, 1, 14), QStringLiteral("Итого")) << "no row was inserted";
    for (const auto &sheet : q2.sheets)
        for (int r = 0; r < sheet.usedRows(); ++r)
            for (int c = 0; c < sheet.usedColumns(); ++c)
                if (const auto *cell = sheet.cell(c, r))
                    EXPECT_NE(cell->value.toString(), QStringLiteral("П-2013")) << sheet.name.toStdString();
}

// The spreadsheet print fills the same form from its placeholders: the report row on every sheet,
// the persons into RInv and the patents into RPat, the totals summing however many rows there are.
TEST_F(OfficeExport2011, TheSpreadsheetPrintFillsTheSameForm) {
    db.run({QStringLiteral("update bd_f4 set s2r1 = 1500.5 where id = 44")});
    for (int i = 1; i <= 3; ++i)
        db.run({QStringLiteral("insert into bd_invalid (id_f4, lname, s) values (44, 'Лицо%1', %1)").arg(i)});
    db.run({QStringLiteral("insert into bd_patent (id_f4, num, s) values (44, 'П-1', 10)")});
    open(44, 2014, 1);
    Spreadsheet::Sheets::TDbSSDataSet report(dm.dsF4Edit), persons(dm.dsInvalid), patents(dm.dsPatent);
    Spreadsheet::Sheets::TSSTemplateReport print;
    print.ActiveSheet = QStringLiteral("Титул");
    print.MultiSheetAlias = QStringLiteral("dsF4Edit");
    print.AddSource(QStringLiteral("dsF4Edit"), &report);
    print.AddSource(QStringLiteral("dsInvalid"), &persons, QStringLiteral("RInv"));
    print.AddSource(QStringLiteral("dsPatent"), &patents, QStringLiteral("RPat"));
    const int documents = probe->DocumentCount();
    {
        Spreadsheet::Sheets::TSSWriter writer(nullptr, calcOnly);
        print.Run(writer, Report4::Editor::TEditionCommands::templatePath(QStringLiteral("4KRV_2014.xls")));
    }
    ASSERT_EQ(probe->DocumentCount(), documents + 1);
    EXPECT_FALSE(probe->Connect());
    const QString path = QDir(programDir.path()).filePath(QStringLiteral("print.xlsx"));
    probe->SaveCopyAs(path);
    const SSWorkbook book = Spreadsheet::Sheets::loadXlsx(path);
    ASSERT_EQ(book.sheets.size(), 16u);
    const auto [sheet, col, row] = linkOf(QStringLiteral("S2R1"));
    EXPECT_EQ(book.sheets[size_t(sheet)].cell(col, row)->value.toDouble(), 1500.5);
    EXPECT_EQ(linked(book, QStringLiteral("VNAME")), QStringLiteral("Ромашка"));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(text(book, 4, 6, 13 + r), QStringLiteral("Лицо%1  ").arg(r + 1)) << r;
    EXPECT_EQ(text(book, 4, 1, 16), QStringLiteral("Итого"));
    const auto total = [&](int s, int c, int r) {
        const QVariant v = book.sheets[size_t(s)].cell(c, r)->value;
        return v.canConvert<Spreadsheet::Sheets::SSFormula>() ? v.value<Spreadsheet::Sheets::SSFormula>().cached.toDouble()
                                                              : v.toDouble();
    };
    EXPECT_EQ(total(4, 70, 16), 6) << "the totals of the three rows";
    EXPECT_EQ(text(book, 10, 5, 16), QStringLiteral("П-1"));
    EXPECT_EQ(total(10, 63, 17), 10);
}

TEST_F(OfficeExport2011, OnePersonKeepsTheTotalsInRow15) {
    db.run({QStringLiteral("insert into bd_invalid (id_f4, lname, s) values (41, 'Один', 12.5)")});
    open(41, 2011, 2);
    const SSWorkbook book = exportShown();
    ASSERT_EQ(book.sheets.size(), 11u);
    EXPECT_EQ(text(book, 4, 1, 13).toInt(), 1);
    EXPECT_EQ(text(book, 4, 1, 14), QStringLiteral("Итого"));
    EXPECT_EQ(text(book, 4, 70, 14), QStringLiteral("12,5"));
}

TEST_F(OfficeExport2011, FailuresAreShownAndLeaveNoDocument) {
    const QString prefix = QStringLiteral("Ошибка при загрузке OpenOffice : ");
    open(45, 2010, 4);
    EXPECT_TRUE(editor->FLinkCells.isEmpty());
    EXPECT_TRUE(editor->FCharCells.isEmpty());
    EXPECT_TRUE(exportShown().sheets.empty());
    open(41, 2011, 2);
    const Spreadsheet::Sheets::TSSBackEnds none;
    editor->officeExport->spreadsheetBackEnds = &none;
    EXPECT_TRUE(exportShown().sheets.empty());
    editor->officeExport->spreadsheetBackEnds = &calcOnly;
    QFile::remove(Report4::Editor::TEditionCommands::templatePath(QStringLiteral("4KRV_2011.xls")));
    EXPECT_TRUE(exportShown().sheets.empty());
    open(44, 2014, 1);
    editor->FCharCells.append(QStringLiteral("0#NOSUCH#AF4#"));
    EXPECT_TRUE(exportShown().sheets.empty()) << "a field the report lacks closes the half-filled document";
    EXPECT_TRUE(dm.dsF4Edit.isActive());
    const QStringList texts = messages.texts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[3].startsWith(prefix) && texts[3].contains(QStringLiteral("NOSUCH"))) << texts[3].toStdString();
    EXPECT_EQ(texts[0], prefix + QStringLiteral("печать в Open Office отчета ранее 2011 года не предусмотрена"));
    EXPECT_EQ(texts[1], prefix + QStringLiteral("frEditF4.TSSWriter нет связи с эл. таблицей"));
    EXPECT_TRUE(texts[2].startsWith(prefix)) << texts[2].toStdString();
    EXPECT_GT(texts[2].size(), prefix.size());
    EXPECT_EQ(messages.shown().back().caption, QStringLiteral(" Внимание"));
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("ID")).asInteger(), 44);
}

} // namespace
