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

CompareRule arrearsWithinDebt(bool partFirst) {
    const MsgArg row19 = ArgText(u"стр.19 гр.3"), row20 = ArgText(u"стр.20 гр.3");
    return {.id = 122, .lhs = {V(u"INSDELDEBT")}, .cmp = Cmp::Le, .rhs = {V(u"INSDEBT")},
            .messages = {patternMsg(u"Таблица 1. Задолженность -", kPartAboveTotal,
                                    partFirst ? std::vector<MsgArg>{row20, row19} : std::vector<MsgArg>{row19, row20})}};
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

std::vector<CompareRule> openingsFromPrevReport() {
    std::vector<CompareRule> rules;
    const Cond hasPrevReport = Is(PF(u"ID_PREV_F4"), Cmp::Gt, K(0), Compare::Count);
    const struct {
        int id;
        const char16_t *a, *b, *c, *d, *text;
        bool notQ1;
    } carried[] = {
        {1123, u"S2R3", u"CH1", u"CH2", u"CH3", u"стр.2 гр.1 ", false},
        {1124, u"N0", u"N1", u"N2", u"N3", u"стр.3 гр.1 ", false},
        {1125, u"NRE0", u"NRE1", u"NRE2", u"S2R13", u"стр.5 гр.1 ", false},
        {1126, u"S2F0", u"S2F1", u"S2F2", u"S2R16", u"стр.6 гр.1 ", false},
        {1127, u"S2R21", u"RE1", u"RE2", u"RE3", u"стр.15 гр.1 ", true},
        {1128, u"S2R27", u"S2R29", u"S2R30", u"S2R26", u"стр.16 гр.1 ", true},
    };
    for (const auto &c : carried) {
        std::vector<Cond> when{hasPrevReport};
        if (c.notQ1)
            when.push_back(InPeriod(Period::NotQ1));
        rules.push_back({.id = c.id, .when = when, .lhs = {V(c.a)}, .rhs = {PF(c.a), PF(c.b), PF(c.c), PF(c.d)},
                         .messages = {patternMsg(u"Таблица 1. ", u"%s отличается от суммы на конец пр.квартала - %f",
                                                 {ArgText(c.text), ArgExpected()})}});
    }
    return rules;
}

} // namespace Report4::Common::SharedRules
