// The control ratios of the 2011 numbering for the title page and tables 1 and 2, as the 2011,
// 2013 and 2014 checkers hold them.
#include "edition_rule_2011.h"

#include <report4/common/rule_values.h>
#include <report4/ratios/shared_rules/rule13.h>
#include <report4/ratios/shared_rules/table12_rules.h>

#include <QStringList>

namespace Report4::Common {

using Platform::Text::Decimal;
namespace E = Editions2011;

namespace {

using SharedRules::hasPrevYearReport;
using SharedRules::kPartAboveTotal;
using SharedRules::patternMsg;

std::vector<EditionRule> titleRules() {
    std::vector<EditionRule> rules;
    // A part of the staff is not larger than the staff.
    const struct {
        int id;
        const char16_t *part, *text;
    } parts[] = {{1, u"T1R2C2", u"женщин"}, {2, u"T1R4C2", u"инвалидов"}, {3, u"T1R6C2", u"занятых на вредных производствах"}};
    for (const auto &p : parts)
        rules.push_back({.rule = {.id = p.id, .lhs = {V(p.part)}, .cmp = Cmp::Le, .rhs = {V(u"T1R1C2")}, .mode = Compare::Count,
                                  .messages = {patternMsg(u"", u"%s Численность %s больше %s",
                                                          {ArgText(u"_Титул."), ArgText(p.text),
                                                           ArgText(u"\"численность работников\"")})}},
                         .cells = {p.part, u"T1R1C2"}});
    // Without women (disabled persons) on the title page, their figures in the tables are not
    // above 0: days and payments read as whole numbers, amounts exactly.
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
        rules.push_back({.rule = {.id = f.id, .when = {Is(V(f.staff), Cmp::Eq, K(0), Compare::Count)}, .lhs = {V(f.figure)},
                                  .cmp = Cmp::Le, .rhs = {K(0)}, .mode = f.mode,
                                  .messages = {patternMsg(u"", u"%s Численность %s равна 0. %s > 0",
                                                          {ArgText(u"_Титул."), ArgText(f.who), ArgText(f.where)})}},
                         .cells = {f.staff, f.figure}});
    return rules;
}

std::vector<EditionRule> table1Rules() {
    const Cond q1 = InPeriod(Period::Q1);
    std::vector<EditionRule> rules = {
        {.rule = {.id = 11, .when = {hasPrevYearReport()}, .lhs = {V(u"S2R1")}, .rhs = {PF(u"INSDEBT_PREV_YEAR")},
                  .mode = Compare::Tolerant, .messages = {{.a = u"Таблица 1. стр.1 гр.3 Остаток не равен данным прошлого квартала"}}}},
        {.rule = SharedRules::payrollRule(13, SharedRules::payrollBoundOf<SharedRules::kPayrollRates2011>,
                                          {SharedRules::noTariffCode()}),
         .cells = {u"T3P4C3", u"T1P2", u"TAXTYPE"}},
        {.editions = E::A,
         .rule = {.id = 116, .when = {hasPrevYearReport()}, .lhs = {V(u"S2R19")}, .rhs = {PF(u"KRVDEBT_PREV_YEAR")},
                  .mode = Compare::Tolerant, .messages = {{.a = u"Таблица 1. стр.12 гр.3 Остаток не равен данным прошлого квартала"}}},
         .cells = {u"S2R19"}, .pastTest = u"ID_PREV_YEAR"},
        // In the later editions the fund's debt continues the previous year in quarter 1 and the
        // previous quarter, to one unit of 0.0001, in the others.
        {.editions = E::B | E::C,
         .rule = {.id = 116, .when = {q1}, .lhs = {V(u"S2R19")}, .rhs = {PF(u"KRVDEBT_PREV_YEAR")}, .mode = Compare::Tolerant,
                  .messages = {{.a = u"Таблица 1. стр.12 гр.3 несовпадение с предыдущим расчетным периодом"}}}},
        {.editions = E::B | E::C,
         .rule = {.id = 116, .lhs = {V(u"S2R19")}, .rhs = {PF(u"S2R19")}, .mode = Compare::Rounded4,
                  .messages = {patternMsg(u"Таблица 1. ", u"%s отличается от суммы на конец пр.квартала - %f",
                                          {ArgText(u"стр.12 гр.3 "), ArgExpected()})}}},
        {.rule = SharedRules::arrearsWithinDebt(), .cells = {u"INSDELDEBT", u"INSDEBT"}},
        {.rule = {.id = 123, .lhs = {V(u"T1P15")}, .rhs = {V(u"T2P12C4")}, .mode = Compare::Tolerant,
                  .messages = {{.a = u"Таблица 1. Зачтено расходов не равно сумме в таблице 2"}}},
         .cells = {u"T1P15", u"T2P12C4"}},
    };
    // The insurer's debt parts continue the end of the previous year.
    for (CompareRule &r : SharedRules::debtsFromPrevYear())
        rules.push_back({.rule = r, .cells = {r.id == 124 ? u"T1P13" : u"S2R20"}, .pastTest = u"ID_PREV_YEAR"});
    return rules;
}

std::vector<EditionRule> table2Rules() {
    std::vector<EditionRule> rules;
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
        rules.push_back({.rule = {.id = p.id, .lhs = {V(p.part)}, .cmp = Cmp::Le, .rhs = {V(p.whole)}, .mode = Compare::Rounded4Exact,
                                  .messages = {patternMsg(u"Таблица 2. ", kPartAboveTotal, {ArgText(p.partText), ArgText(p.wholeText)})}},
                         .cells = {p.part, p.whole}});
    // The child-care recipients lie between the larger per-child count and their sum.
    const struct {
        int id;
        Cmp cmp;
        Expr counts;
        Form form;
        const char16_t *b;
        std::vector<const char16_t *> cells;
    } childCare[] = {
        {28, Cmp::Le, EachRounded({V(u"S3RCP71"), V(u"S3RCP72")}), Form::F3, u"стр.8 гр.1 + стр.9 гр.1",
         {u"S3RCP7", u"S3RCP71", u"S3RCP72"}},
        {29, Cmp::Ge, {V(u"S3RCP71")}, Form::F2, u"стр.8 гр.1", {u"S3RCP7", u"S3RCP71"}},
        {210, Cmp::Ge, {V(u"S3RCP72")}, Form::F2, u"стр.9 гр.1", {u"S3RCP7", u"S3RCP72"}},
    };
    for (const auto &c : childCare)
        rules.push_back({.rule = {.id = c.id, .lhs = {V(u"S3RCP7")}, .cmp = c.cmp, .rhs = c.counts, .mode = Compare::Rounded4Exact,
                                  .messages = {{.form = c.form, .prefix = u"Таблица 2. ", .a = u"стр.7 гр.1", .b = c.b}}},
                         .cells = c.cells});
    // Maternity figures without women on the title page: only above one unit of 0.0001.
    for (CompareRule &r : SharedRules::maternityWithoutWomen())
        rules.push_back({.rule = r, .cells = {u"T1R2C2", r.id == 216 ? u"S3R4C1" : u"S3R5C1"}});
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
        rules.push_back({.rule = {.id = f.id, .lhs = {V(f.line)}, .rhs = {V(f.line5)}, .mode = Compare::Tolerant,
                                  .messages = {{.form = Form::F5, .prefix = u"Таблица 2. ", .a = f.a, .b = f.b}}},
                         .cells = {f.line, f.line5}});
    return rules;
}

} // namespace

std::vector<EditionRule> titleAndTables12Rows2011() { return joinedRows({titleRules, table1Rules, table2Rules}); }

void registerTitleAndTables12_2011(EditionRules &rules, std::uint8_t edition) {
    registerEditionRows2011(rules, edition, titleAndTables12Rows2011());
}

} // namespace Report4::Common
