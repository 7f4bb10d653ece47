// The 2016 control ratios of tables 7 to 10 and of the OKVED code of section 2.
#include "equal_f4_2016.h"

#include "periods_2016.h"

#include <report4/ratios/shared_rules/contribution_rules.h>
#include <report4/ratios/shared_rules/table10_rules.h>

#include <spreadsheet/result_list/data_list.h>

#include <algorithm>

namespace Report4::Common {

using Platform::Text::Decimal;
using DS = ReportDataSet;

namespace {

const char16_t kTable7[] = u"Таблица 7. ";
const char16_t kSumOf10And11[] = u"сумме стр.10 и 11 гр.3";
const char16_t kOffLastQuarter[] = u"%s отличается от суммы на конец пр.квартала - %f";

// "Таблица 7. " and the place, which ends in a blank, before " отличается ... - P".
Msg offLastQuarter(const char16_t *place) {
    Msg m;
    m.form = Form::Pattern;
    m.prefix = kTable7;
    m.pattern = kOffLastQuarter;
    m.args = {ArgText(place), ArgExpected()};
    return m;
}

// The same message, used in the first quarter only.
Msg inQ1(Msg m) {
    m.when = Period::Q1;
    return m;
}

// The accrued contributions of table 7 recomputed from the base of table 6 at the tariff of row 9,
// by classification unit when the report has units, and with the contracts of table 6.1 from the
// third quarter of 2016 (there is no month-1 ratio before it).
std::vector<ContributionRule> accruedContributions() {
    using namespace Periods2016;
    const struct {
        int id;
        int month;
        Operand reported;
        const char16_t *column; // of table 6
        const char16_t *units, *unitsDisabled;
        bool contracts;
        const char16_t *contractColumn, *contractDisabled;
    } members[] = {
        {1637040, 1, M(7, 2, u"1 мес"), u"4", u"C1", u"I1", true, u"C1", u"I1"},
        {1507041, 2, M(7, 2, u"2 мес"), u"5", u"C2", u"I2", false, nullptr, nullptr},
        {1637042, 2, M(7, 2, u"2 мес"), u"5", u"C2", u"I2", true, u"C2", u"I2"},
        {1507042, 3, V(u"T7R7C1"), u"6", u"C3", u"I3", false, nullptr, nullptr},
        {1637043, 3, V(u"T7R7C1"), u"6", u"C3", u"I3", true, u"C3", u"I3"},
        {150705, 0, V(u"T7P2C3"), u"3", u"FOT", u"FOTINV", false, nullptr, nullptr},
        {163705, 0, V(u"T7P2C3"), u"3", u"FOT", u"FOTINV", true, u"FOT_P", u"FOTINV_P"},
    };
    std::vector<ContributionRule> rules;
    for (const auto &m : members)
        rules.push_back({.id = m.id, .month = m.month, .reported = m.reported, .base = M(6, 3, m.column),
                         .baseDisabled = M(6, 4, m.column), .unitBase = m.units, .unitBaseDisabled = m.unitsDisabled,
                         .contractBase = m.contractColumn, .contractBaseDisabled = m.contractDisabled,
                         .rate = M(6, 9, u"3"), .monthText = SharedRules::kTable7MonthText, .yearText = SharedRules::kTable7YearText,
                         .when = m.contracts ? FromQ3_2016 : BeforeQ3_2016});
    return rules;
}

// Table 7: the opening values against the previous period and the report's own totals.
std::vector<CompareRule> table7() {
    const Cond q1 = InPeriod(Period::Q1);
    const Cond hasPrevReport = Is(PF(u"ID_PREV_F4"), Cmp::Gt, K(0), Compare::Count);
    const Cond hasPrevYear = Is(PF(u"ID_PREV_YEAR"), Cmp::Gt, K(0), Compare::Count);
    std::vector<CompareRule> rules = {
        {.id = 150701, .lhs = {M(7, 1, u"3")}, .rhs = {Only(Period::Q1, P(7, 19, u"3")), Only(Period::NotQ1, P(7, 1, u"3"))},
         .messages = {inQ1(MsgText(u"Таблица 7. стр.1 гр.3 не равна строке 19 гр.3 за предыд. период (", u")")),
                      MsgText(u"Таблица 7. стр.1 гр.3 не равна строке 1 гр.3 за предыд. период  (", u")")}},
        {.id = 120701, .lhs = {V(u"T7R1C1")},
         .rhs = {Only(Period::Q1, PF(u"T7R34C1_PREV_YEAR")), Only(Period::NotQ1, PF(u"T7R1C1"))},
         .messages = {offLastQuarter(u"стр.1 гр.3 ")}},
        {.id = 150702, .when = {q1}, .lhs = {V(u"T7R3C1")}, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F8, kTable7, u"стр.2 гр.1 ", u"")}},
        {.id = 150702, .lhs = {V(u"T7R3C1")}, .rhs = {P(7, 2, u"3")}, .messages = {offLastQuarter(u"стр.2 гр.1 ")}},
    };
    // With a previous report, each opening value of column 1 is that report's opening value and
    // its three months. 1130 and 1131 name the same place.
    const struct {
        int id;
        const char16_t *opening, *m1, *m2, *m3, *place;
    } carried[] = {
        {1129, u"T7R3C1", u"T7R5C1", u"T7R6C1", u"T7R7C1", u"стр.2 гр.1 "},
        {1130, u"T7R21C1", u"T7R23C1", u"T7R24C1", u"T7R25C1", u"стр.11 гр.1 "},
        {1131, u"T7R27C1", u"T7R29C1", u"T7R30C1", u"T7R31C1", u"стр.11 гр.1 "},
    };
    for (const auto &c : carried)
        rules.push_back({.id = c.id, .when = {hasPrevReport}, .lhs = {V(c.opening)},
                         .rhs = {PF(c.opening), PF(c.m1), PF(c.m2), PF(c.m3)}, .messages = {offLastQuarter(c.place)}});

    const Cond row8BelowRow18 = Is(M(7, 8, u"3"), Cmp::Lt, M(7, 18, u"3"), Compare::Rounded4Exact);
    const Cond row18BelowRow8 = Is(M(7, 18, u"3"), Cmp::Lt, M(7, 8, u"3"), Compare::Rounded4Exact);
    const Cond noOpeningOf15 = Is(V(u"T7R21C1"), Cmp::Eq, K(0), Compare::Exact);
    const Cond noOpeningOf16 = Is(V(u"T7R27C1"), Cmp::Eq, K(0), Compare::Exact);
    const std::vector<CompareRule> rest = {
        {.id = 150707, .when = {row8BelowRow18}, .lhs = {M(7, 9, u"3")}, .rhs = EachRounded({M(7, 18, u"3"), Minus(M(7, 8, u"3"))}),
         .mode = Compare::Rounded4Exact, .messages = {MsgOf(Form::F5, kTable7, u"стр.9 гр.3", u"разнице стр.18 гр. 3 и стр.8 гр. 3")}},
        {.id = 150707, .lhs = {M(7, 9, u"3")}, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.9 гр.3", u"0")}},
        // 75 and 150708 are one ratio under two ids.
        {.id = 75, .lhs = {V(u"T7R18C1")}, .rhs = {V(u"T7P10"), V(u"T7R39C1")}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.9 гр.3", kSumOf10And11)}},
        {.id = 150708, .lhs = {V(u"T7R18C1")}, .rhs = {V(u"T7P10"), V(u"T7R39C1")}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.9 гр.3", kSumOf10And11)}},
        {.id = 150709,
         .silent = {Is(V(u"T7P10"), Cmp::Eq, K(0), Compare::Exact), Is(V(u"T7P13"), Cmp::Ne, K(0), Compare::Exact)},
         .lhs = {V(u"T7P11C3")}, .cmp = Cmp::Ne, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {MsgText(u"Таблица 7. стр.10 гр.3 должна быть равна 0 при равенстве 0 стр.13 гр.3 и стр.15 гр.3")}},
        {.id = 76, .when = {hasPrevYear}, .lhs = {V(u"T7R19C1")}, .rhs = {PF(u"T7R18C1_PREV_YEAR")}, .mode = Compare::AsRead,
         .messages = {{.form = Form::Pattern, .prefix = u"Таблица 7. стр.10 гр.3 ", .pattern = u"%s",
                       .args = {ArgText(Spreadsheet::ResultList::kRestNotPreviousText)}}}},
        {.id = 120707, .lhs = {V(u"T7R19C1")},
         .rhs = {Only(Period::Q1, PF(u"T7R18C1_PREV_YEAR")), Only(Period::NotQ1, PF(u"T7R19C1"))},
         .messages = {offLastQuarter(u"стр.10 гр.3 ")}},
        {.id = 150710,
         .silent = {Is(V(u"T7R39C1"), Cmp::Eq, K(0), Compare::Exact), Is(V(u"T7R40C1"), Cmp::Ne, K(0), Compare::Exact)},
         .lhs = {V(u"T7P12C3")}, .cmp = Cmp::Ne, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {MsgText(u"Таблица 7. стр.11 гр.3 должна быть равна 0 при равенстве 0 стр.14 гр.3 и стр.16 гр.3")}},
        {.id = 150711, .silent = {Is(V(u"T7R19C1"), Cmp::Eq, K(0), Compare::Rounded4Exact)}, .lhs = {V(u"T7R19C1")},
         .rhs = {Only(Period::Q1, P(7, 9, u"3")), Only(Period::NotQ1, P(7, 12, u"3"))}, .mode = Compare::Rounded4Exact,
         .messages = {inQ1(MsgText(u"Таблица 7. стр.12 гр.3 должна быть равна стр.9 гр.3 предыдущего расчетного периода ( ", u" )")),
                      MsgText(u"Таблица 7. стр.12 гр.3 должна быть равна стр.12 гр.3 предыдущего отчетного периода ( ", u" )")}},
        {.id = 150712, .lhs = {V(u"T7R19C1")}, .rhs = {V(u"T7P13"), V(u"T7R40C1")}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.12 гр.3", u"сумме стр.13 и 14 гр.3")}},
        {.id = 150713, .lhs = {V(u"T7P13")}, .rhs = {Only(Period::Q1, P(7, 10, u"3")), Only(Period::NotQ1, P(7, 13, u"3"))},
         .messages = {inQ1(MsgOf(Form::F5, kTable7, u"стр.13 гр.3", u"стр.10 гр.3 за пред.период(", u")")),
                      MsgOf(Form::F5, kTable7, u"стр.13 гр.3", u"стр.13 гр.3 за пред.период(", u")")}},
        {.id = 150714, .lhs = {M(7, 14, u"3")}, .rhs = {Only(Period::Q1, P(7, 11, u"3")), Only(Period::NotQ1, P(7, 14, u"3"))},
         .messages = {inQ1(MsgOf(Form::F5, kTable7, u"стр.14 гр.3", u"стр.11 гр.3 за пред.период(", u")")),
                      MsgOf(Form::F5, kTable7, u"стр.14 гр.3", u"стр.14 гр.3 за пред.период(", u")")}},
        // The opening values of rows 15 and 16: 120708 and 120711 within a unit against the previous
        // period, 150715 and 150718 exactly and only when not 0.
        {.id = 120708, .when = {q1}, .lhs = {V(u"T7R21C1")}, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F8, kTable7, u"стр.11 гр.1 ", u"")}},
        {.id = 120708, .lhs = {V(u"T7R21C1")}, .rhs = {P(7, 15, u"3")}, .messages = {offLastQuarter(u"стр.15 гр.1 ")}},
        {.id = 150715, .silent = {noOpeningOf15}, .when = {q1}, .cmp = Cmp::Never,
         .messages = {MsgText(u"Таблица 7. стр.15 гр.1 в I квартале должна быть равна 0")}},
        {.id = 150715, .silent = {noOpeningOf15}, .lhs = {V(u"T7R21C1")}, .rhs = {P(7, 15, u"3")}, .mode = Compare::Exact,
         .messages = {MsgText(u"Таблица 7. стр.15 гр.1 должна быть равна стр.15 гр.3 предыдущего отчетного периода")}},
        {.id = 150716, .lhs = {V(u"T7P11C3")}, .rhs = {V(u"T7P11C1"), V(u"T7R21C1")}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.15 гр.3", u"Т 7. стр.15 гр.1 и сумма за посл.3 мес.")}},
        // 150717 and 712 compare the same values, exactly and within a unit.
        {.id = 150717, .lhs = {V(u"T7P11C3")}, .rhs = {V(u"T8P10C4")}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.15 гр.3", u"Т 8. стр.10 гр.4")}},
        {.id = 712, .lhs = {V(u"T7P11C3")}, .rhs = {V(u"T8P10C4")}, .mode = Compare::AsRead,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.11 гр.3", u"Таблица 8 стр.10 гр.4")}},
        {.id = 120711, .when = {q1}, .lhs = {V(u"T7R27C1")}, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F8, kTable7, u"стр.12 гр.1 ", u"")}},
        {.id = 120711, .lhs = {V(u"T7R27C1")}, .rhs = {PF(u"T7P12C3")}, .messages = {offLastQuarter(u"стр.12 гр.1 ")}},
        {.id = 150718, .silent = {noOpeningOf16}, .when = {q1}, .cmp = Cmp::Never,
         .messages = {MsgText(u"Таблица 7. стр.16 гр.1 в I квартале должна быть равна 0")}},
        {.id = 150718, .silent = {noOpeningOf16}, .lhs = {V(u"T7R27C1")}, .rhs = {P(7, 16, u"3")}, .mode = Compare::Exact,
         .messages = {MsgText(u"Таблица 7. стр.16 гр.1 должна быть равна стр.16 гр.3 предыдущего расчетного периода")}},
        {.id = 150719, .lhs = {V(u"T7P12C3")}, .rhs = {V(u"T7R27C1"), V(u"T7P12C1")}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.7 гр.3",
                           u"сумме стр.16 гр. 1 показатель \"на начало отчетного периода\" + сумма показателей \"за последние три месяца отчетного периода\"")}},
        {.id = 150721, .when = {row18BelowRow8}, .lhs = {M(7, 19, u"3")}, .rhs = {M(7, 8, u"3"), Minus(M(7, 18, u"3"))},
         .messages = {MsgOf(Form::F5, kTable7, u"стр.19 гр.3", u"разнице стр.8 гр. 3 и стр.18 гр. 3")}},
        {.id = 150721, .lhs = {M(7, 19, u"3")}, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F5, kTable7, u"стр.19 гр.3", u"0")}},
        // 711 and 150722 state one ratio with different reads and texts.
        {.id = 711, .lhs = {V(u"T7R35C1")}, .cmp = Cmp::Le, .rhs = {V(u"T7R34C1")}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F3, kTable7, u"стр.16 гр.3", u"стр.15 гр.3")}},
        {.id = 150722, .lhs = {M(7, 20, u"3")}, .cmp = Cmp::Le, .rhs = {M(7, 19, u"3")}, .mode = Compare::Rounded4Exact,
         .messages = {MsgText(u"Таблица 7 Стр.20 гр.3 значение должно быть меньше или равно ", u" (Таблица 7 Стр.19 гр.3)")}},
        {.id = 150723, .lhs = {M(7, 8, u"3"), M(7, 9, u"3")}, .rhs = {M(7, 18, u"3"), M(7, 19, u"3")}, .mode = Compare::Rounded4Exact,
         .messages = {MsgText(u"Таблица 7 Стр.8 + 9 гр.3 не равно Таблица 7 Стр.18 + 19 гр.3")}},
    };
    rules.insert(rules.end(), rest.begin(), rest.end());
    return rules;
}

// Tables 8, 9 and 10: a row against the rows it includes.
std::vector<CompareRule> tables8To10() {
    const struct {
        int id;
        const char16_t *prefix;
        Operand whole;
        Expr parts;
        Compare mode;
        const char16_t *a, *b;
    } atLeast[] = {
        {150801, u"Таблица 8. ", V(u"T6R3C1"), {V(u"T6R13C1"), V(u"T6R4C1")}, Compare::Count, u"стр.1 гр.3", u"сумме стр.2 и 3 гр.3"},
        {150802, u"Таблица 8. ", V(u"T6R3C2"), {V(u"T6R13C2"), V(u"T6R4C2")}, Compare::Rounded4Exact, u"стр.1 гр.4", u"сумме стр.2 и 3 гр.4"},
        {150803, u"Таблица 8. ", V(u"T6R8C1"), {V(u"T6R14C1"), V(u"T6R9C1")}, Compare::Count, u"стр.4 гр.3", u"сумме стр.5 и 6 гр.3"},
        {150804, u"Таблица 8. ", V(u"T6R8C2"), {V(u"T6R14C2"), V(u"T6R9C2")}, Compare::Rounded4Exact, u"стр.4 гр.4", u"сумме стр.5 и 6 гр.4"},
        {150805, u"Таблица 8. ", V(u"T6R5C1"), {V(u"T6R6C1")}, Compare::Count, u"стр.7 гр.3", u"стр.8 гр.3"},
        {150806, u"Таблица 8. ", V(u"T6R5C2"), {V(u"T6R6C2")}, Compare::Rounded4Exact, u"стр.7 гр.4", u"стр.8 гр.4"},
        {150901, u"Таблица 9. ", V(u"M1"), {V(u"M2")}, Compare::Count, u"стр.1 гр.3", u"стр.2 гр.3"},
        {150903, u"Таблица 9. ", V(u"T9P4C3"), {V(u"M5")}, Compare::Count, u"стр.4 гр.3", u"стр.5 гр.3"},
    };
    std::vector<CompareRule> rules;
    for (const auto &r : atLeast)
        rules.push_back({.id = r.id, .lhs = {r.whole}, .cmp = Cmp::Ge, .rhs = r.parts, .mode = r.mode,
                         .messages = {MsgOf(Form::F2, r.prefix, r.a, r.b)}});

    // Columns 4 to 6 of table 10 row 1 and 8 of row 2 against the column before, the amount the
    // column holds in the text.
    const auto notAbove = [](int id, Expr part, Operand whole, const char16_t *pattern, const char16_t *place) {
        return CompareRule{.id = id, .lhs = std::move(part), .cmp = Cmp::Le, .rhs = {whole}, .mode = Compare::Rounded4Exact,
                           .messages = {{.form = Form::Pattern, .prefix = u"Таблица 10. ", .pattern = pattern,
                                         .args = {ArgText(place), ArgCompared()}}}};
    };
    const std::vector<CompareRule> rest = {
        {.id = 150807, .lhs = {M(8, 10, u"4")}, .rhs = {M(8, 1, u"4"), M(8, 4, u"4"), M(8, 7, u"4"), M(8, 9, u"4")},
         .messages = {MsgOf(Form::F5, u"Таблица 8 ", u"строка 10 графа 4", u"Таблица 8 сумма строк 1,4,7,9 по графе 4", u"")}},
        {.id = 150808, .lhs = {M(8, 11, u"4")}, .cmp = Cmp::Le, .rhs = {M(8, 10, u"4")}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F3, u"Таблица 8. ", u"стр.11 гр.4", u"стр.10 гр.4")}},
        // Row 4 is rows 1 and 3, though the text says "at least".
        {.id = 150902, .lhs = {M(9, 4, u"3")}, .rhs = {M(9, 1, u"3"), M(9, 3, u"3")}, .mode = Compare::Count,
         .messages = {MsgOf(Form::F2, u"Таблица 9. ", u"стр.4 гр.3", u"стр. 1+3 гр.3")}},
        notAbove(151001, {M(10, 1, u"4")}, M(10, 1, u"3"), u"%s должна быть больше, либо равна %f", u"стр.1 гр.3 "),
        notAbove(151002, {M(10, 1, u"5"), M(10, 1, u"6")}, M(10, 1, u"4"),
                 u"%s должна быть больше, либо равна %f(т.10 стр.1  сумма гр. 5 и 6)", u"стр.1 гр.4 "),
        notAbove(151003, {M(10, 2, u"8")}, M(10, 2, u"7"), u"%s должна быть больше, либо равна %f(т.10 стр.2 гр. 8)",
                 u"стр.2 гр.7 "),
    };
    rules.insert(rules.end(), rest.begin(), rest.end());
    // The workers to examine follow the workers in harmful conditions: none or some.
    const std::vector<CompareRule> examinations = SharedRules::medicalExamRules(
        151004,
        u"Таблица 10 строка 2 графа 7 должна быть равна 0, так как численность работников, занятых на работах с вредными (или) опасными производственными факторами = 0",
        151005,
        u"Таблица 10 строка 2 графа 7 должна быть больше 0, так как численность работников, занятых на работах с вредными (или) опасными производственными факторами > 0");
    rules.insert(rules.end(), examinations.begin(), examinations.end());
    return rules;
}

// 1 when the report names its OKVED code, else 0.
Decimal okvedGiven(RuleContext &ctx) {
    return Decimal(ctx.okved.isEmpty() ? 0 : 1);
}

// Section 2: with classification units the OKVED code is given and is one of the units'.
std::vector<CompareRule> section2() {
    const Cond noUnits = NoRows(DS::Decode);
    return {
        {.id = 30000201, .silent = {noUnits}, .lhs = {Fn(okvedGiven)}, .rhs = {K(1)}, .mode = Compare::Count,
         .messages = {MsgText(u"Раздел 2. Поле ОКВЭД должно быть обязательно заполнено.")}},
        {.id = 30000202, .silent = {noUnits}, .lhs = {S(2)}, .cmp = Cmp::Ne, .rhs = {K(0)}, .mode = Compare::Count,
         .messages = {MsgText(u"Раздел 2. Поле ОКВЭД должно быть в перечне ОКВЭД СКЕ.")}},
    };
}

} // namespace

void registerTables7To10_2016(EditionRules &rules) {
    rules.add(accruedContributions());
    rules.add(std::vector<SpecialRule>{{120704, SharedRules::accruedByKpsNumber}});
    rules.add(table7());
    rules.add(tables8To10());
    rules.add(section2());
}

std::vector<CompareRule> tables7To10Rows2016(std::initializer_list<int> ids) {
    std::vector<CompareRule> rows;
    for (const std::vector<CompareRule> &table : {table7(), tables8To10(), section2()})
        for (const CompareRule &r : table)
            if (std::find(ids.begin(), ids.end(), r.id) != ids.end())
                rows.push_back(r);
    return rows;
}

} // namespace Report4::Common
