#include "rule_values.h"

#include <platform/text/delphi_format.h>
#include <platform/text/delphi_text.h>

#include <QMetaType>

namespace Report4::Common {

using Platform::Text::Currency;
using Platform::Text::Decimal;

Decimal amountOf(const QVariant &v) {
    if (!v.isValid())
        return {};
    const QMetaType t = v.metaType();
    switch (t.id()) {
    case QMetaType::Nullptr:
    case QMetaType::Bool: // Delphi shows a Boolean as "True"/"False": not a number
        return {};
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UInt:
        return Decimal(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(v.toDouble());
    default:
        break;
    }
    if (t == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDecimal();
    if (t == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    return Platform::Text::StrToDecimalDef(v.toString(), Decimal());
}

std::int64_t countOf(const QVariant &v) {
    if (!v.isValid())
        return 0;
    const QMetaType t = v.metaType();
    if (t.id() == QMetaType::QString || t.id() == QMetaType::QByteArray)
        return Platform::Text::StrToIntDef(v.toString(), 0);
    if (t.id() == QMetaType::Nullptr || t.id() == QMetaType::Bool)
        return 0;
    // A number's text reads as an integer only when it has no fraction, and only within 32 bits.
    const Decimal d = amountOf(v);
    if (!d.isInteger() || d > Decimal(2147483647) || d < Decimal(-2147483647 - 1LL))
        return 0;
    return d.toInt64();
}

QString textOf(const QVariant &v) {
    if (!v.isValid() || v.metaType().id() == QMetaType::Nullptr)
        return {};
    if (v.metaType() == QMetaType::fromType<Currency>())
        return Platform::Text::CurrToStr(v.value<Currency>());
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString(Platform::Text::DecimalSeparator());
    return v.toString();
}

} // namespace Report4::Common
