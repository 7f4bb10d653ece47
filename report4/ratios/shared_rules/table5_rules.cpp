#include "table5_rules.h"

#include "table12_rules.h"

namespace Report4::Common::SharedRules {

namespace {

Msg formMsg(Form form, const char16_t *prefix, const char16_t *a, const char16_t *b) {
    return {.form = form, .prefix = prefix, .a = a, .b = b};
}

} // namespace

std::vector<CompareRule> table5Recipients() {
    std::vector<CompareRule> rules = {
        {.id = 51, .lhs = {V(u"T5P3C3")}, .cmp = Cmp::Le, .rhs = EachRounded({V(u"T5P4C3"), V(u"T5P5C3")}), .mode = Compare::Rounded4Exact,
         .messages = {formMsg(Form::F3, u"Таблица 5. ", u"стр.3 гр.3", u"суммы стр.4 и 5 гр.3")}},
        {.id = 52, .lhs = {V(u"T5P3C3")}, .cmp = Cmp::Ge, .rhs = {V(u"T5P4C3")}, .mode = Compare::Rounded4Exact,
         .messages = {formMsg(Form::F2, u"Таблица 5. ", u"стр.3 гр.3", u"стр.4 гр.3")}},
        {.id = 53, .lhs = {V(u"T5P3C3")}, .cmp = Cmp::Ge, .rhs = {V(u"T5P5C3")}, .mode = Compare::Rounded4Exact,
         .messages = {formMsg(Form::F2, u"Таблица 5. ", u"стр.3 гр.3", u"стр.5 гр.3")}},
    };
    // The recipients of columns 6, 9 and 15: row 3 at most rows 4 + 5, at least each of them.
    const struct {
        int sumId, fourId, fiveId;
        const char16_t *row3, *row4, *row5, *place3, *sumPlace, *place4, *place5;
    } recipients[] = {
        {56, 57, 58, u"T5R3C4", u"T5R31C4", u"T5R32C4", u"стр.3 гр.6", u"суммы стр.4 и 5 гр.6", u"стр.4 гр.6", u"стр.5 гр.6"},
        {511, 512, 513, u"T5R3C6", u"T5R31C6", u"T5R32C6", u"стр.3 гр.9", u"суммы стр.4 и 5 гр.9", u"стр.4 гр.9", u"стр.5 гр.9"},
        {516, 517, 518, u"T5R3C10", u"T5R31C10", u"T5R32C10", u"стр.3 гр.15", u"суммы стр.4 и 5 гр.15", u"стр.4 гр.15", u"стр.5 гр.15"},
    };
    for (const auto &r : recipients) {
        rules.push_back({.id = r.sumId, .lhs = {V(r.row3)}, .cmp = Cmp::Le, .rhs = {V(r.row4), V(r.row5)}, .mode = Compare::Count,
                         .messages = {formMsg(Form::F3, u"Таблица 5. ", r.place3, r.sumPlace)}});
        rules.push_back({.id = r.fourId, .lhs = {V(r.row3)}, .cmp = Cmp::Ge, .rhs = {V(r.row4)}, .mode = Compare::Count,
                         .messages = {formMsg(Form::F2, u"Таблица 5. ", r.place3, r.place4)}});
        rules.push_back({.id = r.fiveId, .lhs = {V(r.row3)}, .cmp = Cmp::Ge, .rhs = {V(r.row5)}, .mode = Compare::Count,
                         .messages = {formMsg(Form::F2, u"Таблица 5. ", r.place3, r.place5)}});
    }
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
