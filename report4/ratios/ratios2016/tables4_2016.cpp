// The 2016 control ratios of tables 4, 4.1, 4.2 and 4.3: the reduced tariffs and the patents.
#include "equal_f4_2016.h"
#include "tables2_4_rows.h"

#include <report4/ratios/shared_rules/patent_rules.h>
#include <report4/ratios/shared_rules/share_rules.h>

#include <report4/common/rule_values.h>

#include <QDate>

namespace Report4::Common {

using Platform::Text::Decimal;
using DS = ReportDataSet;

namespace {

const Decimal kUnit = Decimal::fromScaled(1, 4); // 0.0001

Cond tariffIs(int code) { return InCodes(V(u"TAXTYPE"), {code}); }
Cond tariffIsNot(int code) { return Is(V(u"TAXTYPE"), Cmp::Ne, K(code), Compare::Count); }

// The accreditation cut-off of table 4: 1 October of the year before the report row's year, or
// before the year the program works in. A Null entry date reads as the zero date and so lies
// before it.
template <BenefitTables::PeriodOf Year>
int yearOf(RuleContext &ctx) {
    return Year == BenefitTables::PeriodOf::ReportRow ? ctx.year : ctx.source.reportYear();
}
template <BenefitTables::PeriodOf Year>
Decimal accreditedFromCutoff(RuleContext &ctx) {
    const QDateTime cutoff = dayStart(QDate(yearOf<Year>(ctx) - 1, 10, 1));
    return Decimal(compareDates(ctx.date(M(4, 5, u"3")), Cmp::Ge, cutoff) ? 1 : 0);
}
template <BenefitTables::PeriodOf Year>
Decimal previousYear(RuleContext &ctx) { return Decimal(yearOf<Year>(ctx) - 1); }
// Whether the entry number of the register is filled (neither Null nor empty).
Decimal entryNumberFilled(RuleContext &ctx) {
    return Decimal(textOf(ctx.source.fieldValue(DS::Edit, u"IT_ACC_NM")).isEmpty() ? 0 : 1);
}

// The cut-off, its test and its message of the chosen year.
struct Cutoff {
    ValueFn fromCutoff, yearBefore;
    static Cutoff of(BenefitTables::PeriodOf year) {
        using BenefitTables::PeriodOf;
        if (year == PeriodOf::ReportRow)
            return {accreditedFromCutoff<PeriodOf::ReportRow>, previousYear<PeriodOf::ReportRow>};
        return {accreditedFromCutoff<PeriodOf::WorkingPeriod>, previousYear<PeriodOf::WorkingPeriod>};
    }
    Cond before() const { return Is(Fn(fromCutoff), Cmp::Eq, K(0), Compare::Count); }
    Cond from() const { return Is(Fn(fromCutoff), Cmp::Eq, K(1), Compare::Count); }
    // A text followed by the cut-off date "01.10." and the year before.
    Msg msg(const char16_t *text) const;
};

Msg textMsg(const char16_t *text) { return {.a = text}; }
Msg patternMsg(const char16_t *prefix, const char16_t *pattern, std::vector<MsgArg> args) {
    return {.form = Form::Pattern, .prefix = prefix, .pattern = pattern, .args = std::move(args)};
}
Msg Cutoff::msg(const char16_t *text) const {
    return patternMsg(u"", u"%s01.10.%d", {ArgText(text), ArgValue(Fn(yearBefore), MsgArg::As::Integer)});
}
// "%s для шифра %s должна быть равна 0" with the tariff code's digits followed by the place.
Msg zeroForTariff(const char16_t *table, const char16_t *place) {
    return patternMsg(u"", u"%s для шифра %s%s должна быть равна 0", {ArgText(table), ArgDigits(V(u"TAXTYPE")), ArgText(place)});
}
// "%s должна быть больше %s при шифре %s равном %s" with the place, 0, an empty text and the code.
Msg aboveZeroForTariff(const char16_t *prefix, const char16_t *place, const char16_t *code) {
    return patternMsg(prefix, u"%s должна быть больше %s при шифре %s равном %s",
                      {ArgText(place), ArgText(u"0"), ArgText(u""), ArgText(code)});
}

} // namespace

std::vector<CompareRule> BenefitTables::table4(const char16_t *headcountText, PeriodOf cutoffYear) {
    const Cutoff cutoff = Cutoff::of(cutoffYear);
    std::vector<CompareRule> rules;
    const struct {
        int id;
        const char16_t *field, *place;
    } zeros[] = {
        {1504011, u"IT_WRK_CNT", u" стр.1 гр.3"}, {1504012, u"IT2WRK_CNT", u" стр.1 гр.4"},
        {1504013, u"IT_PRF_ALL", u" стр.2 гр.3"}, {1504014, u"IT2PRF_ALL", u" стр.2 гр.4"},
        {1504015, u"IT_PRF_SPC", u" стр.3 гр.3"}, {1504016, u"IT2PRF_SPC", u" стр.3 гр.4"},
    };
    for (const auto &z : zeros)
        rules.push_back({.id = z.id, .when = {tariffIsNot(91)}, .lhs = {V(z.field)}, .rhs = {K(0)}, .mode = Compare::Tolerant,
                         .messages = {zeroForTariff(u"Таблица 4  ", z.place)}});
    // The minimums of tariff 91, on the column of the period the register entry falls in.
    const struct {
        int id;
        bool fromCutoff;
        const char16_t *field;
        Decimal minimum;
        const char16_t *text;
    } minimums[] = {
        {150402, false, u"IT_WRK_CNT", Decimal(7),
         u"Таблица 4 Стр.1 гр.3 - Значение должно быть больше или равно 7 для шифра 091 и если дата записи в реестре аккредитованных организаций раньше "},
        {150403, true, u"IT2WRK_CNT", Decimal(7),
         u"Таблица 4 Стр.1 гр.4 - Значение должно быть больше или равно 7 для шифра 091 и если дата записи в реестре аккредитованных организаций позже "},
        {1504051, false, u"IT_PRF_ALL", kUnit,
         u"Таблица 4 стр.2 гр.3 значение должно быть больше 0 при шифре 091 и если дата записи в реестре аккредитованных организаций раньше "},
        {1504052, false, u"IT_PRF_SPC", kUnit,
         u"Таблица 4 стр.3 гр.3 значение должно быть больше 0 при шифре 091 и если дата записи в реестре аккредитованных организаций раньше "},
        {1504061, true, u"IT2PRF_ALL", kUnit,
         u"Таблица 4 стр.2 гр.4 значение должно быть больше 0 при шифре 091 и если дата записи в реестре аккредитованных организаций позже "},
        {1504062, true, u"IT2PRF_SPC", kUnit,
         u"Таблица 4 стр.3 гр.4 значение должно быть больше 0 при шифре 091 и если дата записи в реестре аккредитованных организаций позже "},
        {150409, false, u"T41P4C3", Decimal(90),
         u"Таблица 4 Стр.4 гр.3 - Значение должно быть больше или равно 90 для шифра 091 и если дата записи в реестре аккредитованных организаций раньше "},
        {150410, true, u"T42P4C4", Decimal(90),
         u"Таблица 4 Стр.4 гр.4 - Значение должно быть больше или равно 90 для шифра 091 и если дата записи в реестре аккредитованных организаций позже "},
    };
    for (const auto &m : minimums)
        rules.push_back({.id = m.id, .when = {tariffIs(91), m.fromCutoff ? cutoff.from() : cutoff.before()}, .lhs = {V(m.field)},
                         .cmp = Cmp::Ge, .rhs = {K(m.minimum)}, .mode = Compare::Exact, .messages = {cutoff.msg(m.text)}});
    const std::vector<CompareRule> rest = {
        {.id = 150404, .when = {tariffIs(91), cutoff.from()}, .lhs = {V(u"IT2WRK_CNT")}, .rhs = {V(u"T1R1C2")}, .mode = Compare::Count,
         .messages = {cutoff.msg(headcountText)}},
        {.id = 1504071, .lhs = {V(u"IT_PRF_ALL")}, .cmp = Cmp::Ge, .rhs = {V(u"IT_PRF_SPC")}, .mode = Compare::Rounded4Exact,
         .messages = {{.form = Form::F2, .prefix = u"Таблица 4  ", .a = u"стр.2 гр.3", .b = u"стр.3 гр.3"}}},
        {.id = 1504072, .lhs = {V(u"IT2PRF_ALL")}, .cmp = Cmp::Ge, .rhs = {V(u"IT2PRF_SPC")}, .mode = Compare::Rounded4Exact,
         .messages = {{.form = Form::F2, .prefix = u"Таблица 4  ", .a = u"стр.2 гр.4", .b = u"стр.3 гр.4"}}},
        // The register entry: its date and number filled for tariff 91 only.
        {.id = 12421101, .when = {tariffIsNot(91), tariffIsNot(0), DatesAre(M(4, 5, u"3"), Cmp::Ne, K(0))}, .cmp = Cmp::Never,
         .messages = {patternMsg(u"", u"Таблица 4 Стр.5 гр.4 не должна быть заполнена при шифре %s", {ArgDigits(V(u"TAXTYPE"))})}},
        {.id = 12421102, .when = {tariffIs(91), DatesAre(M(4, 5, u"3"), Cmp::Eq, K(0))}, .cmp = Cmp::Never,
         .messages = {textMsg(u"Таблица 4 Стр.5 гр.4 при шифре 091 поле обязательно к заполенению  ")}},
        {.id = 12421103, .when = {tariffIs(91)}, .lhs = {Fn(entryNumberFilled)}, .rhs = {K(1)}, .mode = Compare::Count,
         .messages = {textMsg(u"Таблица 4 Стр.5 гр.5 при шифре 091 поле обязательно к заполенению  ")}},
        {.id = 12421104, .when = {tariffIsNot(91), tariffIsNot(0)}, .lhs = {Fn(entryNumberFilled)}, .rhs = {K(0)}, .mode = Compare::Count,
         .messages = {patternMsg(u"", u"Таблица 4 Стр.5 гр.5 не должна быть заполнена при шифре %s", {ArgDigits(V(u"TAXTYPE"))})}},
    };
    rules.insert(rules.end(), rest.begin(), rest.end());
    return rules;
}

std::vector<CompareRule> BenefitTables::table41() {
    return {
        {.id = 1541011, .when = {tariffIsNot(121)}, .lhs = {V(u"OKV_S1")}, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {zeroForTariff(u"Таблица 4.1  ", u" стр.1 гр.3")}},
        {.id = 1541012, .when = {tariffIsNot(121)}, .lhs = {V(u"OKV_S2")}, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {zeroForTariff(u"Таблица 4.1  ", u" стр.2 гр.3")}},
        {.id = 1541021, .when = {tariffIs(121)}, .lhs = {V(u"OKV_S1")}, .cmp = Cmp::Gt, .rhs = {K(kUnit)}, .mode = Compare::Exact,
         .messages = {aboveZeroForTariff(u"Таблица 4.1  ", u"стр.1 гр.3", u"121")}},
        {.id = 1541022, .when = {tariffIs(121)}, .lhs = {V(u"OKV_S2")}, .cmp = Cmp::Gt, .rhs = {K(kUnit)}, .mode = Compare::Exact,
         .messages = {aboveZeroForTariff(u"Таблица 4.1  ", u"стр.2 гр.3", u"121")}},
        {.id = 154103, .lhs = {V(u"OKV_S1")}, .cmp = Cmp::Ge, .rhs = {V(u"OKV_S2")}, .mode = Compare::Rounded4Exact,
         .messages = {{.form = Form::F2, .prefix = u"Таблица 4.1  ", .a = u"стр.1 гр.3", .b = u"стр.2 гр.3"}}},
        {.id = 154105, .when = {tariffIs(121)}, .lhs = {V(u"t43p3c3")}, .cmp = Cmp::Ge, .rhs = {K(70)}, .mode = Compare::Rounded4Exact,
         .messages = {textMsg(u"Таблица 4.1 Стр.3 гр.3 - Значение должно быть больше или равно 70 для шифра 121")}},
    };
}

std::vector<CompareRule> BenefitTables::table42(PeriodOf quarterOf) {
    std::vector<CompareRule> rules;
    const struct {
        int id, row;
        const char16_t *column, *place;
    } zeros[] = {
        {1542011, 1, u"3", u" стр.1 гр.3"}, {1542012, 1, u"4", u" стр.1 гр.4"}, {1542013, 2, u"3", u" стр.2 гр.3"},
        {1542014, 2, u"4", u" стр.2 гр.4"}, {1542015, 3, u"3", u" стр.3 гр.3"}, {1542016, 3, u"4", u" стр.3 гр.4"},
        {1542017, 4, u"3", u" стр.4 гр.3"}, {1542018, 4, u"4", u" стр.4 гр.4"},
    };
    for (const auto &z : zeros)
        rules.push_back({.id = z.id, .when = {tariffIsNot(151)}, .lhs = {M(42, z.row, z.column)}, .rhs = {K(0)},
                         .mode = Compare::Tolerant, .messages = {zeroForTariff(u"Таблица 4.2  ", z.place)}});
    // The parts of row 1 not above it: the sum of rows 2 to 4 at most one unit over row 1.
    const struct {
        int id;
        const char16_t *whole, *second, *third, *fourth, *place;
    } parts[] = {
        {154203, u"CUL_SP1", u"CUL_SP2", u"CUL_SP3", u"CUL_SP4", u"стр.1 гр.3 "},
        {154204, u"CUL_S1", u"CUL_S2", u"CUL_S3", u"CUL_S4", u"стр.1 гр.4 "},
    };
    for (const auto &p : parts)
        rules.push_back({.id = p.id, .lhs = {V(p.second), V(p.third), V(p.fourth)}, .cmp = Cmp::Le, .rhs = {V(p.whole)},
                         .mode = Compare::Rounded4Tolerant,
                         .messages = {patternMsg(u"Таблица 4.2. ", u"%s должна быть больше, либо равна %f", {ArgText(p.place), ArgCompared()})}});
    // Column 4 is filled in the fourth quarter only.
    const Cond notQ4 = quarterIn(quarterOf, Period::kAllQuarters & ~Period::quarterBit(4));
    const struct {
        int id;
        const char16_t *field, *text;
    } yearEnd[] = {
        {1542051, u"CUL_S1", u"Таблица 4.2  стр.1 гр.4  должна быть равна 0 так как отчет не за 4 квартал"},
        {1542052, u"CUL_S2", u"Таблица 4.2  стр.2 гр.4  должна быть равна 0 так как отчет не за 4 квартал"},
        {1542053, u"CUL_S3", u"Таблица 4.2  стр.3 гр.4  должна быть равна 0 так как отчет не за 4 квартал"},
        {1542054, u"CUL_S4", u"Таблица 4.2  стр.4 гр.4  должна быть равна 0 так как отчет не за 4 квартал"},
    };
    for (const auto &y : yearEnd)
        rules.push_back({.id = y.id, .when = {notQ4}, .lhs = {V(y.field)}, .rhs = {K(0)}, .mode = Compare::Tolerant,
                         .messages = {textMsg(y.text)}});
    const std::vector<CompareRule> rest = {
        {.id = 154202, .when = {tariffIs(151)}, .lhs = {M(42, 1, u"3")}, .cmp = Cmp::Gt, .rhs = {K(0)}, .mode = Compare::Exact,
         .messages = {aboveZeroForTariff(u"Таблица 4.2  ", u"стр.1 гр.3", u"151")}},
        {.id = 154207, .when = {tariffIs(151)}, .lhs = {V(u"T44P5C3")}, .cmp = Cmp::Ge, .rhs = {K(70)}, .mode = Compare::Rounded4Exact,
         .messages = {textMsg(u"Таблица 4.2 Стр.5 гр.3 - Значение должно быть больше или равно 70 для шифра 151")}},
    };
    rules.insert(rules.end(), rest.begin(), rest.end());
    return rules;
}

namespace {

// The shares of tables 4, 4.1 and 4.2, and the register entry of table 4 filled for tariff 91 only.
const ShareCheck kShare1504081{M(4, 2, u"3"), {M(4, 3, u"3")}, M(4, 4, u"3"), u"Таблица 4 Стр.4 гр.3 - Значение должно быть равно  ",
                               u"( Таблица 4 Стр.3 гр.3 / Таблица 4 Стр.2 гр.3)* 100"};
const ShareCheck kShare1504082{M(4, 2, u"4"), {M(4, 3, u"4")}, M(4, 4, u"4"), u"Таблица 4 Стр.4 гр.4 - Значение должно быть равно  ",
                               u"( Таблица 4 Стр.3 гр.4 / Таблица 4 Стр.2 гр.4)* 100"};
const ShareCheck kShare154104{M(41, 1, u"3"), {M(41, 2, u"3")}, M(41, 3, u"3"), u"Таблица 4.1 Стр.3 гр.3 - Значение должно быть равно  ",
                              u"( Таблица 4.1 Стр.2 гр.3 / Таблица 4.1 Стр.1 гр.3)* 100"};
const ShareCheck kShare154206{M(42, 1, u"3"), {M(42, 2, u"3"), M(42, 3, u"3"), M(42, 4, u"3")}, M(42, 5, u"3"),
                              u"Таблица 4.2 Стр.5 гр.3 - Значение должно быть равно  ",
                              u"( Таблица 4.2 Стр.2+3+4 гр.3 / Таблица 4.2 Стр.1 гр.3)* 100"};
const ShareCheck kShare154208{M(42, 1, u"4"), {M(42, 2, u"4"), M(42, 3, u"4"), M(42, 4, u"4")}, M(42, 5, u"4"),
                              u"Таблица 4.2 Стр.5 гр.4 - Значение должно быть равно  ",
                              u"( Таблица 4.2 Стр.2+3+4 гр.4 / Таблица 4.2 Стр.1 гр.4)* 100"};
const FilledPair kEntryEmpty{u"IT_ACC_DT", u"IT_ACC_NM", false, u"Таблица 4 Стр.5 гр.3 - Значение не должно быть заполнено",
                             u"Таблица 4 Стр.5 гр.4 - Значение не должно быть заполнено"};
const FilledPair kEntryFilled{u"IT_ACC_DT", u"IT_ACC_NM", true, u"Таблица 4 Стр.5 гр.3 - Значение должно быть заполнено",
                              u"Таблица 4 Стр.5 гр.4 - Значение должно быть заполнено"};

int tariffCode(RuleContext &ctx) { return ctx.extra.value(QString::fromUtf16(Preamble2016::TaxType)).toInt(); }

} // namespace

std::vector<SpecialRule> BenefitTables::shareAndEntryRules() {
    return {
        {1504081, [](RuleContext &c) { return checkShare(c, kShare1504081); }},
        {1504082, [](RuleContext &c) { return checkShare(c, kShare1504082); }},
        {154104, [](RuleContext &c) { return checkShare(c, kShare154104); }},
        {154206, [](RuleContext &c) { return checkShare(c, kShare154206); }},
        {154208, [](RuleContext &c) { return checkShare(c, kShare154208); }},
        {1504111, [](RuleContext &c) { return tariffCode(c) == 91 ? RuleOutcome{} : checkFilledPair(c, kEntryEmpty); }},
        {1504112, [](RuleContext &c) { return tariffCode(c) != 91 ? RuleOutcome{} : checkFilledPair(c, kEntryFilled); }},
    };
}

void registerTables4_2016(EditionRules &rules) {
    rules.add(BenefitTables::table4(
        u"Таблица 4 Стр.1 гр.4 - Значение должно быть равно среднесписочной численности работников для шифра 091 и если дата записи в реестре аккредитованных организаций позже ",
        BenefitTables::PeriodOf::ReportRow));
    rules.add(BenefitTables::table41());
    rules.add(BenefitTables::table42(BenefitTables::PeriodOf::ReportRow));
    rules.add(BenefitTables::shareAndEntryRules());
    rules.add(patentTotalRules(kPatentTexts2015));
    rules.add(patentScanRules(kUnit, kPatentTexts2015));
}

} // namespace Report4::Common
