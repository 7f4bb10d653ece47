#pragma once

#include <platform/text/currency.h>
#include <platform/text/decimal.h>

#include <QString>
#include <QVariant>

#include <cstdint>

namespace Report4::Common {

// How the control ratios turn a value into a number: through its text, with a default of 0, so a
// Null, empty or non-numeric value counts as 0. Exact: no binary floating point on the way.

// Text to number: "12.5" and "12,5" give 12.5; "" and "abc" give 0.
Platform::Text::Decimal amountOf(const QVariant &v);
// Text to integer: "032" gives 32; "12.5" and a currency value of 12.5 give 0.
std::int64_t countOf(const QVariant &v);
// The value as text; Null and unassigned give "".
QString textOf(const QVariant &v);

// An amount as the four-decimal fixed-point value the ratios compare (half to even).
inline Platform::Text::Currency currencyOf(const Platform::Text::Decimal &d) {
    return Platform::Text::Currency::fromDecimal(d);
}

} // namespace Report4::Common
