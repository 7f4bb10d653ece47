#include "rule_values.h"

#include <platform/text/delphi_format.h>
#include <platform/text/delphi_text.h>
#include <platform/text/value_convert.h>

namespace Report4::Common {

using Platform::Text::Currency;
using Platform::Text::Decimal;

namespace {

// The kinds the report's values mostly come in, read directly: an integer, a currency amount and
// a text give what the general conversion below gives for them. A Null of any type takes the
// general way.
const QString *plainText(const QVariant &v) {
    return v.typeId() == QMetaType::QString && !v.isNull() ? static_cast<const QString *>(v.constData()) : nullptr;
}

const int *plainInt(const QVariant &v) {
    return v.typeId() == QMetaType::Int && !v.isNull() ? static_cast<const int *>(v.constData()) : nullptr;
}

const Currency *plainCurrency(const QVariant &v) {
    return v.metaType() == QMetaType::fromType<Currency>() && !v.isNull() ? static_cast<const Currency *>(v.constData())
                                                                           : nullptr;
}

// The value types are registered as the general conversion registers them, once.
void registerTypes() {
    static const bool registered = (Platform::Text::RegisterValueTypes(), true);
    (void)registered;
}

} // namespace

Decimal amountOf(const QVariant &v) {
    using Platform::Text::ValueKind;
    registerTypes();
    if (const int *i = plainInt(v))
        return Decimal(*i);
    if (const Currency *c = plainCurrency(v))
        return c->toDecimal();
    if (const QString *t = plainText(v))
        return Platform::Text::StrToDecimalDef(*t, Decimal());
    const ValueKind kind = Platform::Text::ValueKindOf(v);
    if (Platform::Text::IsNumberKind(kind))
        return Platform::Text::VariantToDecimal(v);
    // Delphi shows a Boolean as "True"/"False" and a date by its digits: neither reads as a
    // number. Texts are read, with "." or ",".
    return Platform::Text::StrToDecimalDef(Platform::Text::VariantToText(v), Decimal());
}

std::int64_t countOf(const QVariant &v) {
    using Platform::Text::ValueKind;
    registerTypes();
    if (const int *i = plainInt(v))
        return *i;
    if (const QString *t = plainText(v))
        return Platform::Text::StrToIntDef(*t, 0);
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
