/*
 * Runs exports from in-memory data sets and checks the written cells, the events fired, the
 * connection state and the data set's position afterwards. An export told to close hands its .xlsx
 * to the fixture's viewer, which records the path so that readXlsx can parse the file; an export
 * left open is inspected through GetSpreadSheet instead. Cell indices and SSRect values count from
 * 0, column first, while names such as B3 count rows from 1. With no coordinate and no selection
 * to follow, the header is expected at B2.
 */
#include "memory_data_set.h"
#include "xlsx_reader.h"

#include <spreadsheet/sheets/data_set_source.h>
#include <spreadsheet/sheets/workbook_viewer.h>
#include <spreadsheet/sheets/writer.h>
#include <spreadsheet/sheets/xlsx_backend.h>

#include <tests/support/test_support.h>

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Spreadsheet::Sheets;

namespace {

// Shown workbooks land in a temporary folder and are recorded instead of opened.
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = Testing::makeTempDir(m_dir);
        setShownWorkbookFolder(m_folder);
        // The viewer is process-wide and the lambda holds this, so the one it replaces is kept for
        // TearDown to put back before the fixture is destroyed.
        m_previous = setWorkbookViewer([this](const QString &path) {
            shown.push_back(path);
            return true;
        });
    }
    // GoogleTest calls this even after a fatal assertion in the test body, so a test may install a
    // viewer of its own over local variables and leave the restoring to this method.
    void TearDown() override
    {
        setWorkbookViewer(m_previous);
        setShownWorkbookFolder(QString());
    }
    // The source is built over the data set's address, so ds has to outlive the exports that use
    // the result. An empty field list leaves the columns unrestricted; a list such as DT narrows
    // them to those named.
    ISSWriterSourcePtr sourceOver(ISSDataSet &ds, const QString &fields = QString())
    {
        ISSWriterSourcePtr src;
        MakeDataSetSource(&ds, QStringLiteral("frEditF4"), 0, -1, fields, false, src);
        return src;
    }

    std::vector<QString> shown;
    QTemporaryDir m_dir;
    QString m_folder;
    WorkbookViewer m_previous;
};

TSSBackEnds excelOnly()
{
    TSSBackEnds t;
    registerSpreadsheetBackEnds(t);
    return t;
}

} // namespace

TEST_F(WriterTest, SeventyThousandRowsContinueOnANewSheetAndOpenAsXlsx)
{
    auto ds = Testing::makeNumberedRows(70000);
    // SetRecNo counts from 1 and record() from 0, so 123 here is the 122 expected after the
    // export. Starting away from the first row shows that the export still covers it and then
    // restores the position.
    ds->SetRecNo(123);
    TSSWriter writer; // automatic server: Calc is not there, the .xlsx back end answers
    int afterData = 0;
    writer.OnAfterData = [&](TSSWriter *, const TSSRect &, const TSSRect &, bool, bool) {
        ++afterData;
    };
    EXPECT_EQ(writer.Export(sourceOver(*ds), QString(), true), 70000);
    EXPECT_EQ(afterData, 2);
    EXPECT_FALSE(writer.IsConnected());
    EXPECT_EQ(ds->record(), 122) << "the data set goes back to where it was";
    EXPECT_EQ(ds->disabledDepth(), 0);

    ASSERT_EQ(shown.size(), 1u);
    const Testing::XlsxBook book = Testing::readXlsx(shown[0]);
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].name, QStringLiteral("Лист1"));
    EXPECT_EQ(book.sheets[1].name, QStringLiteral("Лист1_1"));

    // Header at B2 on both sheets, rows from row 3: 65,534 rows fill the first sheet.
    const int firstSheetRows = 65536 - 2;
    int expected = 1;
    for (const Testing::XlsxSheet &sheet : book.sheets) {
        SCOPED_TRACE(sheet.name.toStdString());
        EXPECT_EQ(sheet.text(1, 1), QStringLiteral("Номер"));
        EXPECT_EQ(sheet.text(2, 1), QStringLiteral("Наименование"));
        EXPECT_EQ(sheet.text(3, 1), QStringLiteral("Дата"));
        EXPECT_EQ(sheet.text(4, 1), QStringLiteral("Сумма"));
        EXPECT_EQ(sheet.at(1, 1)->format, QStringLiteral("@"));
        // expected is still 1 only on entering the first sheet, which picks 65,534 rows; it enters
        // the second at 65,535, where 70,000 - 65,534 = 4,466 rows are left.
        const int rows = expected == 1 ? firstSheetRows : 70000 - firstSheetRows;
        // maxRow counts from 0: 2 + 65,534 - 1 = 65,535 is the last row of the grid, and the
        // second sheet ends at 4,467.
        EXPECT_EQ(sheet.maxRow, 2 + rows - 1);
        // expected is not reset between sheets, so a row lost or written twice at the break shifts
        // the numbers that follow. The fatal ASSERT forms stop at the first mismatch instead of
        // reporting thousands.
        for (int r = 2; r < 2 + rows; ++r, ++expected) {
            ASSERT_EQ(sheet.text(1, r), QString::number(expected)) << "row " << r + 1;
            ASSERT_EQ(sheet.text(2, r), QStringLiteral("Строка %1").arg(expected));
        }
        const Testing::XlsxCell *name = sheet.at(2, 2);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->type, QStringLiteral("s"));
        EXPECT_EQ(name->format, QStringLiteral("@")) << "a text column is formatted as text";
        const Testing::XlsxCell *date = sheet.at(3, 2);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->format, QStringLiteral("dd.mm.yyyy"));
        EXPECT_TRUE(sheet.at(1, 2)->format.isEmpty()) << "numbers keep the standard format";
    }
    EXPECT_EQ(expected, 70001);
    const Testing::XlsxSheet &first = book.sheets[0];
    // A date is stored as the number of days since 30 December 1899, so 1 January 2017 in the
    // first record reads 42736.
    EXPECT_EQ(first.text(3, 2), QString::number(QDate(1899, 12, 30).daysTo(QDate(2017, 1, 1))));
    EXPECT_EQ(first.text(4, 3), QStringLiteral("2.5"));
}

TEST_F(WriterTest, FallBackTriesEachServerInTurn)
{
    // A letter of expectedTries stands for one call of a factory. The preferred server is tried
    // first: EECC when Excel leads, CCCE when Calc does, so with Excel installed the last row
    // still fails on Calc three times before it connects.
    struct Case {
        bool excelPrefered;
        bool excelInstalled;
        const char *expectedTries; // E Excel, C Calc
        bool connects;
    } cases[] = {
        {true, false, "EECC", false},
        {false, false, "CCCE", false},
        {false, true, "CCCE", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expectedTries);
        std::string tries;
        TSSBackEnds table;
        table.add(TSSBackEndKind::Calc, [&]() -> std::unique_ptr<TSpreadSheet> {
            tries += 'C';
            throw ESSheet(QStringLiteral("TSSOCalc: OLE OpenCalc не найден"));
        });
        table.add(TSSBackEndKind::Excel, [&]() -> std::unique_ptr<TSpreadSheet> {
            tries += 'E';
            if (!c.excelInstalled)
                throw ESSheet(QStringLiteral("TSSExcel: Excel не найден"));
            return std::make_unique<TSSExcel>();
        });
        // The owner's object name becomes the prefix of the error text, giving frEditF4.TSSWriter.
        QObject owner;
        owner.setObjectName(QStringLiteral("frEditF4"));
        TSSWriter writer(&owner, table);
        writer.SetExcelPrefered(c.excelPrefered);
        int stateChanges = 0;
        writer.OnStateChange = [&](TSSWriter *) { ++stateChanges; };
        if (c.connects) {
            writer.OpenBook(QString(), false);
            EXPECT_TRUE(writer.IsConnected());
            EXPECT_EQ(writer.GetSpreadSheet()->GetServerName(), QStringLiteral("MS Excel"));
        } else {
            try {
                writer.OpenBook(QString(), false);
                ADD_FAILURE() << "no error";
            } catch (const ESSWriter &e) {
                EXPECT_EQ(e.code(), -10);
                EXPECT_EQ(e.message(), QStringLiteral("frEditF4.TSSWriter нет связи с эл. таблицей"));
            }
        }
        EXPECT_EQ(tries, c.expectedTries);
        EXPECT_EQ(stateChanges, 2) << "after the Disconnect that opens, and after the attempt";
    }
}

TEST_F(WriterTest, FixedServerPassesTheBackEndErrorOn)
{
    TSSBackEnds table; // nothing installed
    TSSWriter writer(nullptr, table);
    writer.SetServer(TSSServer::sssExcel);
    auto ds = Testing::makeNumberedRows(3);
    // The ESSWriter handler comes first so that the writer's general error is told apart from the
    // back end's own, even if both fit ESSheet.
    try {
        writer.Export(sourceOver(*ds), QString(), true);
        ADD_FAILURE() << "no error";
    } catch (const ESSWriter &) {
        ADD_FAILURE() << "the back end's error was replaced";
    } catch (const ESSheet &e) {
        EXPECT_EQ(e.message(), QStringLiteral("TSSExcel: Excel не найден"));
        EXPECT_EQ(e.code(), -1);
    }
    EXPECT_EQ(ds->disabledDepth(), 0) << "nothing was read from the source";
}

TEST_F(WriterTest, OutCoordTakesOnlyCellsOfTheGrid)
{
    // Accepted values come back trimmed and in upper case, and an empty one stays empty; the rest
    // read back as B2. IV is column 9 * 26 + 22 = 256, the last one, so IW (257) and JA (261) lie
    // outside, as does row 65537.
    const struct {
        const char *value;
        const char *expected;
    } cases[] = {
        {"iv65536", "IV65536"}, {" c5 ", "C5"}, {"", ""},  {"IW1", "B2"}, {"A0", "B2"},
        {"A65537", "B2"},       {"1A", "B2"},   {"A", "B2"}, {"JA1", "B2"}, {"B2:C3", "B2"},
    };
    for (const auto &c : cases) {
        TSSWriter writer;
        writer.SetOutCoord(QString::fromUtf8(c.value));
        EXPECT_EQ(writer.OutCoord(), QString::fromUtf8(c.expected)) << c.value;
    }
}

TEST_F(WriterTest, HeaderStopsAtTheLastColumnOfTheGrid)
{
    std::vector<Testing::MemoryDataSet::Column> columns;
    std::vector<QVariant> row;
    for (int i = 0; i < 300; ++i) {
        columns.push_back({QStringLiteral("F%1").arg(i)});
        row.push_back(i);
    }
    Testing::MemoryDataSet ds(columns, {row});
    // From A1, columns 0 to 255 fit, 256 in all; from B1 the header starts one column later and
    // has room for 255.
    for (const auto &[coord, width] : {std::pair{"A1", 256}, std::pair{"B1", 255}}) {
        TSSWriter writer;
        TSSRect header;
        writer.OnAfterProcess = [&](TSSWriter *, const TSSRect &h, const TSSRect &, bool, bool) {
            header = h;
        };
        EXPECT_EQ(writer.Export(sourceOver(ds), QString::fromLatin1(coord), false), 1);
        EXPECT_EQ(header.Right - header.Left + 1, width) << coord;
        EXPECT_EQ(header.Right, 255);
        TSpreadSheet *sheet = writer.GetSpreadSheet();
        // Row 1 is the data row under the header, and a cell's value is the index of its field.
        // The last grid column holds field 255 when starting at A1 and field 254 when starting at
        // B1.
        EXPECT_EQ(sheet->GetCellValue(255, 1), QVariant(255 - header.Left));
        EXPECT_FALSE(sheet->GetCellValue(256, 1).isValid());
    }
}

TEST_F(WriterTest, ModesChooseWhereTheExportStarts)
{
    auto ds = Testing::makeNumberedRows(2);
    {
        SCOPED_TRACE("current selection of an open workbook");
        TSSWriter writer;
        writer.Mode = TSSExportMode::seCurrentSelection;
        writer.OpenBook(QString(), false);
        // With no coordinate given, this mode takes the selected cell as the header's corner, so
        // the selection must be made after OpenBook and before Export.
        writer.GetSpreadSheet()->SelectByName(QStringLiteral("D7"));
        writer.Export(sourceOver(*ds), QString(), false);
        EXPECT_EQ(writer.GetSpreadSheet()->GetValueByName(QStringLiteral("D7")),
                  QVariant(QStringLiteral("Номер")));
        // An explicit coordinate wins over the selection. The header goes to C5, so the first
        // record is in C6, and the sheet count below shows that no sheet was added.
        writer.Export(sourceOver(*ds), QStringLiteral("C5"), false);
        EXPECT_EQ(writer.GetSpreadSheet()->GetValueByName(QStringLiteral("C6")), QVariant(1));
        EXPECT_EQ(writer.GetSpreadSheet()->GetSheetCount(), 1);
    }
    {
        SCOPED_TRACE("new workbook with a sheet name");
        TSSWriter writer;
        writer.Mode = TSSExportMode::seNewBook;
        // The spaces around the sheet name are dropped. The header is at B2, which puts record 1
        // in B3.
        writer.ExportToBook(sourceOver(*ds), QStringLiteral(" Данные "), QString(), false);
        TSpreadSheet *sheet = writer.GetSpreadSheet();
        EXPECT_EQ(sheet->GetSheetCount(), 1);
        EXPECT_EQ(sheet->GetSheetName(0), QStringLiteral("Данные"));
        EXPECT_EQ(sheet->GetValueByName(QStringLiteral("B3")), QVariant(1));
    }
}

TEST_F(WriterTest, ExportWithoutCloseKeepsTheConnectionUntilDisconnect)
{
    auto ds = Testing::makeNumberedRows(5);
    TSSWriter writer;
    writer.Export(sourceOver(*ds), QString(), false);
    ASSERT_TRUE(writer.IsConnected());
    // Screen updating stays off while the export is open; Disconnect has to turn it on again
    // before the workbook is shown.
    EXPECT_FALSE(writer.GetSpreadSheet()->GetScreenUpdating());
    EXPECT_TRUE(shown.empty());
    bool updatingWhenShown = false, visibleWhenShown = false;
    TSpreadSheet *sheet = writer.GetSpreadSheet();
    // The state is sampled inside the viewer because the order matters: once Disconnect has
    // returned, nothing would tell whether updating and visibility were set before or after the
    // showing.
    setWorkbookViewer([&](const QString &path) {
        shown.push_back(path);
        updatingWhenShown = sheet->GetScreenUpdating();
        visibleWhenShown = sheet->GetAppVisible();
        return true;
    });
    writer.Disconnect();
    EXPECT_FALSE(writer.IsConnected());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(updatingWhenShown);
    EXPECT_TRUE(visibleWhenShown);
    EXPECT_EQ(Testing::readXlsx(shown[0]).sheets.at(0).text(2, 6), QStringLiteral("Строка 5"));
}

TEST_F(WriterTest, FailureDuringRowsStillEndsTheSourceAndFiresTheEvents)
{
    auto ds = Testing::makeNumberedRows(100);
    ds->SetRecNo(10);
    // The error comes partway through the 100 rows, when the export has moved the data set away
    // from record 10.
    ds->failAtRecord(50);
    TSSWriter writer;
    std::vector<std::string> events;
    writer.OnAfterData = [&](TSSWriter *, const TSSRect &, const TSSRect &, bool, bool) {
        events.push_back("data");
    };
    writer.OnAfterProcess = [&](TSSWriter *, const TSSRect &, const TSSRect &, bool, bool) {
        events.push_back("process");
    };
    writer.OnStateChange = [&](TSSWriter *) { events.push_back("state"); };
    EXPECT_THROW(writer.Export(sourceOver(*ds), QString(), true), ESSError);
    // Both range events still fire once, data before process, and the last state change follows
    // them.
    EXPECT_EQ(events, (std::vector<std::string>{"state", "data", "process", "state"}));
    EXPECT_EQ(ds->record(), 9);
    EXPECT_EQ(ds->disabledDepth(), 0);
    EXPECT_FALSE(writer.IsConnected());
}

namespace {
// A back end that leaves dates to the writer, as the Calc program does.
class DatesByWriter : public TSSExcel {
public:
    bool FormatsDates() override { return false; }
};
} // namespace

TEST_F(WriterTest, DateColumnGetsTheSystemDateFormatWhereTheBackEndLeavesDates)
{
    TSSBackEnds table;
    table.add(TSSBackEndKind::Excel, [] { return std::make_unique<DatesByWriter>(); });
    TSSWriter writer(nullptr, table);
    writer.SetServer(TSSServer::sssExcel);
    auto ds = Testing::makeNumberedRows(3);
    // Only the date column is exported, from A1, so the three dates are in column 0, rows 1 to 3.
    // The connection is left open so that the cell styles can be read from the workbook in memory.
    writer.Export(sourceOver(*ds, QStringLiteral("DT")), QStringLiteral("A1"), false);
    const auto *xl = dynamic_cast<TSSExcel *>(writer.GetSpreadSheet());
    ASSERT_TRUE(xl);
    const SSSheet &sheet = xl->workbook()->sheets[0];
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat).toUpper();
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(xl->workbook()->styles[size_t(sheet.cell(0, r)->style)].numberFormat, format);
}

namespace {
// A data-set source that asks for two header rows and keeps all but a few rows of each sheet
// free below the data, so that sheets fill after a handful of rows.
class TallHeaderSource : public TDSSSWriterSource, public ISSWriterSourceLayout {
public:
    using TDSSSWriterSource::TDSSSWriterSource;
    int HeaderRows() override { return 2; }
    // 65,536 - 65,530 leaves rows 0 to 5 for header and data. A two-row header at row 3 leaves row
    // 5 alone; one at row 1 leaves rows 3 to 5. Five records therefore split 1 + 3 + 1 over three
    // sheets.
    int FooterRows() override { return 65530; }
};
} // namespace

TEST_F(WriterTest, SourceLayoutSetsHeaderRowsAndTheRoomOfEachSheet)
{
    auto ds = Testing::makeNumberedRows(5);
    auto src = std::make_shared<TallHeaderSource>(ds.get(), 0, -1, QStringLiteral("N"), false);
    TSSWriter writer;
    std::vector<TSSRect> dataRanges;
    writer.OnAfterData = [&](TSSWriter *, const TSSRect &, const TSSRect &d, bool, bool) {
        dataRanges.push_back(d);
    };
    TSSRect header, data;
    writer.OnAfterProcess = [&](TSSWriter *, const TSSRect &h, const TSSRect &d, bool hasHeader,
                                bool hasData) {
        header = h;
        data = d;
        EXPECT_TRUE(hasHeader);
        EXPECT_TRUE(hasData);
    };
    EXPECT_EQ(writer.Export(src, QStringLiteral("D4"), false), 5);
    // Sheet 1: header at D4, data from D6, one row of room; then B2 with data from B4, three rows.
    EXPECT_EQ(dataRanges, (std::vector<TSSRect>{SSRect(3, 5, 3, 5), SSRect(1, 3, 1, 5),
                                                 SSRect(1, 3, 1, 3)}));
    EXPECT_EQ(header, SSRect(3, 3, 3, 3)) << "the header of the first sheet";
    EXPECT_EQ(data, SSRect(1, 3, 1, 3)) << "the data of the last sheet";
    TSpreadSheet *sheet = writer.GetSpreadSheet();
    ASSERT_EQ(sheet->GetSheetCount(), 3);
    EXPECT_EQ(sheet->GetSheetName(2), QStringLiteral("Лист1_2"));
    // The third sheet holds only record 5, directly below its header rows 1 and 2; the header text
    // stands in the upper one.
    EXPECT_EQ(sheet->GetCellValue(1, 3), QVariant(5));
    EXPECT_EQ(sheet->GetCellValue(1, 1), QVariant(QStringLiteral("Номер")));
}
