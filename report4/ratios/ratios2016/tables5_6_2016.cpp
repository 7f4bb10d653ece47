// The 2016 control ratios of table 5, table 2 against table 5, table 6 and table 6.1: the
// benefits paid from the federal budget, the accident-insurance base and tariff against the
// classification units, and the contracts.
#include "equal_f4_2016.h"
#include "tables2_4_rows.h"
#include "periods_2016.h"

#include <report4/ratios/shared_rules/table5_rules.h>
#include <report4/ratios/shared_rules/unit_rules.h>

#include <algorithm>

namespace Report4::Common {

using Platform::Text::Decimal;
using DS = ReportDataSet;

namespace {

const Decimal kUnit = Decimal::fromScaled(1, 4); // 0.0001

// Table 5: row 3 of a column against its parts, rows 4 and 5. Counts of recipients and days
// compare as whole numbers; expenses as decimals, each side rounded to four places once formed.
std::vector<CompareRule> table5() {
    std::vector<CompareRule> rules = SharedRules::table5Recipients();
    // A total equal to the sum of its rows: whole numbers, or expenses rounded once formed.
    const std::vector<CompareRule> sums = SharedRules::table5Sums({
        {150504, Compare::Count, u"T5P3C4", {V(u"T5P4C4"), V(u"T5P5C4")}, u"стр.3 гр.4", u"сумме стр.4 и 5 гр.4"},
        {150505, Compare::Rounded4Exact, u"T5P3C5", {V(u"T5P4C5"), V(u"T5P5C5")}, u"стр.3 гр.5", u"сумме стр.4 и 5 гр.5"},
        {150509, Compare::Count, u"T5P3C7", {V(u"T5R31C14"), V(u"T5R32C14")}, u"стр.3 гр.7", u"сумме стр.4 и 5 гр.7"},
        {150510, Compare::Rounded4Exact, u"T5P3C8", {V(u"T5R31C3"), V(u"T5R32C3")}, u"стр.3 гр.8", u"сумме стр.4 и 5 гр.8"},
        {150514, Compare::Count, u"T5P3C10", {V(u"T5R31C16"), V(u"T5R32C16")}, u"стр.3 гр.10", u"сумме стр.4 и 5 гр.10"},
        {150515, Compare::Rounded4Exact, u"T5P3C11", {V(u"T5R31C5"), V(u"T5R32C5")}, u"стр.3 гр.11", u"сумме стр.4 и 5 гр.11"},
        {150519, Compare::Count, u"T5P3C16", {V(u"T5R31C20"), V(u"T5R32C20")}, u"стр.3 гр.16", u"сумме стр.4 и 5 гр.16"},
        {150520, Compare::Rounded4Exact, u"T5P3C17", {V(u"T5R31C9"), V(u"T5R32C9")}, u"стр.3 гр.17", u"сумме стр.4 и 5 гр.17"},
        {150521, Compare::Count, u"T5P7C3", {V(u"T5P1C3"), V(u"T5P2C3"), V(u"T5P3C3"), V(u"T5R5C")}, u"стр.8 гр.3",
         u"сумме стр.1, 2, 3, 6 гр.3"},
        {150522, Compare::Rounded4Exact, u"T5P7C5", {V(u"T5P1C5"), V(u"T5P2C5"), V(u"T5P3C5"), V(u"T5R5C2"), V(u"T5R6C2")},
         u"стр.8 гр.5", u"сумме стр.1, 2, 3, 6, 7 гр.5"},
        {150523, Compare::Count, u"T5P7C6", {V(u"T5R1C4"), V(u"T5R2C4"), V(u"T5R3C4")}, u"стр.8 гр.6", u"сумме стр.1, 2, 3 гр.6"},
        {150524, Compare::Rounded4Exact, u"T5P7C8", {V(u"T5R1C3"), V(u"T5R2C3"), V(u"T5P3C8")}, u"стр.8 гр.8", u"сумме стр.1, 2, 3  гр.8"},
        {150525, Compare::Count, u"T5P7C9", {V(u"T5R1C6"), V(u"T5R2C6"), V(u"T5R3C6")}, u"стр.8 гр.9", u"сумме стр.1, 2, 3 гр.9"},
        {150526, Compare::Rounded4Exact, u"T5P7C11", {V(u"T5R1C5"), V(u"T5R2C5"), V(u"T5P3C11")}, u"стр.8 гр.11",
         u"сумме стр.1, 2, 3  гр.11"},
        {150527, Compare::Count, u"T5P7C12", {V(u"T5R1C8")}, u"стр.8 гр.12", u"стр.1 гр.12"},
        {150528, Compare::Rounded4Exact, u"T5P7C14", {V(u"T5R1C7")}, u"стр.8 гр.14", u"стр.1 гр.14"},
        {150529, Compare::Count, u"T5P7C15", {V(u"T5R1C10"), V(u"T5R2C10"), V(u"T5R3C10")}, u"стр.8 гр.15", u"сумме стр.1, 2, 3 гр.15"},
        {150530, Compare::Rounded4Exact, u"T5P7C17", {V(u"T5R1C9"), V(u"T5R2C9"), V(u"T5P3C17")}, u"стр.8 гр.17",
         u"сумме стр.1, 2, 3  гр.17"},
        {150531, Compare::Count, u"T5P7C18", {V(u"T5R1C12"), V(u"T5R2C12")}, u"стр.9 гр.18", u"сумме стр.1 и 2 гр.18"},
        {150532, Compare::Rounded4Exact, u"T5P7C20", {V(u"T5R1C11"), V(u"T5R2C11")}, u"стр.9 гр.20", u"сумме стр.1 и 2 гр.20"},
    });
    rules.insert(rules.end(), sums.begin(), sums.end());
    return rules;
}

} // namespace

CompareRule BenefitTables::table2EqualsTable5(int id, const char16_t *table2Field, const char16_t *table5Field,
                                              const char16_t *place, const char16_t *place5) {
    return {.id = id, .lhs = {V(table2Field)}, .rhs = {V(table5Field)}, .mode = Compare::Tolerant,
            .messages = {MsgOf(Form::F5, u"Таблица 2. ", place, place5)}};
}

std::vector<CompareRule> BenefitTables::table2Against5() {
    return {
        {.id = 150214, .lhs = {M(2, 5, u"5")}, .rhs = {M(5, 2, u"5")}, .mode = Compare::Rounded4Exact,
         .messages = {{.form = Form::Pattern, .prefix = u"Таблица 2. ", .pattern = u"%s не равно %s",
                       .args = {ArgText(u"стр.5 гр.5"), ArgText(u"Табл. 5 стр.2 гр.5")}}}},
        table2EqualsTable5(150201, u"S3R1C3", u"T5P1C5", u"стр.1 гр.5", u"Таблица 5 стр.1 гр.5"),
    };
}

namespace {

// Table 2 column 5 against table 5 column 5 in the places of an older numbering of the rows of
// table 2.
std::vector<CompareRule> table2Against5Of2016() {
    return {
        BenefitTables::table2EqualsTable5(219, u"S3R4C3", u"T5P2C5", u"стр.3 гр.5", u"Таблица 5 стр.2 гр.5"),
        BenefitTables::table2EqualsTable5(220, u"T2P7C5", u"T5P3C5", u"стр.7 гр.5", u"Таблица 5 стр.3 гр.5"),
        BenefitTables::table2EqualsTable5(221, u"S3R71C3", u"T5P4C5", u"стр.8 гр.5", u"Таблица 5 стр.4 гр.5"),
        BenefitTables::table2EqualsTable5(222, u"S3R72C3", u"T5P5C5", u"стр.9 гр.5", u"Таблица 5 стр.5 гр.5"),
    };
}

// Table 6: its rows, and column 3 of rows 1 to 4 against the months of the quarter (and the
// previous period's column 3 outside quarter 1).
std::vector<CompareRule> table6() {
    std::vector<CompareRule> rules = {
        {.id = 160602, .lhs = {M(6, 5, u"3")}, .cmp = Cmp::Gt, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F4, u"Таблица 6. ", u"стр.5 гр.3", u"0")}},
        {.id = 160612, .lhs = {M(6, 1, u"3")}, .cmp = Cmp::Ge, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F2, u"Таблица 6. ", u"стр.1 гр.3", u"0")}},
        {.id = 150610, .lhs = {V(u"NC")}, .cmp = Cmp::Ge, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F2, u"Таблица 6. ", u"стр.2 гр.3", u"0")}},
        {.id = 150602, .lhs = {M(6, 3, u"3")}, .cmp = Cmp::Ge, .rhs = {K(0)}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F2, u"Таблица 6. ", u"стр.3 гр.3", u"0")}},
        {.id = 150605, .lhs = {M(6, 4, u"3")}, .cmp = Cmp::Ge, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {MsgOf(Form::F2, u"Таблица 6. ", u"стр.4 гр.3", u"0")}},
        {.id = 150607, .lhs = {V(u"T1R5C2")}, .cmp = Cmp::Le, .rhs = {V(u"T1R3C2")}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F3, u"Таблица 6. ", u"стр.4 гр.3", u"стр.3 гр.3")}},
        {.id = 150608,
         .when = {Is(V(u"T1R4C2"), Cmp::Eq, K(0), Compare::Rounded4Exact), Is(V(u"T1R5C2"), Cmp::Gt, K(kUnit), Compare::Exact)},
         .cmp = Cmp::Never, .messages = {MsgOf(Form::F7, u"", u"работающих инвалидов", u"стр.4 гр.3")}},
        {.id = 160613, .lhs = {M(6, 1, u"3")}, .rhs = {V(u"NC1_C1"), V(u"NC2_C2"), V(u"NC3_C3"), Only(Period::NotQ1, P(6, 1, u"3"))},
         .messages = {{.when = Period::Q1, .a = u"Таблица 6. стр. 1. гр.3 не равна Таблица 6 сумма по строке 1 граф 4,5,6"},
                      {.a = u"Таблица 6. стр. 1. гр.3 не равна Таблица 6 сумма по строке 1 граф 4,5,6+ стр.1 гр.3 за пред. период ",
                       .curTail = u""}}},
        {.id = 150611, .lhs = {V(u"NC")}, .rhs = {V(u"NC1"), V(u"NC2"), V(u"NC3"), Only(Period::NotQ1, P(6, 2, u"3"))},
         .messages = {{.when = Period::Q1, .a = u"Таблица 6. стр.2 гр.3 не равна  Таблица 6 сумма по строке 2 граф 4,5,6"},
                      {.a = u"Таблица 6. стр.2 гр.3 не равна сумме Таблица 6 сумма по строке 2 граф 4,5,6 и таблица 6 строка 2 графа 3 за предыдущий отчетный период "}}},
        {.id = 150603, .lhs = {M(6, 3, u"3")}, .rhs = {V(u"C1"), V(u"C2"), V(u"C3"), Only(Period::NotQ1, P(6, 3, u"3"))},
         .messages = {{.when = Period::Q1, .a = u"Таблица 6. стр. 3. гр.3 не равна Таблица 6 сумма по строке 3 граф 4,5,6"},
                      {.a = u"Таблица 6. стр. 3. гр.3 не равна Таблица 6 сумма по строке 3 граф 4,5,6+ стр.3 гр.3 за пред. период"}}},
        {.id = 150606, .lhs = {V(u"T1R5C2")}, .rhs = {V(u"I1"), V(u"I2"), V(u"I3"), Only(Period::NotQ1, P(6, 4, u"3"))},
         .messages = {{.when = Period::Q1, .a = u"Таблица 6. стр. 4 гр.3 не равно Таблица 6 сумма по строке 4 граф 4,5,6"},
                      {.a = u"Таблица 6. стр. 4 гр.3 не равно Таблица 6 сумма по строке 4 граф 4,5,6 + Таблица 6 строка 4 графа 3 пред.период"}}},
    };
    const std::vector<CompareRule> units = table6UnitPaymentRules(
        {u"стр.3 гр.3 ", u"стр.4 гр.3 ", u"стр.2 гр.3 ", u"стр.3 гр.4 ", u"стр.3 гр.5 ",
         u"стр.3 гр.6 ", u"стр.4 гр.4 ", u"стр.4 гр.5 ", u"стр.4 гр.6 "});
    rules.insert(rules.end(), units.begin(), units.end());
    // The discount and the surcharge against the units, their controls off while the rule reads.
    const Cond noUnits = NoRows(DS::Decode);
    const Cond fundKnowsOkved = Is(S(2), Cmp::Gt, K(kUnit), Compare::Exact);
    const std::vector<CompareRule> rates = {
        {.id = 30060001, .silent = {noUnits}, .when = {fundKnowsOkved}, .lhs = {V(u"RATE_DEC")}, .rhs = {S(13)},
         .messages = {{.a = u"Таблица 6. Скидка должна быть равна показателю Скидка к страховому тарифу из таблицы СКЕ"}}, .quiet = DS::Decode},
        {.id = 30060001, .lhs = {S(13)}, .cmp = Cmp::Le, .rhs = {K(kUnit)}, .mode = Compare::Exact,
         .messages = {{.a = u"Показатель -Скидка к страховому тарифу- из таблицы СКЕ должен равняться 0"}}, .quiet = DS::Decode},
        {.id = 30060002, .silent = {noUnits}, .when = {fundKnowsOkved}, .lhs = {V(u"RATE_INC")}, .rhs = {S(14)},
         .messages = {MsgOf(Form::F1, u"Таблица 6. ", u"строка 7 ", u"показателю Надбавка к страховому тарифу из таблицы СКЕ")},
         .quiet = DS::Decode},
        {.id = 30060002, .lhs = {S(14)}, .cmp = Cmp::Le, .rhs = {K(kUnit)}, .mode = Compare::Exact,
         .messages = {{.a = u"Показатель -Надбавка к страховому тарифу- из таблицы СКЕ должен равняться 0"}}, .quiet = DS::Decode},
    };
    rules.insert(rules.end(), rates.begin(), rates.end());
    return rules;
}

// Table 6.1, from the third quarter of 2016. The totals are summed from the contract rows rather
// than read back from the grid's displayed footer, which a group separator or a grid never drawn
// turns into 0.
std::vector<CompareRule> table61Totals() {
    const Cond beforeContracts = InPeriod(Periods2016::BeforeQ3_2016);
    return {
        {.id = 163611, .silent = {beforeContracts, NoRows(DS::Dogov)}, .lhs = {Total(DS::Dogov, u"FOT_P")}, .cmp = Cmp::Le,
         .rhs = {M(6, 3, u"3")}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F6, u"", u"Таблица 6.1 сумма всех строк по графе 6 ", u"Таблица 6 строка 3 графа 3")}},
        {.id = 163616, .silent = {beforeContracts, NoRows(DS::Dogov)}, .lhs = {Total(DS::Dogov, u"FOTINV_P")}, .cmp = Cmp::Le,
         .rhs = {M(6, 4, u"3")}, .mode = Compare::Rounded4Exact,
         .messages = {MsgOf(Form::F6, u"", u"Таблица 6.1 сумма всех строк по графе 7 ", u"Таблица 6 строка 4 графа 3")}},
    };
}

// The scans of the contract rows; the edition asks them from the third quarter of 2016 only.
const EditionRules &contractScans() {
    static const EditionRules rules = [] {
        EditionRules r;
        r.add(std::vector<RowWalkRule>{
            {163612, DS::Dogov, u"FOTINV_P", Cmp::Le, u"FOT_P", u"Таблица 6.1 Численность работников не может быть меньше работающих инвалидов"},
            {163613, DS::Dogov, u"I1", Cmp::Le, u"C1", u"Таблица 6.1 Выплаты работникам 1 мес. не могут быть меньше выплатам работающих инвалидов 1 мес."},
            {163614, DS::Dogov, u"I2", Cmp::Le, u"C2", u"Таблица 6.1 Выплаты работникам 2 мес. не могут быть меньше выплатам работающих инвалидов 2 мес."},
            {163615, DS::Dogov, u"I3", Cmp::Le, u"C3", u"Таблица 6.1 Выплаты работникам 3 мес. не могут быть меньше выплатам работающих инвалидов 3 мес."},
        });
        return r;
    }();
    return rules;
}

template <int Id>
RuleOutcome contractScan(RuleContext &ctx) {
    if (!Periods2016::FromQ3_2016.holds(ctx.year, ctx.quarter))
        return {};
    return contractScans().evaluate(Id, ctx);
}

std::vector<SpecialRule> table6Specials() {
    return {
        {300600, [](RuleContext &c) { return checkTariffAgainstUnits(c, kTable6TariffTexts); }},
        {163612, contractScan<163612>},
        {163613, contractScan<163613>},
        {163614, contractScan<163614>},
        {163615, contractScan<163615>},
    };
}

} // namespace

void registerTables5To61_2016(EditionRules &rules) {
    rules.add(table5());
    rules.add(BenefitTables::table2Against5());
    rules.add(table2Against5Of2016());
    rules.add(table6());
    rules.add(table61Totals());
    rules.add(table6Specials());
}

std::vector<CompareRule> tables5To61Rows2016(std::initializer_list<int> ids) {
    std::vector<CompareRule> rows;
    for (const std::vector<CompareRule> &table : {table5(), table6()})
        for (const CompareRule &r : table)
            if (std::find(ids.begin(), ids.end(), r.id) != ids.end())
                rows.push_back(r);
    return rows;
}

} // namespace Report4::Common
