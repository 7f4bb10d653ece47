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

namespace {

// A part of the debt, the two rows it comes from, and their labels.
struct DebtPart {
    int id;
    const char16_t *part, *first, *second;
    const char16_t *partText, *firstText, *secondText;
};

} // namespace

std::vector<CompareRule> zeroDebtParts() {
    static constexpr DebtPart parts[] = {
        {120114, u"T1P10", u"T1P13", u"T1P15", u"стр.10 гр.3 ", u"стр.13 гр.3 ", u"стр.15 гр.3 "},
        {120115, u"S2R18", u"S2R20", u"T1P16", u"стр.11 гр.3 ", u"стр.14 гр.3 ", u"стр.16 гр.3 "},
    };
    std::vector<CompareRule> rules;
    for (const auto &z : parts)
        rules.push_back({.id = z.id,
                         .when = {Is(V(z.first), Cmp::Eq, K(0), Compare::Exact), Is(V(z.second), Cmp::Eq, K(0), Compare::Exact)},
                         .lhs = {V(z.part)}, .rhs = {K(0)}, .mode = Compare::Tolerant,
                         .messages = {patternMsg(u"Таблица 1. ", u"%s должна быть равна %s так как равны %s %s и %s",
                                                 {ArgText(z.partText), ArgText(u"0"), ArgText(u"0"), ArgText(z.firstText),
                                                  ArgText(z.secondText)})}});
    return rules;
}

} // namespace Report4::Common::SharedRules
