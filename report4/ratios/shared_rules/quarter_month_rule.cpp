#include "quarter_month_rule.h"

#include <platform/text/delphi_format.h>
#include <platform/text/delphi_text.h>

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace Report4::Common::SharedRules {

using Platform::Text::Decimal;

const MonthTariffs kMonthTariffs2012 = {
    .disabledRateCodes = {32, 41, 42, 43, 61},
    .reducedCodes = {51, 101},
    .plainReducedFrom = 2013,
    .fullCodes = {71},
    .itCodes = {91},
    .shipCode = 131,
    .pharmacyCode = 141,
    .exactCodes = {81, 121, 151, 161, 171},
    .disabledRate = Decimal::fromScaled(19, 3),
    .laterDisabledRate = Decimal::fromScaled(24, 3),
    .disabledRateFrom = 2013,
};

// From the second quarter of 2013 code 171 is compared within 1 like the other codes without a
// computation, the first month is compared only under the previous quarter's code, and a quarter
// outside 1 to 4 holds.
const MonthTariffs kMonthTariffs2013 = [] {
    MonthTariffs t = kMonthTariffs2012;
    t.exactCodes = {81, 121, 151, 161};
    t.month1NeedsSameCode = true;
    return t;
}();

const MonthTariffs kMonthTariffs2014 = [] {
    MonthTariffs t = kMonthTariffs2013;
    t.patentCode = 171;
    return t;
}();

namespace {

bool contains(const std::vector<int> &codes, int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

// Whether the register entry of accredited IT organisations lies after the last day of month
// `inQuarter` of the quarter; an empty date is the zero date.
bool accreditedAfterMonth(RuleContext &ctx, int year, int inQuarter) {
    const int month = 3 * ctx.quarter - 3 + inQuarter;
    const QDate last = month >= 1 && month <= 12 ? QDate(year, month, 1).addMonths(1).addDays(-1) : QDate(1899, 12, 30);
    const QVariant raw = ctx.source.fieldValue(ReportDataSet::Edit, u"IT_ACC_DT");
    const QDateTime accredited = raw.isNull() ? QDateTime() : raw.toDateTime();
    return compareDates(accredited, Cmp::Gt, dayStart(last));
}

} // namespace

RuleOutcome checkQuarterMonth(RuleContext &ctx, int month, const MonthTariffs &rule) {
    const int code = Platform::Text::StrToIntDef(ctx.text(V(u"TAXTYPE")), 0);
    const bool checkPrevCode = rule.month1NeedsSameCode && month == 1;
    const int prevCode = checkPrevCode ? Platform::Text::StrToIntDef(ctx.text(PF(u"TAXTYPE_PREV_QUART")), 0) : 0;
    if (code == 0)
        return {QString(), false};
    // Outside the four quarters there is no month to compare.
    if (rule.month1NeedsSameCode && (ctx.quarter < 1 || ctx.quarter > 4))
        return {};
    if (checkPrevCode && ctx.quarter >= 2 && ctx.quarter <= 4 && code != prevCode)
        return {};
    const int year = ctx.source.reportYear();
    const Decimal r = year >= rule.disabledRateFrom ? rule.laterDisabledRate : rule.disabledRate;
    const QString n = QString::number(month);
    const auto row = [&](const QString &name) { return ctx.value(V(reinterpret_cast<const char16_t *>(name.utf16()))); };
    const auto base = [&] { return row(QStringLiteral("T3P4C") + QString::number(month + 3)); };
    const auto disabled = [&] { return row(QStringLiteral("S3_") + n); };
    const auto reduced = [&] {
        if (year >= rule.plainReducedFrom)
            return base() * Decimal::fromScaled(2, 2);
        const Decimal b = base(), d = disabled();
        return (b - d) * Decimal::fromScaled(2, 2) + d * Decimal::fromScaled(19, 3);
    };
    const auto full = [&](const char *less) {
        const Decimal b = base();
        const Decimal d = disabled();
        Decimal rest = b - d;
        if (less)
            rest = rest - row(QString::fromLatin1(less) + n);
        return rest * Decimal::fromScaled(29, 3) + d * r;
    };
    Decimal expected;
    if (contains(rule.disabledRateCodes, code))
        expected = base() * r;
    else if (contains(rule.reducedCodes, code))
        expected = reduced();
    else if (contains(rule.fullCodes, code))
        expected = full(nullptr);
    else if (contains(rule.itCodes, code))
        expected = accreditedAfterMonth(ctx, year, month) ? full(nullptr) : reduced();
    else if (code == rule.shipCode)
        expected = full("S7_");
    else if (code == rule.pharmacyCode)
        expected = full("S6_");
    else if (code == rule.patentCode)
        expected = full("S8_");
    expected = expected.roundedHalfEven(4);
    const Decimal tolerance = contains(rule.exactCodes, code) ? Decimal::fromScaled(1, 4) : Decimal(1);
    const Decimal accrued = row(QStringLiteral("CH") + n).roundedHalfEven(4);
    if ((accrued - expected).abs() <= tolerance)
        return {};
    return {Platform::Text::Format(QStringLiteral("Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов %s месяца. [%f]"),
                                   {n, expected})};
}

} // namespace Report4::Common::SharedRules
