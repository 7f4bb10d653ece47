#pragma once

// The message patterns of the 2012 edition's ratios and the rows they are built from.
#include <report4/common/rule_table.h>
#include <report4/ratios/shared_rules/table12_rules.h>

#include <platform/text/decimal.h>

#include <initializer_list>

namespace Report4::Common::Ratios2012 {

inline constexpr char16_t kStaffZero[] = u"%s Численность %s равна 0. %s > 0";
inline constexpr char16_t kAtMost[] = u"%s должна быть меньше, либо равна %s";
inline constexpr char16_t kAtLeast[] = u"%s должна быть больше, либо равна %s";
inline constexpr char16_t kEqual[] = u"%s должна быть равна %s";
inline constexpr char16_t kFromPrevQuarter[] = u"%s отличается от суммы на конец пр.квартала - %f";
inline constexpr char16_t kZeroInQ1[] = u"%s в I квартале должна быть равна 0";
inline constexpr char16_t kZeroForCodes[] = u"%s должна быть равна 0 при шифрах 032, 041, 061";
inline constexpr char16_t kRestText[] = u"Остаток не равен данным прошлого квартала";

// prefix + pattern filled with fixed texts.
inline Msg textsMsg(const char16_t *prefix, const char16_t *pattern, std::initializer_list<const char16_t *> texts) {
    std::vector<MsgArg> args;
    for (const char16_t *t : texts)
        args.push_back(ArgText(t));
    return SharedRules::patternMsg(prefix, pattern, std::move(args));
}
// prefix + "label отличается от суммы на конец пр.квартала - " + the expected value.
inline Msg prevQuarterMsg(const char16_t *prefix, const char16_t *label) {
    return SharedRules::patternMsg(prefix, kFromPrevQuarter, {ArgText(label), ArgExpected()});
}
inline Msg plainMsg(const char16_t *text) { return {.a = text}; }

// The previous period has a report of the same year (ID_PREV_F4, 1 or more).
inline Cond hasPrevReport() { return Is(PF(u"ID_PREV_F4"), Cmp::Ge, K(1), Compare::Count); }
inline Platform::Text::Decimal tenThousandth() { return Platform::Text::Decimal::fromScaled(1, 4); }

// A value at the start of the period against the previous report's four values at its end:
// R(row) ≈ R(prev row + prev b + prev c + prev d), with the expected sum in the message.
struct Continuity {
    int id;
    const char16_t *row, *b, *c, *d, *label;
};
inline CompareRule continuityRule(const Continuity &c, const char16_t *prefix, std::vector<Cond> when) {
    when.push_back(hasPrevReport());
    return {.id = c.id, .when = std::move(when), .lhs = {V(c.row)}, .rhs = {PF(c.row), PF(c.b), PF(c.c), PF(c.d)},
            .mode = Compare::Rounded4, .messages = {prevQuarterMsg(prefix, c.label)}};
}

// A comparison of two sums with a prefix and a pattern of two fixed texts.
struct Ratio {
    int id;
    Expr lhs;
    Cmp cmp;
    Expr rhs;
    Compare mode;
    const char16_t *pattern, *a, *b;
};
inline std::vector<CompareRule> ratioRules(const char16_t *prefix, std::initializer_list<Ratio> ratios) {
    std::vector<CompareRule> rules;
    for (const Ratio &r : ratios)
        rules.push_back({.id = r.id, .lhs = r.lhs, .cmp = r.cmp, .rhs = r.rhs, .mode = r.mode,
                         .messages = {textsMsg(prefix, r.pattern, {r.a, r.b})}});
    return rules;
}

} // namespace Report4::Common::Ratios2012
