// The 2015 control ratios that keep the ids of the 2011 numbering: tables 1, 2, 3, 5, 6 and 7
// against each other and against the report of the previous period.
#include "equal_f4_2015.h"

#include <report4/ratios/shared_rules/rule13.h>
#include <report4/ratios/shared_rules/table12_rules.h>
#include <report4/ratios/shared_rules/table3_rules.h>
#include <report4/ratios/shared_rules/table5_rules.h>

namespace Report4::Common {

using Platform::Text::Decimal;

namespace {

using SharedRules::hasPrevYearReport;
using SharedRules::patternMsg;

constexpr char16_t kOffLastQuarter[] = u"%s отличается от суммы на конец пр.квартала - %f";

Msg formMsg(Form form, const char16_t *prefix, const char16_t *a, const char16_t *b) {
    return {.form = form, .prefix = prefix, .a = a, .b = b};
}

Cond hasPrevReport() { return Is(PF(u"ID_PREV_F4"), Cmp::Ge, K(1), Compare::Count); }

void append(std::vector<CompareRule> &rules, const std::vector<CompareRule> &more) {
    rules.insert(rules.end(), more.begin(), more.end());
}

std::vector<CompareRule> table1() {
    std::vector<CompareRule> rules = {
        {.id = 11, .when = {hasPrevYearReport()}, .lhs = {V(u"S2R1")}, .rhs = {P(1, 19, u"3")}, .mode = Compare::Tolerant,
         .messages = {{.a = u"Таблица 1. стр.1 гр.3 Остаток не равен данным прошлого квартала"}}},
        SharedRules::payrollRule(13, SharedRules::payrollBoundOf<SharedRules::kPayrollRates2011>, {SharedRules::noTariffCode()}),
        SharedRules::arrearsWithinDebt(true),
    };
    append(rules, SharedRules::debtsFromPrevYear());
    append(rules, SharedRules::openingsFromPrevReport());
    return rules;
}

std::vector<CompareRule> table2() {
    std::vector<CompareRule> rules = SharedRules::maternityWithoutWomen();
    // The federal-budget column against its line of table 5, as read.
    const struct {
        int id;
        const char16_t *line, *line5, *a, *b;
    } federal[] = {
        {219, u"S3R4C3", u"T5P2C5", u"стр.3 гр.5", u"Таблица 5 стр.2 гр.5"},
        {220, u"T2P7C5", u"T5P3C5", u"стр.7 гр.5", u"Таблица 5 стр.3 гр.5"},
        {221, u"S3R71C3", u"T5P4C5", u"стр.8 гр.5", u"Таблица 5 стр.4 гр.5"},
        {222, u"S3R72C3", u"T5P5C5", u"стр.9 гр.5", u"Таблица 5 стр.5 гр.5"},
    };
    for (const auto &f : federal)
        rules.push_back({.id = f.id, .lhs = {V(f.line)}, .rhs = {V(f.line5)}, .mode = Compare::Tolerant,
                         .messages = {formMsg(Form::F5, u"Таблица 2. ", f.a, f.b)}});
    return rules;
}

std::vector<CompareRule> table3() {
    // Column 3 covers the months, each rounded; with a previous report, column 3 less the months
    // (as read) is that report's column 3.
    std::vector<CompareRule> rules = SharedRules::table3CoversAndCarried(hasPrevReport());
    // Payments to disabled persons without disabled persons on the title page, or under a tariff
    // code that bears none; tariff code 0 stores nothing.
    rules.push_back({.id = 310, .when = {Is(V(u"T1R4C2"), Cmp::Eq, K(0), Compare::Rounded4Exact)}, .lhs = {V(u"S3")},
                     .rhs = {K(0)}, .mode = Compare::Tolerant,
                     .messages = {{.a = u"Таблица 3. стр.5 гр.3 > 0, численность инвалидов на титульном листе = 0"}}});
    rules.push_back({.id = 311, .when = {InCodes(V(u"TAXTYPE"), {32, 41, 61})}, .lhs = {V(u"S3")}, .rhs = {K(0)},
                     .mode = Compare::Tolerant,
                     .messages = {patternMsg(u"Таблица 3. ", u"%s должна быть равна 0 при шифрах 032, 041, 061",
                                             {ArgText(u"стр.5 гр.3")})},
                     .stop = {SharedRules::noTariffCode()}});
    return rules;
}

std::vector<CompareRule> table6() {
    std::vector<CompareRule> rules;
    // With a previous report, the fund of the period less the quarter's is that report's fund.
    const struct {
        int id;
        const char16_t *period, *quarter, *previous, *text;
    } funds[] = {
        {65, u"T1R3C2", u"T6P2C3", u"T1R3C2_PREV_QUART", u"Таблица 6. ФОТ не равен сумме за пр. квартал и текущий"},
        {67, u"T1R5C2", u"T6P2C4", u"T1R5C2_PREV_QUART", u"Таблица 6. ФОТ инвалидов не равен сумме за пр. квартал и текущий"},
        {68, u"NC", u"T6P2C5", u"NC_PREV_QUART",
         u"Таблица 6. Не начисляются страховые взносы не равен сумме за пр. квартал и текущий"},
    };
    for (const auto &f : funds)
        rules.push_back({.id = f.id, .when = {hasPrevReport()}, .lhs = {V(f.period), Minus(V(f.quarter))},
                         .rhs = {PF(f.previous)}, .mode = Compare::Tolerant, .messages = {{.a = f.text}}});
    return rules;
}

std::vector<CompareRule> table7() {
    std::vector<CompareRule> rules = {
        {.id = 75, .lhs = {V(u"T7R18C1")}, .rhs = {V(u"T7R39C1"), V(u"T7P10")}, .mode = Compare::Exact,
         .messages = {formMsg(Form::F5, u"Таблица 7. ", u"стр.9 гр.3", u"сумме стр.10 и 11 гр.3")}},
        {.id = 76, .when = {hasPrevYearReport()}, .lhs = {V(u"T7R19C1")}, .rhs = {PF(u"T7R18C1_PREV_YEAR")},
         .mode = Compare::Tolerant, .messages = {{.a = u"Таблица 7. стр.10 гр.3 Остаток не равен данным прошлого квартала"}}},
        {.id = 711, .lhs = {V(u"T7R35C1")}, .cmp = Cmp::Le, .rhs = {V(u"T7R34C1")}, .mode = Compare::Rounded4Exact,
         .messages = {formMsg(Form::F3, u"Таблица 7. ", u"стр.16 гр.3", u"стр.15 гр.3")}},
        {.id = 712, .lhs = {V(u"T7P11C3")}, .rhs = {V(u"T8P10C4")}, .mode = Compare::Tolerant,
         .messages = {formMsg(Form::F5, u"Таблица 7. ", u"стр.11 гр.3", u"Таблица 8 стр.10 гр.4")}},
    };
    // With a previous report, each opening value of column 1 is that report's opening value and
    // its three months, rounded once, in every quarter.
    const struct {
        int id;
        const char16_t *opening, *m1, *m2, *m3, *place;
    } carried[] = {
        {1129, u"T7R3C1", u"T7R5C1", u"T7R6C1", u"T7R7C1", u"стр.2 гр.1 "},
        {1130, u"T7R21C1", u"T7R23C1", u"T7R24C1", u"T7R25C1", u"стр.11 гр.1 "},
        {1131, u"T7R27C1", u"T7R29C1", u"T7R30C1", u"T7R31C1", u"стр.12 гр.1 "},
    };
    for (const auto &c : carried)
        rules.push_back({.id = c.id, .when = {hasPrevReport()}, .lhs = {V(c.opening)},
                         .rhs = {PF(c.opening), PF(c.m1), PF(c.m2), PF(c.m3)},
                         .messages = {patternMsg(u"Таблица 7. ", kOffLastQuarter, {ArgText(c.place), ArgExpected()})}});
    return rules;
}

} // namespace

void registerRules2011Numbering2015(EditionRules &rules) {
    std::vector<CompareRule> all = table1();
    for (auto part : {table2, table3, table6, table7})
        append(all, part());
    append(all, SharedRules::table5Recipients());
    rules.add(std::move(all));
}

} // namespace Report4::Common
