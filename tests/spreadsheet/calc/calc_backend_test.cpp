#include "office_fixture.h"

#include <tests/spreadsheet/sheets/memory_data_set.h>

#include <spreadsheet/calc/calc_backend.h>
#include <spreadsheet/sheets/back_ends.h>
#include <spreadsheet/sheets/data_set_source.h>
#include <spreadsheet/sheets/writer.h>
#include <spreadsheet/sheets/xlsx_file.h>

#include <platform/text/numeric.h>
#include <platform/text/value_convert.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Spreadsheet::Calc;
using Testing::Office;

namespace {

QString folder()
{
    static QTemporaryDir dir(qEnvironmentVariable("VELGOR_TEST_TMP", QDir::tempPath()) + QStringLiteral("/calc-XXXXXX"));
    return dir.path();
}

QString writeFile(const QString &name, const QByteArray &text)
{
    const QString path = folder() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

const SSCell *cellOf(const SSWorkbook &book, int sheet, int col, int row)
{
    return book.sheets.at(size_t(sheet)).cell(col, row);
}

QVariant valueOf(const SSWorkbook &book, int sheet, int col, int row)
{
    const SSCell *c = cellOf(book, sheet, col, row);
    return c ? c->value : QVariant();
}

} // namespace

TEST(CalcValues, WhatTheOfficeIsGivenAndFileUrls)
{
    EXPECT_EQ(CalcValue(QStringLiteral("a\r\nb\rc\n")), QVariant(QStringLiteral("a b c")));
    EXPECT_EQ(CalcValue(true), QVariant(1));
    EXPECT_EQ(CalcValue(false), QVariant(0));
    EXPECT_EQ(CalcValue(QDate(2017, 1, 1)), QVariant(42736.0));
    EXPECT_EQ(CalcValue(QDateTime(QDate(2017, 1, 1), QTime(12, 0))), QVariant(42736.5));
    EXPECT_EQ(CalcValue(qint64(7)).typeId(), QMetaType::Double);
    EXPECT_EQ(CalcValue(QVariant()), QVariant(QString()));
    // An amount of the database, exact in its decimals, goes in as a number.
    EXPECT_EQ(CalcValue(Platform::Text::ExactVariant(Platform::Text::Numeric{150050, 2})), QVariant(1500.5));

    // Characters that mean something in a URL, blanks and Cyrillic letters are all encoded, so the
    // URL names the file it was made from.
    const struct {
        const char *path, *url;
    } urls[] = {
        {"/tmp/Program Data/t.xls", "file:///tmp/Program%20Data/t.xls"},
        {"/tmp/a#1/100%.xls", "file:///tmp/a%231/100%25.xls"},
        {"/tmp/Отчеты/4КРВ.xls", "file:///tmp/%D0%9E%D1%82%D1%87%D0%B5%D1%82%D1%8B/4%D0%9A%D0%A0%D0%92.xls"},
    };
    for (const auto &c : urls)
        EXPECT_EQ(CalcFileURL(QString::fromUtf8(c.path)), QLatin1String(c.url)) << c.path;
}

TEST(CalcValues, BlocksInBothFormsAndTheirErrors)
{
    TOCArray block(2, true, 3);
    block.PutValue(1, 2, QStringLiteral("x\r\ny"));
    EXPECT_EQ(block.GetValue(1, 2), QVariant(QStringLiteral("x y")));
    EXPECT_TRUE(block.TwoDim());

    // A range's values as the office gives them: rows, each an array of values. A value put into
    // such a block stays in it.
    TSSVarArray rows;
    rows.lows = {0};
    rows.lengths = {3};
    for (int r = 0; r < 3; ++r) {
        TSSVarArray row;
        row.lows = {0};
        row.lengths = {2};
        row.items = {QVariant(double(r)), QVariant(QStringLiteral("r%1").arg(r))};
        rows.items.push_back(QVariant::fromValue(row));
    }
    TOCArray fromRange(2, false, 3);
    fromRange.SetData(rows);
    EXPECT_FALSE(fromRange.TwoDim());
    EXPECT_EQ(fromRange.GetValue(1, 2), QVariant(QStringLiteral("r2")));
    fromRange.PutValue(0, 1, 5);
    EXPECT_EQ(fromRange.GetValue(0, 1), QVariant(5.0));

    TSSVarArray three;
    three.lows = {0, 0, 0};
    three.lengths = {1, 1, 1};
    three.items.resize(1);
    try {
        fromRange.SetData(three);
        ADD_FAILURE() << "three dimensions taken";
    } catch (const ESSError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("TOCArray.SetData: Data has many dimensions"));
    }
    try {
        fromRange.SetData(TSSVarArray::make2(3, 3));
        ADD_FAILURE() << "an array of another size taken";
    } catch (const ESSError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("TOCArray.SetData: Data and Range has difference sizes"));
    }
    fromRange.SetData(TSSVarArray()); // without dimensions: taken as it is
}

TEST(CalcConnection, NoOfficeOrNoneAnsweringIsESSheet)
{
    TSSOCalcSettings missing;
    missing.OfficePath = QStringLiteral("/nonexistent/soffice");
    missing.PipeName = QStringLiteral("velgor_test_none");
    std::vector<TSSOCalcSettings> cases{missing};
    // An office that never answers on its pipe: the wait ends at the time set.
    if (Office::available()) {
        TSSOCalcSettings silent = missing;
        silent.OfficePath = Office::settings().OfficePath;
        silent.StartOffice = false;
        silent.StartTimeoutMs = 1500;
        cases.push_back(silent);
    }
    for (const TSSOCalcSettings &s : cases) {
        TSSOCalc calc(s);
        QElapsedTimer t;
        t.start();
        try {
            calc.Connect();
            ADD_FAILURE() << "connected to " << s.OfficePath.toStdString();
        } catch (const ESSheet &e) {
            EXPECT_EQ(e.message(), QStringLiteral("TSSOCalc: OLE OpenCalc не найден"));
            EXPECT_EQ(e.code(), -1);
        }
        EXPECT_GE(t.elapsed() + 100, s.StartOffice ? 0 : s.StartTimeoutMs);
        EXPECT_LT(t.elapsed(), 20000);
        EXPECT_FALSE(calc.IsConnected());
    }
}

class CalcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_OFFICE();
        calc = std::make_unique<TSSOCalc>(Office::settings());
        calc->OpenBook(QString(), false);
    }
    void TearDown() override
    {
        if (calc)
            calc->CloseDocument();
    }
    SSWorkbook saved(const QString &name = QStringLiteral("saved.xlsx"))
    {
        const QString path = folder() + QLatin1Char('/') + name;
        calc->SaveCopyAs(path);
        return loadXlsx(path);
    }
    QString savedFlat()
    {
        const QString path = folder() + QStringLiteral("/saved.fods");
        QFile::remove(path);
        calc->SaveCopyAs(path);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    std::unique_ptr<TSSOCalc> calc;
};

TEST_F(CalcTest, ConnectTakesTheCurrentSpreadsheetAndReleaseLeavesItOpen)
{
    calc->SetAppVisible(true); // the office's current document is the one last shown
    calc->SetCellValue(0, 0, QStringLiteral("мой"));
    const int documents = calc->DocumentCount();
    {
        TSSOCalc other(Office::settings());
        EXPECT_FALSE(other.Connect()) << "the current spreadsheet is taken";
        EXPECT_EQ(other.GetCellValue(0, 0), QVariant(QStringLiteral("мой")));
        other.Release();
        EXPECT_FALSE(other.IsConnected());
    }
    EXPECT_EQ(calc->DocumentCount(), documents) << "Release closes nothing";
    EXPECT_EQ(calc->GetCellValue(0, 0), QVariant(QStringLiteral("мой")));
    EXPECT_EQ(calc->GetServerName(), QStringLiteral("OpenCalc"));
    EXPECT_FALSE(calc->FormatsDates());
}

TEST_F(CalcTest, ValuesAreWrittenAndReadAsTheOfficeHoldsThem)
{
    calc->SetCellValue(0, 0, QStringLiteral("одна\r\nдве"));
    calc->SetCellValue(1, 0, true);
    calc->SetCellValue(2, 0, QDate(2017, 3, 31));
    calc->SetCellValue(3, 0, QVariant());
    calc->SetCellValue(4, 0, 2.5);
    calc->SetCellFormula(5, 0, QStringLiteral("=1/0"));
    calc->SetCellFormula(6, 0, QStringLiteral("=CONCATENATE(\"а\";\"б\")"));
    calc->SetCellFormula(7, 0, QStringLiteral("=E1*2"));

    const QVariant expected[] = {QStringLiteral("одна две"), 1.0, 42825.0, QString(), 2.5,
                                 QString() /* error */, QStringLiteral("аб"), 5.0};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(calc->GetCellValue(c, 0), expected[c]) << "column " << c;
    EXPECT_EQ(calc->GetCellValueAt(quint32(4)), QVariant(2.5));

    const SSWorkbook book = saved();
    EXPECT_EQ(valueOf(book, 0, 0, 0), QVariant(QStringLiteral("одна две")));
    EXPECT_EQ(valueOf(book, 0, 1, 0).toDouble(), 1.0);
    EXPECT_EQ(valueOf(book, 0, 2, 0).toDouble(), 42825.0) << "a date is its day number, unformatted";
    EXPECT_FALSE(valueOf(book, 0, 3, 0).isValid() && !valueOf(book, 0, 3, 0).toString().isEmpty());
    EXPECT_EQ(valueOf(book, 0, 6, 0).value<SSFormula>().cached, QVariant(QStringLiteral("аб")));
}

TEST_F(CalcTest, ColumnWidthsAndOptimalWidth)
{
    calc->SetColumnWidth(1, 5000);
    EXPECT_NEAR(calc->GetColumnWidth(1), 5000, 20);
    calc->SetCellValue(2, 0, QStringLiteral("очень длинный текст, который не влезает в колонку"));
    const int before = calc->GetColumnWidth(2);
    calc->SetColumnWidth(2, -1);
    EXPECT_GT(calc->GetColumnWidth(2), before * 2) << "-1 fits the column to its text";
    calc->SetRowHeight(3, 1000);
    EXPECT_NEAR(calc->GetRowHeight(3), 1000, 20);

    const SSWorkbook book = saved();
    ASSERT_GT(book.sheets[0].columnWidths.size(), 2u);
    EXPECT_GT(book.sheets[0].columnWidths[2], book.sheets[0].columnWidths[1]);
}

TEST_F(CalcTest, PutBlockIsCutToTheRectangle)
{
    ISSArrayPtr block = MakeBlock(*calc, 2, 32768);
    for (int r = 0; r < 32768; ++r) {
        block->PutValue(0, r, r + 1);
        block->PutValue(1, r, QStringLiteral("r%1").arg(r + 1));
    }
    const TSSRect written = calc->PutBlock(SSRect(1, 1, 2, 10), *block);
    EXPECT_EQ(written, SSRect(1, 1, 2, 10));

    // A block shorter than the rectangle fills its own rows only.
    ISSArrayPtr small = MakeBlock(*calc, 1, 2);
    small->PutValue(0, 0, 7);
    small->PutValue(0, 1, 8);
    EXPECT_EQ(calc->PutBlock(SSRect(5, 0, 5, 9), *small), SSRect(5, 0, 5, 1));

    const SSWorkbook book = saved();
    EXPECT_EQ(valueOf(book, 0, 1, 1).toDouble(), 1.0);
    EXPECT_EQ(valueOf(book, 0, 2, 10), QVariant(QStringLiteral("r10")));
    EXPECT_FALSE(valueOf(book, 0, 1, 11).isValid());
    EXPECT_EQ(valueOf(book, 0, 5, 1).toDouble(), 8.0);
    EXPECT_FALSE(valueOf(book, 0, 5, 2).isValid());

    // The range's values come back in both forms.
    const TSSVarArray rows = calc->GetRangeValue(calc->GetRange(1, 1, 2, 2)).value<TSSVarArray>();
    ASSERT_EQ(rows.dimensions(), 1);
    EXPECT_EQ(rows.items[1].value<TSSVarArray>().items[1], QVariant(QStringLiteral("r2")));
    const TSSVarArray grid = calc->GetRangeBlock(calc->GetRange(1, 1, 2, 2)).value<TSSVarArray>();
    ASSERT_EQ(grid.dimensions(), 2);
    EXPECT_EQ(grid.at(0, 1), QVariant(2.0));
    EXPECT_EQ(grid.at(1, 0), QVariant(QStringLiteral("r1")));
}

TEST_F(CalcTest, ATemplateOpensUntitledWithItsNamedRange)
{
    const QString tpl = writeFile(QStringLiteral("шаблон #1.fods"), R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="Первый"><table:table-row><table:table-cell office:value-type="string"><text:p>шапка</text:p></table:table-cell></table:table-row></table:table>
  <table:table table:name="Второй"><table:table-row><table:table-cell/></table:table-row></table:table>
  <table:named-expressions>
   <table:named-range table:name="RInv" table:base-cell-address="$'Второй'.$B$3" table:cell-range-address="$'Второй'.$B$3:.$D$3"/>
  </table:named-expressions>
 </office:spreadsheet></office:body></office:document>
)");
    calc->CloseDocument();
    calc->OpenBook(tpl, true);
    EXPECT_FALSE(calc->GetCaption().contains(QStringLiteral("шаблон"))) << calc->GetCaption().toStdString();
    EXPECT_EQ(calc->GetSheetCount(), 2);
    const TSSRange r = calc->GetRangeByName(QStringLiteral("RInv")).value<TSSRange>();
    EXPECT_EQ(r.Sheet, 1);
    EXPECT_EQ(r.Rect, SSRect(1, 2, 3, 2));
    EXPECT_EQ(calc->GetValueByName(QStringLiteral("A1")), QVariant(QStringLiteral("шапка")));
    calc->SetValueByName(QStringLiteral("RInv"), QStringLiteral("строка"));

    const SSWorkbook book = saved();
    EXPECT_EQ(valueOf(book, 1, 1, 2), QVariant(QStringLiteral("строка")));
    ASSERT_EQ(book.names.size(), 1u);
    EXPECT_EQ(book.names[0].name, QStringLiteral("RInv"));

    // A missing file is the back end's connection error.
    EXPECT_THROW(calc->OpenBook(folder() + QStringLiteral("/нет такого.xls"), true), ESSheet);
}

TEST_F(CalcTest, SheetsLookAndStructureReachTheFile)
{
    EXPECT_EQ(calc->GetSheetCount(), 1);
    const QString first = calc->GetSheetName(0);
    EXPECT_EQ(calc->AddSheet(first), 1);
    EXPECT_EQ(calc->GetSheetName(1), first + QStringLiteral("_1"));
    EXPECT_EQ(calc->GetActiveSheetIndex(), 1);
    calc->SetSheetName(1, QStringLiteral("Данные"));
    EXPECT_EQ(calc->FindSheet(QStringLiteral("данные")), 1);
    EXPECT_EQ(calc->FindSheet(QStringLiteral("Нет")), -1);
    calc->InsertSheet(QStringLiteral("Скрытый"), 2);
    calc->SetSheetVisible(QStringLiteral("Скрытый"), false);
    EXPECT_FALSE(calc->GetSheetVisible(QStringLiteral("Скрытый")));
    calc->MoveSheet(QStringLiteral("Данные"), 0);
    calc->SelectSheet(0);
    EXPECT_EQ(calc->GetSheetName(0), QStringLiteral("Данные"));

    const TSSRect head = SSRect(0, 0, 2, 0);
    calc->SetCellValue(0, 0, QStringLiteral("Заголовок"));
    calc->MergeCells(head);
    calc->SetFontName(head, QStringLiteral("Liberation Serif"));
    calc->SetFontSize(head, 14);
    calc->SetFontStyle(head, SSBold | SSItalic);
    calc->SetBackColor(SSRect(0, 2, 0, 2), 0x000000FF); // red in the program's 0x00BBGGRR
    calc->SetFontColor(SSRect(0, 2, 0, 2), 0x00FF0000);   // blue
    calc->SetBorders(SSRect(0, 4, 1, 5), SSBorderLeft | SSBorderBottom, 0x0000FF00, 50);
    calc->SetCellValue(3, 2, QStringLiteral("вверх"));
    calc->SetOrientation(SSRect(3, 2, 3, 2), 90);
    calc->SetCellValue(0, 6, 1234.5);
    calc->SetNumberFormat(SSRect(0, 6, 0, 6), QStringLiteral("0.000"));
    calc->SetCellValue(1, 6, QStringLiteral("007"));
    calc->SetNumberFormat(SSRect(1, 6, 1, 6), QStringLiteral("@"));
    calc->SetCellValue(0, 8, QStringLiteral("итого"));
    calc->SetCellValue(1, 9, QStringLiteral("ИТОГО по листу"));
    calc->SetCellValue(2, 9, QStringLiteral("прочее"));

    EXPECT_EQ(calc->FindAll(QStringLiteral("итого"), -1, true, false),
              (TSSPoints{quint32(0) | (8u << 16), quint32(1) | (9u << 16)}));
    EXPECT_EQ(calc->FindAll(QStringLiteral("итого"), 0, false, false), (TSSPoints{quint32(0) | (8u << 16)}));
    EXPECT_TRUE(calc->FindAll(QStringLiteral("нигде"), 0, true, false).empty());

    calc->SelectCoords(1, 2, 3, 4);
    EXPECT_EQ(calc->GetSelectionRect(), SSRect(1, 2, 3, 4));
    calc->SelectCell(2, 7);
    EXPECT_EQ(calc->GetSelectionRect(), SSRect(2, 7, 2, 7));
    EXPECT_EQ(calc->GetRangeRect(calc->GetActiveCell()), SSRect(2, 7, 2, 7));

    const SSWorkbook book = saved();
    ASSERT_EQ(book.sheets.size(), 3u);
    EXPECT_EQ(book.sheets[0].name, QStringLiteral("Данные"));
    EXPECT_EQ(book.sheets[1].name, first);
    EXPECT_FALSE(book.sheets[2].visible);
    ASSERT_EQ(book.sheets[0].merges.size(), 1u);
    EXPECT_EQ(book.sheets[0].merges[0], head);
    auto format = [&](int col, int row) {
        const SSCell *c = cellOf(book, 0, col, row);
        return c ? book.styles[size_t(c->style)].numberFormat : QString();
    };
    EXPECT_EQ(format(0, 6), QStringLiteral("0.000"));
    EXPECT_EQ(format(1, 6), QStringLiteral("@"));

    // Fonts, colours and borders as the office stores them in its own flat file.
    const QString flat = savedFlat();
    EXPECT_TRUE(flat.contains(QStringLiteral("style:font-name=\"Liberation Serif\""))) << "font name";
    EXPECT_TRUE(flat.contains(QStringLiteral("fo:font-size=\"14pt\"")));
    EXPECT_TRUE(flat.contains(QStringLiteral("fo:font-weight=\"bold\"")));
    EXPECT_TRUE(flat.contains(QStringLiteral("fo:font-style=\"italic\"")));
    EXPECT_TRUE(flat.contains(QStringLiteral("fo:background-color=\"#ff0000\""))) << "the colour's bytes are swapped";
    EXPECT_TRUE(flat.contains(QStringLiteral("fo:color=\"#0000ff\"")));
    EXPECT_TRUE(flat.contains(QStringLiteral("#00ff00"))) << "border colour";
    EXPECT_TRUE(flat.contains(QStringLiteral("fo:border-left=")));
    EXPECT_TRUE(flat.contains(QStringLiteral("style:rotation-angle=\"90\""))) << "the angle is in degrees";
}

TEST_F(CalcTest, RowsAndColumnsAreInsertedAndDeleted)
{
    for (int r = 0; r < 4; ++r)
        calc->SetCellValue(0, r, r + 1);
    calc->InsertRows(calc->GetRange(0, 1, 0, 1), 2, true); // below row 2
    calc->DeleteRows(calc->GetRange(0, 0, 0, 0), 1, false);
    calc->InsertColumns(calc->GetRange(0, 0, 0, 0), 1, false);
    calc->CopyRange(0, SSRect(1, 0, 1, 0), 0, 3, 3);
    const SSWorkbook book = saved();
    EXPECT_EQ(valueOf(book, 0, 1, 0).toDouble(), 2.0);
    EXPECT_FALSE(valueOf(book, 0, 1, 1).isValid());
    EXPECT_FALSE(valueOf(book, 0, 1, 2).isValid());
    EXPECT_EQ(valueOf(book, 0, 1, 3).toDouble(), 3.0);
    EXPECT_EQ(valueOf(book, 0, 3, 3).toDouble(), 2.0);
}

TEST_F(CalcTest, SeventyThousandRowsThroughTheWriter)
{
    calc->CloseDocument();
    calc.reset();
    TSSBackEnds table;
    const TSSOCalcSettings settings = Office::settings();
    table.add(TSSBackEndKind::Calc, [settings] { return std::make_unique<TSSOCalc>(settings); });
    auto ds = Testing::makeNumberedRows(70000);
    TSSWriter writer(nullptr, table);
    writer.Mode = TSSExportMode::seNewBook;
    ISSWriterSourcePtr source;
    MakeDataSetSource(ds.get(), QStringLiteral("t"), 0, -1, QString(), false, source);
    EXPECT_EQ(writer.ExportToBook(source, QStringLiteral("Данные"), QString(), false), 70000);
    auto *sheet = dynamic_cast<TSSOCalc *>(writer.GetSpreadSheet());
    ASSERT_TRUE(sheet);
    const QString path = folder() + QStringLiteral("/seventy.xlsx");
    sheet->SaveCopyAs(path);
    sheet->CloseDocument();
    writer.Abandon();

    const SSWorkbook book = loadXlsx(path);
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].name, QStringLiteral("Данные"));
    EXPECT_EQ(book.sheets[1].name, QStringLiteral("Данные_1"));
    const int firstRows = 65536 - 2;
    EXPECT_EQ(valueOf(book, 0, 1, 1), QVariant(QStringLiteral("Номер")));
    EXPECT_EQ(valueOf(book, 0, 1, 2).toDouble(), 1.0);
    EXPECT_EQ(valueOf(book, 0, 2, 65535), QVariant(QStringLiteral("Строка %1").arg(firstRows)));
    EXPECT_EQ(valueOf(book, 1, 1, 1), QVariant(QStringLiteral("Номер")));
    EXPECT_EQ(valueOf(book, 1, 1, 2).toDouble(), double(firstRows + 1));
    EXPECT_EQ(valueOf(book, 1, 1, 2 + 70000 - firstRows - 1).toDouble(), 70000.0);
    // Texts are formatted as text, dates by the system's short date format.
    const SSCell *name = cellOf(book, 0, 2, 2);
    ASSERT_TRUE(name);
    EXPECT_EQ(book.styles[size_t(name->style)].numberFormat, QStringLiteral("@"));
    EXPECT_TRUE(isDateValue(valueOf(book, 0, 3, 2))) << "a date column is shown as dates";
}

// Last of the office's tests: the text document goes to the office through a second start on
// its profile, after which the office once ended during the test that followed.
TEST_F(CalcTest, AfterATextDocumentConnectMakesANewHiddenSpreadsheet)
{
    const QString text = writeFile(QStringLiteral("письмо.fodt"), R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body><office:text><text:p>Письмо</text:p></office:text></office:body></office:document>
)");
    ASSERT_TRUE(Office::open(text));
    const int documents = calc->DocumentCount();
    TSSOCalc other(Office::settings());
    EXPECT_TRUE(other.Connect()) << "a text document is not taken";
    EXPECT_EQ(calc->DocumentCount(), documents + 1);
    EXPECT_FALSE(other.GetAppVisible());
    EXPECT_EQ(other.GetSheetCount(), 1);
    other.CloseDocument();
    EXPECT_EQ(calc->DocumentCount(), documents);
}
