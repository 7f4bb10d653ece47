// The control ratios of the 2012 edition for tables 2, 3 and 3.1 and tables 5 to 9, in the
// numbering of 2011.
#include "equal_f4_2012.h"
#include "messages_2012.h"

#include <report4/ratios/ratios2011/edition_rule_2011.h>

#include <report4/ratios/shared_rules/rule13.h>
#include <report4/ratios/shared_rules/table12_rules.h>
#include <report4/ratios/shared_rules/table3_rules.h>

#include <algorithm>

namespace Report4::Common {

using namespace Ratios2012;

namespace {

constexpr Compare R4 = Compare::Rounded4Exact;
constexpr Compare Near = Compare::Tolerant;

std::vector<CompareRule> table2Rules() {
    std::vector<CompareRule> rules = SharedRules::table2Rules2011Numbering();
    for (CompareRule &r : SharedRules::maternityWithoutWomen())
        rules.push_back(std::move(r));
    return rules;
}

// Row 5 of table 3, the disabled persons' payments.
const SharedRules::Table3Row kS3{u"S3", u"S3_1", u"S3_2", u"S3_3", u"стр.5 гр.3"};

std::vector<CompareRule> table3Rules() {
    // A line's total is not below its three months and less them is the previous quarter's
    // total; line 5 (disabled persons) not above line 4.
    std::vector<CompareRule> rules = SharedRules::table3CoversAndCarried(hasPrevReport());
    rules.push_back(SharedRules::table3CoversMonths(35, kS3, u"стр.5 сумма гр.4,5,6"));
    rules.push_back(SharedRules::table3CarriedFromPrevious(316, kS3, hasPrevReport(), u"S3_PREV_QUART",
                                                           u"стр.5 сумма гр.4,5,6 и стр.5 гр.3 пред.периода"));
    for (CompareRule &r : ratioRules(u"Таблица 3. ",
                                     {
                                         {36, {V(u"S3")}, Cmp::Le, {V(u"T3P4C3")}, R4, kAtMost, u"стр.5 гр. 3", u"стр.4 гр.3"},
                                         {37, {V(u"S3_1")}, Cmp::Le, {V(u"T3P4C4")}, R4, kAtMost, u"стр.5 гр.4", u"стр.4 гр.4"},
                                         {38, {V(u"S3_2")}, Cmp::Le, {V(u"T3P4C5")}, R4, kAtMost, u"стр.5 гр.5", u"стр.4 гр.5"},
                                         {39, {V(u"S3_3")}, Cmp::Le, {V(u"T3P4C6")}, R4, kAtMost, u"стр.5 гр.6", u"стр.4 гр.6"},
                                     }))
        rules.push_back(std::move(r));
    // Without disabled persons on the title page their payments are 0 either way.
    rules.push_back({.id = 310, .when = {Is(V(u"T1R4C2"), Cmp::Eq, K(0), R4)}, .lhs = {V(u"S3")}, .rhs = {K(0)}, .mode = Near,
                     .messages = {plainMsg(u"Таблица 3. стр.5 гр.3 > 0, численность инвалидов на титульном листе = 0")}});
    rules.push_back(SharedRules::disabledPaymentsForCodes());
    // The disabled employees' list adds up to line 5, for the codes with a disabled persons'
    // line of their own.
    const struct {
        int id;
        const char16_t *line, *a, *b;
    } list[] = {
        {3011, u"S3", u"Итого выплат по гр.5", u"Таблица 3 стр.5 гр.3"},
        {3012, u"S3_1", u"Итого выплат по гр.6", u"Таблица 3 стр.5 гр.4"},
        {3013, u"S3_2", u"Итого выплат по гр.7", u"Таблица 3 стр.5 гр.5"},
        {3014, u"S3_3", u"Итого выплат по гр.8", u"Таблица 3 стр.5 гр.6"},
    };
    int footer = 0;
    for (const auto &l : list)
        rules.push_back({.id = l.id, .lhs = {Summary(ReportDataSet::Invalid, footer++)}, .rhs = {V(l.line)}, .mode = Near,
                         .messages = {textsMsg(u"Таблица 3.1. ", kEqual, {l.a, l.b})},
                         .stop = {InCodes(V(u"TAXTYPE"), {0, 32, 41, 61})}});
    return rules;
}

// The rows of the 2011 numbering that the 2012 edition holds as the 2011 edition does; 1127 and
// 1128 as the later editions hold them, silent in the first quarter.
std::vector<CompareRule> rows2011(std::vector<EditionRule> rows, const std::vector<int> &ids) {
    std::vector<CompareRule> taken;
    for (EditionRule &e : rows) {
        if (std::find(ids.begin(), ids.end(), e.rule.id) == ids.end())
            continue;
        const std::uint8_t edition = e.rule.id == 1127 || e.rule.id == 1128 ? Editions2011::B : Editions2011::A;
        if (e.editions & edition)
            taken.push_back(std::move(e.rule));
    }
    return taken;
}

std::vector<CompareRule> tables5To9Rules() {
    std::vector<CompareRule> rules = rows2011(table3And5Rows2011(), {51, 52, 53, 56, 57, 58, 511, 512, 513, 516, 517, 518});
    for (CompareRule &r : rows2011(tables6To9Rows2011(), {65, 66, 67, 68, 69, 74, 711, 712, 81, 82, 83, 84, 85, 86, 91, 93, 1123,
                                                          1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131}))
        rules.push_back(std::move(r));
    // The balances at the start of the year continue the previous year's closing ones; the
    // 2012 texts join the row and the shared text without a blank.
    const struct {
        int id;
        const char16_t *row, *prevYear, *text;
    } balances[] = {
        {71, u"T7R1C1", u"T7R34C1_PREV_YEAR", u"Таблица 7. стр.1 гр.3Остаток не равен данным прошлого квартала"},
        {76, u"T7R19C1", u"T7R18C1_PREV_YEAR", u"Таблица 7. стр.10 гр.3Остаток не равен данным прошлого квартала"},
    };
    for (const auto &b : balances)
        rules.push_back({.id = b.id, .when = {SharedRules::hasPrevYearReport()}, .lhs = {V(b.row)}, .rhs = {PF(b.prevYear)},
                         .mode = Near, .messages = {plainMsg(b.text)}});
    return rules;
}

} // namespace

void registerTables2To3_2012(EditionRules &rules) {
    rules.add(table2Rules());
    rules.add(table3Rules());
}

void registerTables5To9_2012(EditionRules &rules) { rules.add(tables5To9Rules()); }

} // namespace Report4::Common
