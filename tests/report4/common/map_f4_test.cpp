// The cell maps of the 2015, 2016 and 2017 editions and their lookups.
#include "fixture_paths.h"

#include <report4/common/map_f4.h>
#include <report4/common/report_error.h>

#include <gtest/gtest.h>

using namespace Report4::Common;

namespace {

struct FindCase { MapEdition edition; int table; int row; const char *column; const char *field; };

TEST(F4Map, FindCellMatchesNumbersExactlyAndCaptionsBySubstring) {
    const FindCase cases[] = {
        {MapEdition::F2017, 1, 3, "3", "T1R3C2"},
        {MapEdition::F2017, 1, 3, "4", "C1"},
        {MapEdition::F2017, 2, 2, "1 за 2 мес.", "T7R6C1"},
        {MapEdition::F2017, 2, 2, "2 мес", "T7R6C1"},
        {MapEdition::F2017, 2, 2, "3", "T7P2C3"}, // "3" never matches the caption "1 за 3 мес."
        {MapEdition::F2017, 0, 0, "вредн", "T1R6C2"},
        {MapEdition::F2017, 0, 0, "ОКВЕД", "VOKVED"},
        {MapEdition::F2017, 11, 0, "0", "T61"},
        {MapEdition::F2017, 55, 0, "0", "T55"},
        {MapEdition::F2015, 0, 0, "ОКВЕД", "VOKVED1"},
        {MapEdition::F2015, 0, 0, "ОКВЕД2", "VOKVED"},
        {MapEdition::F2015, 4, 4, "3", "T41P4C3"},
        {MapEdition::F2016, 6, 0, "Льгота", "IS_INV"},
        {MapEdition::F2016, 1, 0, "ОКВЕД1", "VOKVED1"},
        {MapEdition::F2016, 5, 8, "5", "T5P7C5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QString::fromUtf16(F4Map::forEdition(c.edition).FindCell(c.table, c.row, QString::fromUtf8(c.column)).FieldName),
                  QString::fromLatin1(c.field)) << int(c.edition) << " " << c.table << "." << c.row << " " << c.column;
}

TEST(F4Map, FindCellRaisesForAPlaceNotInTheMap) {
    struct Case { MapEdition edition; int table; int row; const char *column; const char *message; };
    const Case cases[] = {
        {MapEdition::F2017, 1, 3, "7", "Ссылка на т:1 стр:3 гр.7 не найдена в массиве F4_Map"},
        {MapEdition::F2017, 2, 2, "1", "Ссылка на т:2 стр:2 гр.1 не найдена в массиве F4_Map"},
        {MapEdition::F2017, 1, 3, "", "Ссылка на т:1 стр:3 гр. не найдена в массиве F4_Map"},
        {MapEdition::F2016, 0, 0, "инвалидов", "Ссылка на т:0 стр:0 гр.инвалидов не найдена в массиве F4_Map"},
        {MapEdition::F2016, 2, 14, "5", "Ссылка на т:2 стр:14 гр.5 не найдена в массиве F4_Map"},
    };
    for (const auto &c : cases) {
        try {
            F4Map::forEdition(c.edition).FindCell(c.table, c.row, QString::fromUtf8(c.column));
            ADD_FAILURE() << c.message;
        } catch (const ReportError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(F4Map, RowNamesRelatedFieldsAndFieldLookups) {
    const F4Map &m2017 = F4Map::forEdition(MapEdition::F2017);
    const F4Map &m2015 = F4Map::forEdition(MapEdition::F2015);
    const F4Map &m2016 = F4Map::forEdition(MapEdition::F2016);
    EXPECT_EQ(m2017.records().size(), 98u);
    EXPECT_EQ(m2016.records().size(), 340u);
    EXPECT_EQ(m2015.records().size(), 350u);
    EXPECT_EQ(m2017.GetCellRowName(1, 3, u"3", true), u"vgrT1R3C2_PREV_QUART"_qs);
    EXPECT_EQ(m2015.GetCellRowName(4, 4, u"3", false), u"vgrnT41P4C3"_qs);
    EXPECT_EQ(m2015.GetCellRowName(41, 3, u"3", false), u"vgrnt43p3c3"_qs);
    EXPECT_EQ(m2016.GetCellRowName(41, 3, u"3", false), u"vgrnt43p3c3"_qs);
    EXPECT_EQ(m2017.GetRowPrefix(4), u"vgr"_qs);

    EXPECT_EQ(m2017.GetRelatedFields(u"vgrT7P14C3"),
              u"T7R19C1,T7R42C1,T7R21C1,T7R23C1,T7R24C1,T7R25C1,T7R27C1,T7R29C1,T7R30C1,T7R31C1,T7R38C1"_qs);
    EXPECT_EQ(m2017.GetRelatedFields(u"vgrT7R34C1"),
              u"T7R23C1,T7R24C1,T7R25C1,T7R27C1,T7R29C1,T7R30C1,T7R31C1,T7R19C1,T7P11C3,T7P12C3,T7R38C1,T7R1C1,T7R9C1,"
              u"T7R13C1,T7R11C1,T7R16C1,T7R17C61,T7R21C1,T7R23C1,T7R24C1,T7R25C1,T7R27C1,T7R29C1,T7R30C1,T7R31C1"_qs);
    EXPECT_EQ(m2017.GetRelatedFields(u"vgrNC"), QString());

    EXPECT_EQ(QString::fromUtf16(m2015.FindCellByField(u"vgrnT41P4C3").FieldName), u"T41P4C3"_qs);
    EXPECT_EQ(m2015.FindCellByField(u"vgrnT41P4C3").Table, 4);
    EXPECT_EQ(QString::fromUtf16(m2015.FindCellByField(u"vgrT1R1C2").FieldName), u"T1R1C2"_qs);
    EXPECT_EQ(QString::fromUtf16(m2017.FindCellByField(u"vgrNC").FieldName), u"NC"_qs);
    EXPECT_EQ(&m2015.FindCellByField(u"vgrNOSUCHFIELD"), &m2015.records()[0]);
    EXPECT_EQ(F4Map::CellCaption(2, 15, u"1 за 1 мес."), u"Таблица 2 строка 15 графа 1 за 1 мес."_qs);
    EXPECT_EQ(m2016.GetCellFieldName(6, 9, u"3"), u"T6P1C10"_qs);
}

TEST(F4Map, CellValuesComeFromTheReportOrTheEditor) {
    Testing::JsonReportSource source(Testing::JsonReportSource::patched(Testing::cleanReport2017(),
        R"({"edit": {"INC_DATE": null, "S1": 11, "S2": 22}, "prev": {"S1": 1}, "noRow": ["S2"], "rows": {"vgrS1": 12}})"));
    const F4Map &m2017 = F4Map::forEdition(MapEdition::F2017);
    EXPECT_EQ(m2017.GetCellValue(source, 1, 8, u"3", false).metaType().id(), QMetaType::Nullptr);
    EXPECT_EQ(m2017.GetCellValue(source, 1, 1, u"3", true).toInt(), 315000);
    EXPECT_THROW(m2017.GetCellValue(source, 1, 2, u"4", true), ReportError); // no previous-period field

    const F4Map &m2015 = F4Map::forEdition(MapEdition::F2015);
    const TVN shown = m2015.GetCellVN(source, 3, 1, u"3", false);
    EXPECT_EQ(shown.Value.toInt(), 12);
    EXPECT_TRUE(shown.IsCurrent);
    EXPECT_EQ(shown.Name, u"S1"_qs);
    const TVN stored = m2015.GetCellVN(source, 3, 2, u"3", false);
    EXPECT_EQ(stored.Value.toInt(), 22);
    const TVN previous = m2015.GetCellVN(source, 3, 1, u"3", true);
    EXPECT_TRUE(previous.IsPrev);
    EXPECT_EQ(previous.Value.toInt(), 1);
}

} // namespace
