#include "rule_values.h"

#include <platform/text/delphi_format.h>
#include <platform/text/delphi_text.h>
#include <platform/text/value_convert.h>

namespace Report4::Common {

using Platform::Text::Currency;
using Platform::Text::Decimal;

Decimal amountOf(const QVariant &v) {
    using Platform::Text::ValueKind;
    const ValueKind kind = Platform::Text::ValueKindOf(v);
    if (Platform::Text::IsNumberKind(kind))
        return Platform::Text::VariantToDecimal(v);
    // Delphi shows a Boolean as "True"/"False" and a date by its digits: neither reads as a
    // number. Texts are read, with "." or ",".
    return Platform::Text::StrToDecimalDef(Platform::Text::VariantToText(v), Decimal());
}

std::int64_t countOf(const QVariant &v) {
    using Platform::Text::ValueKind;
    const ValueKind kind = Platform::Text::ValueKindOf(v);
    if (kind == ValueKind::Text || kind == ValueKind::Bytes)
        return Platform::Text::StrToIntDef(Platform::Text::VariantToText(v), 0);
    if (!Platform::Text::IsNumberKind(kind))
        return 0;
    // A number's text reads as an integer only when it has no fraction, and only within 32 bits.
    const Decimal d = Platform::Text::VariantToDecimal(v);
    if (!d.isInteger() || d > Decimal(2147483647) || d < Decimal(-2147483647 - 1LL))
        return 0;
    return d.toInt64();
}

QString textOf(const QVariant &v) {
    using Platform::Text::ValueKind;
    const ValueKind kind = Platform::Text::ValueKindOf(v);
    if (kind == ValueKind::Exact)
        return Platform::Text::VariantToDecimal(v).toString(Platform::Text::DecimalSeparator());
    if (kind == ValueKind::Boolean)
        return v.toString();
    return Platform::Text::VariantToText(v);
}

} // namespace Report4::Common
