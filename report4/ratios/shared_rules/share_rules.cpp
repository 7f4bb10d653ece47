#include "share_rules.h"

#include <report4/common/rule_values.h>

#include <platform/text/delphi_format.h>

namespace Report4::Common {

using Platform::Text::CurrToStr;
using Platform::Text::Decimal;

RuleOutcome checkShare(RuleContext &ctx, const ShareCheck &check) {
    const Decimal denominator = ctx.value(check.denominator);
    if (denominator <= Decimal())
        return {};
    const Decimal expected = (ctx.eval(check.numerator) / denominator * Decimal(100)).roundedHalfEven(4);
    if (compareValues(ctx.value(check.share), Cmp::Eq, expected, Compare::Tolerant))
        return {};
    return {QStringView(check.before) + CurrToStr(expected) + QStringView(check.after)};
}

RuleOutcome checkFilledPair(RuleContext &ctx, const FilledPair &pair) {
    const bool dateFilled = !ctx.source.fieldValue(ReportDataSet::Edit, pair.dateField).isNull();
    const bool textFilled = !textOf(ctx.source.fieldValue(ReportDataSet::Edit, pair.textField)).isEmpty();
    QString message;
    if (dateFilled != pair.filled)
        message = QString::fromUtf16(pair.dateMessage);
    if (textFilled != pair.filled)
        message += u", " + QStringView(pair.textMessage);
    return {message};
}

} // namespace Report4::Common
