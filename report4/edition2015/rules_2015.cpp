#include "tables_2015.h"

#include <report4/common/map_f4.h>
#include <report4/edition2016/tables_2016.h>
#include <report4/ratios/ratios2015/equal_f4_2015.h>
#include <report4/ratios/ratios2015/periods_2015.h>

#include <platform/text/delphi_text.h>

namespace Report4::Edition2015 {

namespace {

using Editor::RulePlace;
using Editor::RuleRows;
using Editor::RuleStep;

// A row named directly, not looked up in the cell map.
RulePlace named(const char16_t *row) { return {0, 0, u"", row}; }

RuleRows rule(int id, std::vector<RulePlace> places) { return {id, std::move(places)}; }

// The patents ratios are shown against the patents table's row: a failing one replaces the hint.
RuleRows replacing(int id, std::vector<RulePlace> places) {
    RuleRows r = rule(id, std::move(places));
    r.step = RuleStep::ReplacesHint;
    return r;
}

// The headcount of the title against one of its parts: compared natively, an empty value counting 0.
struct HeadcountPart {
    int rule;
    const char16_t *column;
    const char16_t *message;
};
constexpr HeadcountPart kHeadcountParts[] = {
    {150001, u"женщин", u"Женщин больше чем всего численность сотрудников"},
    {150002, u"инвалидов", u"Инвалидов больше чем всего численность сотрудников"},
    {150003, u"вредном", u"Занятых на вредном производстве больше чем всего численность сотрудников"},
};

RuleRows formula(int id) {
    for (const HeadcountPart &p : kHeadcountParts)
        if (p.rule == id) {
            RuleRows r{id, {{0, 0, u"численность"}, {0, 0, p.column}}};
            r.step = RuleStep::Formula;
            r.failsWhen = Common::Cmp::Lt;
            r.message = p.message;
            return r;
        }
    return {id, {}};
}

RuleRows tariff(int id, QStringList (*provider)(const Editor::IRowMarks &)) {
    RuleRows r{id, {}};
    r.step = RuleStep::Tariff;
    r.rowsProvider = provider;
    return r;
}

RuleRows direct(int id, const char16_t *row) {
    RuleRows r{id, {named(row)}};
    r.step = RuleStep::Direct;
    return r;
}

// The rows of month n's contributions ratio by the tariff code the title row shows now.
template <int N>
QStringList monthRows(const Editor::IRowMarks &marks) {
    return monthRuleRows2015(Platform::Text::StrToIntDef(marks.rowValue(QStringLiteral("vgrTAXTYPE")).toString().trimmed(), 0), N);
}

} // namespace

QStringList monthRuleRows2015(int tariffCode, int month) {
    // The same rows as in 2016, whose code 201 this edition does not have.
    return tariffCode == 201 ? QStringList() : Edition2016::monthRuleRows2016(tariffCode, month);
}

// The control ratios a changed row is offered, in the order the editor works through them, with
// the places of their rows on the form.
const std::vector<RuleRows> &ruleRows2015() {
    static const std::vector<RuleRows> rules{
        rule(150001, {{0, 0, u"численность"}, {0, 0, u"женщин"}}),
        rule(150002, {{0, 0, u"численность"}, {0, 0, u"инвалидов"}}),
        rule(150003, {{0, 0, u"численность"}, {0, 0, u"вредном"}}),
        formula(150001),
        formula(150002),
        formula(150003),
        rule(150004, {{0, 0, u"женщин"}, {2, 5, u"1"}}),
        rule(150005, {{0, 0, u"женщин"}, {2, 5, u"3"}}),
        rule(150006, {{0, 0, u"женщин"}, {2, 7, u"3"}}),
        rule(150007, {{0, 0, u"инвалидов"}, {6, 1, u"4"}}),
        rule(150008, {{0, 0, u"вредном"}, {10, 2, u"7"}}),
        rule(150009, {{0, 0, u"Шифр (первая часть)"}, {0, 0, u"Шифр (вторая часть)"}}),
        rule(120011, {named(u"vgrVOKVED1"), {0, 0, u"Шифр (первая часть)"}}),
        rule(120012, {named(u"vgrVOKVED1"), {0, 0, u"Шифр (первая часть)"}}),
        rule(30000201, {named(u"vgrVOKVED")}),
        rule(30000202, {named(u"vgrVOKVED")}),
        rule(150101, {{1, 1, u"3"}}),
        rule(150102, {{1, 2, u"на нач"}}),
        tariff(1501041, monthRows<1>),
        tariff(1501042, monthRows<2>),
        tariff(1501043, monthRows<3>),
        rule(150105, {{1, 3, u"на начало"}}),
        rule(150107, {{1, 5, u"на начало"}}),
        rule(150109, {{1, 6, u"на начало"}}),
        rule(150114, {{1, 10, u"3"}, {1, 13, u"3"}, {1, 15, u"3"}}),
        rule(150115, {{1, 11, u"3"}, {1, 14, u"3"}, {1, 16, u"3"}}),
        rule(150116, {{1, 12, u"3"}}),
        rule(150118, {{1, 13, u"3"}}),
        rule(150119, {{1, 14, u"3"}}),
        rule(150120, {{1, 15, u"на начало"}}),
        rule(150121, {{1, 15, u"3"}}),
        rule(150122, {{1, 15, u"3"}, {2, 15, u"4"}}),
        rule(150123, {{1, 16, u"на начало"}}),
        rule(150124, {{1, 16, u"3"}, {1, 16, u"на начало"}, {1, 16, u"1 мес"}, {1, 16, u"2 мес"}, {1, 16, u"3 мес"}}),
        rule(150125, {{1, 18, u"3"}, {1, 12, u"3"}, {1, 15, u"3"}, {1, 16, u"3"}, {1, 17, u"3"}}),
        rule(150126, {{1, 19, u"3"}}),
        rule(150127, {{1, 20, u"3"}, {1, 19, u"3"}}),
        rule(150128, {{1, 8, u"3"}, {1, 9, u"3"}, {1, 18, u"3"}, {1, 19, u"3"}}),
        rule(150201, {{2, 1, u"5"}, {5, 1, u"5"}}),
        rule(150202, {{2, 2, u"1"}, {2, 1, u"1"}}),
        rule(150203, {{2, 2, u"3"}, {2, 1, u"3"}}),
        rule(150204, {{2, 2, u"4"}, {2, 1, u"4"}}),
        rule(150205, {{2, 2, u"5"}, {2, 1, u"5"}}),
        rule(150206, {{2, 3, u"1"}, {31, 0, u"0"}}),
        rule(150207, {{2, 3, u"3"}, {31, 0, u"0"}}),
        rule(150208, {{2, 3, u"4"}, {31, 0, u"0"}}),
        rule(150209, {{2, 4, u"1"}, {2, 3, u"1"}}),
        rule(150210, {{2, 4, u"3"}, {2, 3, u"3"}}),
        rule(150211, {{2, 4, u"4"}, {2, 3, u"4"}}),
        rule(150212, {{2, 5, u"1"}}),
        rule(150213, {{2, 5, u"3"}}),
        rule(150214, {{2, 5, u"5"}, {5, 2, u"5"}}),
        rule(150215, {{2, 5, u"1"}, {2, 6, u"1"}}),
        rule(150216, {{2, 6, u"3"}, {2, 5, u"3"}}),
        rule(150217, {{2, 6, u"4"}, {2, 5, u"4"}}),
        rule(150218, {{2, 6, u"5"}, {2, 5, u"5"}}),
        rule(150219, {{2, 7, u"3"}}),
        rule(150220, {{2, 9, u"1"}, {2, 10, u"1"}, {2, 11, u"1"}}),
        rule(150221, {{2, 9, u"1"}, {2, 10, u"1"}}),
        rule(150222, {{2, 9, u"1"}, {2, 11, u"1"}}),
        rule(150223, {{2, 9, u"3"}, {2, 10, u"3"}, {2, 11, u"3"}}),
        rule(150224, {{2, 9, u"4"}, {2, 10, u"4"}, {2, 11, u"4"}}),
        rule(150225, {{2, 9, u"5"}, {2, 10, u"5"}, {2, 11, u"5"}}),
        rule(150226, {{2, 9, u"5"}, {5, 3, u"5"}}),
        rule(150227, {{2, 10, u"5"}, {5, 4, u"5"}}),
        rule(150228, {{2, 11, u"5"}, {5, 5, u"5"}}),
        rule(150229, {{2, 12, u"5"}, {5, 7, u"5"}}),
        rule(150230, {{2, 13, u"5"}, {2, 12, u"5"}}),
        rule(150231, {{2, 13, u"5"}, {5, 8, u"5"}}),
        rule(150232, {{2, 14, u"5"}, {5, 6, u"5"}}),
        rule(150301, {{3, 1, u"3"}}),
        rule(150302, {{3, 1, u"3"}, {3, 1, u"4"}, {3, 1, u"5"}, {3, 1, u"6"}}),
        rule(150303, {{3, 2, u"3"}}),
        rule(150304, {{3, 2, u"3"}, {3, 2, u"4"}, {3, 2, u"5"}, {3, 2, u"6"}}),
        rule(150305, {{3, 3, u"3"}}),
        rule(150306, {{3, 3, u"3"}, {3, 3, u"4"}, {3, 3, u"5"}, {3, 3, u"6"}}),
        rule(150307, {{3, 4, u"3"}}),
        rule(150308, {{3, 4, u"3"}, {3, 4, u"4"}, {3, 4, u"5"}, {3, 4, u"6"}}),
        rule(150313, {{3, 5, u"3"}}),
        rule(150314, {{3, 5, u"3"}}),
        rule(150315, {{3, 5, u"3"}, {3, 5, u"4"}, {3, 5, u"5"}, {3, 5, u"6"}}),
        rule(150316, {{3, 5, u"3"}, {3, 4, u"3"}}),
        rule(150317, {{3, 6, u"3"}}),
        rule(150318, {{3, 6, u"3"}}),
        rule(150319, {{3, 6, u"3"}, {3, 6, u"4"}, {3, 6, u"5"}, {3, 6, u"6"}}),
        rule(150320, {{3, 6, u"3"}, {3, 4, u"3"}}),
        rule(150321, {{3, 7, u"3"}}),
        rule(150322, {{3, 7, u"3"}}),
        rule(150323, {{3, 7, u"3"}, {3, 7, u"4"}, {3, 7, u"5"}, {3, 7, u"6"}}),
        rule(150324, {{3, 7, u"3"}, {3, 4, u"3"}}),
        rule(150325, {{3, 8, u"3"}}),
        rule(150326, {{3, 8, u"3"}, {31, 0, u"0"}}),
        rule(150327, {{3, 8, u"3"}, {3, 8, u"4"}, {3, 8, u"5"}, {3, 8, u"6"}}),
        rule(150328, {{3, 8, u"3"}, {3, 4, u"3"}}),
        rule(1504011, {{4, 1, u"3"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504012, {{4, 1, u"4"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504013, {{4, 2, u"3"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504014, {{4, 2, u"4"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504015, {{4, 3, u"3"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504016, {{4, 3, u"4"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(150402, {{4, 1, u"3"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(150403, {{4, 1, u"4"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(150404, {{4, 1, u"4"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504051, {{4, 2, u"3"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504052, {{4, 3, u"3"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504061, {{4, 2, u"4"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504062, {{4, 3, u"4"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504071, {{4, 3, u"3"}, {4, 2, u"3"}}),
        rule(1504072, {{4, 3, u"4"}, {4, 2, u"4"}}),
        rule(150409, {{4, 4, u"3"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(150410, {{4, 4, u"4"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504111, {{4, 5, u"3"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1504112, {{4, 5, u"4"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1541011, {{41, 1, u"3"}}),
        rule(1541012, {{41, 2, u"3"}}),
        rule(1541021, {{41, 1, u"3"}}),
        rule(1541022, {{41, 2, u"3"}}),
        rule(154103, {{41, 2, u"3"}, {41, 1, u"3"}}),
        rule(154105, {{41, 3, u"3"}, {0, 0, u"Шифр (первая часть)"}}),
        rule(1542011, {{42, 1, u"3"}}),
        rule(1542012, {{42, 1, u"4"}}),
        rule(1542013, {{42, 2, u"3"}}),
        rule(1542014, {{42, 2, u"4"}}),
        rule(1542015, {{42, 3, u"3"}}),
        rule(1542016, {{42, 3, u"4"}}),
        rule(1542017, {{42, 4, u"3"}}),
        rule(1542018, {{42, 4, u"4"}}),
        rule(154202, {{42, 1, u"3"}}),
        rule(154203, {{42, 1, u"3"}}),
        rule(154204, {{42, 1, u"4"}}),
        rule(1542051, {{42, 1, u"4"}}),
        rule(1542052, {{42, 2, u"4"}}),
        rule(1542053, {{42, 3, u"4"}}),
        rule(1542054, {{42, 4, u"4"}}),
        rule(154206, {{42, 5, u"3"}}),
        rule(154207, {{42, 5, u"3"}}),
        rule(154208, {{42, 5, u"4"}}),
        replacing(144500, {{43, 0, u"0"}}),
        replacing(144501, {{43, 0, u"0"}}),
        replacing(144502, {{3, 7, u"3"}, {43, 0, u"0"}}),
        replacing(144503, {{3, 7, u"4"}, {43, 0, u"0"}}),
        replacing(144504, {{3, 7, u"5"}, {43, 0, u"0"}}),
        replacing(144505, {{3, 7, u"6"}, {43, 0, u"0"}}),
        replacing(144506, {{43, 0, u"0"}}),
        replacing(144507, {{43, 0, u"0"}}),
        replacing(144508, {{43, 0, u"0"}}),
        replacing(144509, {{43, 0, u"0"}}),
        replacing(144510, {{43, 0, u"0"}}),
        replacing(144511, {{43, 0, u"0"}}),
        rule(51, {{5, 3, u"3"}, {5, 4, u"3"}, {5, 5, u"3"}}),
        rule(52, {{5, 3, u"3"}, {5, 4, u"3"}}),
        rule(53, {{5, 3, u"3"}, {5, 5, u"3"}}),
        rule(150504, {{5, 3, u"4"}, {5, 4, u"4"}, {5, 5, u"4"}}),
        rule(150505, {{5, 3, u"5"}, {5, 4, u"5"}, {5, 5, u"5"}}),
        rule(56, {{5, 3, u"6"}, {5, 4, u"6"}, {5, 5, u"6"}}),
        rule(57, {{5, 3, u"6"}, {5, 4, u"6"}}),
        rule(58, {{5, 3, u"6"}, {5, 5, u"6"}}),
        rule(150509, {{5, 3, u"7"}, {5, 4, u"7"}, {5, 5, u"7"}}),
        rule(150510, {{5, 3, u"8"}, {5, 4, u"8"}, {5, 5, u"8"}}),
        rule(511, {{5, 3, u"9"}, {5, 4, u"9"}, {5, 5, u"9"}}),
        rule(512, {{5, 3, u"9"}, {5, 4, u"9"}}),
        rule(513, {{5, 3, u"9"}, {5, 5, u"9"}}),
        rule(150514, {{5, 3, u"10"}, {5, 4, u"10"}, {5, 5, u"10"}}),
        rule(150515, {{5, 3, u"11"}, {5, 4, u"11"}, {5, 5, u"11"}}),
        rule(516, {{5, 3, u"15"}, {5, 4, u"15"}, {5, 5, u"15"}}),
        rule(517, {{5, 3, u"15"}, {5, 4, u"15"}}),
        rule(518, {{5, 3, u"15"}, {5, 5, u"15"}}),
        rule(150519, {{5, 3, u"16"}, {5, 4, u"16"}, {5, 5, u"16"}}),
        rule(150520, {{5, 3, u"17"}, {5, 4, u"17"}, {5, 5, u"17"}}),
        rule(150602, {{6, 1, u"3"}}),
        rule(150603, {{6, 1, u"3"}, {6, 2, u"3"}}),
        rule(150604, {{6, 1, u"3"}}),
        rule(150605, {{6, 1, u"4"}}),
        rule(150606, {{6, 1, u"4"}, {6, 2, u"4"}}),
        rule(150607, {{6, 1, u"4"}}),
        rule(150609, {{6, 1, u"4"}}),
        rule(150610, {{6, 1, u"5"}}),
        rule(150611, {{6, 1, u"5"}, {6, 2, u"5"}}),
        rule(150612, {{6, 1, u"5"}}),
        rule(150616, {{6, 3, u"3"}}),
        rule(150617, {{6, 3, u"4"}}),
        rule(150618, {{6, 4, u"3"}}),
        rule(150619, {{6, 4, u"4"}}),
        rule(150620, {{6, 5, u"3"}}),
        rule(150621, {{6, 5, u"4"}}),
        direct(300600, u"vgrRATE_MIS"),
        direct(30060001, u"vgrRATE_DEC"),
        direct(30060002, u"vgrRATE_INC"),
        rule(150701, {{7, 1, u"3"}}),
        rule(150702, {{7, 2, u"начало"}}),
        rule(1507041, {{7, 2, u"2 мес"}, {6, 4, u"3"}, {6, 4, u"4"}, {6, 1, u"10"}}),
        rule(1507042, {{7, 2, u"3 мес"}, {6, 5, u"3"}, {6, 5, u"4"}, {6, 1, u"10"}}),
        rule(150705, {{7, 2, u"3"}}),
        rule(150707, {{7, 9, u"3"}}),
        rule(150709, {{7, 10, u"3"}, {7, 13, u"3"}, {7, 15, u"3"}}),
        rule(150710, {{7, 11, u"3"}, {7, 14, u"3"}, {7, 16, u"3"}}),
        rule(150711, {{7, 12, u"3"}}),
        rule(150713, {{7, 13, u"3"}}),
        rule(150714, {{7, 14, u"3"}}),
        rule(150715, {{7, 15, u"начало"}}),
        rule(150717, {{7, 15, u"3"}, {8, 10, u"4"}}),
        rule(150718, {{7, 16, u"начало"}}),
        rule(150721, {{7, 19, u"3"}}),
        rule(150722, {{7, 19, u"3"}, {7, 20, u"3"}}),
        rule(150723, {{7, 8, u"3"}, {7, 9, u"3"}, {7, 18, u"3"}, {7, 19, u"3"}}),
        rule(150801, {{8, 1, u"3"}, {8, 2, u"3"}, {8, 3, u"3"}}),
        rule(150802, {{8, 1, u"4"}, {8, 2, u"4"}, {8, 3, u"4"}}),
        rule(150803, {{8, 4, u"3"}, {8, 5, u"3"}, {8, 6, u"3"}}),
        rule(150804, {{8, 4, u"4"}, {8, 5, u"4"}, {8, 6, u"4"}}),
        rule(150805, {{8, 7, u"3"}, {8, 8, u"3"}}),
        rule(150806, {{8, 7, u"4"}, {8, 8, u"4"}}),
        rule(150807, {{8, 10, u"4"}, {8, 1, u"4"}, {8, 4, u"4"}, {8, 7, u"4"}, {8, 10, u"4"}}),
        rule(150808, {{8, 11, u"4"}, {8, 10, u"4"}}),
        rule(150901, {{9, 2, u"3"}, {9, 1, u"3"}}),
        rule(150902, {{9, 4, u"3"}, {9, 1, u"3"}, {9, 3, u"3"}}),
        rule(150903, {{9, 5, u"3"}, {9, 4, u"3"}}),
        rule(151001, {{10, 1, u"3"}, {10, 1, u"4"}}),
        rule(151002, {{10, 1, u"4"}, {10, 1, u"5"}, {10, 1, u"6"}}),
        rule(151003, {{10, 2, u"7"}, {10, 2, u"8"}}),
        rule(151005, {{10, 2, u"7"}, {0, 0, u"вредном"}}),
    };
    return rules;
}

Editor::CheckerEntry checkerEntry2015() {
    Editor::CheckerEntry e;
    e.period = Common::Periods2015::Year2015;
    e.make = [](Common::IReportValueSource &source) -> std::unique_ptr<Common::TCustomEqualF4> {
        return Common::TCustomEqualF4::Create<Common::TEqualF42015>(source, 2);
    };
    e.map = Common::MapEdition::F2015;
    e.rows = &ruleRows2015();
    return e;
}

} // namespace Report4::Edition2015
