// The 2015 control ratios of tables 5 to 10, of the classification units and section 2, and of
// the month contributions of table 1. Rows that the 2016 edition keeps as they stand are taken
// from its tables; the rows below are those whose reads or texts are this edition's own.
#include "equal_f4_2015.h"

#include <report4/ratios/ratios2016/equal_f4_2016.h>
#include <report4/ratios/shared_rules/contribution_rules.h>
#include <report4/ratios/shared_rules/month_rule.h>
#include <report4/ratios/shared_rules/table10_rules.h>
#include <report4/ratios/shared_rules/table5_rules.h>
#include <report4/ratios/shared_rules/unit_rules.h>

namespace Report4::Common {

using Platform::Text::Decimal;
using DS = ReportDataSet;

namespace {

const Decimal kUnit = Decimal::fromScaled(1, 4); // 0.0001
const char16_t kTable6[] = u"Таблица 6. ";
const char16_t kTable7[] = u"Таблица 7. ";

Msg inPeriod(Period p, Msg m) {
    m.when = p;
    return m;
}

// Table 5, row 9 as the total of its column: recipients as whole numbers, expenses as decimals
// rounded to four places once summed.
std::vector<CompareRule> table5Totals() {
    return SharedRules::table5Sums({
        {150521, Compare::Count, u"T5P7C3", {V(u"T5P1C3"), V(u"T5P2C3"), V(u"T5P3C3"), V(u"T5P6C3"), V(u"T5R5C")}, u"стр.9 гр.3",
         u"сумме стр.1, 2, 3, 6, 7 гр.3"},
        {150522, Compare::Rounded4Exact, u"T5P7C5",
         {V(u"T5P1C5"), V(u"T5P2C5"), V(u"T5P3C5"), V(u"T5P6C5"), V(u"T5R5C2"), V(u"T5R6C2")}, u"стр.9 гр.5",
         u"сумме стр.1, 2, 3, 6, 7, 8 гр.5"},
        {150523, Compare::Count, u"T5P7C6", {V(u"T5R1C4"), V(u"T5R2C4"), V(u"T5R3C4"), V(u"T5R4C4")}, u"стр.9 гр.6",
         u"сумме стр.1, 2, 3, 6 гр.6"},
        {150524, Compare::Rounded4Exact, u"T5P7C8", {V(u"T5R1C3"), V(u"T5R2C3"), V(u"T5P3C8"), V(u"T5R4C3")}, u"стр.9 гр.8",
         u"сумме стр.1, 2, 3, 6  гр.8"},
        {150525, Compare::Count, u"T5P7C9", {V(u"T5R1C6"), V(u"T5R2C6"), V(u"T5R3C6"), V(u"T5R4C6")}, u"стр.9 гр.9",
         u"сумме стр.1, 2, 3, 6 гр.9"},
        {150526, Compare::Rounded4Exact, u"T5P7C11", {V(u"T5R1C5"), V(u"T5R2C5"), V(u"T5P3C11"), V(u"T5R4C5")}, u"стр.9 гр.11",
         u"сумме стр.1, 2, 3, 6  гр.11"},
        {150527, Compare::Count, u"T5P7C12", {V(u"T5R1C8")}, u"стр.9 гр.12", u"стр.1 гр.12"},
        {150528, Compare::Rounded4Exact, u"T5P7C14", {V(u"T5R1C7")}, u"стр.9 гр.14", u"стр.1 гр.14"},
        {150529, Compare::Count, u"T5P7C15", {V(u"T5R1C10"), V(u"T5R2C10"), V(u"T5R3C10"), V(u"T5R4C10")}, u"стр.9 гр.15",
         u"сумме стр.1, 2, 3, 6 гр.15"},
        {150530, Compare::Rounded4Exact, u"T5P7C17", {V(u"T5R1C9"), V(u"T5R2C9"), V(u"T5P3C17"), V(u"T5R4C9")}, u"стр.9 гр.17",
         u"сумме стр.1, 2, 3, 6  гр.17"},
        {150531, Compare::Count, u"T5P7C18", {V(u"T5R1C12"), V(u"T5R2C12")}, u"стр.9 гр.18", u"сумме стр.1 и 2 гр.18"},
        {150532, Compare::Rounded4Exact, u"T5P7C20", {V(u"T5R1C11"), V(u"T5R2C11")}, u"стр.9 гр.20", u"сумме стр.1 и 2 гр.20"},
    });
}

// Table 6: row 1 not negative, the totals since the start of the year from the quarter's months
// (and the previous period's total outside quarter 1), and the register of the units.
std::vector<CompareRule> table6() {
    std::vector<CompareRule> rules = {
        {.id = 150602, .lhs = {M(6, 1, u"3")}, .cmp = Cmp::Ge, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F2, kTable6, u"стр.1 гр.3", u"0")}},
        {.id = 150605, .lhs = {M(6, 1, u"3")}, .cmp = Cmp::Ge, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F2, kTable6, u"стр.1 гр.3", u"0")}},
        {.id = 150610, .lhs = {V(u"NC")}, .cmp = Cmp::Ge, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F2, kTable6, u"стр.1 гр.5", u"0")}},
        {.id = 150603, .lhs = {M(6, 1, u"3")}, .rhs = {M(6, 2, u"3"), Only(Period::NotQ1, P(6, 1, u"3"))},
         .messages = {inPeriod(Period::Q1, MsgText(u"Таблица 6. стр. 1. гр.3 не равна стр.2 гр 3.")),
                      MsgText(u"Таблица 6. стр. 1. гр.3 не равна стр.2 гр 3.+ стр.1 гр.3 за пред. период")}},
        {.id = 150606, .lhs = {V(u"T1R5C2")}, .rhs = {V(u"I1"), V(u"I2"), V(u"I3"), Only(Period::NotQ1, PF(u"T1R5C2"))},
         .messages = {inPeriod(Period::Q1, MsgText(u"Таблица 6. стр. 1 гр.4 не равно Таблица 6 строка 2 графа 4")),
                      MsgText(u"Таблица 6. стр. 1 гр.4 не равно Таблица 6 строка 2 графа 4 + Таблица 6 строка 1 графа 4 пред.период")}},
        {.id = 150611, .lhs = {V(u"NC")}, .rhs = {V(u"NC1"), V(u"NC2"), V(u"NC3"), Only(Period::NotQ1, PF(u"NC"))},
         .messages = {inPeriod(Period::Q1, MsgText(u"Таблица 6. стр.1 гр.5 не равна  стр.2 гр.5")),
                      MsgText(u"Таблица 6. стр.1 гр.5 не равна сумме за пр. квартал и текущий")}},
        {.id = 150607, .lhs = {V(u"T1R5C2")}, .cmp = Cmp::Le, .rhs = {V(u"T1R3C2")}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F3, kTable6, u"стр.1 гр.4", u"стр.1 гр.3")}},
        // Without disabled persons on the title page no payments to them: read as an amount, so
        // that a payment with kopecks does not pass as 0.
        {.id = 150608,
         .when = {Is(V(u"T1R4C2"), Cmp::Eq, K(0), Compare::Rounded4Exact), Is(V(u"T1R5C2"), Cmp::Gt, K(kUnit), Compare::Exact)},
         .cmp = Cmp::Never, .messages = {MsgOf(Form::F7, u"Таблица 6.", u"инвалидов на титульном листе", u"стр.1 гр.4")}},
        // 30060002 names column 9 of row 1 where 2016 names row 7.
        {.id = 30060002, .silent = {NoRows(DS::Decode)}, .when = {Is(S(2), Cmp::Gt, K(kUnit), Compare::Exact)},
         .lhs = {V(u"RATE_INC")}, .rhs = {S(14)},
         .messages = {MsgOf(Form::F1, kTable6, u"гр.9 ", u"показателю Надбавка к страховому тарифу из таблицы СКЕ")}, .quiet = DS::Decode},
    };
    const std::vector<CompareRule> units = table6UnitPaymentRules(
        {u"стр.1 гр.3 ", u"стр.1 гр.4 ", u"стр.1 гр.5 ", u"стр.3 гр.3 ", u"стр.4 гр.3 ",
         u"стр.5 гр.3 ", u"стр.3 гр.4 ", u"стр.4 гр.4 ", u"стр.5 гр.4 "});
    rules.insert(rules.end(), units.begin(), units.end());
    return rules;
}

// Table 7: the carry-overs and differences whose reads or texts differ from 2016's.
std::vector<CompareRule> table7() {
    // Rows 13 and 14 of a first quarter up to 2015 have nothing to carry over.
    const Cond firstQuarterUpTo2015 = InPeriod(Period::until(2015, 4).onlyQuarters(Period::quarterBit(1)));
    const Cond noOpeningOf15 = Is(V(u"T7R21C1"), Cmp::Eq, K(0), Compare::Exact);
    return {
        {.id = 150711, .lhs = {V(u"T7R19C1")}, .rhs = {P(7, 9, u"3")}, .mode = Compare::Rounded4Exact,
         .messages = {MsgText(u"Таблица 7. стр.12 гр.3 должна быть равна стр.9 гр.3 предыд.периода ( ", u" )")}},
        {.id = 150713, .silent = {firstQuarterUpTo2015}, .lhs = {V(u"T7P13")},
         .rhs = {Only(Period::Q1, P(7, 10, u"3")), Only(Period::NotQ1, P(7, 13, u"3"))},
         .messages = {inPeriod(Period::Q1, MsgOf(Form::F5, kTable7, u"стр.13 гр.3", u"стр.10 гр.3 за пред.период(", u")")),
                      MsgOf(Form::F5, kTable7, u"стр.13 гр.3", u"стр.13 гр.3 за пред.период(", u")")}},
        {.id = 150714, .silent = {firstQuarterUpTo2015}, .lhs = {M(7, 14, u"3")},
         .rhs = {Only(Period::Q1, P(7, 11, u"3")), Only(Period::NotQ1, P(7, 14, u"3"))},
         .messages = {inPeriod(Period::Q1, MsgOf(Form::F5, kTable7, u"стр.14 гр.3", u"стр.11 гр.3 за пред.период(", u")")),
                      MsgOf(Form::F5, kTable7, u"стр.14 гр.3", u"стр.14 гр.3 за пред.период(", u")")}},
        {.id = 150715, .silent = {noOpeningOf15}, .when = {InPeriod(Period::Q1)}, .cmp = Cmp::Never,
         .messages = {MsgText(u"Таблица 7. стр.15 гр.1 в I квартале должна быть равна 0")}},
        {.id = 150715, .silent = {noOpeningOf15}, .lhs = {V(u"T7R21C1")}, .rhs = {P(7, 15, u"3")}, .mode = Compare::Exact,
         .messages = {MsgText(u"Таблица 7. стр.15 гр.1 должна быть равна стр.15 гр.3 предыдущего расчетного периода")}},
        {.id = 150719, .lhs = {V(u"T7P12C3")}, .rhs = EachRounded({V(u"T7R27C1"), V(u"T7P12C1")}), .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.7 гр.3",
                           u"сумме стр.16 гр. 1 показатель \"на начало отчетного периода\" + сумма показателей \"за последние три месяца отчетного периода\"")}},
        // Row 19 is the excess of row 8 over row 18, each rounded first, within 0.0001.
        {.id = 150721, .when = {Is(M(7, 18, u"3"), Cmp::Lt, M(7, 8, u"3"), Compare::Rounded4Exact)}, .lhs = {M(7, 19, u"3")},
         .rhs = EachRounded({M(7, 8, u"3"), Minus(M(7, 18, u"3"))}),
         .messages = {MsgOf(Form::F5, kTable7, u"стр.19 гр.3", u"разнице стр.8 гр. 3 и стр.18 гр. 3")}},
        {.id = 150721, .lhs = {M(7, 19, u"3")}, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.19 гр.3", u"0")}},
    };
}

// Table 8: the row whose text is this edition's own.
std::vector<CompareRule> tables8And10() {
    return {
        // Row 10 is the sum of rows 1, 4, 7 and 9, though the text says "at most".
        {.id = 150807, .lhs = {M(8, 10, u"4")}, .rhs = {M(8, 1, u"4"), M(8, 4, u"4"), M(8, 7, u"4"), M(8, 9, u"4")},
         .mode = Compare::Rounded4Exact, .messages = {MsgOf(Form::F3, u"Таблица 8. ", u"стр.10 гр.4", u"стр.1+4+7+10 гр.4")}},
    };
}

// Table 10: the workers to examine follow the workers in harmful conditions.
std::vector<CompareRule> table10Examinations() {
    return SharedRules::medicalExamRules(
        151004, u"Таблица 10 строка 2 графа 7 должна быть равна 0, так как _Титул.Занятых на вредных и опасных производствах = 0",
        151005, u"Таблица 10 строка 2 графа 7 должна быть больше 0, так как _Титул.Занятых на вредных и опасных производствах > 0");
}

// The base and tariff of the month contributions, rounded to four places before the reckoning.
Decimal month2Base(RuleContext &c) { return c.value(M(6, 4, u"3")).roundedHalfEven(4); }
Decimal month2Disabled(RuleContext &c) { return c.value(M(6, 4, u"4")).roundedHalfEven(4); }
Decimal month3Base(RuleContext &c) { return c.value(M(6, 5, u"3")).roundedHalfEven(4); }
Decimal month3Disabled(RuleContext &c) { return c.value(M(6, 5, u"4")).roundedHalfEven(4); }
Decimal roundedTariff(RuleContext &c) { return c.value(M(6, 1, u"10")).roundedHalfEven(4); }

// The accrued contributions of table 7 from the base of table 6 at the tariff of row 1 column 10,
// by classification unit when the report has units; the edition has no contracts.
std::vector<ContributionRule> accruedContributions() {
    return {
        {.id = 150705, .month = 0, .reported = V(u"T7P2C3"), .base = M(6, 1, u"3"), .baseDisabled = M(6, 1, u"4"),
         .unitBase = u"FOT", .unitBaseDisabled = u"FOTINV", .rate = M(6, 1, u"10"), .monthText = SharedRules::kTable7MonthText, .yearText = SharedRules::kTable7YearText},
        {.id = 1507041, .month = 2, .reported = M(7, 2, u"2 мес"), .base = Fn(month2Base), .baseDisabled = Fn(month2Disabled),
         .unitBase = u"C2", .unitBaseDisabled = u"I2", .rate = Fn(roundedTariff), .monthText = SharedRules::kTable7MonthText, .yearText = SharedRules::kTable7YearText},
        {.id = 1507042, .month = 3, .reported = V(u"T7R7C1"), .base = Fn(month3Base), .baseDisabled = Fn(month3Disabled),
         .unitBase = u"C3", .unitBaseDisabled = u"I3", .rate = Fn(roundedTariff), .monthText = SharedRules::kTable7MonthText, .yearText = SharedRules::kTable7YearText},
    };
}

// The month rule of 2015: months 2 and 3 are checked whatever the tariff code of the previous
// quarter; month 1 stores nothing outside quarter 1 when the code changed.
const MonthRule &laterMonthsRule2015() {
    static const MonthRule rule = [] {
        MonthRule r = monthRule2015();
        r.leave = nullptr;
        return r;
    }();
    return rule;
}

template <int N>
RuleOutcome monthContributions(RuleContext &ctx) {
    return checkMonthContributions(ctx, N, N == 1 ? monthRule2015() : laterMonthsRule2015());
}

std::vector<SpecialRule> specials() {
    return {
        {300600, [](RuleContext &c) { return checkTariffAgainstUnits(c, kTable6TariffTexts); }},
        {1501041, monthContributions<1>},
        {1501042, monthContributions<2>},
        {1501043, monthContributions<3>},
    };
}

} // namespace

void registerTables5To10_2015(EditionRules &rules) {
    // As 2016 states them.
    rules.add(tables5To61Rows2016({150504, 150505, 150509, 150510, 150514, 150515, 150519, 150520, 30060001}));
    rules.add(tables7To10Rows2016({150701, 150702, 150707, 150708, 150709, 150710, 150712, 150716, 150717, 150718, 150722,
                                   150723, 150801, 150802, 150803, 150804, 150805, 150806, 150808, 150901, 150902, 150903,
                                   151001, 151002, 151003, 30000201, 30000202}));
    rules.add(table5Totals());
    rules.add(table6());
    rules.add(table7());
    rules.add(tables8And10());
    rules.add(table10Examinations());
    rules.add(accruedContributions());
    rules.add(specials());
}

} // namespace Report4::Common
