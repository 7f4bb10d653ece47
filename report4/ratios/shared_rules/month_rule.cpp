#include "month_rule.h"

#include <report4/common/report_error.h>

#include <platform/text/delphi_format.h>
#include <platform/text/delphi_text.h>

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <limits>

namespace Report4::Common {

using Platform::Text::Decimal;
using Platform::Text::StrToIntDef;
using DS = ReportDataSet;

namespace {

const QDate kZeroDate(1899, 12, 30);

int tariffCode(RuleContext &ctx) { return StrToIntDef(ctx.text(V(u"TAXTYPE")), 0); }

// A row's value read as a decimal through its text; text that is no number reads 0.
Decimal realOf(RuleContext &ctx, const QString &field) {
    Decimal d;
    if (!Decimal::parse(ctx.text(V(reinterpret_cast<const char16_t *>(field.utf16()))), d))
        return {};
    return d;
}

// A whole number or an error naming the text.
int strictInteger(const QString &text) {
    const int sentinel = std::numeric_limits<int>::min();
    const int v = StrToIntDef(text, sentinel);
    if (v == sentinel)
        throw ReportError(QStringLiteral("\"%1\" не является целым числом").arg(text));
    return v;
}

// Whether the register entry lies after the last day of the report's quarter.
bool accreditedAfterQuarter(RuleContext &ctx) {
    const int year = ctx.source.reportYear(), quarter = ctx.source.reportQuarter();
    const QDate quarterEnd = QDate(year, quarter * 3, 1).addMonths(1).addDays(-1);
    const QVariant raw = ctx.source.fieldValue(DS::Edit, u"IT_ACC_DT");
    QDateTime accredited = raw.isNull() ? QDateTime() : raw.toDateTime();
    if (!accredited.isValid())
        accredited = QDateTime(kZeroDate, QTime(0, 0));
    return accredited > QDateTime(quarterEnd, QTime(0, 0));
}

} // namespace

Decimal expectedMonthContributions(RuleContext &ctx, int month, Decimal &tolerance, const MonthRule &rule) {
    const int headcount = strictInteger(ctx.text(M(0, 0, u"численность")));
    tolerance = Decimal(1);
    if (headcount >= 200) {
        tolerance = RoundToDigits(4, Decimal(headcount) / Decimal(200));
        if (tolerance < Decimal(1))
            tolerance = Decimal(1);
    }
    const int code = tariffCode(ctx);
    if (code == 0)
        return {};
    const auto it = std::find_if(rule.rates.begin(), rule.rates.end(), [code](const MonthRate &r) { return r.code == code; });
    if (it == rule.rates.end())
        return {};
    const QString n = QString::number(month);
    const Decimal base = realOf(ctx, QStringLiteral("T3P4C") + QString::number(month + 3));
    Decimal rate = it->rate;
    if (!it->laterRate.isZero() && accreditedAfterQuarter(ctx))
        rate = it->laterRate;
    Decimal result;
    if (!it->foreignApart) {
        result = base * rate;
    } else {
        const Decimal foreign = realOf(ctx, QStringLiteral("S9_") + n);
        const Decimal deducted = it->deducted ? realOf(ctx, QString::fromUtf16(it->deducted) + n) : Decimal();
        result = (base - deducted - foreign) * rate + foreign * rule.foreignRate;
    }
    return result.roundedHalfAwayFromZero(4);
}

RuleOutcome checkMonthContributions(RuleContext &ctx, int month, const MonthRule &rule) {
    if (rule.leave && rule.leave(ctx))
        return {QString(), false};
    const int code = tariffCode(ctx);
    Decimal tolerance;
    const Decimal expected = expectedMonthContributions(ctx, month, tolerance, rule);
    const Decimal accrued = ctx.value(V(month == 1 ? u"CH1" : month == 2 ? u"CH2" : u"CH3")).roundedHalfEven(4);
    const QString head = QStringLiteral("Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов %d месяца. [%f] ");
    if (std::find(rule.zeroCodes.begin(), rule.zeroCodes.end(), code) != rule.zeroCodes.end()) {
        if (compareValues(accrued, Cmp::Eq, Decimal(), Compare::Tolerant))
            return {};
        return {Platform::Text::Format(head, {std::int64_t(month), expected})};
    }
    const Decimal apart = (accrued - expected.abs()).abs();
    if (apart <= tolerance)
        return {};
    const QString format = head + u" плюс-минус " + Platform::Text::CurrToStr(tolerance) + u" руб.";
    return {Platform::Text::Format(format, {std::int64_t(month), expected})};
}

} // namespace Report4::Common
