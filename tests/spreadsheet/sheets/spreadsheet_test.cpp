/*
 * Exercises the workbook back end TSSExcel and its helpers: cells, blocks, ranges, sheets, names,
 * showing and files. A back end must be connected, by Connect or OpenBook, before its cells can be
 * used, and most tests start that way. Coordinates are zero-based with the column before the row.
 * Saved files are checked with the separate test reader readXlsx, and in places by opening them
 * again with TSSExcel.
 */
#include "xlsx_reader.h"

#include <spreadsheet/sheets/spreadsheet.h>
#include <spreadsheet/sheets/workbook_viewer.h>
#include <spreadsheet/sheets/xlsx_backend.h>
#include <spreadsheet/sheets/xlsx_file.h>
#include <platform/text/value_convert.h>

#include <tests/support/test_support.h>

#include <QDate>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

using namespace Spreadsheet::Sheets;

namespace {

// A connected back end whose workbook has the named sheets, in order.
std::unique_ptr<TSSExcel> bookWith(const QStringList &names)
{
    // Connect already gives a workbook with one sheet, so the first name renames that sheet and
    // only the others are added.
    auto xl = std::make_unique<TSSExcel>();
    xl->Connect();
    xl->SetSheetName(0, names.value(0));
    for (int i = 1; i < names.size(); ++i)
        xl->SetSheetName(xl->AddSheet(QString()), names[i]);
    return xl;
}

} // namespace

TEST(SpreadSheet, UniqueSheetNames)
{
    // A numeric suffix is taken off before a free number is sought from 1: for "Страница_1" the
    // base is "Страница", _1 is taken, so _2 results. Names are trimmed and compared without case,
    // so " данные_3 " clashes with "Данные_3" and becomes "данные_1", in the case of the request.
    const struct {
        QStringList sheets;
        QString name;
        QString expected;
    } cases[] = {
        {{"Страница", "Страница_1"}, "Страница", "Страница_2"},
        {{"Страница", "Страница_1"}, "Страница_1", "Страница_2"},
        {{"Лист1"}, "Лист1", "Лист1_1"},
        {{"Данные_3"}, " данные_3 ", "данные_1"},
        {{"Лист1"}, "  Итоги ", "Итоги"},
        {{"Лист1"}, "", "Лист1"},
    };
    for (const auto &c : cases) {
        auto xl = bookWith(c.sheets);
        EXPECT_EQ(UniqueSheetName(*xl, c.name), c.expected) << c.name.toStdString();
    }
}

TEST(SpreadSheet, TranslateCharsAndTextNormalisation)
{
    const QString crlf = QStringLiteral("a\r\nb\rc");
    // Line feeds are removed first and only then are carriage returns turned into line feeds:
    // "a\r\nb\rc" becomes "a\rb\rc" and then "a\nb\nc". In the other order the pair would leave
    // two line breaks.
    const QString noLf = TranslateChars(crlf, QStringLiteral("\n"), QString());
    EXPECT_EQ(TranslateChars(noLf, QStringLiteral("\r"), QStringLiteral("\n")),
              QStringLiteral("a\nb\nc"));
    EXPECT_EQ(TranslateChars(QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_EQ(TranslateChars(QString(), QStringLiteral("a"), QStringLiteral("b")), QString());
    EXPECT_EQ(TranslateChars(QStringLiteral("abc"), QString(), QStringLiteral("b")),
              QStringLiteral("abc"));

    TSSExcel xl;
    xl.Connect();
    xl.SetCellValue(0, 0, QStringLiteral("a\r\nb"));
    EXPECT_EQ(xl.GetCellValue(0, 0), QVariant(QStringLiteral("a\nb")));
    auto block = MakeBlock(xl, 1, 1);
    // Bytes are decoded as windows-1251, and the lone carriage return in them becomes a line feed,
    // as in text written straight to a cell.
    block->PutValue(0, 0, QByteArray("\xcf\xf0\xe8\r\xe2\xe5\xf2")); // windows-1251 text
    EXPECT_EQ(block->GetValue(0, 0), QVariant(QStringLiteral("При\nвет")));
}

TEST(SpreadSheet, RectanglesAndReferences)
{
    TSSExcel xl;
    xl.Connect();
    // SSRect holds left, top, right and bottom, with both ends included: B is column 1, row 2 is
    // index 1, D is 3 and row 5 is index 4.
    EXPECT_EQ(xl.GetRangeRect(xl.GetRangeByName(QStringLiteral("B2:D5"))), SSRect(1, 1, 3, 4));
    EXPECT_EQ(xl.GetRangeRectByName(QStringLiteral("$a$1")), SSRect(0, 0, 0, 0));
    // Takes the smaller left and top and the larger right and bottom: min(2, 0), min(5, 7), max(3,
    // 1), max(6, 8).
    EXPECT_EQ(UnionRect(SSRect(2, 5, 3, 6), SSRect(0, 7, 1, 8)), SSRect(0, 5, 3, 8));
    EXPECT_EQ(CellName(255, 65535), QStringLiteral("IV65536"));
    EXPECT_THROW(xl.GetRangeByName(QStringLiteral("нет такого")), ESSError);

    // The 7 goes into A2. Two rows inserted after row 1 push it to A4, which is index 3, and
    // deleting two rows from A2 on brings it back.
    xl.SetCellValue(0, 1, 7);
    InsertRowsAt(xl, QStringLiteral("A1"), 0, true);
    EXPECT_EQ(xl.GetCellValue(0, 1), QVariant(7)) << "Count 0 inserts nothing";
    InsertRowsAt(xl, QStringLiteral("A1"), 2, true);
    EXPECT_EQ(xl.GetCellValue(0, 3), QVariant(7));
    xl.DeleteRows(xl.GetRangeByName(QStringLiteral("A2")), 2, false);
    EXPECT_EQ(xl.GetCellValue(0, 1), QVariant(7));
}

TEST(SpreadSheet, BlocksWriteTheRowsOfTheTarget)
{
    TSSExcel xl;
    xl.Connect();
    auto block = MakeBlock(xl, 2, 32768);
    for (int r = 0; r < 32768; ++r)
        block->PutValue(0, r, r);
    // The target has ten rows and the block 32768, so only block rows 0 to 9 are written and A11
    // stays empty. PutBlock returns the rectangle it really filled.
    EXPECT_EQ(xl.PutBlock(SSRect(0, 0, 1, 9), *block), SSRect(0, 0, 1, 9));
    EXPECT_EQ(xl.GetCellValue(0, 9), QVariant(9));
    EXPECT_FALSE(xl.GetCellValue(0, 10).isValid());
    auto small = MakeBlock(xl, 1, 3);
    EXPECT_EQ(xl.PutBlock(SSRect(3, 0, 3, 9), *small), SSRect(3, 0, 3, 2))
        << "a taller target is cut to the block";

    // The block is two columns by three rows, while arrays give rows first, so make2(2, 2) is one
    // row short.
    auto shaped = MakeBlock(xl, 2, 3);
    EXPECT_THROW(shaped->SetData(TSSVarArray::make2(2, 2)), ESSError);
    // Holds six items, just as many as the block, but has three dimensions; a matching item count
    // is not enough.
    TSSVarArray three;
    three.lows = {0, 0, 0};
    three.lengths = {3, 2, 1};
    three.items.resize(6);
    EXPECT_THROW(shaped->SetData(three), ESSError);
    // The lower bounds are 1, so the array's element (1, 1) is its first and must arrive at (0, 0)
    // of the block.
    TSSVarArray fromOne = TSSVarArray::make2(3, 2, 1, 1);
    fromOne.at(1, 1) = QStringLiteral("x");
    shaped->SetData(fromOne);
    EXPECT_EQ(shaped->GetValue(0, 0), QVariant(QStringLiteral("x")));
    shaped->SetData(TSSVarArray{});
    EXPECT_THROW(shaped->GetValue(0, 0), ESSError) << "an array without dimensions holds nothing";
    // Valid columns of this block are 0 and 1.
    EXPECT_THROW(block->PutValue(2, 0, 1), ESSError);
}

TEST(SpreadSheet, ConnectionAndShowing)
{
    QTemporaryDir dir;
    setShownWorkbookFolder(Testing::makeTempDir(dir));
    std::vector<QString> shown;
    const WorkbookViewer previous = setWorkbookViewer([&](const QString &p) {
        shown.push_back(p);
        return true;
    });
    {
        TSSExcel xl;
        // Nothing is open yet: false makes the call report that by its result, true makes it
        // raise. Once connected, the same call succeeds.
        EXPECT_FALSE(xl.AttachRunning(false));
        EXPECT_THROW(xl.AttachRunning(true), ESSheet);
        EXPECT_THROW(xl.GetCellValue(0, 0), ESSError);
        EXPECT_TRUE(xl.Connect()) << "a new program and workbook";
        EXPECT_FALSE(xl.Connect()) << "already connected";
        EXPECT_TRUE(xl.AttachRunning(true));
        xl.SetCellValue(0, 0, 1);
        xl.Release();
        EXPECT_TRUE(shown.empty()) << "an invisible workbook is discarded";
        EXPECT_FALSE(xl.IsConnected());

        xl.Connect();
        xl.SetCellValue(0, 0, QStringLiteral("первое"));
        // Becoming visible writes the workbook and calls the viewer at once, so the path is
        // recorded before Release.
        xl.SetAppVisible(true);
        ASSERT_EQ(shown.size(), 1u);
        // This change is not in the file already shown. Release has to write again, to the same
        // path, and call the viewer a second time.
        xl.SetCellValue(0, 1, QStringLiteral("после показа"));
        xl.Release();
        ASSERT_EQ(shown.size(), 2u) << "a change after showing is shown again";
        EXPECT_EQ(shown[0], shown[1]);
        EXPECT_EQ(Testing::readXlsx(shown[1]).sheets.at(0).text(0, 1),
                  QStringLiteral("после показа"));
    }
    setWorkbookViewer([&](const QString &) { return false; });
    {
        TSSExcel xl;
        xl.Connect();
        EXPECT_THROW(xl.SetAppVisible(true), ESSError) << "a viewer that cannot start is reported";
    }
    // The first viewer captures shown by reference, and shown ends with this test, so the earlier
    // viewer must be put back before returning.
    setWorkbookViewer(previous);
    setShownWorkbookFolder(QString());
}

TEST(SpreadSheet, SheetsFormatsAndStructureSurviveTheFile)
{
    QTemporaryDir dir;
    const QString path = Testing::makeTempDir(dir) + QStringLiteral("/книга.xlsx");
    TSSExcel xl;
    xl.Connect();
    xl.SetCellValue(0, 0, QStringLiteral("Заголовок"));
    xl.MergeCells(SSRect(0, 0, 3, 0));
    xl.SetFontStyle(SSRect(0, 0, 3, 0), SSBold | SSItalic);
    xl.SetBorders(SSRect(0, 2, 2, 4), SSBorderLeft | SSBorderTop | SSBorderInsideH, SSNoColor, 2);
    xl.SetCellValue(1, 2, 12.5);
    // No number format is set for this cell; the date itself brings dd.mm.yyyy, which is checked
    // in the saved file below.
    xl.SetCellValue(2, 2, QDate(2017, 3, 31));
    xl.SetCellValue(3, 2, true);
    xl.SetCellFormula(1, 3, QStringLiteral("=B3*2"));
    xl.SetNumberFormat(SSRect(1, 2, 1, 2), QStringLiteral("0.00"));
    xl.SetColumnWidth(1, 20);
    xl.AddSheet(QStringLiteral("Скрытый"));
    xl.SetSheetVisible(QStringLiteral("Скрытый"), false);
    EXPECT_EQ(xl.GetActiveSheetIndex(), 0) << "a hidden sheet gives up being active";
    // With the other sheet hidden, this is the last visible one, and a workbook must keep one
    // visible sheet.
    EXPECT_THROW(xl.SetSheetVisible(QStringLiteral("Лист1"), false), ESSError);
    EXPECT_THROW(xl.SetSheetName(0, QStringLiteral("a/b")), ESSError);
    xl.SaveAs(path);

    const Testing::XlsxBook book = Testing::readXlsx(path);
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_TRUE(book.sheets[1].hidden);
    const Testing::XlsxSheet &s = book.sheets[0];
    EXPECT_EQ(s.text(0, 0), QStringLiteral("Заголовок"));
    EXPECT_EQ(s.merges, std::vector<QString>{QStringLiteral("A1:D1")});
    EXPECT_EQ(s.text(1, 2), QStringLiteral("12.5"));
    EXPECT_EQ(s.at(1, 2)->format, QStringLiteral("0.00"));
    EXPECT_EQ(s.at(2, 2)->format, QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(s.at(3, 2)->type, QStringLiteral("b"));
    // The formula is set with a leading equals sign but stored in the file without it.
    EXPECT_EQ(s.at(1, 3)->formula, QStringLiteral("B3*2"));

    // Read back through the back end's own reader.
    TSSExcel again;
    again.OpenBook(path, false);
    EXPECT_EQ(again.GetSheetCount(), 2);
    EXPECT_FALSE(again.GetSheetVisible(QStringLiteral("Скрытый")));
    EXPECT_EQ(again.GetCellValue(0, 0), QVariant(QStringLiteral("Заголовок")));
    EXPECT_EQ(again.GetCellValue(1, 2).toDouble(), 12.5);
    // A date must come back as a QDate, not as the serial number an .xlsx cell holds; likewise the
    // flag below comes back as a bool and not as 1.
    EXPECT_EQ(again.GetCellValue(2, 2), QVariant(QDate(2017, 3, 31)));
    EXPECT_EQ(again.GetCellValue(3, 2), QVariant(true));
    EXPECT_EQ(again.GetColumnWidth(1), 20);
    EXPECT_EQ(again.workbook()->sheets[0].merges.size(), 1u);

    TSSExcel templ;
    templ.OpenBook(path, true);
    // An empty sourceFile means the workbook is not tied to the template's path.
    EXPECT_TRUE(templ.workbook()->sourceFile.isEmpty()) << "a workbook made from a template is new";
    EXPECT_THROW(templ.OpenBook(path + QStringLiteral(".нет"), false), ESSError);
}

TEST(SpreadSheet, FailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = Testing::makeTempDir(dir) + QStringLiteral("/old.xlsx");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    TSSExcel xl;
    xl.Connect();
    // An Excel cell holds at most 32767 characters. Setting 40000 is accepted here, and the error
    // comes only from SaveAs.
    xl.SetCellValue(0, 0, QString(40000, QLatin1Char('x'))); // beyond what a cell can hold
    EXPECT_THROW(xl.SaveAs(path), ESSError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // Hidden files are counted too, so a temporary file left by the failed save would make the
    // count 2.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(SpreadSheet, FindAllAndCopyRange)
{
    TSSExcel xl;
    xl.Connect();
    xl.SetCellValue(1, 0, QStringLiteral("Итого"));
    xl.SetCellValue(0, 2, QStringLiteral("итого за год"));
    xl.SetCellValue(2, 2, QStringLiteral("Всего"));
    // A point packs the column in the low 16 bits and the row in the high 16: 1u is B1 and 2u <<
    // 16 is A3. The third argument ignores case, and the fourth wants the whole cell text to
    // match. So ignoring case finds both cells, respecting it finds only A3, and a whole match
    // finds only B1.
    EXPECT_EQ(xl.FindAll(QStringLiteral("итого"), -1, true, false),
              (TSSPoints{1u, 2u << 16}));
    EXPECT_EQ(xl.FindAll(QStringLiteral("итого"), -1, false, false), (TSSPoints{2u << 16}));
    EXPECT_EQ(xl.FindAll(QStringLiteral("итого"), -1, true, true), (TSSPoints{1u}));
    xl.AddSheet(QStringLiteral("Копия"));
    // Copies A1:C3 of the first sheet to the second with its corner at B2, so each cell moves by
    // one column and one row: B1 arrives at C2.
    xl.CopyRange(0, SSRect(0, 0, 2, 2), 1, 1, 1);
    EXPECT_EQ(xl.GetCellValue(2, 1), QVariant(QStringLiteral("Итого")));
    // The 0 picks the first sheet, where the text is at C3; the copy on the second sheet is at D4
    // and would give another point.
    EXPECT_EQ(xl.FindAll(QStringLiteral("Всего"), 0, false, true), (TSSPoints{2u | (2u << 16)}));
}

TEST(SpreadSheet, InsertedAndDeletedRowsAndColumnsMoveCellsMergesAndSizes)
{
    TSSExcel xl;
    xl.Connect();
    xl.SetCellValue(1, 4, QStringLiteral("B5"));
    xl.MergeCells(SSRect(1, 4, 2, 5)); // B5:C6
    xl.SetRowHeight(4, 30);
    const SSWorkbook *wb = xl.workbook();

    // The flag is false, so the rows go in before row 2: B5 moves to B8, the merge B5:C6 to B8:C9,
    // and the height of row index 4 to index 7.
    xl.InsertRows(xl.GetRangeByName(QStringLiteral("A2")), 3, false);
    EXPECT_EQ(xl.GetValueByName(QStringLiteral("B8")), QVariant(QStringLiteral("B5")));
    EXPECT_EQ(wb->sheets[0].merges, std::vector<TSSRect>{SSRect(1, 7, 2, 8)});
    EXPECT_EQ(xl.GetRowHeight(7), 30);

    xl.InsertColumns(xl.GetRangeByName(QStringLiteral("A1")), 2, true); // after column A
    EXPECT_EQ(xl.GetValueByName(QStringLiteral("D8")), QVariant(QStringLiteral("B5")));
    EXPECT_EQ(wb->sheets[0].merges, std::vector<TSSRect>{SSRect(3, 7, 4, 8)});

    // Row 8 is the top row of the merge D8:E9 and holds its value. The value goes with the row,
    // while the merge shrinks to D8:E8.
    xl.DeleteRows(xl.GetRangeByName(QStringLiteral("A8")), 1, false);
    EXPECT_FALSE(xl.GetValueByName(QStringLiteral("D8")).isValid());
    EXPECT_EQ(wb->sheets[0].merges, std::vector<TSSRect>{SSRect(3, 7, 4, 7)})
        << "a merge cut down to one row of two cells stays";
}

TEST(SpreadSheet, SheetOperationsKeepTrackOfTheActiveSheet)
{
    auto xl = bookWith({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    xl->SelectSheet(0);
    // The order becomes B, C, A.
    xl->MoveSheet(QStringLiteral("A"), 2);
    EXPECT_EQ(xl->GetSheetName(2), QStringLiteral("A"));
    EXPECT_EQ(xl->GetActiveSheetIndex(), 2) << "the active sheet moves with it";
    // Now B, DATA, C, A, with the inserted sheet active.
    xl->InsertSheet(QStringLiteral("DATA"), 1);
    EXPECT_EQ(xl->GetSheetName(1), QStringLiteral("DATA"));
    EXPECT_EQ(xl->GetActiveSheetIndex(), 1);
    // Sheets are found without regard to case, and with an empty new name the copy is called after
    // its source: "B (2)", B, DATA, C, A. That puts DATA at index 2 below.
    xl->CopySheet(QStringLiteral("b"), QString(), 0);
    EXPECT_EQ(xl->GetSheetName(0), QStringLiteral("B (2)"));
    EXPECT_EQ(xl->FindSheet(QStringLiteral("data")), 2);
    EXPECT_EQ(xl->FindSheet(QStringLiteral("нет")), -1);
    EXPECT_THROW(xl->SelectSheet(9), ESSError);
    // The clash is with sheet A, as names that differ only in case count as equal.
    EXPECT_THROW(xl->SetSheetName(0, QStringLiteral("a")), ESSError) << "names are unique";
}

TEST(SpreadSheet, NamesOfATemplateAddressItsCells)
{
    QTemporaryDir dir;
    const QString path = Testing::makeTempDir(dir) + QStringLiteral("/шаблон.xlsx");
    // Built directly as a structure and saved without TSSExcel. The second sheet's name contains
    // spaces and apostrophes, which must be quoted in the file's reference for the name and undone
    // on reading.
    SSWorkbook wb;
    wb.sheets.resize(2);
    wb.sheets[0].name = QStringLiteral("Титул");
    wb.sheets[1].name = QStringLiteral("Лист 'два' 2");
    wb.names.push_back({QStringLiteral("ИНН"), 1, SSRect(2, 4, 2, 4)});
    wb.names.push_back({QStringLiteral("Таблица"), 0, SSRect(0, 9, 3, 12)});
    saveXlsx(wb, path);
    QStringList names = Testing::readXlsx(path).definedNames;
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("ИНН"), QStringLiteral("Таблица")}));

    TSSExcel xl;
    xl.OpenBook(path, true);
    EXPECT_EQ(xl.GetRangeRectByName(QStringLiteral("таблица")), SSRect(0, 9, 3, 12));
    // The name leads to C5 of the second sheet, whichever sheet is active; the test selects that
    // sheet only to read the cell by coordinates.
    xl.SetValueByName(QStringLiteral("ИНН"), QStringLiteral("7701234567"));
    xl.SelectSheet(1);
    EXPECT_EQ(xl.GetCellValue(2, 4), QVariant(QStringLiteral("7701234567")));
}

namespace {
// Replaces one part of a zip file.
void replacePart(const QString &path, const char *name, const QByteArray &data)
{
    // The ASSERT macros return from this helper only, so after a failure the calling test goes on
    // with an unchanged file.
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    ASSERT_NE(zip, nullptr);
    // The last argument 0 leaves the buffer with the caller, and libzip reads it only in
    // zip_close, so data must stay alive until then.
    zip_source_t *src = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
    ASSERT_GE(zip_file_add(zip, name, src, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(zip), 0);
}
} // namespace

TEST(SpreadSheet, OpeningRefusesFilesThatAreNoWorkbook)
{
    QTemporaryDir dir;
    const QString folder = Testing::makeTempDir(dir);
    const QString withDtd = folder + QStringLiteral("/dtd.xlsx");
    {
        // Starts from a workbook saved by the back end, so the replaced shared strings part is the
        // only thing that can make opening fail.
        TSSExcel xl;
        xl.Connect();
        xl.SaveAs(withDtd);
    }
    replacePart(withDtd, "xl/sharedStrings.xml",
                "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                "<sst><si><t>&e;</t></si></sst>");
    const QString notZip = folder + QStringLiteral("/text.xlsx");
    {
        QFile f(notZip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("N;NAME\n1;a\n");
    }
    for (const QString &path : {withDtd, notZip}) {
        TSSExcel xl;
        EXPECT_THROW(xl.OpenBook(path, false), ESSError) << path.toStdString();
        // The failed open leaves nothing half-connected: the next use starts a new workbook.
        EXPECT_FALSE(xl.IsConnected());
        // True means a new workbook was started, so nothing was kept from the refused file; it has
        // one sheet.
        EXPECT_TRUE(xl.Connect());
        EXPECT_EQ(xl.GetSheetCount(), 1);
        xl.SetCellValue(0, 0, QStringLiteral("после ошибки"));
        EXPECT_EQ(xl.GetCellValue(0, 0).toString(), QStringLiteral("после ошибки"));
    }
}

TEST(SpreadSheet, ExactAmountsAreNumberCellsAndUnknownKindsAreRefused)
{
    TSSExcel xl;
    xl.Connect();
    // The three literals are scaled integers: 123450 with two decimals is 1234.50, -500 ticks of a
    // ten-thousandth are -0.05, and 1543125 with four decimals is 154.3125. In the cell each
    // becomes a double.
    xl.SetCellValue(0, 0, Platform::Text::ExactVariant(Platform::Text::Numeric{123450, 2}));
    xl.SetCellValue(1, 0, Platform::Text::ExactVariant(Platform::Text::Currency::fromTicks(-500)));
    xl.SetCellValue(2, 0, Platform::Text::ExactVariant(Platform::Text::Decimal::fromScaled(1543125, 4)));
    const double expected[] = {1234.5, -0.05, 154.3125};
    for (int c = 0; c < 3; ++c) {
        const QVariant v = xl.GetCellValue(c, 0);
        EXPECT_EQ(v.typeId(), QMetaType::Double) << c;
        EXPECT_DOUBLE_EQ(v.toDouble(), expected[c]);
    }
    // A QPoint has no cell form. The refusal must come before the cell is touched, so it still
    // reads as empty.
    EXPECT_THROW(xl.SetCellValue(3, 0, QVariant(QPoint(1, 2))), Platform::Text::UnknownValueKind);
    EXPECT_FALSE(xl.GetCellValue(3, 0).isValid());
}
