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

std::vector<CompareRule> table2Rules2011Numbering() {
    std::vector<CompareRule> rules;
    // A part of a column is not larger than its total, both kept to four decimals.
    const struct {
        int id;
        const char16_t *part, *whole, *partText, *wholeText;
    } parts[] = {
        {21, u"S3QCASE2", u"S3QCASE", u"стр.2 гр.1", u"стр.1 гр.1"}, {22, u"S3R2C1", u"S3R1C1", u"стр.2 гр.3", u"стр.1 гр.3"},
        {23, u"S3R2C2", u"S3R1C2", u"стр.2 гр.4", u"стр.1 гр.4"},    {24, u"S3R2C3", u"S3R1C3", u"стр.2 гр.5", u"стр.1 гр.5"},
        {25, u"S3R41C1", u"S3R4C1", u"стр.4 гр.3", u"стр.3 гр.3"},   {26, u"S3R41C2", u"S3R4C2", u"стр.4 гр.4", u"стр.3 гр.4"},
        {27, u"S3R41C3", u"S3R4C3", u"стр.4 гр.5", u"стр.3 гр.5"},
    };
    for (const auto &p : parts)
        rules.push_back({.id = p.id, .lhs = {V(p.part)}, .cmp = Cmp::Le, .rhs = {V(p.whole)}, .mode = Compare::Rounded4Exact,
                         .messages = {patternMsg(u"Таблица 2. ", kPartAboveTotal, {ArgText(p.partText), ArgText(p.wholeText)})}});
    // The child-care recipients lie between the larger per-child count and their sum.
    const struct {
        int id;
        Cmp cmp;
        Expr counts;
        Form form;
        const char16_t *b;
    } childCare[] = {
        {28, Cmp::Le, EachRounded({V(u"S3RCP71"), V(u"S3RCP72")}), Form::F3, u"стр.8 гр.1 + стр.9 гр.1"},
        {29, Cmp::Ge, {V(u"S3RCP71")}, Form::F2, u"стр.8 гр.1"},
        {210, Cmp::Ge, {V(u"S3RCP72")}, Form::F2, u"стр.9 гр.1"},
    };
    for (const auto &c : childCare)
        rules.push_back({.id = c.id, .lhs = {V(u"S3RCP7")}, .cmp = c.cmp, .rhs = c.counts, .mode = Compare::Rounded4Exact,
                         .messages = {{.form = c.form, .prefix = u"Таблица 2. ", .a = u"стр.7 гр.1", .b = c.b}}});
    // The federal-budget column of table 2 against its line of table 5.
    const struct {
        int id;
        const char16_t *line, *line5, *a, *b;
    } federal[] = {
        {218, u"S3R1C3", u"T5P1C5", u"стр.1 гр.5", u"Таблица 5 стр.1 гр.5"},
        {219, u"S3R4C3", u"T5P2C5", u"стр.3 гр.5", u"Таблица 5 стр.2 гр.5"},
        {220, u"T2P7C5", u"T5P3C5", u"стр.7 гр.5", u"Таблица 5 стр.3 гр.5"},
        {221, u"S3R71C3", u"T5P4C5", u"стр.8 гр.5", u"Таблица 5 стр.4 гр.5"},
        {222, u"S3R72C3", u"T5P5C5", u"стр.9 гр.5", u"Таблица 5 стр.5 гр.5"},
        {223, u"S3R8C3", u"T5P6C5", u"стр.11 гр.5", u"Таблица 5 стр.6 гр.5"},
    };
    for (const auto &f : federal)
        rules.push_back({.id = f.id, .lhs = {V(f.line)}, .rhs = {V(f.line5)}, .mode = Compare::Tolerant,
                         .messages = {{.form = Form::F5, .prefix = u"Таблица 2. ", .a = f.a, .b = f.b}}});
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
