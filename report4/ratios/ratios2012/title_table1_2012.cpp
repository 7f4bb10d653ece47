// The control ratios of the 2012 edition for the title page and table 1.
#include "equal_f4_2012.h"
#include "messages_2012.h"

#include <report4/ratios/shared_rules/quarter_month_rule.h>
#include <report4/ratios/shared_rules/rule13.h>
#include <report4/ratios/shared_rules/table12_rules.h>

namespace Report4::Common {

using namespace Ratios2012;
namespace {

const Cond kQ1 = InPeriod(Period::Q1);

std::vector<CompareRule> titleRules() {
    // Without women (disabled persons) on the title page their figures are exactly 0.
    std::vector<CompareRule> rules = SharedRules::titleStaffRules(Cmp::Eq);
    return rules;
}

// The start of the period against the previous period: in the first quarter against the end of
// the previous year (or 0), in the others against the previous quarter's report.
struct Opening {
    int id;
    const char16_t *row;
    // Quarter 1: against a field of the previous year, or against 0 when none.
    const char16_t *prevYearField;
    Compare q1Mode;
    Msg q1Message;
    // Quarters 2 to 4: R(row) ≈ R(prev field).
    const char16_t *prevField;
    Msg laterMessage;
};

} // namespace

std::vector<CompareRule> table1OpeningRules2012(bool withDebt116) {
    const Opening openings[] = {
        {120101, u"S2R1", u"INSDEBT_PREV_YEAR", Compare::Tolerant,
         plainMsg(u"Таблица 1. стр.1 гр.3. 1 кв. не соответствует значению предыдущего расчетного периода "), u"S2R1",
         plainMsg(u"Таблица 1. стр.1 гр.3. Не совпадает с предыдущим отчетным периодом ")},
        {120105, u"N0", nullptr, Compare::Tolerant, textsMsg(u"Таблица 1. ", kZeroInQ1, {u"стр.3 гр.1 "}), u"T1P3",
         prevQuarterMsg(u"Таблица 1. ", u"стр.3 гр.1 ")},
        {120107, u"NRE0", nullptr, Compare::Tolerant, textsMsg(u"Таблица 1. ", kZeroInQ1, {u"стр.5 гр.1 "}), u"T1P5",
         prevQuarterMsg(u"Таблица 1. ", u"стр.5 гр.1 ")},
        {120109, u"S2F0", nullptr, Compare::Tolerant, textsMsg(u"Таблица 1. ", kZeroInQ1, {u"стр.6 гр.1 "}), u"T1P6",
         prevQuarterMsg(u"Таблица 1. ", u"стр.6 гр.1 ")},
        {120118, u"S2R21", nullptr, Compare::Exact, textsMsg(u"Таблица 1. ", kZeroInQ1, {u"стр.15 гр.1 "}), nullptr, {}},
        {120121, u"S2R27", nullptr, Compare::Exact, textsMsg(u"Таблица 1. ", kZeroInQ1, {u"стр.16 гр.1 "}), nullptr, {}},
        {116, u"S2R19", u"KRVDEBT_PREV_YEAR", Compare::Tolerant,
         plainMsg(u"Таблица 1. стр.12 гр.3 несовпадение с предыдущим расчетным периодом"), u"S2R19",
         prevQuarterMsg(u"Таблица 1. ", u"стр.12 гр.3 ")},
        {120116, u"T1P13", u"T1P10_PREV_YEAR", Compare::Rounded4,
         plainMsg(u"Таблица 1. стр.13 гр.3 несовпадение с предыдущим расчетным периодом"), u"T1P13",
         prevQuarterMsg(u"Таблица 1. ", u"стр.13 гр.3 ")},
        {120117, u"S2R20", u"S2R18_PREV_YEAR", Compare::Rounded4,
         plainMsg(u"Таблица 1. стр.14 гр.3 несовпадение с предыдущим расчетным периодом"), u"S2R20",
         prevQuarterMsg(u"Таблица 1. ", u"стр.14 гр.3 ")},
    };
    std::vector<CompareRule> rules;
    for (const Opening &o : openings) {
        if (o.id == 116 && !withDebt116)
            continue;
        CompareRule q1{.id = o.id, .when = {kQ1}, .lhs = {V(o.row)}, .rhs = {K(0)}, .mode = o.q1Mode, .messages = {o.q1Message}};
        if (o.prevYearField)
            q1.rhs = {PF(o.prevYearField)};
        // The insurer's debt is rounded, the previous year's field is not.
        if (o.id == 120101)
            q1.lhs = EachRounded({V(o.row)});
        rules.push_back(std::move(q1));
        if (o.prevField)
            rules.push_back({.id = o.id, .lhs = {V(o.row)}, .rhs = {PF(o.prevField)}, .messages = {o.laterMessage}});
    }
    // Contributions accrued at the start: 0 in quarter 1, else the previous report's total.
    rules.push_back({.id = 120102, .when = {kQ1}, .lhs = {V(u"S2R3")}, .rhs = {K(0)}, .mode = Compare::Tolerant,
                     .messages = {plainMsg(u"Таблица 1. стр.2 гр.1. Не нулевое значение для первого квартала ")}});
    rules.push_back({.id = 120102, .lhs = {V(u"S2R3"), Minus(PF(u"T1P2"))}, .rhs = {K(0)},
                     .messages = {plainMsg(u"Таблица 1. стр.2 гр.1. Не совпадает с предыдущим отчетным периодом ")}});
    return rules;
}

namespace {

std::vector<CompareRule> openingRules() { return table1OpeningRules2012(true); }

std::vector<CompareRule> table1Rules() {
    std::vector<CompareRule> rules = {
        SharedRules::insurerDebtFromPrevYear(),
        SharedRules::payrollRule(13, SharedRules::payrollBoundOf<SharedRules::kPayrollRates2011>, {SharedRules::noTariffCode()}),
        {.id = 122, .lhs = {V(u"INSDELDEBT")}, .cmp = Cmp::Le, .rhs = {V(u"INSDEBT")}, .mode = Compare::Rounded4Exact,
         .messages = {textsMsg(u"Таблица 1. Задолженность -", SharedRules::kPartAboveTotal, {u"стр.20 гр.3", u"стр.19 гр.3"})}},
        SharedRules::expensesAsTable2(),
    };
    for (CompareRule &r : SharedRules::debtsFromPrevYear())
        rules.push_back(std::move(r));
    return rules;
}

} // namespace

void registerTitleAndTable1_2012(EditionRules &rules) {
    for (auto part : {titleRules, openingRules, table1Rules})
        rules.add(part());
    rules.add(std::vector<SpecialRule>{{120141, SharedRules::quarterMonthContributions<SharedRules::kMonthTariffs2012, 1>}});
}

} // namespace Report4::Common
