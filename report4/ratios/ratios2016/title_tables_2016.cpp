// The 2016 control ratios of the title page, section 1 and tables 1 and 2.
#include "equal_f4_2016.h"
#include "tables2_4_rows.h"

#include <report4/common/rule_values.h>
#include <report4/ratios/shared_rules/month_rule.h>
#include <report4/ratios/shared_rules/rule13.h>
#include <report4/ratios/shared_rules/table12_rules.h>
#include <report4/ratios/shared_rules/title_code_rules.h>

#include <platform/text/delphi_format.h>
#include <platform/text/delphi_text.h>

#include <algorithm>

namespace Report4::Common {

using Platform::Text::Decimal;
using Platform::Text::StrToIntDef;
using DS = ReportDataSet;

namespace {

const Decimal kZero;

int tariffCode(RuleContext &ctx) {
    return ctx.extra.value(QString::fromUtf16(Preamble2016::TaxType)).toInt();
}

bool isOneOf(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

RuleOutcome rule120009(RuleContext &ctx) { return SharedRules::secondPartOfCode(ctx, tariffCode(ctx)); }

// The same part compared as text: "1" is not "01".
RuleOutcome rule150009(RuleContext &ctx) {
    const int code = tariffCode(ctx);
    const bool first = isOneOf(code, {121, 151, 161});
    if (!first && code != 141)
        return {};
    const QString expected = first ? QStringLiteral("01") : QStringLiteral("02");
    if (ctx.text(V(u"TAXTYPE2")) == expected)
        return {};
    return {Platform::Text::Format(u"%s должна быть равна %s при шифре %s равном %s",
                                   {QStringLiteral("Показатель «шифр страхователя, 2 я часть»"), expected,
                                    QStringLiteral(" 1-й части"),
                                    first ? QStringLiteral("121,151,161") : QStringLiteral("141")})};
}

RuleOutcome rule120011(RuleContext &ctx) {
    return SharedRules::okvedRequired(ctx, tariffCode(ctx),
                                      u"Раздел 1. Не заполнен обязательный показатель < Код по ОКВЭД (статья 58)>");
}

RuleOutcome rule120012(RuleContext &ctx) {
    return SharedRules::okvedFlaggedFor121(
        ctx, tariffCode(ctx),
        u"Раздел 1. -Код по ОКВЭД (статья 58)- не принадлежит множеству кодов, перечисленных в примечании к таблице 4.1 для шифра 121");
}

// Accrued contributions of month N (table 1 row 2) against the expected ones.
template <int N>
RuleOutcome monthContributions(RuleContext &ctx) {
    return checkMonthContributions(ctx, N, monthRule2016());
}

// Column 3 of table 1 row 9 as rows 10 and 11 give it, and the difference of rows 18 and 8, each
// rounded once to 0.0001.
Decimal rows10And11(RuleContext &ctx) {
    return (ctx.value(M(1, 10, u"3")) + ctx.value(M(1, 11, u"3"))).roundedHalfEven(4);
}
Decimal rows18Less8(RuleContext &ctx) {
    return (ctx.value(M(1, 18, u"3")) - ctx.value(M(1, 8, u"3"))).roundedHalfEven(4);
}
Decimal rows8Less18(RuleContext &ctx) {
    return (ctx.value(V(u"T1P8")) - ctx.value(V(u"T1P18"))).roundedHalfEven(4);
}

std::vector<SpecialRule> titleSpecials() {
    return {{120009, rule120009}, {150009, rule150009}, {120011, rule120011}, {120012, rule120012}, {1501041, monthContributions<1>},
            {1501042, monthContributions<2>}, {1501043, monthContributions<3>}};
}

std::vector<CompareRule> titlePage() {
    return {
        {.id = 150001, .lhs = {M(0, 0, u"женщин")}, .cmp = Cmp::Le, .rhs = {M(0, 0, u"численность")}, .mode = Compare::Count,
         .messages = {{.form = Form::Pattern, .pattern = u"%s Численность %s больше %s",
                       .args = {ArgText(u"_Титул."), ArgText(u"женщин"),
                                ArgText(u"\"среднесписочная численность работников\"")}}}},
        {.id = 150007, .when = {Is(V(u"T1R4C2"), Cmp::Eq, K(0), Compare::Count)}, .lhs = {V(u"T1R5C2")}, .rhs = {K(0)},
         .mode = Compare::Exact,
         .messages = {{.a = u"Численность работающих инвалидов равна 0. Т.6 стр.4 графа 3 должна быть равна 0"}}},
        {.id = 150008, .when = {Is(M(10, 2, u"7"), Cmp::Gt, K(0), Compare::Count)}, .lhs = {M(6, 0, u"вредн")}, .cmp = Cmp::Ne,
         .rhs = {K(0)}, .mode = Compare::Count,
         .messages = {{.form = Form::F7,
                       .a = u"работающих, занятых на работах с вредными и (или) опасными производственными факторами",
                       .b = u"Т.10 стр.2 графа 7"}}},
    };
}

using SharedRules::kPartAboveTotal;
using SharedRules::patternMsg;
const char16_t kNotEqual[] = u"Показатель %s не равен %s";

// Table 1: the totals of the period and the differences between them.
std::vector<CompareRule> table1Totals() {
    std::vector<CompareRule> rules = {
        {.id = 150117, .lhs = {M(1, 12, u"3")}, .rhs = {M(1, 13, u"3"), M(1, 14, u"3")},
         .messages = {{.a = u"Таблица 1 строка 12 графа 3 не равна\tТаблица 1 сумма строк 13 и 14 по графе 3"}}},
        {.id = 150128, .lhs = {V(u"KRVDEBTC"), V(u"T1P8")}, .rhs = {V(u"T1P18"), V(u"INSDEBT")},
         .messages = {patternMsg(u"", kNotEqual, {ArgText(u"Таблица 1 сумма строк 8 и 9 по графе 3"),
                                                   ArgText(u"Таблица 1 сумма строк 18 и 19 по графе 3")})}},
        {.id = 150121, .lhs = {V(u"T1P15")}, .rhs = {V(u"S2R21"), V(u"T1P151")}, .mode = Compare::Tolerant,
         .messages = {{.a = u"Таблица 1 строка 15 графа 3 не равно Табл.1 строка 15 графа 1, показатель «на начало отчетного периода» + сумма показателей «за последние три месяца отчетного периода»"}}},
        {.id = 150124, .lhs = {V(u"T1P16")}, .rhs = {V(u"S2R27"), V(u"T1P161")}, .mode = Compare::Tolerant,
         .messages = {{.a = u"Таблица 1 строка 16 графа 3 не равно Табл.1 строка 16 графа 1, показатель «на начало отчетного периода» + сумма показателей «за последние три месяца отчетного периода»"}}},
        {.id = 150125, .lhs = {V(u"T1P18")}, .rhs = {V(u"S2R19"), V(u"S2R32"), V(u"T1P15"), V(u"T1P16")},
         .mode = Compare::Tolerant,
         .messages = {{.a = u"Таблица 1 строка 18 графа 3 не равно\tТаблица 1 сумма строк 12, 15, 16, 17 по графе 3"}}},
        {.id = 150122, .lhs = {M(1, 15, u"3")}, .rhs = {M(2, 15, u"4")}, .mode = Compare::Tolerant,
         .messages = {{.a = u"Таблица 1 строка 15 графа 3 не равно Табл.2 строка 15 графа 4"}}},
        {.id = 150127, .lhs = {V(u"INSDELDEBT")}, .cmp = Cmp::Le, .rhs = {V(u"INSDEBT")}, .mode = Compare::Exact,
         .messages = {patternMsg(u"", u"Показатель %s больше %s",
                                 {ArgText(u"Таблица 1 строка 20 графа 3"), ArgText(u"Таблица 1 строка 19 графа 3")})}},
        SharedRules::arrearsWithinDebt(),
    };
    const Cond fundOwes = Is(Fn(rows18Less8), Cmp::Gt, K(0), Compare::Exact);
    const Cond insurerOwes = Is(Fn(rows8Less18), Cmp::Gt, K(0), Compare::Exact);
    const std::vector<CompareRule> differences = {
        SharedRules::payrollRule(13, SharedRules::payrollBoundOf<SharedRules::kPayrollRates2011>, {SharedRules::noTariffCode()}),
        {.id = 150113, .lhs = {M(1, 9, u"3")}, .rhs = {Fn(rows10And11)}, .mode = Compare::Exact,
         .messages = {patternMsg(u"", kNotEqual, {ArgText(u"Таблица 1 строка 9 графа 3"), ArgText(u"Таблица 1 сумма строк 10 и 11 по графе 3")})}},
        {.id = 150112, .when = {fundOwes}, .lhs = {M(1, 9, u"3")}, .rhs = {Fn(rows18Less8)}, .mode = Compare::Exact,
         .messages = {patternMsg(u"", kNotEqual, {ArgText(u"Таблица 1 строка 9 графа 3"),
                                                   ArgText(u"Таблица 1 строка 18 графа 3 – таблица 1 строка 8 графа 3")})}},
        {.id = 150112, .lhs = {M(1, 9, u"3")}, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {patternMsg(u"", kNotEqual, {ArgText(u"Таблица 1 строка 9 графа 3"), ArgText(u"0")})}},
        {.id = 150126, .when = {insurerOwes}, .lhs = {V(u"INSDEBT")}, .rhs = {Fn(rows8Less18)}, .mode = Compare::Tolerant,
         .messages = {patternMsg(u"", kNotEqual, {ArgText(u"Таблица 1 строка 19 графа 3"),
                                                   ArgText(u"Таблица 1 строка 8 графа 3 – таблица 1 строка 18 графа 3")})}},
        {.id = 150126, .lhs = {V(u"INSDEBT")}, .rhs = {K(0)}, .mode = Compare::Tolerant,
         .messages = {patternMsg(u"", kNotEqual, {ArgText(u"Таблица 1 строка 19 графа 3"), ArgText(u"0")})}},
    };
    rules.insert(rules.end(), differences.begin(), differences.end());
    // A part of the debt must be 0 when the rows it comes from are 0.
    const std::vector<CompareRule> zeroParts = SharedRules::zeroDebtParts();
    rules.insert(rules.end(), zeroParts.begin(), zeroParts.end());
    const struct {
        int id, part, first, second;
        const char16_t *pattern, *partText;
    } zeroCells[] = {
        {150114, 10, 13, 15, u"Показатель %s не равен %s , хотя т.1 стр.13 и стр.15 гр.3 равны нулю", u"Таблица 1 строка 10 графа 3"},
        {150115, 11, 14, 16, u"Показатель %s не равен %s , хотя т.1 стр.14 и стр.16 гр.3 равны нулю", u"Таблица 1 строка 11 графа 3"},
    };
    for (const auto &z : zeroCells)
        rules.push_back({.id = z.id,
                         .when = {Is(M(1, z.first, u"3"), Cmp::Eq, K(0), Compare::Exact),
                                  Is(M(1, z.second, u"3"), Cmp::Eq, K(0), Compare::Exact)},
                         .lhs = {M(1, z.part, u"3")}, .rhs = {K(0)}, .mode = Compare::Exact,
                         .messages = {patternMsg(u"", z.pattern, {ArgText(z.partText), ArgText(u"0")})}});
    return rules;
}

// Table 1: the opening values against the previous period, the previous period's value taken as
// the expected one (the amount a message quotes).
std::vector<CompareRule> table1Opening() {
    const Cond q1 = InPeriod(Period::Q1);
    std::vector<CompareRule> rules = {
        {.id = 150101, .when = {q1}, .lhs = {M(1, 1, u"3")}, .rhs = {P(1, 19, u"3")},
         .messages = {{.a = u"Таблица 1. стр.1 гр.3. 1 кв. не соответствует значению предыдущего расчетного периода ", .curTail = u""}}},
        {.id = 150101, .lhs = {M(1, 1, u"3")}, .rhs = {P(1, 1, u"3")},
         .messages = {{.a = u"Таблица 1. стр.1 гр.3. Не совпадает с предыдущим отчетным периодом ", .curTail = u""}}},
        {.id = 150102, .when = {q1}, .lhs = {M(1, 2, u"на нач")}, .rhs = {K(0)}, .mode = Compare::Tolerant,
         .messages = {{.a = u"Таблица 1. стр.2 гр.1. Не нулевое значение для первого квартала "}}},
        {.id = 150102, .lhs = {M(1, 2, u"на нач")}, .rhs = {P(1, 2, u"3")},
         .messages = {patternMsg(u"", u"%s Не совпадает с предыдущим отчетным периодом %s",
                                 {ArgCaption(1, 2, u"на нач"), ArgExpected(MsgArg::As::AmountText)})}},
        {.id = 120121, .when = {q1}, .lhs = {V(u"S2R27")}, .rhs = {K(0)}, .mode = Compare::Tolerant,
         .messages = {{.form = Form::F8, .prefix = u"Таблица 1. ", .a = u"стр.16 гр.1 "}}},
        {.id = 150116, .when = {q1}, .lhs = {V(u"S2R19")}, .rhs = {P(1, 9, u"3")},
         .messages = {{.a = u"Таблица 1. стр.12 гр.3 несовпадение с предыдущим расчетным периодом [", .curTail = u"]"}}},
        {.id = 150116, .lhs = {V(u"S2R19")}, .rhs = {P(1, 12, u"3")},
         .messages = {patternMsg(u"Таблица 1. ", u"%s отличается от суммы на конец пр.квартала - %f",
                                 {ArgText(u"стр.12 гр.3 "), ArgExpected()})}},
    };
    // The opening part of column 1: 0 in quarter 1, else the previous period's column 3.
    const struct {
        int id, row;
        const char16_t *field, *text;
    } openings[] = {{150105, 3, u"N0", u"стр.3 гр.1 "}, {150107, 5, u"NRE0", u"стр.5 гр.1 "}, {150109, 6, u"S2F0", u"стр.6 гр.1 "}};
    for (const auto &o : openings) {
        rules.push_back({.id = o.id, .when = {q1}, .lhs = {V(o.field)}, .rhs = {K(0)}, .mode = Compare::Tolerant,
                         .messages = {{.form = Form::F8, .prefix = u"Таблица 1. ", .a = o.text}}});
        rules.push_back({.id = o.id, .lhs = {V(o.field)}, .rhs = {P(1, o.row, u"3")},
                         .messages = {patternMsg(u"Таблица 1. ", u"%s отличается от суммы на конец пр.квартала - %f",
                                                 {ArgText(o.text), ArgExpected()})}});
    }
    // Rows 13 and 14 continue rows 10 and 11 of the previous year in quarter 1.
    const struct {
        int id, row, q1Row;
        const char16_t *current, *q1Text, *text;
    } debts[] = {
        {150118, 13, 10, u"Таблица 1 строка 13 графа 3", u"Таблица 1 строка 10 графа 3 за предыдущий расчётный период - ",
         u"Таблица 1 строка 13 графа 3 за предыдущий расчётный период - "},
        {150119, 14, 11, u"Таблица 1 строка 14 графа 3", u"Таблица 1 строка 11 графа 3 за предыдущий расчётный период - ",
         u"Таблица 1 строка 14 графа 3 за предыдущий расчётный период - "},
    };
    for (const auto &d : debts) {
        rules.push_back({.id = d.id, .when = {q1}, .lhs = {M(1, d.row, u"3")}, .rhs = {P(1, d.q1Row, u"3")},
                         .messages = {{.form = Form::F5, .a = d.current, .b = d.q1Text, .curTail = u""}}});
        rules.push_back({.id = d.id, .lhs = {M(1, d.row, u"3")}, .rhs = {P(1, d.row, u"3")},
                         .messages = {{.form = Form::F5, .a = d.current, .b = d.text, .curTail = u""}}});
    }
    // The opening parts of rows 15 and 16.
    const struct {
        int id, row;
        Operand q1Value;
        const char16_t *current, *text;
    } expenses[] = {
        {150120, 15, M(1, 15, u"1 на начало"), u"Таблица 1 строка 15 графа 1", u"Таблица 1 строка 15 графа 3 за предыдущий расчётный период - "},
        {150123, 16, V(u"S2R27"), u"Таблица 1 строка 16 графа 1", u"Таблица 1 строка 16 графа 3 за предыдущий расчётный период - "},
    };
    for (const auto &e : expenses) {
        rules.push_back({.id = e.id, .when = {q1}, .lhs = {e.q1Value}, .rhs = {K(0)}, .mode = Compare::Tolerant,
                         .messages = {{.form = Form::F5, .a = e.current, .b = u"0"}}});
        rules.push_back({.id = e.id, .lhs = {M(1, e.row, u"1 на начало")}, .rhs = {P(1, e.row, u"3")},
                         .messages = {{.form = Form::F5, .a = e.current, .b = e.text, .curTail = u""}}});
    }
    // With a previous-period report, the opening part is its opening part plus its three months.
    const std::vector<CompareRule> carried = SharedRules::openingsFromPrevReport();
    rules.insert(rules.end(), carried.begin(), carried.end());
    // With a previous-year report, the debts continue the end of the previous year.
    const std::vector<CompareRule> yearEnd = {
        {.id = 11, .when = {SharedRules::hasPrevYearReport()}, .lhs = {V(u"S2R1")}, .rhs = {M(1, 19, u"3")}, .mode = Compare::Tolerant,
         .messages = {{.a = u"Таблица 1. стр.1 гр.3 Остаток не равен данным прошлого квартала"}}},
    };
    rules.insert(rules.end(), yearEnd.begin(), yearEnd.end());
    const std::vector<CompareRule> prevYearDebts = SharedRules::debtsFromPrevYear();
    rules.insert(rules.end(), prevYearDebts.begin(), prevYearDebts.end());
    return rules;
}

} // namespace

std::vector<CompareRule> BenefitTables::table2(const Table5Rows &table5) {
    std::vector<CompareRule> rules;
    // The external part-time share does not exceed its row.
    const struct {
        int id, part, whole;
        const char16_t *column, *partText, *wholeText;
    } shares[] = {
        {150202, 2, 1, u"1", u"стр.2 гр.1", u"стр.1 гр.1"}, {150203, 2, 1, u"3", u"стр.2 гр.3", u"стр.1 гр.3"},
        {150204, 2, 1, u"4", u"стр.2 гр.4", u"стр.1 гр.4"}, {150205, 2, 1, u"5", u"стр.2 гр.5", u"стр.1 гр.5"},
        {150216, 6, 5, u"3", u"стр.6 гр.3", u"стр.5 гр.3"}, {150217, 6, 5, u"4", u"стр.6 гр.4", u"стр.5 гр.4"},
        {150218, 6, 5, u"5", u"стр.6 гр.5", u"стр.5 гр.5"},
    };
    for (const auto &s : shares)
        rules.push_back({.id = s.id, .lhs = {M(2, s.part, s.column)}, .cmp = Cmp::Le, .rhs = {M(2, s.whole, s.column)},
                         .messages = {patternMsg(u"Таблица 2. ", kPartAboveTotal, {ArgText(s.partText), ArgText(s.wholeText)})}});
    // The foreign workers' row 4 against row 3: counts in columns 1 and 3, amounts in column 4.
    const struct {
        int id;
        const char16_t *column, *partText, *wholeText;
        Compare mode;
    } foreign[] = {
        {150209, u"1", u"Т. 2 стр. 4 гр. 1", u"Т. 2 стр. 3 гр. 1", Compare::Count},
        {150210, u"3", u"Т. 2 стр. 4 гр. 3", u"Т. 2 стр. 3 гр. 3", Compare::Count},
        {150211, u"4", u"Т. 2 стр. 4 гр. 4", u"Т. 2 стр. 3 гр. 4", Compare::Rounded4},
    };
    for (const auto &f : foreign)
        rules.push_back({.id = f.id, .lhs = {M(2, 4, f.column)}, .cmp = Cmp::Le, .rhs = {M(2, 3, f.column)}, .mode = f.mode,
                         .messages = {patternMsg(u"", u"%s должна быть меньше чем %s", {ArgText(f.partText), ArgText(f.wholeText)})}});
    // The child-care benefit of row 9 against its parts, rows 10 and 11, each amount rounded.
    const struct {
        int id;
        Cmp cmp;
        Operand whole;
        Expr parts;
        Form form;
        const char16_t *a, *b;
    } childCare[] = {
        {150220, Cmp::Le, V(u"S3RCP7"), EachRounded({V(u"S3RCP71"), V(u"S3RCP72")}), Form::F3, u"стр.9 гр.1", u"стр.10 гр.1 + стр.11 гр.1"},
        {150221, Cmp::Ge, V(u"S3RCP7"), {V(u"S3RCP71")}, Form::F2, u"стр.9 гр.1", u"стр.10 гр.1"},
        {150222, Cmp::Ge, V(u"S3RCP7"), {V(u"S3RCP72")}, Form::F2, u"стр.9 гр.1", u"стр.11 гр.1"},
        {150223, Cmp::Le, V(u"T2P7C3"), EachRounded({V(u"S3R71C1"), V(u"S3R72C1")}), Form::F3, u"стр.9 гр.3", u"стр.10 гр.3 + стр.11 гр.3"},
        {150224, Cmp::Le, V(u"T2P7C4"), EachRounded({V(u"S3R71C2"), V(u"S3R72C2")}), Form::F3, u"стр.9 гр.4", u"стр.10 гр.4 + стр.11 гр.4"},
        {150225, Cmp::Le, V(u"T2P7C5"), EachRounded({V(u"S3R71C3"), V(u"S3R72C3")}), Form::F3, u"стр.9 гр.5", u"стр.10 гр.5 + стр.11 гр.5"},
    };
    for (const auto &c : childCare)
        rules.push_back({.id = c.id, .lhs = {c.whole}, .cmp = c.cmp, .rhs = c.parts,
                         .messages = {{.form = c.form, .prefix = u"Таблица 2. ", .a = c.a, .b = c.b}}});
    // The federal-budget expenses of rows 9 to 12 against table 5, exactly once rounded to 0.0001.
    const struct {
        int id, row, row5;
        const char16_t *a, *b;
    } toTable5[] = {
        {150226, 9, 3, u"Таблица 2 стр.9 гр.5", u"Таблица 5 стр.3 гр.5"},
        {150227, 10, 4, u"Таблица 2 стр.10 гр.5", u"Таблица 5 стр.4 гр.5"},
        {150228, 11, 5, u"Таблица 2 стр.11 гр.5", u"Таблица 5 стр.5 гр.5"},
        {150229, 12, table5.row12, u"Таблица 2 стр.12 гр.5", table5.row12Place},
    };
    for (const auto &t : toTable5)
        rules.push_back({.id = t.id, .lhs = {M(2, t.row, u"5")}, .rhs = {M(5, t.row5, u"5")}, .mode = Compare::Rounded4Exact,
                         .messages = {{.form = Form::F5, .a = t.a, .b = t.b}}});
    const std::vector<CompareRule> rest = {
        {.id = 150230, .when = {Is(M(2, 12, u"5"), Cmp::Eq, K(0), Compare::Rounded4Exact)}, .lhs = {M(2, 13, u"5")}, .rhs = {K(0)},
         .mode = Compare::Rounded4Exact,
         .messages = {patternMsg(u"", u"%s должна быть равна 0 при равенстве %s 0",
                                 {ArgCaption(2, 13, u"5"), ArgCaption(2, 12, u"5")})}},
        {.id = 150231, .lhs = {M(2, 13, u"5")}, .rhs = {M(5, table5.row13, u"5")}, .mode = Compare::Rounded4Exact,
         .messages = {patternMsg(u"", u"%s должна быть равна %s", {ArgCaption(2, 13, u"5"), ArgCaption(5, table5.row13, u"5")})}},
        {.id = 150215, .lhs = {V(u"S3QCASE3")}, .cmp = Cmp::Le, .rhs = {V(u"S3QCASE4")}, .mode = Compare::Count,
         .messages = {{.a = u" Т.2 стр.5 графа 1 число случаев должна быть больше Т.2 стр.6 графа 1 число случаев"}}},
    };
    rules.insert(rules.end(), rest.begin(), rest.end());
    return rules;
}

namespace {

// The maternity cases of table 2 without women on the title page.
std::vector<CompareRule> table2Of2016() {
    std::vector<CompareRule> rules = {
        {.id = 120206, .when = {Is(V(u"T1R2C2"), Cmp::Eq, K(0), Compare::Count)}, .lhs = {V(u"S3QCASE4")}, .cmp = Cmp::Le,
         .rhs = {K(0)}, .mode = Compare::Count,
         .messages = {{.a = u"При отсутствии женщин число случаев беременности должно равняться 0. Т.2 стр.3 графа 1"}}},
    };
    const std::vector<CompareRule> maternity = SharedRules::maternityWithoutWomen();
    rules.insert(rules.end(), maternity.begin(), maternity.end());
    return rules;
}

} // namespace

void registerTitleAndTables12_2016(EditionRules &rules) {
    rules.relate(120011, {QStringLiteral("VOKVED1")});
    rules.relate(120012, {QStringLiteral("VOKVED1")});
    rules.add(titleSpecials());
    rules.add(titlePage());
    rules.add(table1Opening());
    rules.add(table1Totals());
    rules.add(BenefitTables::table2({.row12 = 6, .row12Place = u"Таблица 5 стр.6 гр.5", .row13 = 7}));
    rules.add(table2Of2016());
}

} // namespace Report4::Common
