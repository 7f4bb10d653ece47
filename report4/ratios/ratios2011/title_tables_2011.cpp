// The control ratios of the 2011 numbering for the title page and tables 1 and 2, as the 2011,
// 2013 and 2014 checkers hold them.
#include "edition_rule_2011.h"

#include <report4/common/rule_values.h>
#include <report4/ratios/shared_rules/rule13.h>
#include <report4/ratios/shared_rules/table12_rules.h>

#include <QStringList>

namespace Report4::Common {

using Platform::Text::Decimal;
namespace E = Editions2011;

namespace {

using SharedRules::hasPrevYearReport;
using SharedRules::kPartAboveTotal;
using SharedRules::patternMsg;

std::vector<EditionRule> titleRules() {
    // Without women (disabled persons) their figures are not above 0. Each lists the values it
    // compares: the part and the staff, or the head count and the figure.
    std::vector<EditionRule> rules;
    for (CompareRule &r : SharedRules::titleStaffRules(Cmp::Le)) {
        std::vector<const char16_t *> cells = r.when.empty() ? std::vector<const char16_t *>{r.lhs[0].operand.name, r.rhs[0].operand.name}
                                                             : std::vector<const char16_t *>{r.when[0].lhs.name, r.lhs[0].operand.name};
        rules.push_back({.rule = std::move(r), .cells = std::move(cells)});
    }
    return rules;
}

std::vector<EditionRule> table1Rules() {
    const Cond q1 = InPeriod(Period::Q1);
    std::vector<EditionRule> rules = {
        {.rule = SharedRules::insurerDebtFromPrevYear()},
        {.rule = SharedRules::payrollRule(13, SharedRules::payrollBoundOf<SharedRules::kPayrollRates2011>,
                                          {SharedRules::noTariffCode()}),
         .cells = {u"T3P4C3", u"T1P2", u"TAXTYPE"}},
        {.editions = E::A,
         .rule = {.id = 116, .when = {hasPrevYearReport()}, .lhs = {V(u"S2R19")}, .rhs = {PF(u"KRVDEBT_PREV_YEAR")},
                  .mode = Compare::Tolerant, .messages = {{.a = u"Таблица 1. стр.12 гр.3 Остаток не равен данным прошлого квартала"}}},
         .cells = {u"S2R19"}, .pastTest = u"ID_PREV_YEAR"},
        // In the later editions the fund's debt continues the previous year in quarter 1 and the
        // previous quarter, to one unit of 0.0001, in the others.
        {.editions = E::B | E::C,
         .rule = {.id = 116, .when = {q1}, .lhs = {V(u"S2R19")}, .rhs = {PF(u"KRVDEBT_PREV_YEAR")}, .mode = Compare::Tolerant,
                  .messages = {{.a = u"Таблица 1. стр.12 гр.3 несовпадение с предыдущим расчетным периодом"}}}},
        {.editions = E::B | E::C,
         .rule = {.id = 116, .lhs = {V(u"S2R19")}, .rhs = {PF(u"S2R19")}, .mode = Compare::Rounded4,
                  .messages = {patternMsg(u"Таблица 1. ", u"%s отличается от суммы на конец пр.квартала - %f",
                                          {ArgText(u"стр.12 гр.3 "), ArgExpected()})}}},
        {.rule = SharedRules::arrearsWithinDebt(), .cells = {u"INSDELDEBT", u"INSDEBT"}},
        {.rule = SharedRules::expensesAsTable2(), .cells = {u"T1P15", u"T2P12C4"}},
    };
    // The insurer's debt parts continue the end of the previous year.
    for (CompareRule &r : SharedRules::debtsFromPrevYear())
        rules.push_back({.rule = r, .cells = {r.id == 124 ? u"T1P13" : u"S2R20"}, .pastTest = u"ID_PREV_YEAR"});
    return rules;
}

std::vector<EditionRule> table2Rules() {
    // Each lists the values it compares, left side first.
    std::vector<EditionRule> rules;
    for (CompareRule &r : SharedRules::table2Rules2011Numbering()) {
        std::vector<const char16_t *> cells;
        for (const Expr *side : {&r.lhs, &r.rhs})
            for (const Term &t : *side)
                cells.push_back(t.operand.name);
        rules.push_back({.rule = std::move(r), .cells = std::move(cells)});
    }
    // Maternity figures without women on the title page: only above one unit of 0.0001.
    for (CompareRule &r : SharedRules::maternityWithoutWomen())
        rules.push_back({.rule = r, .cells = {u"T1R2C2", r.id == 216 ? u"S3R4C1" : u"S3R5C1"}});
    return rules;
}

} // namespace

std::vector<EditionRule> titleAndTables12Rows2011() { return joinedRows({titleRules, table1Rules, table2Rules}); }

void registerTitleAndTables12_2011(EditionRules &rules, std::uint8_t edition) {
    registerEditionRows2011(rules, edition, titleAndTables12Rows2011());
}

} // namespace Report4::Common
