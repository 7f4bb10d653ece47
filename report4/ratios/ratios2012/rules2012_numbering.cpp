// The control ratios of the 2012 edition in its own numbering: the contributions of the
// quarter's months and the pregnancy cases, table 3 and the dates of table 3.1, table 6 and
// table 7.
#include "equal_f4_2012.h"
#include "messages_2012.h"

#include <report4/ratios/shared_rules/contribution_rules.h>
#include <report4/ratios/shared_rules/quarter_month_rule.h>
#include <report4/ratios/shared_rules/rule13.h>
#include <report4/ratios/shared_rules/table3_rules.h>
#include <report4/ratios/shared_rules/unit_rules.h>

namespace Report4::Common {

using namespace Ratios2012;
using SharedRules::kMonthTariffs2012;
using SharedRules::quarterMonthContributions;

namespace {

const Cond kQ1 = InPeriod(Period::Q1);
constexpr Compare R4 = Compare::Rounded4;

// A figure that may not be negative: X ≥ 0, as read.
CompareRule notNegative(int id, const char16_t *prefix, const char16_t *row, const char16_t *label) {
    return {.id = id, .lhs = {V(row)}, .cmp = Cmp::Ge, .rhs = {K(0)}, .mode = Compare::Exact,
            .messages = {textsMsg(prefix, kAtLeast, {label, u"0"})}};
}

// A total since the start of the year against its three months: in the first quarter their sum,
// later their sum and the previous report's total, added first and rounded once.
struct YearTotal {
    int id;
    const char16_t *total, *m1, *m2, *m3;
    Msg q1Message, laterMessage;
    Compare q1Mode = R4;
};
void addYearTotals(std::vector<CompareRule> &rules, std::initializer_list<YearTotal> totals) {
    for (const YearTotal &t : totals) {
        rules.push_back({.id = t.id, .when = {kQ1}, .lhs = {V(t.total)}, .rhs = {V(t.m1), V(t.m2), V(t.m3)}, .mode = t.q1Mode,
                         .messages = {t.q1Message}});
        rules.push_back({.id = t.id, .lhs = {V(t.total)}, .rhs = {V(t.m1), V(t.m2), V(t.m3), PF(t.total)}, .mode = R4,
                         .messages = {t.laterMessage}});
    }
}

} // namespace

std::vector<CompareRule> pregnancyCaseRules2012() {
    return {
        // Pregnancy cases need women on the title page.
        {.id = 120004, .when = {Is(V(u"S3QCASE4"), Cmp::Ge, K(1), Compare::Count)}, .lhs = {V(u"T1R2C2")}, .cmp = Cmp::Gt,
         .rhs = {K(0)}, .mode = Compare::Count,
         .messages = {textsMsg(u"", kStaffZero, {u"_Титул.", u"женщин", u"Т.2 стр.3 графа 1"})}},
        {.id = 120206, .when = {Is(V(u"T1R2C2"), Cmp::Eq, K(0), Compare::Count)}, .lhs = {V(u"S3QCASE4")}, .rhs = {K(0)},
         .mode = Compare::Count,
         .messages = {plainMsg(u"При отсутствии женщин число случаев беременности должно равняться 0. Т.2 стр.3 графа 1")}},
        {.id = 120209, .lhs = {V(u"S3QCASE3")}, .cmp = Cmp::Le, .rhs = {V(u"S3QCASE4")}, .mode = Compare::Count,
         .messages = {plainMsg(u" Т.2 стр.3 графа 1 должна быть больше Т.2 стр.4 графа 1")}},
    };
}

std::vector<CompareRule> table3Rules2012(bool withRow5Codes, Compare rows67Q1Mode) {
    const char16_t *const t3 = u"Таблица 3. ";
    using SharedRules::Table3Row;
    std::vector<CompareRule> rules;
    // In the edition's order of ids: no negative total, and the total since the start of the year
    // against its months; rows 6 and 7 in the first quarter in `rows67Q1Mode`.
    const struct {
        int notNegative, total;
        Table3Row r;
        const char16_t *q1Text, *laterText;
        Compare q1Mode;
    } rows[] = {
        {120301, 120302, {u"S1", u"S1_1", u"S1_2", u"S1_3", u"стр.1 гр.3"}, u"стр.1 сумма гр.4,5,6",
         u"стр.1 сумма гр.4,5,6 + стр.1 гр.3 пред.периода", R4},
        {120303, 120304, {u"S2", u"S2_1", u"S2_2", u"S2_3", u"стр.2 гр.3"}, u"стр.2 сумма гр.4,5,6",
         u"стр.2 сумма гр.4,5,6 + стр.2 гр.3 пред.периода", R4},
        {120305, 120306, {u"S4", u"S4_1", u"S4_2", u"S4_3", u"стр.3 гр.3"}, u"стр.3 сумма гр.4,5,6",
         u"стр.3 сумма гр.4,5,6 + стр.3 гр.3 пред.периода", R4},
        {120307, 120308, {u"T3P4C3", u"T3P4C4", u"T3P4C5", u"T3P4C6", u"стр.4 гр.3"}, u"стр.4 сумма гр.4,5,6",
         u"стр.4 сумма гр.4,5,6 + стр.4 гр.3 пред.периода", R4},
        {120313, 120314, {u"S3", u"S3_1", u"S3_2", u"S3_3", u"стр.5 гр.3"}, u"стр.5 сумма гр.4,5,6",
         u"стр.5 сумма гр.4,5,6 + стр.5 гр.3 пред.периода", R4},
        {120318, 120320, {u"S6", u"S6_1", u"S6_2", u"S6_3", u"стр.6 гр.3"}, u"стр.6 сумма гр.4,5,6",
         u"стр.6 сумма гр.4,5,6 и стр.6 гр.3 пред.периода", rows67Q1Mode},
        {120322, 120324, {u"S7", u"S7_1", u"S7_2", u"S7_3", u"стр.7 гр.3"}, u"стр.7 сумма гр.4,5,6",
         u"стр.7 сумма гр.4,5,6 и стр.7 гр.3 пред.периода", rows67Q1Mode},
    };
    for (const auto &r : rows) {
        rules.push_back(SharedRules::table3NotNegative(r.notNegative, r.r));
        for (CompareRule &t : SharedRules::table3YearTotal(r.total, r.r, r.q1Mode, r.q1Text, R4, PF(r.r.total), r.laterText))
            rules.push_back(std::move(t));
    }
    // Rows only some tariff codes may fill: exactly 0 for the others.
    const struct {
        int id;
        const char16_t *row;
        std::vector<std::int64_t> codes;
        const char16_t *label;
    } byCode[] = {
        {120317, u"S3", {51, 71, 91, 101, 131, 141}, u"стр.5 гр.3"},
        {120319, u"S6", {141}, u"стр.6 гр.3"},
        {120323, u"S7", {131}, u"стр.7 гр.3"},
    };
    for (const auto &c : byCode) {
        if (c.id == 120317 && !withRow5Codes)
            continue;
        rules.push_back({.id = c.id, .silent = {InCodes(V(u"TAXTYPE"), c.codes)}, .lhs = {V(c.row)}, .rhs = {K(0)},
                         .mode = Compare::Exact,
                         .messages = {SharedRules::patternMsg(t3, u"для шифра %s, %s должна быть равна 0",
                                                              {ArgValue(V(u"TAXTYPE"), MsgArg::As::AmountText), ArgText(c.label)})},
                         .stop = {SharedRules::noTariffCode()}});
    }
    // Rows 6 and 7 within the base.
    for (const auto &[id, row, label] : {std::tuple{120321, u"S6", u"стр.6 гр.3"}, std::tuple{120325, u"S7", u"стр.7 гр.3"}})
        rules.push_back({.id = id, .lhs = {V(row)}, .cmp = Cmp::Le, .rhs = {V(u"T3P4C3")}, .mode = Compare::Exact,
                         .messages = {textsMsg(t3, kAtMost, {label, u"стр.4 гр.3"})}});
    return rules;
}

namespace {

std::vector<CompareRule> table3Rules() { return table3Rules2012(true, Compare::Rounded4Exact); }

} // namespace


std::vector<CompareRule> table6TotalRules2012(const Platform::Text::Decimal &payrollBound) {
    const char16_t *const t6 = u"Таблица 6. ";
    std::vector<CompareRule> rules = {notNegative(120602, t6, u"T1R3C2", u"стр.1 гр.3"),
                                      notNegative(120604, t6, u"T1R5C2", u"стр.1 гр.4"),
                                      notNegative(120608, t6, u"NC", u"стр.1 гр.5")};
    rules.front().rhs = {K(payrollBound)};
    addYearTotals(rules, {
                             {120603, u"T1R3C2", u"C1", u"C2", u"C3", plainMsg(u"Таблица 6. ФОТ не равен сумме за текущий квартал"),
                              plainMsg(u"Таблица 6. ФОТ не равен сумме за пр. квартал и текущий")},
                             {120605, u"T1R5C2", u"I1", u"I2", u"I3",
                              plainMsg(u"Таблица 6. ФОТ инвалидов не равен сумме за текущий квартал"),
                              plainMsg(u"Таблица 6. ФОТ инвалидов не равен сумме за пр. квартал и текущий")},
                             {120609, u"NC", u"NC1", u"NC2", u"NC3", plainMsg(u"Таблица 6. стр.1 гр.5 не равна  стр.2 гр.5"),
                              plainMsg(u"Таблица 6. стр.1 гр.5 не равна сумме за пр. квартал и текущий")},
                         });
    return rules;
}

std::vector<CompareRule> table6UnitRules2012() {
    return unitPaymentRules(
        u"Таблица 6. ",
        {
            {300604, u"T1R3C2", 3, u"стр.1 гр.3 ", u" сумме по Таблице СКЕ \"Выплаты в пользу работников, всего\""},
            {300616, u"C1", 6, u"стр.3 гр.3 ", u" сумме по Таблице СКЕ \"Выплаты в пользу работников, 1-й месяц\""},
            {300617, u"I1", 9, u"стр.3 гр.4 ", u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 1-й месяц\""},
            {300618, u"C2", 7, u"стр.4 гр.3 ", u" сумме по Таблице СКЕ \"Выплаты в пользу работников, 2-й месяц\""},
            {300619, u"I2", 10, u"стр.4 гр.4 ", u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 2-й месяц\""},
            {300620, u"C3", 8, u"стр.5 гр.3 ", u" сумме по Таблице СКЕ \"Выплаты в пользу работников, 3-й месяц\""},
            {300621, u"I3", 11, u"стр.5 гр.4 ", u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 3-й месяц\""},
            {300609, u"T1R5C2", 4, u"стр.1 гр.4 ", u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, всего\""},
            {300612, u"NC", 5, u"стр.1 гр.5 ", u"выплаты в пользу работников на которые не начисляются страх. взносы (из СКЕ)"},
        });
}

namespace {

std::vector<CompareRule> table6Rules() {
    std::vector<CompareRule> rules = table6TotalRules2012(Platform::Text::Decimal());
    // Against the sums of the classification table, for a report with a breakdown by OKVED code.
    for (CompareRule &r : table6UnitRules2012())
        rules.push_back(std::move(r));
    return rules;
}

} // namespace

std::vector<CompareRule> table7OpeningRules2012() {
    const char16_t *const t7 = u"Таблица 7. ";
    std::vector<CompareRule> rules;
    // The debts at the start of the year: the previous year's end in the first quarter, the
    // previous report's value later.
    const struct {
        int id;
        const char16_t *row, *prevYear, *label;
    } debts[] = {{120701, u"T7R1C1", u"T7R34C1_PREV_YEAR", u"стр.1 гр.3 "}, {120707, u"T7R19C1", u"T7R18C1_PREV_YEAR", u"стр.10 гр.3 "}};
    for (const auto &d : debts) {
        rules.push_back({.id = d.id, .when = {kQ1}, .lhs = {V(d.row)}, .rhs = {PF(d.prevYear)}, .mode = R4,
                         .messages = {prevQuarterMsg(t7, d.label)}});
        rules.push_back({.id = d.id, .lhs = {V(d.row)}, .rhs = {PF(d.row)}, .mode = R4, .messages = {prevQuarterMsg(t7, d.label)}});
    }
    // The values at the start of the period: 0 in the first quarter, the previous total later.
    const struct {
        int id;
        const char16_t *row, *prevTotal, *label;
    } openings[] = {{120702, u"T7R3C1", u"T7P2C3", u"стр.2 гр.1 "},
                    {120708, u"T7R21C1", u"T7P11C3", u"стр.11 гр.1 "},
                    {120711, u"T7R27C1", u"T7P12C3", u"стр.12 гр.1 "}};
    for (const auto &o : openings) {
        rules.push_back({.id = o.id, .when = {kQ1}, .lhs = {V(o.row)}, .cmp = Cmp::Eq, .rhs = {K(0)}, .mode = Compare::Exact,
                         .messages = {textsMsg(t7, kZeroInQ1, {o.label})}});
        rules.push_back({.id = o.id, .lhs = {V(o.row)}, .rhs = {PF(o.prevTotal)}, .mode = R4, .messages = {prevQuarterMsg(t7, o.label)}});
    }
    return rules;
}

namespace {

constexpr char16_t kMonthText[] = u"Таблица 7. Неправильное значение Начисленных страховых взносов за %s месяц [%f]";
constexpr char16_t kYearText[] = u"Таблица 7. Неправильное значение Начисленных страховых взносов с начала года [%f]";

} // namespace

std::vector<ContributionRule> table7ContributionRules2012(bool benefitFlag) {
    const struct {
        int id, month;
        const char16_t *reported, *base, *baseDisabled, *unitBase, *unitBaseDisabled;
    } rows[] = {
        {30070002, 2, u"T7R6C1", u"C2", u"I2", u"C2", u"I2"},
        {30070003, 3, u"T7R7C1", u"C3", u"I3", u"C3", u"I3"},
        {30070004, 0, u"T7P2C3", u"T1R3C2", u"T1R5C2", u"FOT", u"FOTINV"},
    };
    std::vector<ContributionRule> rules;
    for (const auto &r : rows)
        rules.push_back({.id = r.id, .month = r.month, .reported = V(r.reported), .base = V(r.base), .baseDisabled = V(r.baseDisabled),
                         .unitBase = r.unitBase, .unitBaseDisabled = r.unitBaseDisabled, .rate = V(u"T6P1C10"),
                         .monthText = kMonthText, .yearText = kYearText, .benefitFlag = benefitFlag, .roundRunningTotal = true});
    return rules;
}

void registerRules2012Numbering(EditionRules &rules) {
    rules.add(std::vector<SpecialRule>{{120142, quarterMonthContributions<kMonthTariffs2012, 2>},
                                       {120143, quarterMonthContributions<kMonthTariffs2012, 3>},
                                       {120704, SharedRules::accruedByKpsNumber}});
    for (auto part : {pregnancyCaseRules2012, table3Rules, table6Rules, table7OpeningRules2012})
        rules.add(part());
    rules.add(table7ContributionRules2012(false));
    rules.add(std::vector<RowWalkRule>{
        {123101, ReportDataSet::Invalid, {DatesTest(u"MSEDATEF", Cmp::Gt, u"MSEDATE", true)},
         u"Таблица 3.1 Дата \"Выдачи\" справки ВТЭК не может быть больше даты \"Окончания\""}});
}

} // namespace Report4::Common
