/*
 * Packs hand-written XML parts into small workbooks with libzip and loads them with loadXlsx. One
 * test expects an error that names both the file and the reason, the other expects the cells back
 * with their values. Only the row XML and at times the styles change from one workbook to the
 * next; the workbook and relationship parts stay fixed.
 */
#include <spreadsheet/sheets/spreadsheet.h>
#include <spreadsheet/sheets/xlsx_file.h>
#include <tests/support/test_support.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <map>

using namespace Spreadsheet::Sheets;

namespace {

const QByteArray Workbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// rId1 has to match the r:id in Workbook, and Target is relative to xl/, so it leads to the part
// written as xl/worksheets/sheet1.xml.
const QByteArray Relations =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\"/></Relationships>";
// A cell's s attribute counts the xf entries from 0: s="1" selects format 164 and makes the number
// a date, while s="0" is plain.
const QByteArray DateStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy\"/></numFmts>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";

QByteArray sheet(const QByteArray &rows) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// A workbook of one sheet with the rows given and, unless replaced, the date styles above.
QString writeBook(const QString &dir, const QByteArray &rows, const QByteArray &styles = DateStyles) {
    const QString path = dir + QStringLiteral("/книга.xlsx");
    QFile::remove(path);
    std::map<const char *, QByteArray> parts{{"xl/workbook.xml", Workbook},
                                             {"xl/_rels/workbook.xml.rels", Relations},
                                             {"xl/styles.xml", styles},
                                             {"xl/worksheets/sheet1.xml", sheet(rows)}};
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const auto &[name, data] : parts) {
        // libzip reads the buffer when the archive is closed and, with the last argument 0, does
        // not free it. parts must therefore stay alive until zip_close has returned.
        zip_source_t *source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        EXPECT_GE(zip_file_add(zip, name, source, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(zip), 0);
    return path;
}

// XFD is column 16,384, the last one. 3,000 such rows held densely would be 49,152,000 cells for
// 3,000 values, against 819,200 for the 50 rows that must load.
QByteArray farRightRows(int rows) {
    QByteArray out;
    for (int r = 1; r <= rows; ++r)
        out += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>" +
               QByteArray::number(r) + "</v></c></row>";
    return out;
}

// An empty result means the file loaded, which fails the caller's check for a message part.
// Exceptions other than ESSError pass through to GoogleTest.
QString loadError(const QString &path) {
    try {
        loadXlsx(path);
    } catch (const ESSError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(XlsxRead, HostileSheetsAreRefusedWithTheirReason) {
    QTemporaryDir dir;
    Testing::makeTempDir(dir);
    const struct {
        const char *name;
        QByteArray rows;
        QByteArray styles;
        const char *messagePart;
    } cases[] = {
        // Rows of one cell each in the last column would take gigabytes held densely.
        {"a far-right cell in every row", farRightRows(3000), DateStyles, "далеко от остальных"},
        {"a number that overflows", "<row r=\"1\"><c r=\"A1\"><v>1e999</v></c></row>", DateStyles,
         "в ячейке A1 листа «Лист1» не число"},
        {"not a number", "<row r=\"1\"><c r=\"B2\"><v>NaN</v></c></row>", DateStyles, "в ячейке B2"},
        {"styles that do not parse", "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45000</v></c></row>",
         "<styleSheet><cellXfs><xf numFmtId=\"14\"></cellXfs>", "styles.xml"},
        {"an element with too many attributes",
         "<row r=\"1\"" + [] {
             QByteArray a;
             // The names x0 to x1999 differ because a repeated attribute would make the XML
             // ill-formed, and the refusal would then come for another reason.
             for (int i = 0; i < 2000; ++i)
                 a += " x" + QByteArray::number(i) + "=\"1\"";
             return a;
         }() + "/>",
         DateStyles, "атрибутов"},
        {"deep nesting", QByteArray("<x>").repeated(5000) + QByteArray("</x>").repeated(5000), DateStyles,
         "Вложенность"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = loadError(writeBook(dir.path(), c.rows, c.styles));
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.messagePart))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("книга.xlsx"))) << message.toStdString();
    }
}

TEST(XlsxRead, FarCellsWithinTheFilesContentAndOutOfRangeDatesRead) {
    QTemporaryDir dir;
    Testing::makeTempDir(dir);
    // Both cells of row 51 have the date style, so the value alone decides how each is read.
    const SSWorkbook wb = loadXlsx(writeBook(
        dir.path(), farRightRows(50) + "<row r=\"51\"><c r=\"A51\" s=\"1\"><v>1e20</v></c>"
                                       "<c r=\"B51\" s=\"1\"><v>45366</v></c></row>"));
    const SSSheet &s = wb.sheets.at(0);
    ASSERT_NE(s.cell(16383, 49), nullptr);
    EXPECT_EQ(s.cell(16383, 49)->value.toInt(), 50);
    // A serial beyond the last date stays the number it is; one inside the range is a date.
    EXPECT_EQ(s.cell(0, 50)->value.toDouble(), 1e20);
    // 45366 days after 30 December 1899.
    EXPECT_EQ(s.cell(1, 50)->value.toDate(), QDate(2024, 3, 15));
}
