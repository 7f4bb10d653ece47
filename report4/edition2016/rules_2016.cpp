#include "tables_2016.h"

#include <report4/common/map_f4.h>
#include <report4/ratios/ratios2016/equal_f4_2016.h>
#include <report4/ratios/ratios2016/periods_2016.h>

#include <platform/text/delphi_text.h>

#include <deque>

namespace Report4::Edition2016 {

namespace {

using Editor::RulePlace;
using Editor::RuleRows;
using Editor::RuleStep;

// The row names the table points at; a deque keeps every text where it was put.
std::deque<QString> &nameStore() {
    static std::deque<QString> names;
    return names;
}

const char16_t *stored(const QString &name) {
    nameStore().push_back(name);
    return reinterpret_cast<const char16_t *>(nameStore().back().utf16());
}

// The row of a report field: "vgrn" + field in tables 4, 4.1 and 4.2, "vgr" + field elsewhere,
// as the cell map names it; a name that already is a row's stands as it is.
const char16_t *rowOfField(const QString &field) {
    if (field.startsWith(u"vgr"))
        return stored(field);
    const Common::F4Map &map = Common::F4Map::forEdition(Common::MapEdition::F2016);
    return stored(map.GetRowPrefix(map.FindCellByField(field).Table) + field);
}

std::vector<RulePlace> places(const char16_t *fields) {
    std::vector<RulePlace> p;
    for (const QString &f : QString::fromUtf16(fields).split(u' ', Qt::SkipEmptyParts))
        p.push_back({0, 0, u"", rowOfField(f)});
    return p;
}

RuleRows rule(int id, const char16_t *fields) { return {id, places(fields)}; }

// The patents ratios are shown against the patents grid: a failing one replaces the hint.
RuleRows replacing(int id, const char16_t *fields) {
    RuleRows r = rule(id, fields);
    r.step = RuleStep::ReplacesHint;
    return r;
}

// The headcount against the women: compared natively, an empty value counting 0.
RuleRows formula(int id, const char16_t *total, const char16_t *part, const char16_t *message) {
    RuleRows r{id, {{0, 0, u"", rowOfField(QString::fromUtf16(total))}, {0, 0, u"", rowOfField(QString::fromUtf16(part))}}};
    r.step = RuleStep::Formula;
    r.failsWhen = Common::Cmp::Lt;
    r.message = message;
    return r;
}

constexpr auto tariff = Editor::tariffStep;
constexpr auto direct = Editor::directStep;

} // namespace

QStringList monthRuleRows2016(int tariffCode, int month) {
    const QString n = QString::number(month);
    const QString base = QStringLiteral("vgrT3P4C") + QString::number(month + 3);
    QStringList rows{QStringLiteral("vgrTAXTYPE"), QStringLiteral("vgrCH") + n};
    switch (tariffCode) {
    case 51:
    case 71:
    case 91:
    case 101: return rows << base << QStringLiteral("vgrS9_") + n;
    case 81:
    case 121:
    case 151:
    case 161: return rows;
    case 131: return rows << base << QStringLiteral("vgrS7_") + n << QStringLiteral("vgrS9_") + n;
    case 141: return rows << base << QStringLiteral("vgrS6_") + n << QStringLiteral("vgrS9_") + n;
    case 171: return rows << base << QStringLiteral("vgrS8_") + n << QStringLiteral("vgrS9_") + n;
    case 181:
    case 191:
    case 201: return rows << base;
    default: return {};
    }
}

// The rows of month n's contributions ratio by the tariff code the title row shows now.
template <int N>
QStringList monthRows(const Editor::IRowMarks &marks) {
    return monthRuleRows2016(Platform::Text::StrToIntDef(marks.rowValue(QStringLiteral("vgrTAXTYPE")).toString().trimmed(), 0), N);
}

// The control ratios a changed row is offered, in the order the editor works through them, with
// the rows of each.
const std::vector<RuleRows> &ruleRows2016() {
    static const std::vector<RuleRows> rules{
        // Title page and OKVED codes
        rule(150001, u"T1R1C2 T1R2C2"),
        formula(150001, u"T1R1C2", u"T1R2C2", u"Женщин больше чем всего численность сотрудников"),
        rule(150007, u"T1R4C2 T1R5C2"),
        rule(150008, u"T1R6C2 MED_C1"),
        rule(150009, u"TAXTYPE TAXTYPE2"),
        rule(120011, u"vgrVOKVED1 TAXTYPE"),
        rule(120012, u"vgrVOKVED1 TAXTYPE"),
        rule(30000201, u"vgrVOKVED"),
        rule(30000202, u"vgrVOKVED"),
        // Table 1
        rule(150101, u"S2R1"),
        rule(150102, u"S2R3"),
        tariff(1501041, monthRows<1>),
        tariff(1501042, monthRows<2>),
        tariff(1501043, monthRows<3>),
        rule(150105, u"N0"),
        rule(150107, u"NRE0"),
        rule(150109, u"S2F0"),
        rule(150114, u"T1P10 T1P13 T1P15"),
        rule(150115, u"S2R18 S2R20 T1P16"),
        rule(150116, u"S2R19"),
        rule(150118, u"T1P13"),
        rule(150119, u"S2R20"),
        rule(150120, u"S2R21"),
        rule(150121, u"T1P15"),
        rule(150122, u"T1P15 T2P12C4"),
        rule(150123, u"S2R27"),
        rule(150124, u"T1P16 S2R27 S2R29 S2R30 S2R26"),
        rule(150125, u"T1P18 S2R19 T1P15 T1P16 S2R32"),
        rule(150126, u"INSDEBTC"),
        rule(150127, u"INSDELDEBT INSDEBTC"),
        rule(150128, u"T1P8 KRVDEBTC T1P18 INSDEBTC"),
        // Table 2
        rule(150201, u"S3R1C3 T5P1C5"),
        rule(150202, u"S3QCASE2 S3QCASE"),
        rule(150203, u"S3R2C1 S3R1C1"),
        rule(150204, u"S3R2C2 S3R1C2"),
        rule(150205, u"S3R2C3 S3R1C3"),
        rule(150206, u"S3QCASE5 T31"),
        rule(150207, u"S3R9C1 T31"),
        rule(150208, u"S3R9C2 T31"),
        rule(150209, u"S3QCASE6 S3QCASE5"),
        rule(150210, u"S3R10C1 S3R9C1"),
        rule(150211, u"S3R10C2 S3R9C2"),
        rule(150214, u"S3R4C3 T5P2C5"),
        rule(150215, u"S3QCASE4 S3QCASE3"),
        rule(150216, u"S3R41C1 S3R4C1"),
        rule(150217, u"S3R41C2 S3R4C2"),
        rule(150218, u"S3R41C3 S3R4C3"),
        rule(150220, u"S3RCP7 S3RCP71 S3RCP72"),
        rule(150221, u"S3RCP7 S3RCP71"),
        rule(150222, u"S3RCP7 S3RCP72"),
        rule(150223, u"T2P7C3 S3R71C1 S3R72C1"),
        rule(150224, u"T2P7C4 S3R71C2 S3R72C2"),
        rule(150225, u"T2P7C5 S3R71C3 S3R72C3"),
        rule(150226, u"T2P7C5 T5P3C5"),
        rule(150227, u"S3R71C3 T5P4C5"),
        rule(150228, u"S3R72C3 T5P5C5"),
        rule(150229, u"S3R3C3 T5R5C2"),
        rule(150230, u"S3R11C3 S3R3C3"),
        rule(150231, u"S3R11C3 T5R6C2"),
        // Table 3
        rule(150301, u"S1"),
        rule(150302, u"S1 S1_1 S1_2 S1_3"),
        rule(150303, u"S2"),
        rule(150304, u"S2 S2_1 S2_2 S2_3"),
        rule(150305, u"S4"),
        rule(150306, u"S4 S4_1 S4_2 S4_3"),
        rule(150307, u"T3P4C3"),
        rule(150308, u"T3P4C3 T3P4C4 T3P4C5 T3P4C6"),
        rule(150313, u"S6"),
        rule(150314, u"S6"),
        rule(150315, u"S6 S6_1 S6_2 S6_3"),
        rule(150316, u"S6 T3P4C3"),
        rule(150317, u"S7"),
        rule(150318, u"S7"),
        rule(150319, u"S7 S7_1 S7_2 S7_3"),
        rule(150320, u"S7 T3P4C3"),
        rule(150321, u"S8"),
        rule(150322, u"S8"),
        rule(150323, u"S8 S8_1 S8_2 S8_3"),
        rule(150324, u"S8 T3P4C3"),
        rule(150325, u"S9"),
        rule(150326, u"S9 T31"),
        rule(150327, u"S9 S9_1 S9_2 S9_3"),
        rule(150328, u"S9 T3P4C3"),
        // Table 4
        rule(1504011, u"IT_WRK_CNT TAXTYPE"),
        rule(1504012, u"IT2WRK_CNT TAXTYPE"),
        rule(1504013, u"IT_PRF_ALL TAXTYPE"),
        rule(1504014, u"IT2PRF_ALL TAXTYPE"),
        rule(1504015, u"IT_PRF_SPC TAXTYPE"),
        rule(1504016, u"IT2PRF_SPC TAXTYPE"),
        rule(150402, u"IT_WRK_CNT TAXTYPE"),
        rule(150403, u"IT2WRK_CNT TAXTYPE"),
        rule(150404, u"IT2WRK_CNT TAXTYPE"),
        rule(1504051, u"IT_PRF_ALL TAXTYPE"),
        rule(1504052, u"IT_PRF_SPC TAXTYPE"),
        rule(1504061, u"IT2PRF_ALL TAXTYPE"),
        rule(1504062, u"IT2PRF_SPC TAXTYPE"),
        rule(1504071, u"IT_PRF_SPC IT_PRF_ALL"),
        rule(1504072, u"IT2PRF_SPC IT2PRF_ALL"),
        rule(150409, u"T41P4C3 TAXTYPE"),
        rule(150410, u"T42P4C4 TAXTYPE"),
        rule(1504111, u"IT_ACC_DT TAXTYPE"),
        rule(1504112, u"IT_ACC_NM TAXTYPE"),
        // Table 4.1
        rule(1541011, u"OKV_S1"),
        rule(1541012, u"OKV_S2"),
        rule(1541021, u"OKV_S1"),
        rule(1541022, u"OKV_S2"),
        rule(154103, u"OKV_S2 OKV_S1"),
        rule(154105, u"t43p3c3 TAXTYPE"),
        // Table 4.2
        rule(1542011, u"CUL_SP1"),
        rule(1542012, u"CUL_S1"),
        rule(1542013, u"CUL_SP2"),
        rule(1542014, u"CUL_S2"),
        rule(1542015, u"CUL_SP3"),
        rule(1542016, u"CUL_S3"),
        rule(1542017, u"CUL_SP4"),
        rule(1542018, u"CUL_S4"),
        rule(154202, u"CUL_SP1"),
        rule(154203, u"CUL_SP1"),
        rule(154204, u"CUL_S1"),
        rule(1542051, u"CUL_S1"),
        rule(1542052, u"CUL_S2"),
        rule(1542053, u"CUL_S3"),
        rule(1542054, u"CUL_S4"),
        rule(154206, u"T44P5C3"),
        rule(154207, u"T44P5C3"),
        rule(154208, u"T44P5C4"),
        // Table 4.3
        replacing(144500, u"T43"),
        replacing(144501, u"T43"),
        replacing(144502, u"S8 T43"),
        replacing(144503, u"S8_1 T43"),
        replacing(144504, u"S8_2 T43"),
        replacing(144505, u"S8_3 T43"),
        replacing(144506, u"T43"),
        replacing(144507, u"T43"),
        replacing(144508, u"T43"),
        replacing(144509, u"T43"),
        replacing(144510, u"T43"),
        replacing(144511, u"T43"),
        // Table 5
        rule(51, u"T5P3C3 T5P4C3 T5P5C3"),
        rule(52, u"T5P3C3 T5P4C3"),
        rule(53, u"T5P3C3 T5P5C3"),
        rule(150504, u"T5P3C4 T5P4C4 T5P5C4"),
        rule(150505, u"T5P3C5 T5P4C5 T5P5C5"),
        rule(56, u"T5R3C4 T5R31C4 T5R32C4"),
        rule(57, u"T5R3C4 T5R31C4"),
        rule(58, u"T5R3C4 T5R32C4"),
        rule(150509, u"T5P3C7 T5R31C14 T5R32C14"),
        rule(150510, u"T5P3C8 T5R31C3 T5R32C3"),
        rule(511, u"T5R3C6 T5R31C6 T5R32C6"),
        rule(512, u"T5R3C6 T5R31C6"),
        rule(513, u"T5R3C6 T5R32C6"),
        rule(150514, u"T5P3C10 T5R31C16 T5R32C16"),
        rule(150515, u"T5P3C11 T5R31C5 T5R32C5"),
        rule(516, u"T5R3C10 T5R31C10 T5R32C10"),
        rule(517, u"T5R3C10 T5R31C10"),
        rule(518, u"T5R3C10 T5R32C10"),
        rule(150519, u"T5P3C16 T5R31C20 T5R32C20"),
        rule(150520, u"T5P3C17 T5R31C9 T5R32C9"),
        // Tables 6 and 6.1
        rule(160602, u"RATE_MIS"),
        rule(160612, u"NC_T1R3C2"),
        rule(160613, u"NC_T1R3C2 NC1_C1 NC2_C2 NC3_C3"),
        rule(150602, u"T1R3C2"),
        rule(150603, u"T1R3C2 C1 C2 C3"),
        rule(150604, u"T1R3C2"),
        rule(163611, u"T1R3C2 T61"),
        rule(163612, u"T61"),
        rule(163613, u"T61"),
        rule(163614, u"T61"),
        rule(163615, u"T61"),
        rule(163616, u"T1R5C2 T61"),
        rule(150605, u"T1R5C2"),
        rule(150606, u"T1R5C2 I1 I2 I3"),
        rule(150607, u"T1R5C2 T1R3C2"),
        rule(150608, u"T1R5C2 T1R4C2"),
        rule(150609, u"T1R5C2"),
        rule(150610, u"NC"),
        rule(150611, u"NC NC1 NC2 NC3"),
        rule(150612, u"NC"),
        rule(150616, u"C1"),
        rule(150617, u"I1"),
        rule(150618, u"C2"),
        rule(150619, u"I2"),
        rule(150620, u"C3"),
        rule(150621, u"I3"),
        direct(300600, u"vgrRATE_MIS"),
        direct(30060001, u"vgrRATE_DEC"),
        direct(30060002, u"vgrRATE_INC"),
        // Table 7
        rule(150701, u"T7R1C1"),
        rule(150702, u"T7R3C1"),
        rule(1637040, u"T7R5C1 C1 I1 T6P1C10 T61"),
        rule(1507041, u"T7R6C1 C2 I2 T6P1C10"),
        rule(1637042, u"T7R6C1 C2 I2 T6P1C10 T61"),
        rule(1507042, u"T7R7C1 C3 I3 T6P1C10"),
        rule(1637043, u"T7R7C1 C3 I3 T6P1C10 T61"),
        rule(150705, u"T7P2C3"),
        rule(163705, u"T7P2C3 T61"),
        rule(150707, u"T7R18C1"),
        rule(150709, u"T7P10 T7P13 T7P11C3"),
        rule(150710, u"T7R39C1 T7R40C1 T7P12C3"),
        rule(150711, u"T7R19C1"),
        rule(150713, u"T7P13"),
        rule(150714, u"T7R40C1"),
        rule(150715, u"T7R21C1"),
        rule(150717, u"T7P11C3 T8P10C4"),
        rule(150718, u"T7R27C1"),
        rule(150721, u"T7R34C1"),
        rule(150722, u"T7R34C1 T7R35C1"),
        rule(150723, u"T7P8C3 T7R18C1 T7P14C3 T7R34C1"),
        // Table 8
        rule(150801, u"T6R3C1 T6R13C1 T6R4C1"),
        rule(150802, u"T6R3C2 T6R13C2 T6R4C2"),
        rule(150803, u"T6R8C1 T6R14C1 T6R9C1"),
        rule(150804, u"T6R8C2 T6R14C2 T6R9C2"),
        rule(150805, u"T6R5C1 T6R6C1"),
        rule(150806, u"T6R5C2 T6R6C2"),
        rule(150807, u"T8P10C4 T6R3C2 T6R8C2 T6R5C2 T6R10C2"),
        rule(150808, u"T6R11C2 T8P10C4"),
        // Table 9
        rule(150901, u"M2 M1"),
        rule(150902, u"T9P4C3 M1 M3"),
        rule(150903, u"M5 T9P4C3"),
        // Table 10
        rule(151001, u"ATT_C1 ATT_C2"),
        rule(151002, u"ATT_C2 ATT_CL3 ATT_CL4"),
        rule(151003, u"MED_C1 MED_C2"),
        rule(151005, u"MED_C1 T1R6C2"),
    };
    return rules;
}

Editor::CheckerEntry checkerEntry2016() {
    return Editor::checkerEntryOf<Common::TEqualF42016>(Common::Periods2016::Year2016, Common::MapEdition::F2016, ruleRows2016());
}

} // namespace Report4::Edition2016
