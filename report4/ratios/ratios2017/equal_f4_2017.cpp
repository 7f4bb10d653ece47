#include "equal_f4_2017.h"

#include "periods_2017.h"

#include <report4/ratios/shared_rules/unit_rules.h>

#include <report4/common/rule_values.h>

#include <platform/text/delphi_format.h>

namespace Report4::Common {

using Platform::Text::Decimal;
using DS = ReportDataSet;

namespace {

const Decimal kHundred(100);

void preamble2017(RuleContext &ctx) {
    ctx.okved = textOf(ctx.source.fieldValue(DS::Edit, u"VOKVED"));
}

// The tariff of table 1 row 9 as it should be: row 5 with the discount of row 6 and the surcharge
// of row 7, to two decimals.
Decimal expectedTariff(RuleContext &ctx) {
    const Decimal e = ctx.value(V(u"RATE_MIS"))
        * (Decimal(1) - ctx.value(V(u"RATE_DEC")) / kHundred + ctx.value(V(u"RATE_INC")) / kHundred);
    return RoundToDigits(2, e);
}

RuleOutcome rule170001(RuleContext &ctx) {
    if (!ctx.source.isOpen(DS::Decode) || ctx.source.rowCount(DS::Decode) == 0)
        return {};
    if (!ctx.okved.isEmpty())
        return {};
    return {QStringLiteral("Поле ОКВЭД должно быть обязательно заполнено.")};
}

const UnitTariffTexts kTariffTexts{MsgText(u"Таблица 1. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ (", u")"),
                                   u"Таблица 1. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ или 0,2"};

RuleOutcome rule175501(RuleContext &ctx) { return checkTariffAgainstUnits(ctx, kTariffTexts); }

const Cond kNoUnits = NoRows(DS::Decode);

std::vector<SpecialRule> specialRules() {
    return {
        {170001, rule170001},
        {175501, rule175501},
    };
}

// Title data and table 1.
std::vector<CompareRule> titleAndTable1() {
    return {
        {.id = 170002, .silent = {kNoUnits}, .lhs = {S(2)}, .cmp = Cmp::Ne, .rhs = {K(0)}, .mode = Compare::Count,
         .messages = {{.a = u"Поле ОКВЭД должно быть в перечне ОКВЭД СКЕ."}}},
        {.id = 170003, .silent = {Is(V(u"T1R4C2"), Cmp::Ne, K(0), Compare::Count)},
         .lhs = {V(u"T1R5C2")}, .cmp = Cmp::Eq, .rhs = {K(0)},
         .messages = {{.a = u"Численность работающих инвалидов равна 0. Т.1 стр.4 графа 3 должна быть равна 0"}}},
        {.id = 170004,
         .silent = {Is(M(5, 2, u"7"), Cmp::Lt, K(1), Compare::Count), Is(M(0, 0, u"вредн"), Cmp::Ne, K(0), Compare::Count)},
         .cmp = Cmp::Never, .rhs = {K(0)},
         .messages = {{.form = Form::F7, .a = u"работающих, занятых на работах с вредными и (или) опасными производственными факторами",
                       .b = u"Т.5 стр.2 графа 7"}}},
        {.id = 170101, .lhs = {M(1, 9, u"3")}, .rhs = {Fn(expectedTariff)},
         .messages = {{.form = Form::F1, .a = u"Таблица 1 строка 9 ",
                       .b = u"Таблица 1 строка 5 * (1 – Таблица 1 строка 6 / 100 + Таблица 1 строка 7 / 100) (", .closed = true}}},
        {.id = 170102, .lhs = {M(1, 5, u"3")}, .cmp = Cmp::Gt, .rhs = {K(0)},
         .messages = {{.form = Form::F4, .prefix = u"Таблица 1. ", .a = u"строка 5", .b = u"0"}}},
        {.id = 170103, .lhs = {M(1, 1, u"3")}, .cmp = Cmp::Ge, .rhs = {K(0)},
         .messages = {{.form = Form::F2, .prefix = u"Таблица 1. ", .a = u"строка 1 графа 3", .b = u"0"}}},
        {.id = 170104, .lhs = {M(1, 1, u"3")},
         .rhs = {V(u"NC1_C1"), V(u"NC2_C2"), V(u"NC3_C3"), Only(Period::NotQ1, P(1, 1, u"3"))},
         .messages = {{.when = Period::Q1, .a = u"Таблица 1 строка 1 графа 3 не равна Таблица 1 сумма по строке 1 граф 4,5,6 [", .curTail = u"]"},
                      {.a = u"Таблица 1 строка 1 графа 3 не равна Таблица 1 сумма по строке 1 граф 4,5,6+ строка 1 графа 3 за предыдущий период [",
                       .curTail = u"]"}}},
        {.id = 170105, .lhs = {M(1, 1, u"3")}, .rhs = {V(u"NC"), V(u"T1R3C2")},
         .messages = {{.form = Form::F1, .a = u"Таблица 1 строка 1 графа 3 ", .b = u"Таблица 1 сумма строк 2,3 по графе 3 (", .closed = true}}},
        {.id = 170106, .lhs = {M(1, 1, u"4")}, .rhs = {V(u"NC1"), V(u"C1")},
         .messages = {{.form = Form::F1, .a = u"Таблица 1 строка 1 графа 4 ", .b = u"Таблица 1 сумма строк 2,3 по графе 4 (", .closed = true}}},
        {.id = 170107, .lhs = {M(1, 1, u"5")}, .rhs = {V(u"NC2"), V(u"C2")},
         .messages = {{.form = Form::F1, .a = u"Таблица 1 строка 1 графа 5 ", .b = u"Таблица 1 сумма строк 2,3 по графе 5 (", .closed = true}}},
        {.id = 170108, .lhs = {M(1, 1, u"6")}, .rhs = {V(u"NC3"), V(u"C3")},
         .messages = {{.form = Form::F1, .a = u"Таблица 1 строка 1 графа 6 ", .b = u"Таблица 1 сумма строк 2,3 по графе 6 (", .closed = true}}},
        {.id = 170109, .lhs = {V(u"NC")}, .cmp = Cmp::Ge, .rhs = {K(0)},
         .messages = {{.form = Form::F2, .prefix = u"Таблица 1. ", .a = u"строка 2 графа 3", .b = u"0"}}},
        {.id = 170110, .lhs = {V(u"NC")}, .rhs = {V(u"NC1"), V(u"NC2"), V(u"NC3"), Only(Period::NotQ1, P(1, 2, u"3"))},
         .messages = {{.when = Period::Q1, .a = u"Таблица 1 строка 2 графа 3 не равна  Таблица 1 сумма по строке 2 граф 4,5,6 (", .curTail = u")"},
                      {.a = u"Таблица 1 строка 2 графа 3 не равна сумме Таблица 1 сумма по строке 2 граф 4,5,6 и таблица 1 строка 2 графа 3 за предыдущий отчетный период (",
                       .curTail = u")"}}},
        {.id = 170111, .silent = {kNoUnits}, .lhs = {V(u"NC")}, .rhs = {S(5)},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 1 ", .a = u"строка 2 графа 3 ",
                       .b = u"выплаты в пользу работников на которые не начисляются страх. взносы (из СКЕ) (", .closed = true}}},
        {.id = 170112, .lhs = {M(1, 3, u"3")}, .cmp = Cmp::Ge, .rhs = {K(0)},
         .messages = {{.form = Form::F2, .prefix = u"Таблица 1 ", .a = u"строка 3 графа 3", .b = u"0"}}},
        {.id = 170113, .lhs = {M(1, 3, u"3")}, .rhs = {V(u"C1"), V(u"C2"), V(u"C3"), Only(Period::NotQ1, P(1, 3, u"3"))},
         .messages = {{.when = Period::Q1, .a = u"Таблица 1 строка 3 графа 3 не равна Таблица 1 сумма по строке 3 граф 4,5,6(", .curTail = u")"},
                      {.a = u"Таблица 1 строка 3 графа 3 не равна Таблица 1 сумма по строке 3 граф 4,5,6+ строка 3 графа 3 за предыдущий период(",
                       .curTail = u")"}}},
        {.id = 170114, .silent = {kNoUnits}, .lhs = {V(u"T1R3C2")}, .rhs = {S(3)},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 1 ", .a = u"строка 3 графа 3 ",
                       .b = u" сумме по Таблице СКЕ \"Выплаты в пользу работников, всего\"(", .closed = true}}},
        {.id = 170115, .silent = {kNoUnits}, .lhs = {V(u"C1")}, .rhs = {S(6)},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 1 ", .a = u"строка 3 графа 4 ",
                       .b = u" сумме по Таблице СКЕ \"Выплаты в пользу работников, 1-й месяц\"(", .closed = true}}},
        {.id = 170116, .silent = {kNoUnits}, .lhs = {V(u"C2")}, .rhs = {S(7)},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 1 ", .a = u"строка 3 графа 5 ",
                       .b = u" сумме по Таблице СКЕ \"Выплаты в пользу работников, 2-й месяц\"(", .closed = true}}},
        {.id = 170117, .silent = {kNoUnits}, .lhs = {V(u"C3")}, .rhs = {S(8)},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 1 ", .a = u"строка 3 графа 6 ",
                       .b = u" сумме по Таблице СКЕ \"Выплаты в пользу работников, 3-й месяц\"(", .closed = true}}},
        {.id = 170118, .lhs = {M(1, 4, u"3")}, .cmp = Cmp::Ge, .rhs = {K(0)},
         .messages = {{.form = Form::F2, .prefix = u"Таблица 1 ", .a = u"строка 4 графа 3", .b = u"0"}}},
        {.id = 170119, .lhs = {V(u"T1R5C2")}, .rhs = {V(u"I1"), V(u"I2"), V(u"I3"), Only(Period::NotQ1, P(1, 4, u"3"))},
         .messages = {{.when = Period::Q1, .a = u"Таблица 1 строка 4 графа 3 не равно Таблица 1 сумма по строке 4 граф 4,5,6(", .curTail = u")"},
                      {.a = u"Таблица 1 строка 4 графа 3 не равно Таблица 1 сумма по строке 4 граф 4,5,6 + Таблица 1 строка 4 графа 3 предыдущий период(",
                       .curTail = u")"}}},
        {.id = 170120, .lhs = {V(u"T1R5C2")}, .cmp = Cmp::Le, .rhs = {V(u"T1R3C2")},
         .messages = {{.form = Form::F3, .prefix = u"Таблица 1 ", .a = u"строка 4 графа 3", .b = u"строка 3 графа 3"}}},
        {.id = 170121, .silent = {Is(V(u"T1R4C2"), Cmp::Ne, K(0))}, .lhs = {V(u"T1R5C2")}, .cmp = Cmp::Le, .rhs = {K(0)},
         .messages = {{.form = Form::F7, .a = u"работающих инвалидов", .b = u"строка 4 графа 3"}}},
        {.id = 170122, .silent = {kNoUnits}, .lhs = {V(u"T1R5C2")}, .rhs = {S(4)},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 1 ", .a = u"строка 4 графа 3 ",
                       .b = u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, всего\"(", .closed = true}}},
        {.id = 170123, .silent = {kNoUnits}, .lhs = {V(u"I1")}, .rhs = {S(9)},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 1 ", .a = u"строка 4 графа 4 ",
                       .b = u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 1-й месяц\"(", .closed = true}}},
        {.id = 170124, .silent = {kNoUnits}, .lhs = {V(u"I2")}, .rhs = {S(10)},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 1 ", .a = u"строка 4 графа 5 ",
                       .b = u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 2-й месяц\"(", .closed = true}}},
        {.id = 170125, .silent = {kNoUnits}, .lhs = {V(u"I3")}, .rhs = {S(11)},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 1 ", .a = u"строка 4 графа 6 ",
                       .b = u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 3-й месяц\"(", .closed = true}}},
    };
}

// Table 1.1, the contracts. The totals are summed from the contract rows rather than read back
// from the grid's displayed footer, which a group separator or a grid never shown turns into 0.
std::vector<CompareRule> contractTotals() {
    return {
        {.id = 171101, .silent = {NoRows(DS::Dogov)}, .lhs = {Total(DS::Dogov, u"FOT_P")}, .cmp = Cmp::Le, .rhs = {M(1, 3, u"3")},
         .messages = {{.form = Form::F6, .a = u"Таблица 1.1 сумма всех строк по графе 6 ", .b = u"Таблица 1 строка 3 графа 3(", .closed = true}}},
        {.id = 171106, .silent = {NoRows(DS::Dogov)}, .lhs = {Total(DS::Dogov, u"FOTINV_P")}, .cmp = Cmp::Le, .rhs = {M(1, 4, u"3")},
         .messages = {{.form = Form::F6, .a = u"Таблица 1.1 сумма всех строк по графе 7 ", .b = u"Таблица 1 строка 4 графа 3(", .closed = true}}},
    };
}

std::vector<RowWalkRule> contractRows() {
    return {
        {171102, DS::Dogov, u"FOTINV_P", Cmp::Le, u"FOT_P", u"Таблица 1.1 Численность работников не может быть меньше работающих инвалидов"},
        {171103, DS::Dogov, u"I1", Cmp::Le, u"C1", u"Таблица 1.1 Выплаты работникам 1 мес. не могут быть меньше выплатам работающих инвалидов 1 мес."},
        {171104, DS::Dogov, u"I2", Cmp::Le, u"C2", u"Таблица 1.1 Выплаты работникам 2 мес. не могут быть меньше выплатам работающих инвалидов 2 мес."},
        {171105, DS::Dogov, u"I3", Cmp::Le, u"C3", u"Таблица 1.1 Выплаты работникам 3 мес. не могут быть меньше выплатам работающих инвалидов 3 мес."},
    };
}

std::vector<ContributionRule> contributions() {
    return {
        {1702041, 1, M(2, 2, u"1 мес"), M(1, 3, u"4"), M(1, 4, u"4"), u"C1", u"I1", u"C1", u"I1"},
        {1702042, 2, M(2, 2, u"2 мес"), M(1, 3, u"5"), M(1, 4, u"5"), u"C2", u"I2", u"C2", u"I2"},
        {1702043, 3, M(2, 2, u"3 мес"), M(1, 3, u"6"), M(1, 4, u"6"), u"C3", u"I3", u"C3", u"I3"},
        {170205, 0, V(u"T7P2C3"), M(1, 3, u"3"), M(1, 4, u"3"), u"FOT", u"FOTINV"},
    };
}

// Table 2.
std::vector<CompareRule> table2() {
    return {
        {.id = 170201, .lhs = {M(2, 1, u"3")}, .rhs = {Only(Period::Q1, P(2, 19, u"3")), Only(Period::NotQ1, P(2, 1, u"3"))},
         .messages = {{.when = Periods2017::Q1Y2017, .a = u"Таблица 2 строка 1 графа 3 не равна Таблице 7 строке 19 графе 3 за предыдыдущий период период (", .curTail = u")"},
                      {.when = Periods2017::Q1After2017, .a = u"Таблица 2 строка 1 графа 3 не равна строке 19 графе 3 за предыдыдущий период период (", .curTail = u")"},
                      {.when = Period::NotQ1, .a = u"Таблица 2 строка 1 графа 3 не равна строке 1 графе 3 за предыдыдущий период  (", .curTail = u")"}}},
        {.id = 170202, .when = {InPeriod(Period::Q1)}, .lhs = {V(u"T7R3C1")}, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {{.form = Form::F8, .prefix = u"Таблица 2 ", .a = u"строка 2 графа 1 "}}},
        {.id = 170202, .lhs = {V(u"T7R3C1")}, .rhs = {P(2, 2, u"3")},
         .messages = {{.a = u"Таблица 2 строка 2 графа 1 не равна строке 2 графе 3 за предыдыдущий период  (", .curTail = u")"}}},
        {.id = 170203, .lhs = {M(2, 2, u"3")}, .rhs = {V(u"T7R3C1"), V(u"T7P2C1")},
         .messages = {{.form = Form::F1, .a = u"Таблица 2 строка 2 графа 3 ",
                       .b = u"Таблица 2 строка 2 графа 1,показатель «на начало отчетного периода» плюс сумма показателей «за последние три месяца отчетного периода»  "}}},
        {.id = 170206, .lhs = {M(2, 8, u"3")},
         .rhs = {V(u"T7R1C1"), V(u"T7P2C3"), V(u"T7R9C1"), V(u"T7R13C1"), V(u"T7R11C1"), V(u"T7R16C1"), V(u"T7R17C61"),
                 Only(Periods2017::FromQ3_2017, V(u"T7R41C1"))},
         .messages = {{.form = Form::F1, .a = u"Таблица 2 строка 8 графа 3 ", .b = u"Таблица 2 сумма строк 1…7 по графе 3 (", .closed = true}}},
        {.id = 170207, .when = {Is(M(2, 8, u"3"), Cmp::Ge, M(2, 18, u"3"))}, .lhs = {M(2, 9, u"3")}, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {{.form = Form::F5, .prefix = u"Таблица 2 ", .a = u"строка 9 графа 3", .b = u"0"}}},
        {.id = 170207, .lhs = {M(2, 9, u"3")}, .rhs = {M(2, 18, u"3"), Minus(M(2, 8, u"3"))},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 2 ", .a = u"строка 9 графа 3",
                       .b = u"разнице строка 18 графа 3 и строка 8 графа 3(", .closed = true}}},
        {.id = 170208, .lhs = {M(2, 9, u"3")}, .rhs = {M(2, 10, u"3"), M(2, 11, u"3")}, .mode = Compare::Rounded4Exact,
         .messages = {{.form = Form::F1, .prefix = u"Таблица 2 ", .a = u"строка 9 графа 3", .b = u"сумма строк 10 и 11 по графе 3 (", .closed = true}}},
        {.id = 170209, .silent = {Is(V(u"T7P10"), Cmp::Eq, K(0)), Is(V(u"T7P13"), Cmp::Ne, K(0))},
         .lhs = {V(u"T7P11C3")}, .cmp = Cmp::Ne, .rhs = {K(0)},
         .messages = {{.a = u"Таблица 2 строка 10 графа 3 должна быть равна 0 при равенстве 0 строки 13 графы 3 и строки 15 графы 3"}}},
        {.id = 170210, .silent = {Is(V(u"T7R39C1"), Cmp::Eq, K(0)), Is(V(u"T7R40C1"), Cmp::Ne, K(0))},
         .lhs = {V(u"T7P12C3")}, .cmp = Cmp::Ne, .rhs = {K(0)},
         .messages = {{.a = u"Таблица 2 строка 11 графа 3 должна быть равна 0 при равенстве 0 строки 14 графы 3 и строки 16 графы 3"}}},
        {.id = 170211, .silent = {Is(V(u"T7R19C1"), Cmp::Eq, K(0), Compare::Rounded4Exact)},
         .lhs = {V(u"T7R19C1")}, .rhs = {Only(Period::Q1, P(2, 9, u"3")), Only(Period::NotQ1, P(2, 12, u"3"))},
         .messages = {{.when = Periods2017::Q1Y2017, .a = u"Таблица 2 строка 12 графа 3 должна быть равна Таблица 7 строка 9 графа 3 предыдущего расчетного периода ( ", .curTail = u" )"},
                      {.when = Periods2017::Q1After2017, .a = u"Таблица 2 строка 12 графа 3 должна быть равна строка 9 графа 3 предыдущего расчетного периода ( ", .curTail = u" )"},
                      {.when = Period::NotQ1, .a = u"Таблица 2 строка 12 графа 3 должна быть равна строка 12 графа 3 предыдущего отчетного периода ( ", .curTail = u" )"}}},
        {.id = 170212, .lhs = {V(u"T7R19C1")}, .rhs = {V(u"T7P13"), V(u"T7R40C1")}, .mode = Compare::Rounded4Exact,
         .messages = {{.form = Form::F1, .prefix = u"Таблица 2 ", .a = u"строка 12 графа 3", .b = u"сумме строк 13 и 14 графы 3"}}},
        {.id = 170213, .lhs = {V(u"T7P13")}, .rhs = {Only(Period::Q1, P(2, 10, u"3")), Only(Period::NotQ1, P(2, 13, u"3"))},
         .messages = {{.when = Periods2017::Q1Y2017, .form = Form::F5, .prefix = u"Таблица 2 ", .a = u"строка 13 графа 3",
                       .b = u"Таблица 7 строка 10 графа 3 за предыдущий период(", .curTail = u")"},
                      {.when = Periods2017::Q1After2017, .form = Form::F5, .prefix = u"Таблица 2 ", .a = u"строка 13 графа 3",
                       .b = u"строка 10 графа 3 за предыдущий период(", .curTail = u")"},
                      {.when = Period::NotQ1, .form = Form::F5, .prefix = u"Таблица 2 ", .a = u"строка 13 графа 3",
                       .b = u"строка 13 графа 3 за предыдущий период(", .curTail = u")"}}},
        {.id = 170214, .lhs = {M(2, 14, u"3")}, .rhs = {Only(Period::Q1, P(2, 11, u"3")), Only(Period::NotQ1, P(2, 14, u"3"))},
         .messages = {{.when = Periods2017::Q1Y2017, .form = Form::F5, .prefix = u"Таблица 2 ", .a = u"строка 14 графа 3",
                       .b = u"Таблица 7 строка 11 графа 3 за предыдущий период(", .curTail = u")"},
                      {.when = Periods2017::Q1After2017, .form = Form::F5, .prefix = u"Таблица 2 ", .a = u"строка 14 графа 3",
                       .b = u"строка 11 графа 3 за предыдущий период(", .curTail = u")"},
                      {.when = Period::NotQ1, .form = Form::F5, .prefix = u"Таблица 2 ", .a = u"строка 14 графа 3",
                       .b = u"строка 14 графа 3 за предыдущий период(", .curTail = u")"}}},
        {.id = 170215, .when = {InPeriod(Period::Q1)}, .lhs = {V(u"T7R21C1")}, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {{.a = u"Таблица 2 строка 15 графа 1 в I квартале должна быть равна 0"}}},
        {.id = 170215, .lhs = {V(u"T7R21C1")}, .rhs = {P(2, 15, u"3")},
         .messages = {{.a = u"Таблица 2 стрстрока 15 графа 1, показатель «на начало отчетного периода» должна быть равна строка 15 графа 3 за предыдущий отчетный период (",
                       .curTail = u")"}}},
        {.id = 170216, .lhs = {M(2, 15, u"3")}, .rhs = {V(u"T7R21C1"), V(u"T7P11C1")},
         .messages = {{.form = Form::F1, .a = u"Таблица 2 строка 15 графа 3 ",
                       .b = u"Таблица 2 строка 15 графа 1,показатель «на начало отчетного периода» плюс сумма показателей «за последние три месяца отчетного периода» (",
                       .closed = true}}},
        {.id = 170217, .lhs = {M(2, 15, u"3")}, .rhs = {V(u"T8P10C4")},
         .messages = {{.form = Form::F1, .a = u"Таблица 2 строка 15 графа 3 ", .b = u"Таблица 3 строка 10 графа 4 (", .closed = true}}},
        {.id = 170218, .when = {InPeriod(Period::Q1)}, .lhs = {V(u"T7R27C1")}, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {{.a = u"Таблица 2 строка 16 графа 1 в I квартале должна быть равна 0"}}},
        {.id = 170218, .lhs = {V(u"T7R27C1")}, .rhs = {P(2, 16, u"3")},
         .messages = {{.a = u"Таблица 2 стрстрока 16 графа 1 должна быть равна строка 16 графа 3 за предыдущий отчетный период (", .curTail = u")"}}},
        {.id = 170219, .lhs = {V(u"T7P12C3")}, .rhs = {V(u"T7R27C1"), V(u"T7P12C1")}, .mode = Compare::Rounded4Exact,
         .messages = {{.form = Form::F1, .a = u"Таблица 2 строка 2 графа 3 ",
                       .b = u"сумме строка 16 графа 1 показатель \"на начало отчетного периода\" + сумма показателей \"за последние три месяца отчетного периода\"(",
                       .closed = true}}},
        {.id = 170220, .lhs = {V(u"T7P14C3")},
         .rhs = {V(u"T7R19C1"), V(u"T7P11C3"), V(u"T7P12C3"), V(u"T7R38C1"), Only(Periods2017::FromQ3_2017, V(u"T7R42C1"))},
         .messages = {{.when = Periods2017::BeforeQ3_2017, .a = u"Таблица 2 стрстрока 18 графа 3 должна быть равна сумме строк 12,15,16,17 по графе 3 (", .curTail = u")"},
                      {.a = u"Таблица 2 стрстрока 18 графа 3 должна быть равна сумме строк 12,14.1,15,16,17 по графе 3 (", .curTail = u")"}}},
        {.id = 170221, .when = {Is(M(2, 18, u"3"), Cmp::Ge, M(2, 8, u"3"))}, .lhs = {M(2, 19, u"3")}, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {{.form = Form::F5, .a = u"Таблица 2 строка 19 графа 3 ", .b = u"0"}}},
        {.id = 170221, .lhs = {M(2, 19, u"3")}, .rhs = {M(2, 8, u"3"), Minus(M(2, 18, u"3"))},
         .messages = {{.form = Form::F1, .a = u"Таблица 2 строка 19 графа 3 ", .b = u"разнице строка 8 графа 3 и строка 18 графа 3 (", .closed = true}}},
        {.id = 170222, .lhs = {M(2, 20, u"3")}, .cmp = Cmp::Le, .rhs = {M(2, 19, u"3")},
         .messages = {{.a = u"Таблица 2 стрстрока 20 графа 3 должна быть меньше либо равна Таблица 2 стрстрока 19 графа 3 (", .curTail = u")"}}},
        {.id = 170223, .lhs = {M(2, 8, u"3"), M(2, 9, u"3")}, .rhs = {M(2, 18, u"3"), M(2, 19, u"3")}, .mode = Compare::Rounded4Exact,
         .messages = {{.a = u"Таблица 2 сумма строк 8 и 9 по графе 3 не равно Таблица 2 сумма строк 18 и 19 по графе 3"}}},
    };
}

// Tables 3, 4 and 5.
std::vector<CompareRule> tables3to5() {
    return {
        {.id = 170301, .lhs = {V(u"T6R3C1")}, .cmp = Cmp::Ge, .rhs = {V(u"T6R13C1"), V(u"T6R4C1")}, .mode = Compare::Count,
         .messages = {{.form = Form::F2, .prefix = u"Таблица 3 ", .a = u"строка 1 графа 3", .b = u"сумме строк 2 и 3 по графе 3 (", .curTail = u")"}}},
        {.id = 170302, .lhs = {V(u"T6R3C2")}, .cmp = Cmp::Ge, .rhs = {V(u"T6R13C2"), V(u"T6R4C2")},
         .messages = {{.form = Form::F2, .prefix = u"Таблица 3 ", .a = u"строка 1 графа 4", .b = u"сумме строк 2 и 3 по графе 4 (", .curTail = u")"}}},
        {.id = 170303, .lhs = {V(u"T6R8C1")}, .cmp = Cmp::Ge, .rhs = {V(u"T6R14C1"), V(u"T6R9C1")}, .mode = Compare::Count,
         .messages = {{.form = Form::F2, .prefix = u"Таблица 3 ", .a = u"строка 4 графа 3", .b = u"сумме строк 5 и 6 по графе 3 (", .curTail = u")"}}},
        {.id = 170304, .lhs = {V(u"T6R8C2")}, .cmp = Cmp::Ge, .rhs = {V(u"T6R14C2"), V(u"T6R9C2")},
         .messages = {{.form = Form::F2, .prefix = u"Таблица 3 ", .a = u"строка 4 графа 4", .b = u"сумме строк 5 и 6 по графе 4 (", .curTail = u")"}}},
        {.id = 170305, .lhs = {V(u"T6R5C1")}, .cmp = Cmp::Ge, .rhs = {V(u"T6R6C1")}, .mode = Compare::Count,
         .messages = {{.form = Form::F2, .prefix = u"Таблица 3 ", .a = u"строка 7 графа 3", .b = u"строка 8 графа 3 (", .curTail = u")"}}},
        {.id = 170306, .lhs = {V(u"T6R5C2")}, .cmp = Cmp::Ge, .rhs = {V(u"T6R6C2")},
         .messages = {{.form = Form::F2, .prefix = u"Таблица 3 ", .a = u"строка 7 графа 4", .b = u"строка 8 графа 4 (", .curTail = u")"}}},
        {.id = 170307, .lhs = {M(3, 10, u"4")}, .rhs = {M(3, 1, u"4"), M(3, 4, u"4"), M(3, 7, u"4"), M(3, 9, u"4")},
         .messages = {{.form = Form::F1, .a = u"Таблица 3 строка 10 графа 4 ", .b = u"Таблица 3 сумма строк 1,4,7,9 по графе 4 (", .closed = true}}},
        {.id = 170308, .lhs = {M(3, 11, u"4")}, .cmp = Cmp::Le, .rhs = {M(3, 10, u"4")},
         .messages = {{.form = Form::F3, .prefix = u"Таблица 3 ", .a = u"строка 11 графа 4", .b = u"строка 10 графа 4 (", .curTail = u")"}}},
        {.id = 170401, .lhs = {M(4, 2, u"3")}, .cmp = Cmp::Le, .rhs = {M(4, 1, u"3")},
         .messages = {{.form = Form::F3, .prefix = u"Таблица 4 ", .a = u"строка 2 графа 3", .b = u"строка 1 графа 3 (", .curTail = u")"}}},
        {.id = 170402, .lhs = {M(4, 4, u"3")}, .rhs = {M(4, 1, u"3"), M(4, 3, u"3")},
         .messages = {{.form = Form::F1, .a = u"Таблица 4 строка 4 графа 3 ", .b = u"Таблица 4 сумма строк 1,3 по графе 3 (", .closed = true}}},
        {.id = 170403, .lhs = {V(u"M5")}, .cmp = Cmp::Le, .rhs = {V(u"T9P4C3")}, .mode = Compare::Count,
         .messages = {{.form = Form::F3, .prefix = u"Таблица 4 ", .a = u"строка 5 графа 3", .b = u"строка 4 графа 3 (", .curTail = u")"}}},
        {.id = 170501, .lhs = {M(5, 1, u"3")}, .cmp = Cmp::Ge, .rhs = {M(5, 1, u"4")},
         .messages = {{.form = Form::F2, .prefix = u"Таблица 5 ", .a = u"строка 1 графа 3", .b = u"строка 1 графа 4 (", .curTail = u")"}}},
        {.id = 170502, .lhs = {M(5, 1, u"4")}, .cmp = Cmp::Ge, .rhs = {M(5, 1, u"5"), M(5, 1, u"6")},
         .messages = {{.form = Form::F2, .prefix = u"Таблица 5 ", .a = u"строка 1 графа 4", .b = u"сумме строка 1 графа 5 и 6 (", .curTail = u")"}}},
        {.id = 170503, .lhs = {M(5, 2, u"7")}, .cmp = Cmp::Ge, .rhs = {M(5, 2, u"8")},
         .messages = {{.form = Form::F2, .prefix = u"Таблица 5 ", .a = u"строка 2 графа 7", .b = u"строка 2 графа 8 (", .curTail = u")"}}},
        {.id = 170504, .silent = {Is(V(u"T1R6C2"), Cmp::Gt, K(0))}, .lhs = {V(u"MED_C1")}, .cmp = Cmp::Le, .rhs = {K(0)},
         .messages = {{.a = u"Таблица 5 строка 2 графа 7 должна быть равна 0, так как численность работников, занятых на работах с вредными (или) опасными производственными факторами = 0"}}},
        {.id = 170505, .silent = {Is(V(u"T1R6C2"), Cmp::Le, K(0))}, .lhs = {V(u"MED_C1")}, .cmp = Cmp::Gt, .rhs = {K(0)},
         .messages = {{.a = u"Таблица 5 строка 2 графа 7 должна быть больше 0, так как численность работников, занятых на работах с вредными (или) опасными производственными факторами > 0"}}},
    };
}

// The tariff of table 1 against the fund's classification data.
std::vector<CompareRule> tariffAgainstFund() {
    const Cond fundKnowsOkved = Is(S(2), Cmp::Gt, K(0), Compare::Rounded4Tolerant);
    return {
        {.id = 175502, .silent = {kNoUnits}, .when = {fundKnowsOkved}, .lhs = {V(u"RATE_DEC")}, .rhs = {S(13)},
         .messages = {{.a = u"Таблица 1. Скидка должна быть равна показателю Скидка к страховому тарифу из таблицы СКЕ( ", .curTail = u")"}},
         .quiet = DS::Decode},
        {.id = 175502, .lhs = {S(13)}, .cmp = Cmp::Le, .rhs = {K(0)}, .mode = Compare::Rounded4Tolerant,
         .messages = {{.a = u"Показатель -Скидка к страховому тарифу- из таблицы СКЕ должен равняться 0"}}, .quiet = DS::Decode},
        {.id = 175503, .silent = {kNoUnits}, .when = {fundKnowsOkved}, .lhs = {V(u"RATE_INC")}, .rhs = {S(14)},
         .messages = {{.form = Form::F1, .prefix = u"Таблица 1. ", .a = u"строка 7 ",
                       .b = u"показателю Надбавка к страховому тарифу из таблицы СКЕ (", .closed = true}},
         .quiet = DS::Decode},
        {.id = 175503, .lhs = {S(14)}, .cmp = Cmp::Le, .rhs = {K(0)}, .mode = Compare::Rounded4Tolerant,
         .messages = {{.a = u"Показатель -Надбавка к страховому тарифу- из таблицы СКЕ должен равняться 0"}}, .quiet = DS::Decode},
    };
}

} // namespace

const std::vector<int> &TEqualF42017::RuleIds() {
    return rules2017().ruleIds;
}

TEqualF42017::TEqualF42017(IReportValueSource &source, int mode)
    : TTableEqualF4(source, mode, rules2017()) {}

void registerRules2017(EditionRules &rules) {
    rules.ruleIds = {
        170001, 170002, 170003, 170004, 170101, 170102, 170103, 170104, 170105, 170106, 170107, 170108,
        170109, 170110, 170111, 170112, 170113, 170114, 170115, 170116, 170117, 170118, 170119, 170120,
        170121, 170122, 170123, 170124, 170125, 171101, 171102, 171103, 171104, 171105, 171106, 170201,
        170202, 170203, 1702041, 1702042, 1702043, 170205, 170206, 170207, 170208, 170209, 170210, 170211,
        170212, 170213, 170214, 170215, 170216, 170217, 170218, 170219, 170220, 170221, 170222, 170223,
        170301, 170302, 170303, 170304, 170305, 170306, 170307, 170308, 170401, 170402, 170403, 170501,
        170502, 170503, 170504, 170505, 175501, 175502, 175503,
    };
    rules.map = MapEdition::F2017;
    rules.owners = {OwnerEditor::Editor2011, OwnerEditor::Editor2017};
    rules.preamble = preamble2017;
    rules.add(specialRules());
    rules.add(titleAndTable1());
    rules.add(contractTotals());
    rules.add(contractRows());
    rules.add(table2());
    rules.add(contributions());
    rules.add(tables3to5());
    rules.add(tariffAgainstFund());
}

const EditionRules &rules2017() {
    static const EditionRules rules = [] {
        EditionRules r;
        registerRules2017(r);
        return r;
    }();
    return rules;
}

} // namespace Report4::Common
