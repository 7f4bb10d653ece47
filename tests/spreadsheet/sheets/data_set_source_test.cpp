/*
 * Checks how a data set is turned into export rows: which records and columns are chosen, where
 * cell values come from, and in what state the data set is left. The first test runs the whole
 * path from MakeDataSetSource through TSSWriter to the cells. The others drive TDSSSWriterSource
 * by hand in the order Begin, Eof and Next, then End. MemoryDataSet stands under both, so cursor
 * position and control depth can be read directly.
 */
#include "memory_data_set.h"

#include <spreadsheet/sheets/data_set_source.h>
#include <spreadsheet/sheets/writer.h>

#include <gtest/gtest.h>

using namespace Spreadsheet::Sheets;

namespace {

struct Exported {
    int rows = -1;
    std::vector<QVariant> firstColumn; // header and values of column A from row 1 down
};

// Exports the source at A1 of a new workbook and reads column A back.
Exported exportAtA1(const ISSWriterSourcePtr &source, int readRows)
{
    TSSWriter writer;
    Exported out;
    out.rows = writer.Export(source, QStringLiteral("A1"), false);
    for (int r = 0; r < readRows; ++r)
        out.firstColumn.push_back(writer.GetSpreadSheet()->GetCellValue(0, r));
    return out;
}

} // namespace

TEST(DataSetSource, StartAndMaximumChooseTheRecords)
{
    // Starts 0 and 1 both mean the first record, and -1 sets no limit. Start 3 of five records
    // leaves 3, 4 and 5, so three rows. Start 9 has to give none, although SetRecNo(9) clamps to
    // record 5 in a sequenced set; in an unsequenced one MoveBy runs into Eof.
    const struct {
        int start, max;
        bool sequenced;
        int rows;
        int firstValue; // N of the first exported row, 0 for none
    } cases[] = {
        {0, -1, true, 5, 1},  {0, -1, false, 5, 1}, {3, -1, true, 3, 3}, {3, -1, false, 3, 3},
        {1, -1, false, 5, 1}, {0, 1, true, 1, 1},
        {0, 0, true, 0, 0},   {9, -1, true, 0, 0},  {9, -1, false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " max " << c.max
                                        << (c.sequenced ? " by number" : " by moving"));
        Testing::MemoryDataSet set({{QStringLiteral("N"), QStringLiteral("Номер")}},
                                   {{1}, {2}, {3}, {4}, {5}}, c.sequenced);
        ISSWriterSourcePtr src;
        MakeDataSetSource(&set, QString(), c.start, c.max, QString(), false, src);
        const Exported e = exportAtA1(src, 3);
        EXPECT_EQ(e.rows, c.rows);
        EXPECT_EQ(e.firstColumn[0], QVariant(QStringLiteral("Номер"))) << "the header is always written";
        // Index 0 is the header, so index 1 is the first data row; with no rows exported it must
        // be an invalid QVariant.
        EXPECT_EQ(e.firstColumn[1], c.firstValue ? QVariant(c.firstValue) : QVariant());
    }
}

TEST(DataSetSource, FieldListsChooseTheColumns)
{
    Testing::MemoryDataSet set({{QStringLiteral("A")},
                                {QStringLiteral("HIDDEN"), QString(), false},
                                {QStringLiteral("B")}},
                               {{1, 2, 3}});
    // The trailing comma adds no column, an empty list takes the fields of the set, and
    // visibleOnly then drops HIDDEN. In the last case quotes are stripped, a space separates names
    // as a comma does, and the repeated A counts twice: B, A, A.
    const struct {
        const char *names;
        bool visibleOnly;
        int count;
    } cases[] = {
        {"A,B,", false, 2}, {"", true, 2}, {"", false, 3}, {" \"B\" ,A A", false, 3},
    };
    for (const auto &c : cases) {
        TDSSSWriterSource src(&set, 0, -1, QString::fromUtf8(c.names), c.visibleOnly);
        EXPECT_EQ(src.FieldCount(), c.count) << c.names;
    }
    TDSSSWriterSource missing(&set, 0, -1, QStringLiteral("A,NOPE"), false);
    EXPECT_THROW(missing.FieldCount(), ESSError);
}

TEST(DataSetSource, ValuesComeFromTextHandlersAndNullStaysEmpty)
{
    Testing::MemoryDataSet set(
        {{QStringLiteral("CODE"), QStringLiteral("Вид"), true,
          [](const QVariant &v) { return v.toInt() == 1 ? QStringLiteral("Пособие") : QString(); }},
         {QStringLiteral("SUMMA")}},
        {{1, QVariant()}});
    TDSSSWriterSource src(&set, 0, -1, QString(), false);
    src.FieldCount();
    src.Begin();
    EXPECT_EQ(src.GetValue(0), QVariant(QStringLiteral("Пособие")));
    EXPECT_FALSE(src.GetValue(1).isValid());
    src.End({}, {}, false, false);
}

TEST(DataSetSource, EndPutsThePositionAndControlsBack)
{
    Testing::MemoryDataSet set({{QStringLiteral("N")}}, {{1}, {2}, {3}});
    // SetRecNo counts from 1 and record() from 0, so the position to come back to is record() ==
    // 1.
    set.SetRecNo(2);
    {
        TDSSSWriterSource src(&set, 0, -1, QString(), false);
        src.Begin();
        EXPECT_EQ(set.disabledDepth(), 1);
        while (!src.Eof())
            src.Next();
        src.End({}, {}, true, true);
        EXPECT_EQ(set.record(), 1);
        EXPECT_EQ(set.disabledDepth(), 0);
    }
    {
        SCOPED_TRACE("the position cannot be had again");
        TDSSSWriterSource src(&set, 0, -1, QString(), false);
        src.Begin();
        // Bookmarks are lost only after Begin, so the failure comes from GotoBookmark inside End.
        set.loseBookmarks();
        EXPECT_THROW(src.End({}, {}, false, false), ESSError);
        EXPECT_EQ(set.disabledDepth(), 0) << "controls come back all the same";
    }
}
