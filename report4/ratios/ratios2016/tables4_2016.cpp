// The 2016 control ratios of tables 4, 4.1, 4.2 and 4.3: the reduced tariffs and the patents.
#include "equal_f4_2016.h"
#include "tables2_4_rows.h"

#include <report4/ratios/shared_rules/patent_rules.h>
#include <report4/ratios/shared_rules/reduced_tariff_rules.h>
#include <report4/ratios/shared_rules/share_rules.h>

#include <report4/common/rule_values.h>

#include <QDate>

namespace Report4::Common {

using Platform::Text::Decimal;
using DS = ReportDataSet;

namespace {

const Decimal kUnit = Decimal::fromScaled(1, 4); // 0.0001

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
};

} // namespace

std::vector<CompareRule> BenefitTables::table4(const char16_t *headcountText, PeriodOf cutoffYear) {
    const Cutoff cutoff = Cutoff::of(cutoffYear);
    SharedRules::ItTable t{.table = u"Таблица 4",
                           .zeros = {1504011, 1504012, 1504013, 1504014, 1504015, 1504016},
                           .workersBefore = 150402,
                           .workersFrom = 150403,
                           .headcount = 150404,
                           .headcountText = headcountText,
                           .incomeBefore = {1504051, 1504052},
                           .incomeFrom = {1504061, 1504062},
                           .shareBefore = 150409,
                           .shareFrom = 150410,
                           .partOfWhole = {1504071, 1504072},
                           .before = cutoff.before(),
                           .from = cutoff.from(),
                           .dated = DatesAre(M(4, 5, u"3"), Cmp::Ne, K(0)),
                           .undated = DatesAre(M(4, 5, u"3"), Cmp::Eq, K(0)),
                           .yearBefore = cutoff.yearBefore};
    return SharedRules::itTableRules(t);
}

std::vector<CompareRule> BenefitTables::table41() {
    return SharedRules::incomeTableRules({.table = u"Таблица 4.1",
                                          .zeros = {1541011, 1541012},
                                          .zeroMode = Compare::Exact,
                                          .positive = {1541021, 1541022},
                                          .positiveBound = {Cmp::Gt, kUnit},
                                          .partOfWhole = 154103,
                                          .share = 154105,
                                          .shareMode = Compare::Rounded4Exact});
}

std::vector<CompareRule> BenefitTables::table42(PeriodOf quarterOf) {
    return SharedRules::nonProfitTableRules(
        {.table = u"Таблица 4.2",
         .zeros = {1542011, 1542013, 1542015, 1542017, 1542012, 1542014, 1542016, 1542018},
         .zerosAsCells = true,
         .partsOfWhole = {154203, 154204},
         .yearEnd = {1542051, 1542052, 1542053, 1542054},
         .notFourthQuarter = quarterIn(quarterOf, Period::kAllQuarters & ~Period::quarterBit(4)),
         .positive = 154202,
         .positiveAsCell = true,
         .positiveBound = {Cmp::Gt, Decimal()},
         .share = 154207,
         .shareMode = Compare::Rounded4Exact});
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
