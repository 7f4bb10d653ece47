#pragma once

#include "decimal.h"

#include <QMetaType>
#include <QString>
#include <QStringView>

namespace Platform::Text {

// An exact NUMERIC/DECIMAL value as the database engine stores it: value / 10^scale, with scale
// the number of digits after the point (0..18). Money columns arrive as this type, never as a
// double; the database layer names it Platform::Db::Numeric.
struct Numeric {
    qint64 value = 0;
    int scale = 0;

    // The same amount with another number of decimals; extra digits are rounded half away from
    // zero. Returns false (and leaves *out alone) when the result does not fit in 64 bits.
    bool rescaled(int newScale, Numeric *out) const;
    double toDouble() const;
    // Plain decimal text with "." and exactly `scale` decimals: "-12.50".
    QString toString() const;
    // Parses an optional sign, digits and an optional "." or "," with digits; blanks around are
    // allowed. Keeps the decimals as typed (scale = their count, at most 18).
    static bool fromString(QStringView text, Numeric *out);
    // Rounds a double to `scale` decimals on its shortest decimal form, half away from zero.
    static bool fromDouble(double value, int scale, Numeric *out);

    Decimal toDecimal() const { return Decimal::fromScaled(value, scale); }

    friend bool operator==(const Numeric &a, const Numeric &b);
};

} // namespace Platform::Text

Q_DECLARE_TYPEINFO(Platform::Text::Numeric, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(Platform::Text::Numeric)
