// The control ratios of the 2011 numbering for the title page and tables 1 and 2, as the 2011,
// 2013 and 2014 checkers hold them.
#include "equal_f4_2011.h"

#include <report4/common/rule_values.h>
#include <report4/ratios/shared_rules/rule13.h>
#include <report4/ratios/shared_rules/table12_rules.h>

#include <QStringList>

namespace Report4::Common {

using Platform::Text::Decimal;
namespace E = Editions2011;

namespace {

// A rule of the tables with the editions that hold it and the values the 2011 edition lists as
// read; with `pastPrevYearTest` they are listed only when there is a report of the previous year
// (the rule reads nothing else before that test).
struct EditionRule {
    std::uint8_t editions = E::All;
    CompareRule rule;
    std::vector<const char16_t *> cells;
    bool pastPrevYearTest = false;
};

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
         .cells = {u"S2R19"}, .pastPrevYearTest = true},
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
        rules.push_back({.rule = r, .cells = {r.id == 124 ? u"T1P13" : u"S2R20"}, .pastPrevYearTest = true});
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

std::vector<EditionRule> allRules() {
    std::vector<EditionRule> rules = titleRules();
    for (auto part : {table1Rules, table2Rules}) {
        std::vector<EditionRule> more = part();
        rules.insert(rules.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return rules;
}

QStringList names(const std::vector<const char16_t *> &cells) {
    QStringList list;
    for (const char16_t *c : cells)
        list << QString::fromUtf16(c);
    return list;
}

// The bodies of edition A's rules that list their values only past the test on the previous
// year, by id.
const EditionRules &pastTestBodies() {
    static const EditionRules bodies = [] {
        EditionRules r;
        std::vector<CompareRule> rules;
        for (EditionRule &e : allRules())
            if ((e.editions & E::A) && e.pastPrevYearTest) {
                r.relate(e.rule.id, names(e.cells));
                rules.push_back(std::move(e.rule));
            }
        r.add(std::move(rules));
        return r;
    }();
    return bodies;
}

// Without a report of the previous year the rule holds and lists nothing; else its values are
// listed and its body runs.
template <int Id>
RuleOutcome pastPrevYearTest(RuleContext &ctx) {
    if (ctx.value(PF(u"ID_PREV_YEAR"), true) < Decimal(1))
        return {};
    if (QStringList *related = ctx.checker.relatedRows())
        *related << *pastTestBodies().relatedNames(Id);
    return pastTestBodies().evaluate(Id, ctx);
}

} // namespace

void registerTitleAndTables12_2011(EditionRules &rules, std::uint8_t edition) {
    std::vector<CompareRule> compares;
    for (EditionRule &e : allRules()) {
        if (!(e.editions & edition))
            continue;
        if (edition == E::A && e.pastPrevYearTest)
            continue; // below, as functions
        if (edition == E::A && !e.cells.empty())
            rules.relate(e.rule.id, names(e.cells));
        compares.push_back(std::move(e.rule));
    }
    rules.add(std::move(compares));
    if (edition == E::A)
        rules.add(std::vector<SpecialRule>{{116, pastPrevYearTest<116>}, {124, pastPrevYearTest<124>}, {125, pastPrevYearTest<125>}});
}

} // namespace Report4::Common
