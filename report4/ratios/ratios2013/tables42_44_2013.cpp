// The ratios of the reduced-tariff tables 4.2 (tariff 091), 4.3 (121) and 4.4 (151) of 2013 and
// 2014, on the rules the later editions word alike. The register entry of table 4.2 is read from
// the report row, not from the editor's rows.
#include "equal_f4_2013.h"

#include <report4/ratios/ratios2011/equal_f4_2011.h>
#include <report4/ratios/shared_rules/reduced_tariff_rules.h>

#include <QDate>

namespace Report4::Common {

using Platform::Text::Decimal;

namespace {

const Decimal kUnit = Decimal::fromScaled(1, 4); // 0.0001

// The register date against 1 October of the year before the one the program works in; an
// empty date lies before any cut-off.
Decimal accreditedFromCutoff(RuleContext &ctx) {
    const QVariant raw = ctx.source.fieldValue(ReportDataSet::Edit, u"IT_ACC_DT");
    if (raw.isNull())
        return Decimal(0);
    const QDateTime cutoff = dayStart(QDate(ctx.source.reportYear() - 1, 10, 1));
    return Decimal(compareDates(raw.toDateTime(), Cmp::Ge, cutoff) ? 1 : 0);
}
Decimal yearBefore(RuleContext &ctx) { return Decimal(ctx.source.reportYear() - 1); }
Decimal reportQuarter(RuleContext &ctx) { return Decimal(ctx.source.reportQuarter()); }
Decimal registerDated(RuleContext &ctx) {
    return Decimal(ctx.source.fieldValue(ReportDataSet::Edit, u"IT_ACC_DT").isNull() ? 0 : 1);
}

Cond holds(ValueFn fn, int value) { return Is(Fn(fn), Cmp::Eq, K(value), Compare::Count); }

} // namespace

void registerTables42To44_2013(EditionRules &rules, std::uint8_t edition) {
    using namespace SharedRules;
    // Edition B asks for 30 employees, C for 7.
    rules.add(itTableRules(
        {.table = u"Таблица 4.2",
         .zeros = {12420101, 12420102, 12420103, 12420104, 12420105, 12420106},
         .workersBefore = 124202,
         .workersFrom = 124203,
         .minimumWorkers = edition == Editions2011::B ? 30 : 7,
         .headcount = 124204,
         .headcountText = u"Таблица 4.2 Стр.1 гр.4 - Значение должно быть равно численности работников для шифра 091 и если дата "
                          u"записи в реестре аккредитованных организаций позже ",
         .incomeBefore = {12420501, 12420502},
         .incomeFrom = {12420601, 12420602},
         .shareBefore = 124209,
         .shareFrom = 124210,
         .partOfWhole = {12420701, 12420702},
         .before = holds(accreditedFromCutoff, 0),
         .from = holds(accreditedFromCutoff, 1),
         .dated = holds(registerDated, 1),
         .undated = holds(registerDated, 0),
         .yearBefore = yearBefore}));
    rules.add(incomeTableRules({.table = u"Таблица 4.3",
                                .zeros = {12430101, 12430102},
                                .positive = {12430201, 12430202},
                                .positiveBound = {Cmp::Ge, kUnit},
                                .partOfWhole = 124303,
                                .share = 124305}));
    rules.add(nonProfitTableRules(
        {.table = u"Таблица 4.4",
         .zeros = {12440101, 12440102, 12440103, 12440104, 12440105, 12440106, 12440107, 12440108},
         .partsOfWhole = {124403, 124404},
         .yearEnd = {12440501, 12440502, 12440503, 12440504},
         .notFourthQuarter = Is(Fn(reportQuarter), Cmp::Ne, K(4), Compare::Count),
         .positive = 12440201,
         .positiveBound = {Cmp::Ge, kUnit},
         .share = 124407}));
}

} // namespace Report4::Common
