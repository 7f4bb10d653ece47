#include "reduced_tariff_rules.h"

#include <report4/common/rule_values.h>

namespace Report4::Common::SharedRules {

using Platform::Text::Decimal;

namespace {

const Decimal kUnit = Decimal::fromScaled(1, 4); // 0.0001

Cond tariffIs(int code) { return InCodes(V(u"TAXTYPE"), {code}); }
Cond tariffIsNot(int code) { return Is(V(u"TAXTYPE"), Cmp::Ne, K(code), Compare::Count); }

Msg patternMsg(const char16_t *pattern, std::vector<MsgArg> args) {
    return {.form = Form::Pattern, .pattern = pattern, .args = std::move(args)};
}
// "<table>   для шифра <code><place> должна быть равна 0", the code's digits as the report holds them.
Msg zeroForTariff(const char16_t *table, const char16_t *place) {
    return patternMsg(u"%s   для шифра %s%s должна быть равна 0", {ArgText(table), ArgDigits(V(u"TAXTYPE")), ArgText(place)});
}
// "<table>  <place> должна быть больше 0 при шифре  равном <code>": the third argument is empty.
Msg aboveZeroForTariff(const char16_t *table, const char16_t *place, const char16_t *code) {
    return patternMsg(u"%s  %s должна быть больше %s при шифре %s равном %s",
                      {ArgText(table), ArgText(place), ArgText(u"0"), ArgText(u""), ArgText(code)});
}
Msg partOfWhole(const char16_t *table, const char16_t *whole, const char16_t *part) {
    return patternMsg(u"%s  %s должна быть больше, либо равна %s", {ArgText(table), ArgText(whole), ArgText(part)});
}
// Whether the entry number of the register is filled (neither Null nor empty).
Decimal entryNumberFilled(RuleContext &ctx) {
    return Decimal(textOf(ctx.source.fieldValue(ReportDataSet::Edit, u"IT_ACC_NM")).isEmpty() ? 0 : 1);
}

} // namespace

std::vector<CompareRule> itTableRules(const ItTable &t) {
    std::vector<CompareRule> rules;
    const struct {
        const char16_t *field, *place;
    } cells[] = {
        {u"IT_WRK_CNT", u" стр.1 гр.3"}, {u"IT2WRK_CNT", u" стр.1 гр.4"}, {u"IT_PRF_ALL", u" стр.2 гр.3"},
        {u"IT2PRF_ALL", u" стр.2 гр.4"}, {u"IT_PRF_SPC", u" стр.3 гр.3"}, {u"IT2PRF_SPC", u" стр.3 гр.4"},
    };
    for (int i = 0; i < 6; ++i)
        rules.push_back({.id = t.zeros[i], .when = {tariffIsNot(91)}, .lhs = {V(cells[i].field)}, .rhs = {K(0)},
                         .mode = Compare::Tolerant, .messages = {zeroForTariff(t.table, cells[i].place)}});
    // The minimums of tariff 91, on the column of the period the register entry falls in; the
    // message ends with the cut-off's date.
    const MsgArg cutoffYear = ArgValue(Fn(t.yearBefore), MsgArg::As::Integer);
    const struct {
        int id;
        bool fromCutoff;
        const char16_t *field;
        Decimal minimum;
        int shown; // the bound as the text names it
        const char16_t *pattern;
    } minimums[] = {
        {t.workersBefore, false, u"IT_WRK_CNT", Decimal(t.minimumWorkers), t.minimumWorkers,
         u"%s Стр.1 гр.3 - Значение должно быть больше или равно %d для шифра 091 и если дата записи в реестре аккредитованных организаций раньше 01.10.%d"},
        {t.workersFrom, true, u"IT2WRK_CNT", Decimal(t.minimumWorkers), t.minimumWorkers,
         u"%s Стр.1 гр.4 - Значение должно быть больше или равно %d для шифра 091 и если дата записи в реестре аккредитованных организаций позже 01.10.%d"},
        {t.incomeBefore[0], false, u"IT_PRF_ALL", kUnit, 0,
         u"%s стр.2 гр.3 значение должно быть больше %d при шифре 091 и если дата записи в реестре аккредитованных организаций раньше 01.10.%d"},
        {t.incomeBefore[1], false, u"IT_PRF_SPC", kUnit, 0,
         u"%s стр.3 гр.3 значение должно быть больше %d при шифре 091 и если дата записи в реестре аккредитованных организаций раньше 01.10.%d"},
        {t.incomeFrom[0], true, u"IT2PRF_ALL", kUnit, 0,
         u"%s стр.2 гр.4 значение должно быть больше %d при шифре 091 и если дата записи в реестре аккредитованных организаций позже 01.10.%d"},
        {t.incomeFrom[1], true, u"IT2PRF_SPC", kUnit, 0,
         u"%s стр.3 гр.4 значение должно быть больше %d при шифре 091 и если дата записи в реестре аккредитованных организаций позже 01.10.%d"},
        {t.shareBefore, false, u"T41P4C3", Decimal(90), 90,
         u"%s Стр.4 гр.3 - Значение должно быть больше или равно %d для шифра 091 и если дата записи в реестре аккредитованных организаций раньше 01.10.%d"},
        {t.shareFrom, true, u"T42P4C4", Decimal(90), 90,
         u"%s Стр.4 гр.4 - Значение должно быть больше или равно %d для шифра 091 и если дата записи в реестре аккредитованных организаций позже 01.10.%d"},
    };
    for (const auto &m : minimums) {
        rules.push_back({.id = m.id, .when = {tariffIs(91), m.fromCutoff ? t.from : t.before}, .lhs = {V(m.field)},
                         .cmp = Cmp::Ge, .rhs = {K(m.minimum)}, .mode = Compare::Exact,
                         .messages = {patternMsg(m.pattern, {ArgText(t.table), ArgValue(K(Decimal(m.shown)), MsgArg::As::Integer), cutoffYear})}});
    }
    const std::vector<CompareRule> rest = {
        {.id = t.headcount, .when = {tariffIs(91), t.from}, .lhs = {V(u"IT2WRK_CNT")}, .rhs = {V(u"T1R1C2")}, .mode = Compare::Count,
         .messages = {patternMsg(u"%s01.10.%d", {ArgText(t.headcountText), cutoffYear})}},
        {.id = t.partOfWhole[0], .lhs = {V(u"IT_PRF_ALL")}, .cmp = Cmp::Ge, .rhs = {V(u"IT_PRF_SPC")}, .mode = Compare::Rounded4Exact,
         .messages = {partOfWhole(t.table, u"стр.2 гр.3", u"стр.3 гр.3")}},
        {.id = t.partOfWhole[1], .lhs = {V(u"IT2PRF_ALL")}, .cmp = Cmp::Ge, .rhs = {V(u"IT2PRF_SPC")}, .mode = Compare::Rounded4Exact,
         .messages = {partOfWhole(t.table, u"стр.2 гр.4", u"стр.3 гр.4")}},
        // The register entry: its date and number filled for tariff 91 only, an empty code asks nothing.
        {.id = t.dateNotExpected, .when = {tariffIsNot(91), tariffIsNot(0), t.dated}, .cmp = Cmp::Never,
         .messages = {patternMsg(u"%s Стр.5 гр.4 не должна быть заполнена при шифре %s", {ArgText(t.table), ArgDigits(V(u"TAXTYPE"))})}},
        {.id = t.dateRequired, .when = {tariffIs(91), t.undated}, .cmp = Cmp::Never,
         .messages = {patternMsg(u"%s Стр.5 гр.4 при шифре 091 поле обязательно к заполенению  ", {ArgText(t.table)})}},
        {.id = t.numberRequired, .when = {tariffIs(91)}, .lhs = {Fn(entryNumberFilled)}, .rhs = {K(1)}, .mode = Compare::Count,
         .messages = {patternMsg(u"%s Стр.5 гр.5 при шифре 091 поле обязательно к заполенению  ", {ArgText(t.table)})}},
        {.id = t.numberNotExpected, .when = {tariffIsNot(91), tariffIsNot(0)}, .lhs = {Fn(entryNumberFilled)}, .rhs = {K(0)},
         .mode = Compare::Count,
         .messages = {patternMsg(u"%s Стр.5 гр.5 не должна быть заполнена при шифре %s", {ArgText(t.table), ArgDigits(V(u"TAXTYPE"))})}},
    };
    rules.insert(rules.end(), rest.begin(), rest.end());
    return rules;
}

std::vector<CompareRule> incomeTableRules(const IncomeTable &t) {
    std::vector<CompareRule> rules;
    const struct {
        const char16_t *field, *place;
        const char16_t *zeroPlace;
    } rows[] = {{u"OKV_S1", u"стр.1 гр.3", u" стр.1 гр.3"}, {u"OKV_S2", u"стр.2 гр.3", u" стр.2 гр.3"}};
    for (int i = 0; i < 2; ++i) {
        rules.push_back({.id = t.zeros[i], .when = {tariffIsNot(121)}, .lhs = {V(rows[i].field)}, .rhs = {K(0)}, .mode = t.zeroMode,
                         .messages = {zeroForTariff(t.table, rows[i].zeroPlace)}});
        rules.push_back({.id = t.positive[i], .when = {tariffIs(121)}, .lhs = {V(rows[i].field)}, .cmp = t.positiveBound.cmp,
                         .rhs = {K(t.positiveBound.bound)}, .mode = Compare::Exact,
                         .messages = {aboveZeroForTariff(t.table, rows[i].place, u"121")}});
    }
    rules.push_back({.id = t.partOfWhole, .lhs = {V(u"OKV_S1")}, .cmp = Cmp::Ge, .rhs = {V(u"OKV_S2")}, .mode = Compare::Rounded4Exact,
                     .messages = {partOfWhole(t.table, u"стр.1 гр.3", u"стр.2 гр.3")}});
    rules.push_back({.id = t.share, .when = {tariffIs(121)}, .lhs = {V(u"t43p3c3")}, .cmp = Cmp::Ge, .rhs = {K(70)}, .mode = t.shareMode,
                     .messages = {patternMsg(u"%s Стр.3 гр.3 - Значение должно быть больше или равно 70 для шифра 121", {ArgText(t.table)})}});
    return rules;
}

std::vector<CompareRule> nonProfitTableRules(const NonProfitTable &t) {
    std::vector<CompareRule> rules;
    const struct {
        int row;
        const char16_t *column, *field, *place;
    } cells[] = {
        {1, u"3", u"CUL_SP1", u" стр.1 гр.3"}, {2, u"3", u"CUL_SP2", u" стр.2 гр.3"}, {3, u"3", u"CUL_SP3", u" стр.3 гр.3"},
        {4, u"3", u"CUL_SP4", u" стр.4 гр.3"}, {1, u"4", u"CUL_S1", u" стр.1 гр.4"},  {2, u"4", u"CUL_S2", u" стр.2 гр.4"},
        {3, u"4", u"CUL_S3", u" стр.3 гр.4"},  {4, u"4", u"CUL_S4", u" стр.4 гр.4"},
    };
    const auto at = [&](int i, bool asCell) { return asCell ? M(42, cells[i].row, cells[i].column) : V(cells[i].field); };
    for (int i = 0; i < 8; ++i)
        rules.push_back({.id = t.zeros[i], .when = {tariffIsNot(151)}, .lhs = {at(i, t.zerosAsCells)}, .rhs = {K(0)},
                         .mode = Compare::Tolerant, .messages = {zeroForTariff(t.table, cells[i].place)}});
    // The parts of row 1 not above it: rows 2 to 4 summed, rounded once, at most one unit over row 1.
    for (int column = 0; column < 2; ++column) {
        const int first = 4 * column;
        rules.push_back({.id = t.partsOfWhole[column], .lhs = {V(cells[first + 1].field), V(cells[first + 2].field), V(cells[first + 3].field)},
                         .cmp = Cmp::Le, .rhs = {V(cells[first].field)}, .mode = Compare::Rounded4Tolerant,
                         .messages = {patternMsg(u"%s. %s должна быть больше, либо равна %f",
                                                 {ArgText(t.table), ArgText(column == 0 ? u"стр.1 гр.3 " : u"стр.1 гр.4 "), ArgCompared()})}});
    }
    // Column 4 is filled in the fourth quarter only, under any code.
    const char16_t *const yearEndPatterns[] = {
        u"%s  стр.1 гр.4  должна быть равна 0 так как отчет не за 4 квартал",
        u"%s  стр.2 гр.4  должна быть равна 0 так как отчет не за 4 квартал",
        u"%s  стр.3 гр.4  должна быть равна 0 так как отчет не за 4 квартал",
        u"%s  стр.4 гр.4  должна быть равна 0 так как отчет не за 4 квартал",
    };
    for (int i = 0; i < 4; ++i)
        rules.push_back({.id = t.yearEnd[i], .when = {t.notFourthQuarter}, .lhs = {V(cells[4 + i].field)}, .rhs = {K(0)},
                         .mode = Compare::Tolerant, .messages = {patternMsg(yearEndPatterns[i], {ArgText(t.table)})}});
    rules.push_back({.id = t.positive, .when = {tariffIs(151)}, .lhs = {at(0, t.positiveAsCell)}, .cmp = t.positiveBound.cmp,
                     .rhs = {K(t.positiveBound.bound)}, .mode = Compare::Exact,
                     .messages = {aboveZeroForTariff(t.table, u"стр.1 гр.3", u"151")}});
    rules.push_back({.id = t.share, .when = {tariffIs(151)}, .lhs = {V(u"T44P5C3")}, .cmp = Cmp::Ge, .rhs = {K(70)}, .mode = t.shareMode,
                     .messages = {patternMsg(u"%s Стр.5 гр.3 - Значение должно быть больше или равно 70 для шифра 151", {ArgText(t.table)})}});
    return rules;
}

} // namespace Report4::Common::SharedRules
