// The 2015 control ratios of the title page and of table 1.
#include "equal_f4_2015.h"

#include <report4/ratios/shared_rules/table12_rules.h>

namespace Report4::Common {

namespace {

using SharedRules::patternMsg;

constexpr char16_t kTitle[] = u"_Титул.";
constexpr char16_t kStaffAbove[] = u"%s Численность %s больше %s";
constexpr char16_t kStaffZero[] = u"%s Численность %s равна 0. %s > 0";

Cond noneOf(const char16_t *staff) { return Is(V(staff), Cmp::Eq, K(0), Compare::Count); }

// Title page: its parts of the staff within the staff, and the figures of the tables that need
// women, disabled persons or harmful work on it. 150213 and 150219 are 150005 and 150006 again.
std::vector<CompareRule> titlePage() {
    std::vector<CompareRule> rules;
    const struct {
        int id;
        const char16_t *caption, *who;
    } parts[] = {{150001, u"женщин", u"женщин"},
                 {150002, u"инвалидов", u"инвалидов"},
                 {150003, u"вредном", u"занятых на вредных производствах"}};
    for (const auto &p : parts)
        rules.push_back({.id = p.id, .lhs = {M(0, 0, p.caption)}, .cmp = Cmp::Le, .rhs = {M(0, 0, u"численность")},
                         .mode = Compare::Count,
                         .messages = {patternMsg(u"", kStaffAbove,
                                                 {ArgText(kTitle), ArgText(p.who), ArgText(u"\"численность работников\"")})}});
    const struct {
        int id;
        const char16_t *figure, *where;
    } womenFigures[] = {{150004, u"S3QCASE4", u"Т.2 стр.5 графа 1"}, {150005, u"S3R4C1", u"Т.2 стр.5 графа 3"},
                        {150213, u"S3R4C1", u"Т.2 стр.5 графа 3"},  {150006, u"S3R5C1", u"Т.2 стр.7 графа 3"},
                        {150219, u"S3R5C1", u"Т.2 стр.7 графа 3"}};
    for (const auto &f : womenFigures)
        rules.push_back({.id = f.id, .when = {noneOf(u"T1R2C2")}, .lhs = {V(f.figure)}, .rhs = {K(0)}, .mode = Compare::Count,
                         .messages = {patternMsg(u"", kStaffZero, {ArgText(kTitle), ArgText(u"женщин"), ArgText(f.where)})}});
    rules.push_back({.id = 150007, .when = {noneOf(u"T1R4C2")}, .lhs = {V(u"T1R5C2")}, .rhs = {K(0)}, .mode = Compare::Exact,
                     .messages = {patternMsg(u"", kStaffZero, {ArgText(kTitle), ArgText(u"работающих инвалидов"),
                                                               ArgText(u"Т.6 стр.1 графа 4")})}});
    rules.push_back(
        {.id = 150008, .when = {Is(M(10, 2, u"7"), Cmp::Ge, K(1), Compare::Count)}, .lhs = {M(0, 0, u"вредн")}, .cmp = Cmp::Ne,
         .rhs = {K(0)}, .mode = Compare::Count,
         .messages = {patternMsg(u"", kStaffZero,
                                 {ArgText(kTitle),
                                  ArgText(u"занятых на работах с вредными и (или) опасными производственными факторами"),
                                  ArgText(u"Т.10 стр.2 графа 7")})}});
    return rules;
}

// The second part of the payer's code and table 1, as 2016 checks them.
std::vector<SpecialRule> table1() {
    return {{150009, ruleAs2016<150009>}, {150101, ruleAs2016<150101>}, {150102, ruleAs2016<150102>}, {150105, ruleAs2016<150105>},
            {150107, ruleAs2016<150107>}, {150109, ruleAs2016<150109>}, {150112, ruleAs2016<150112>}, {150113, ruleAs2016<150113>},
            {150114, ruleAs2016<150114>}, {150115, ruleAs2016<150115>}, {150116, ruleAs2016<150116>}, {150117, ruleAs2016<150117>},
            {150118, ruleAs2016<150118>}, {150119, ruleAs2016<150119>}, {150120, ruleAs2016<150120>}, {150121, ruleAs2016<150121>},
            {150122, ruleAs2016<150122>}, {150123, ruleAs2016<150123>}, {150124, ruleAs2016<150124>}, {150125, ruleAs2016<150125>},
            {150126, ruleAs2016<150126>}, {150127, ruleAs2016<150127>}, {150128, ruleAs2016<150128>}};
}

} // namespace

void registerTitleAndTable1_2015(EditionRules &rules) {
    rules.add(titlePage());
    rules.add(table1());
}

} // namespace Report4::Common
