#include "table5_rules.h"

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

std::vector<CompareRule> table5Sums(std::initializer_list<Table5Sum> sums) {
    std::vector<CompareRule> rules;
    for (const Table5Sum &s : sums)
        rules.push_back({.id = s.id, .lhs = {V(s.total)}, .rhs = s.parts, .mode = s.mode,
                         .messages = {formMsg(Form::F5, u"Таблица 5. ", s.place, s.partsPlace)}});
    return rules;
}

} // namespace Report4::Common::SharedRules
