#include "table12_rules.h"

namespace Report4::Common::SharedRules {

using Platform::Text::Decimal;

Msg patternMsg(const char16_t *prefix, const char16_t *pattern, std::vector<MsgArg> args) {
    Msg m;
    m.form = Form::Pattern;
    m.prefix = prefix;
    m.pattern = pattern;
    m.args = std::move(args);
    return m;
}

Cond hasPrevYearReport() { return Is(PF(u"ID_PREV_YEAR"), Cmp::Ge, K(1), Compare::Count); }

std::vector<CompareRule> titleStaffRules(Cmp figureCmp) {
    std::vector<CompareRule> rules;
    const struct {
        int id;
        const char16_t *part, *text;
    } parts[] = {{1, u"T1R2C2", u"женщин"}, {2, u"T1R4C2", u"инвалидов"}, {3, u"T1R6C2", u"занятых на вредных производствах"}};
    for (const auto &p : parts)
        rules.push_back({.id = p.id, .lhs = {V(p.part)}, .cmp = Cmp::Le, .rhs = {V(u"T1R1C2")}, .mode = Compare::Count,
                         .messages = {patternMsg(u"", u"%s Численность %s больше %s",
                                                 {ArgText(u"_Титул."), ArgText(p.text), ArgText(u"\"численность работников\"")})}});
    const struct {
        int id;
        const char16_t *staff, *figure, *who, *where;
        Compare mode;
    } figures[] = {
        {4, u"T1R2C2", u"S3R4C1", u"женщин", u"Т.2 стр.3 графа 3", Compare::Count},
        {5, u"T1R2C2", u"S3R5C1", u"женщин", u"Т.2 стр.5 графа 3", Compare::Count},
        {6, u"T1R4C2", u"S3", u"работающих инвалидов", u"Т.3 стр.5 графа 3", Compare::Exact},
        {7, u"T1R4C2", u"T1R5C2", u"работающих инвалидов", u"Т.6 стр.1 графа 4", Compare::Exact},
    };
    for (const auto &f : figures)
        rules.push_back({.id = f.id, .when = {Is(V(f.staff), Cmp::Eq, K(0), Compare::Count)}, .lhs = {V(f.figure)}, .cmp = figureCmp,
                         .rhs = {K(0)}, .mode = f.mode,
                         .messages = {patternMsg(u"", u"%s Численность %s равна 0. %s > 0",
                                                 {ArgText(u"_Титул."), ArgText(f.who), ArgText(f.where)})}});
    return rules;
}

CompareRule insurerDebtFromPrevYear() {
    return {.id = 11, .when = {hasPrevYearReport()}, .lhs = {V(u"S2R1")}, .rhs = {PF(u"INSDEBT_PREV_YEAR")}, .mode = Compare::Tolerant,
            .messages = {{.a = u"Таблица 1. стр.1 гр.3 Остаток не равен данным прошлого квартала"}}};
}

CompareRule expensesAsTable2() {
    return {.id = 123, .lhs = {V(u"T1P15")}, .rhs = {V(u"T2P12C4")}, .mode = Compare::Tolerant,
            .messages = {{.a = u"Таблица 1. Зачтено расходов не равно сумме в таблице 2"}}};
}

CompareRule arrearsWithinDebt() {
    return {.id = 122, .lhs = {V(u"INSDELDEBT")}, .cmp = Cmp::Le, .rhs = {V(u"INSDEBT")},
            .messages = {patternMsg(u"Таблица 1. Задолженность -", kPartAboveTotal,
                                    {ArgText(u"стр.19 гр.3"), ArgText(u"стр.20 гр.3")})}};
}

std::vector<CompareRule> debtsFromPrevYear() {
    const struct {
        int id;
        const char16_t *current, *prevYear, *a, *b;
    } rows[] = {
        {124, u"T1P13", u"T1P10_PREV_YEAR", u"стр.13 гр.3", u"стр.10 гр.3 конец прошлого года"},
        {125, u"S2R20", u"S2R18_PREV_YEAR", u"стр.14 гр.3", u"стр.11 гр.3 конец прошлого года"},
    };
    std::vector<CompareRule> rules;
    for (const auto &r : rows)
        rules.push_back({.id = r.id, .when = {hasPrevYearReport()}, .lhs = {V(r.current)}, .rhs = {PF(r.prevYear)},
                         .mode = Compare::Tolerant,
                         .messages = {{.form = Form::F5, .prefix = u"Таблица 1. Задолженность -", .a = r.a, .b = r.b}}});
    return rules;
}

std::vector<CompareRule> maternityWithoutWomen() {
    const struct {
        int id;
        const char16_t *figure, *text;
    } rows[] = {
        {216, u"S3R4C1", u"Таблица 2. стр.3 гр.3 > 0, численность женщин на титульном листе = 0"},
        {217, u"S3R5C1", u"Таблица 2. стр.5 гр.3 > 0, численность женщин на титульном листе = 0"},
    };
    std::vector<CompareRule> rules;
    for (const auto &r : rows)
        rules.push_back({.id = r.id, .when = {Is(V(u"T1R2C2"), Cmp::Eq, K(0), Compare::Rounded4Exact)}, .lhs = {V(r.figure)},
                         .cmp = Cmp::Le, .rhs = {K(Decimal::fromScaled(1, 4))}, .mode = Compare::Exact,
                         .messages = {{.a = r.text}}});
    return rules;
}

} // namespace Report4::Common::SharedRules
