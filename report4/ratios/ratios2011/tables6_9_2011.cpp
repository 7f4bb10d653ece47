// The control ratios of the 2011 numbering for the accident-insurance tables 6 to 9 and for the
// start-of-period amounts against the previous quarter, as the 2011, 2013 and 2014 checkers hold
// them.
#include "edition_rule_2011.h"

#include <report4/ratios/shared_rules/table12_rules.h>

namespace Report4::Common {

using Platform::Text::Decimal;
namespace E = Editions2011;

namespace {

using SharedRules::hasPrevYearReport;
using SharedRules::patternMsg;

const Decimal kUnit = Decimal::fromScaled(1, 4); // 0.0001
constexpr char16_t kNotBelow[] = u"%s должна быть больше, либо равна %s";
constexpr char16_t kNotAbove[] = u"%s должна быть меньше, либо равна %s";
constexpr char16_t kEqual[] = u"%s должна быть равна %s";
constexpr char16_t kBalanceOff[] = u"Разошелся баланс";
constexpr char16_t kNotAsPrev[] = u"Остаток не равен данным прошлого квартала";

Msg pair(const char16_t *prefix, const char16_t *pattern, const char16_t *first, const char16_t *second) {
    return patternMsg(prefix, pattern, {ArgText(first), ArgText(second)});
}

std::vector<EditionRule> table6Rules() {
    std::vector<EditionRule> rules;
    // Since the start of the period equals the previous quarter's plus the last three months.
    const struct {
        int id;
        const char16_t *x, *y, *prev, *text;
    } continued[] = {
        {65, u"T1R3C2", u"T6P2C3", u"T1R3C2_PREV_QUART", u"Таблица 6. ФОТ не равен сумме за пр. квартал и текущий"},
        {67, u"T1R5C2", u"T6P2C4", u"T1R5C2_PREV_QUART", u"Таблица 6. ФОТ инвалидов не равен сумме за пр. квартал и текущий"},
        {68, u"NC", u"T6P2C5", u"NC_PREV_QUART",
         u"Таблица 6. Не начисляются страховые взносы не равен сумме за пр. квартал и текущий"},
    };
    const Cond noPrevQuarter = Is(PF(u"ID_PREV_F4"), Cmp::Lt, K(1), Compare::Count);
    for (const auto &c : continued) {
        rules.push_back({.rule = {.id = c.id, .silent = {noPrevQuarter}, .lhs = {V(c.x), Minus(V(c.y))}, .rhs = {PF(c.prev)},
                                  .mode = Compare::Tolerant, .messages = {{.a = c.text}}},
                         .cells = {c.x, c.y}, .pastTest = u"ID_PREV_F4"});
        if (c.id == 65)
            // The disabled persons' part is not above the whole.
            rules.push_back({.rule = {.id = 66, .lhs = {V(u"T1R5C2")}, .cmp = Cmp::Le, .rhs = {V(u"T1R3C2")},
                                      .mode = Compare::Rounded4Exact,
                                      .messages = {pair(u"Таблица 6. ", kNotAbove, u"стр.1 гр.4", u"стр.1 гр.3")}},
                             .cells = {u"T1R5C2", u"T1R3C2"}});
    }
    // Payments to disabled persons without any on the title page: above 0.0001 only, read
    // exactly (an amount with kopecks counts).
    rules.push_back({.rule = {.id = 69, .when = {Is(V(u"T1R4C2"), Cmp::Eq, K(0), Compare::Rounded4Exact)},
                              .lhs = {V(u"T1R5C2")}, .cmp = Cmp::Le, .rhs = {K(kUnit)}, .mode = Compare::Exact,
                              .messages = {patternMsg(u"", u"%s Численность %s равна 0. %s > 0",
                                                      {ArgText(u"Таблица 6."), ArgText(u"инвалидов на титульном листе"),
                                                       ArgText(u"стр.1 гр.4")})}},
                     .cells = {u"T1R4C2", u"T1R5C2"}});
    return rules;
}

std::vector<EditionRule> table7Rules() {
    std::vector<EditionRule> rules;
    // The balances at the start of the year continue the previous year's closing ones. The
    // balance of the year: rows 8 and 9 may exceed rows 14 and 15 by 0.0001 at most.
    const Msg fromPrevYear[] = {{.prefix = u"Таблица 7. стр.1 гр.3 ", .a = kNotAsPrev},
                                {.prefix = u"Таблица 7. стр.10 гр.3 ", .a = kNotAsPrev}};
    rules.push_back({.rule = {.id = 71, .when = {hasPrevYearReport()}, .lhs = {V(u"T7R1C1")}, .rhs = {PF(u"T7R34C1_PREV_YEAR")},
                              .mode = Compare::Tolerant, .messages = {fromPrevYear[0]}}});
    rules.push_back({.rule = {.id = 74, .lhs = EachRounded({V(u"T7P8C3"), V(u"T7R18C1"), Minus(V(u"T7P14C3")), Minus(V(u"T7R34C1"))}),
                              .cmp = Cmp::Le, .rhs = {K(kUnit)}, .mode = Compare::Rounded4Exact,
                              .messages = {{.prefix = u"Таблица 7. ", .a = kBalanceOff}}},
                     .cells = {u"T7P8C3", u"T7R18C1", u"T7P14C3", u"T7R34C1"}});
    rules.push_back({.rule = {.id = 76, .when = {hasPrevYearReport()}, .lhs = {V(u"T7R19C1")}, .rhs = {PF(u"T7R18C1_PREV_YEAR")},
                              .mode = Compare::Tolerant, .messages = {fromPrevYear[1]}}});
    rules.push_back({.rule = {.id = 711, .lhs = {V(u"T7R35C1")}, .cmp = Cmp::Le, .rhs = {V(u"T7R34C1")}, .mode = Compare::Rounded4Exact,
                              .messages = {pair(u"Таблица 7. ", kNotAbove, u"стр.16 гр.3", u"стр.15 гр.3")}},
                     .cells = {u"T7R35C1", u"T7R34C1"}});
    rules.push_back({.rule = {.id = 712, .lhs = {V(u"T7P11C3")}, .rhs = {V(u"T8P10C4")}, .mode = Compare::Tolerant,
                              .messages = {pair(u"Таблица 7. ", kEqual, u"стр.11 гр.3", u"Таблица 8 стр.10 гр.4")}},
                     .cells = {u"T7P11C3", u"T8P10C4"}});
    return rules;
}

std::vector<EditionRule> tables8And9Rules() {
    std::vector<EditionRule> rules;
    // A row of table 8 is not below its two sub-rows together: days read the sub-rows first, as
    // whole numbers; amounts the row first, each kept to four decimals. Edition A says "сумма",
    // the later ones "сумме".
    const struct {
        int id;
        const char16_t *r, *s1, *s2, *first, *secondA, *secondBC;
        bool days;
    } parts[] = {
        {81, u"T6R3C1", u"T6R13C1", u"T6R4C1", u"стр.1 гр.3", u"сумма стр.2 и 3 гр.3", u"сумме стр.2 и 3 гр.3", true},
        {82, u"T6R3C2", u"T6R13C2", u"T6R4C2", u"стр.1 гр.4", u"сумма стр.2 и 3 гр.4", u"сумме стр.2 и 3 гр.4", false},
        {83, u"T6R8C1", u"T6R14C1", u"T6R9C1", u"стр.4 гр.3", u"сумма стр.5 и 6 гр.3", u"сумме стр.5 и 6 гр.3", true},
        {84, u"T6R8C2", u"T6R14C2", u"T6R9C2", u"стр.4 гр.4", u"сумма стр.5 и 6 гр.4", u"сумме стр.5 и 6 гр.4", false},
    };
    for (const auto &p : parts) {
        CompareRule rule = p.days ? CompareRule{.id = p.id, .lhs = {V(p.s1), V(p.s2)}, .cmp = Cmp::Le, .rhs = {V(p.r)},
                                                .mode = Compare::Count}
                                  : CompareRule{.id = p.id, .lhs = {V(p.r)}, .cmp = Cmp::Ge,
                                                .rhs = EachRounded({V(p.s1), V(p.s2)}), .mode = Compare::Rounded4Exact};
        for (const auto &[editions, second] : {std::pair{E::A, p.secondA}, std::pair{std::uint8_t(E::B | E::C), p.secondBC}}) {
            CompareRule worded = rule;
            worded.messages = {pair(u"Таблица 8. ", kNotBelow, p.first, second)};
            rules.push_back({.editions = editions, .rule = std::move(worded), .cells = {p.r, p.s1, p.s2}});
        }
    }
    // A row is not below one of its sub-rows.
    const struct {
        int id;
        const char16_t *r, *s;
        Compare mode;
        const char16_t *prefix, *first, *second;
        bool subRowFirst;
    } subRows[] = {
        {85, u"T6R5C1", u"T6R6C1", Compare::Count, u"Таблица 8. ", u"стр.7 гр.3", u"стр.8 гр.3", false},
        {86, u"T6R5C2", u"T6R6C2", Compare::Rounded4Exact, u"Таблица 8. ", u"стр.7 гр.4", u"стр.8 гр.4", false},
        {91, u"M1", u"M2", Compare::Count, u"Таблица 9. ", u"стр.1 гр.3", u"стр.2 гр.3", true},
        {93, u"T9P4C3", u"M5", Compare::Count, u"Таблица 9. ", u"стр.4 гр.3", u"стр.5 гр.3", false},
    };
    for (const auto &s : subRows) {
        CompareRule rule = s.subRowFirst
                               ? CompareRule{.id = s.id, .lhs = {V(s.s)}, .cmp = Cmp::Le, .rhs = {V(s.r)}, .mode = s.mode}
                               : CompareRule{.id = s.id, .lhs = {V(s.r)}, .cmp = Cmp::Ge, .rhs = {V(s.s)}, .mode = s.mode};
        rule.messages = {pair(s.prefix, kNotBelow, s.first, s.second)};
        EditionRule row{.rule = std::move(rule)};
        // 91 and 93 list the sub-row first; 93 still reads its row first.
        row.cells = s.id >= 91 ? std::vector<const char16_t *>{s.s, s.r} : std::vector<const char16_t *>{s.r, s.s};
        rules.push_back(std::move(row));
    }
    return rules;
}

// The start-of-period part of a row equals the previous quarter's end: its start-of-period part
// and three months added as read and kept to four decimals once; the two differ by two units of
// 0.0001 or more to fail. The later editions leave 1127 and 1128 silent in the first quarter.
std::vector<EditionRule> startOfPeriodRules() {
    const struct {
        int id;
        const char16_t *x0, *m1, *m2, *m3, *label, *prefix;
    } rows[] = {
        {1123, u"S2R3", u"CH1", u"CH2", u"CH3", u"стр.2 гр.1 ", u"Таблица 1. "},
        {1124, u"N0", u"N1", u"N2", u"N3", u"стр.3 гр.1 ", u"Таблица 1. "},
        {1125, u"NRE0", u"NRE1", u"NRE2", u"S2R13", u"стр.5 гр.1 ", u"Таблица 1. "},
        {1126, u"S2F0", u"S2F1", u"S2F2", u"S2R16", u"стр.6 гр.1 ", u"Таблица 1. "},
        {1127, u"S2R21", u"RE1", u"RE2", u"RE3", u"стр.15 гр.1 ", u"Таблица 1. "},
        {1128, u"S2R27", u"S2R29", u"S2R30", u"S2R26", u"стр.16 гр.1 ", u"Таблица 1. "},
        {1129, u"T7R3C1", u"T7R5C1", u"T7R6C1", u"T7R7C1", u"стр.2 гр.1 ", u"Таблица 7. "},
        {1130, u"T7R21C1", u"T7R23C1", u"T7R24C1", u"T7R25C1", u"стр.11 гр.1 ", u"Таблица 7. "},
        {1131, u"T7R27C1", u"T7R29C1", u"T7R30C1", u"T7R31C1", u"стр.12 гр.1 ", u"Таблица 7. "},
    };
    std::vector<EditionRule> rules;
    for (const auto &r : rows) {
        const CompareRule rule{.id = r.id, .when = {hasPrevQuarterReport()}, .lhs = {PF(r.x0), PF(r.m1), PF(r.m2), PF(r.m3)},
                               .rhs = {V(r.x0)}, .mode = Compare::Rounded4,
                               .messages = {patternMsg(r.prefix, u"%s отличается от суммы на конец пр.квартала - %f",
                                                       {ArgText(r.label), ArgCompared()})}};
        if (r.id != 1127 && r.id != 1128) {
            rules.push_back({.rule = rule});
            continue;
        }
        rules.push_back({.editions = E::A, .rule = rule});
        CompareRule later = rule;
        later.silent = {InPeriod(Period::Q1)};
        rules.push_back({.editions = E::B | E::C, .rule = std::move(later)});
    }
    return rules;
}

} // namespace

std::vector<EditionRule> tables6To9Rows2011() { return joinedRows({table6Rules, table7Rules, tables8And9Rules, startOfPeriodRules}); }

void registerTables6To9_2011(EditionRules &rules, std::uint8_t edition) {
    registerEditionRows2011(rules, edition, tables6To9Rows2011());
}

} // namespace Report4::Common
