// The control ratios of the 2012 edition for tables 2, 3 and 3.1 and tables 5 to 9, in the
// numbering of 2011.
#include "equal_f4_2012.h"
#include "messages_2012.h"

#include <report4/ratios/shared_rules/rule13.h>
#include <report4/ratios/shared_rules/table12_rules.h>
#include <report4/ratios/shared_rules/table3_rules.h>

namespace Report4::Common {

using namespace Ratios2012;
using Platform::Text::Decimal;
using SharedRules::kPartAboveTotal;

namespace {

constexpr Compare R4 = Compare::Rounded4Exact;
constexpr Compare Int = Compare::Count;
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

std::vector<CompareRule> tables5To9Rules() {
    std::vector<CompareRule> rules = ratioRules(
        u"Таблица 5. ",
        {
            {51, {V(u"T5P3C3")}, Cmp::Le, EachRounded({V(u"T5P4C3"), V(u"T5P5C3")}), R4, kAtMost, u"стр.3 гр.3", u"суммы стр.4 и 5 гр.3"},
            {52, {V(u"T5P4C3")}, Cmp::Le, {V(u"T5P3C3")}, R4, kAtLeast, u"стр.3 гр.3", u"стр.4 гр.3"},
            {53, {V(u"T5P5C3")}, Cmp::Le, {V(u"T5P3C3")}, R4, kAtLeast, u"стр.3 гр.3", u"стр.5 гр.3"},
            {56, {V(u"T5R3C4")}, Cmp::Le, {V(u"T5R31C4"), V(u"T5R32C4")}, Int, kAtMost, u"стр.3 гр.6", u"суммы стр.4 и 5 гр.6"},
            {57, {V(u"T5R31C4")}, Cmp::Le, {V(u"T5R3C4")}, Int, kAtLeast, u"стр.3 гр.6", u"стр.4 гр.6"},
            {58, {V(u"T5R32C4")}, Cmp::Le, {V(u"T5R3C4")}, Int, kAtLeast, u"стр.3 гр.6", u"стр.5 гр.6"},
            {511, {V(u"T5R3C6")}, Cmp::Le, {V(u"T5R31C6"), V(u"T5R32C6")}, Int, kAtMost, u"стр.3 гр.9", u"суммы стр.4 и 5 гр.9"},
            {512, {V(u"T5R31C6")}, Cmp::Le, {V(u"T5R3C6")}, Int, kAtLeast, u"стр.3 гр.9", u"стр.4 гр.9"},
            {513, {V(u"T5R32C6")}, Cmp::Le, {V(u"T5R3C6")}, Int, kAtLeast, u"стр.3 гр.9", u"стр.5 гр.9"},
            {516, {V(u"T5R3C10")}, Cmp::Le, {V(u"T5R31C10"), V(u"T5R32C10")}, Int, kAtMost, u"стр.3 гр.15", u"суммы стр.4 и 5 гр.15"},
            {517, {V(u"T5R31C10")}, Cmp::Le, {V(u"T5R3C10")}, Int, kAtLeast, u"стр.3 гр.15", u"стр.4 гр.15"},
            {518, {V(u"T5R32C10")}, Cmp::Le, {V(u"T5R3C10")}, Int, kAtLeast, u"стр.3 гр.15", u"стр.5 гр.15"},
        });
    // Table 6: the wage fund continues the previous quarter.
    const struct {
        int id;
        const char16_t *total, *quarter, *prev, *text;
    } funds[] = {
        {65, u"T1R3C2", u"T6P2C3", u"T1R3C2_PREV_QUART", u"Таблица 6. ФОТ не равен сумме за пр. квартал и текущий"},
        {67, u"T1R5C2", u"T6P2C4", u"T1R5C2_PREV_QUART", u"Таблица 6. ФОТ инвалидов не равен сумме за пр. квартал и текущий"},
        {68, u"NC", u"T6P2C5", u"NC_PREV_QUART",
         u"Таблица 6. Не начисляются страховые взносы не равен сумме за пр. квартал и текущий"},
    };
    for (const auto &f : funds)
        rules.push_back({.id = f.id, .when = {hasPrevReport()}, .lhs = {V(f.total), Minus(V(f.quarter))}, .rhs = {PF(f.prev)},
                         .mode = Near, .messages = {plainMsg(f.text)}});
    for (CompareRule &r :
         ratioRules(u"Таблица 6. ", {{66, {V(u"T1R5C2")}, Cmp::Le, {V(u"T1R3C2")}, R4, kAtMost, u"стр.1 гр.4", u"стр.1 гр.3"}}))
        rules.push_back(std::move(r));
    rules.push_back({.id = 69, .when = {Is(V(u"T1R4C2"), Cmp::Eq, K(0), R4)}, .lhs = {V(u"T1R5C2")}, .cmp = Cmp::Le,
                     .rhs = {K(tenThousandth())}, .mode = Compare::Exact,
                     .messages = {textsMsg(u"", kStaffZero, {u"Таблица 6.", u"инвалидов на титульном листе", u"стр.1 гр.4"})}});
    // Table 7: the accident-insurance settlement.
    rules.push_back({.id = 71, .when = {SharedRules::hasPrevYearReport()}, .lhs = {V(u"T7R1C1")}, .rhs = {PF(u"T7R34C1_PREV_YEAR")},
                     .mode = Near, .messages = {plainMsg(u"Таблица 7. стр.1 гр.3Остаток не равен данным прошлого квартала")}});
    // The balance in one direction: the receipts may exceed the spending by 0.0001 at most.
    rules.push_back({.id = 74,
                     .lhs = EachRounded({V(u"T7P8C3"), V(u"T7R18C1"), Minus(V(u"T7P14C3")), Minus(V(u"T7R34C1"))}),
                     .cmp = Cmp::Le, .rhs = {K(tenThousandth())}, .mode = Compare::Exact,
                     .messages = {plainMsg(u"Таблица 7. Разошелся баланс")}});
    rules.push_back({.id = 76, .when = {SharedRules::hasPrevYearReport()}, .lhs = {V(u"T7R19C1")}, .rhs = {PF(u"T7R18C1_PREV_YEAR")},
                     .mode = Near, .messages = {plainMsg(u"Таблица 7. стр.10 гр.3Остаток не равен данным прошлого квартала")}});
    for (CompareRule &r : ratioRules(u"Таблица 7. ",
                                     {
                                         {711, {V(u"T7R35C1")}, Cmp::Le, {V(u"T7R34C1")}, R4, kAtMost, u"стр.16 гр.3", u"стр.15 гр.3"},
                                         {712, {V(u"T7P11C3")}, Cmp::Eq, {V(u"T8P10C4")}, Near, kEqual, u"стр.11 гр.3",
                                          u"Таблица 8 стр.10 гр.4"},
                                     }))
        rules.push_back(std::move(r));
    const Continuity continuity[] = {
        {1129, u"T7R3C1", u"T7R5C1", u"T7R6C1", u"T7R7C1", u"стр.2 гр.1 "},
        {1130, u"T7R21C1", u"T7R23C1", u"T7R24C1", u"T7R25C1", u"стр.11 гр.1 "},
        {1131, u"T7R27C1", u"T7R29C1", u"T7R30C1", u"T7R31C1", u"стр.12 гр.1 "},
    };
    for (const Continuity &c : continuity)
        rules.push_back(continuityRule(c, u"Таблица 7. ", {}));
    for (auto part : {ratioRules(u"Таблица 8. ",
                                 {
                                     {81, {V(u"T6R3C1")}, Cmp::Ge, {V(u"T6R13C1"), V(u"T6R4C1")}, Int, kAtLeast, u"стр.1 гр.3",
                                      u"сумма стр.2 и 3 гр.3"},
                                     {82, {V(u"T6R3C2")}, Cmp::Ge, EachRounded({V(u"T6R13C2"), V(u"T6R4C2")}), R4, kAtLeast,
                                      u"стр.1 гр.4", u"сумма стр.2 и 3 гр.4"},
                                     {83, {V(u"T6R8C1")}, Cmp::Ge, {V(u"T6R14C1"), V(u"T6R9C1")}, Int, kAtLeast, u"стр.4 гр.3",
                                      u"сумма стр.5 и 6 гр.3"},
                                     {84, {V(u"T6R8C2")}, Cmp::Ge, EachRounded({V(u"T6R14C2"), V(u"T6R9C2")}), R4, kAtLeast,
                                      u"стр.4 гр.4", u"сумма стр.5 и 6 гр.4"},
                                     {85, {V(u"T6R5C1")}, Cmp::Ge, {V(u"T6R6C1")}, Int, kAtLeast, u"стр.7 гр.3", u"стр.8 гр.3"},
                                     {86, {V(u"T6R6C2")}, Cmp::Le, {V(u"T6R5C2")}, R4, kAtLeast, u"стр.7 гр.4", u"стр.8 гр.4"},
                                 }),
                      ratioRules(u"Таблица 9. ",
                                 {
                                     {91, {V(u"M1")}, Cmp::Ge, {V(u"M2")}, Int, kAtLeast, u"стр.1 гр.3", u"стр.2 гр.3"},
                                     {93, {V(u"T9P4C3")}, Cmp::Ge, {V(u"M5")}, Int, kAtLeast, u"стр.4 гр.3", u"стр.5 гр.3"},
                                 })})
        for (const CompareRule &r : part)
            rules.push_back(r);
    return rules;
}

} // namespace

void registerTables2To3_2012(EditionRules &rules) {
    rules.add(table2Rules());
    rules.add(table3Rules());
}

void registerTables5To9_2012(EditionRules &rules) { rules.add(tables5To9Rules()); }

} // namespace Report4::Common
