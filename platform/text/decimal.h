#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>

namespace Platform::Text {

// An exact decimal number: a 128-bit integer mantissa and a count of decimal places. Sums,
// differences and products are exact; a quotient is rounded half to even to kQuotientScale
// places (a division by a power of ten is therefore exact). Results drop trailing zeros, so
// values stay short. Limits: about 38 significant digits; an operation whose exact result does
// not fit throws std::overflow_error rather than return a wrong number.
class Decimal {
public:
    static constexpr int kMaxScale = 30;
    static constexpr int kQuotientScale = 20;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : m_mantissa(v) {}
    constexpr Decimal(long v) : m_mantissa(v) {}
    constexpr Decimal(long long v) : m_mantissa(v) {}
    // mantissa / 10^scale, e.g. fromScaled(6, 1) = 0.6
    static Decimal fromScaled(__int128 mantissa, int scale);
    // The double's shortest round-trip decimal form ("0.1" for 0.1), 0 for NaN and infinities.
    static Decimal fromDouble(double v);

    __int128 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }
    bool isInteger() const;
    int sign() const { return m_mantissa > 0 ? 1 : (m_mantissa < 0 ? -1 : 0); }

    Decimal operator-() const;
    Decimal abs() const { return isNegative() ? -*this : *this; }
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    // Rounded half to even to kQuotientScale places; division by zero throws std::domain_error.
    friend Decimal operator/(const Decimal &a, const Decimal &b);
    Decimal &operator+=(const Decimal &b) { return *this = *this + b; }
    Decimal &operator-=(const Decimal &b) { return *this = *this - b; }
    Decimal &operator*=(const Decimal &b) { return *this = *this * b; }

    friend bool operator==(const Decimal &a, const Decimal &b);
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);

    // Rounded to `places` decimals, ties to even / ties away from zero.
    Decimal roundedHalfEven(int places) const;
    Decimal roundedHalfAwayFromZero(int places) const;
    // Towards zero to a whole number (Delphi's Trunc), and the fraction left over.
    Decimal truncated() const;
    // The whole part as a 64-bit integer; throws std::overflow_error when it does not fit.
    std::int64_t toInt64() const;
    double toDouble() const;

    // Plain digits, no exponent and no trailing zeros: "-12.5", "0.0001", "3".
    QString toString(QChar decimalSeparator = u'.') const;
    // Exactly `places` decimals after rounding half away from zero: toFixed(2) of 0.125 is "0.13".
    QString toFixed(int places, QChar decimalSeparator = u'.') const;

    // Reads blanks, an optional sign, digits with one optional decimal point ("." or ","), and an
    // optional exponent ("1E3"), followed by blanks. Anything else, or a number that does not fit,
    // gives false and leaves `out` alone.
    static bool parse(QStringView text, Decimal &out);

private:
    void normalize();

    __int128 m_mantissa = 0;
    int m_scale = 0;
};

// The rounding routines of rounding.h over exact values: the same rules without the detour
// through the shortest form of a double. The fraction is judged to four decimals (rounded half to
// even to 10,000ths first): RoundHalfUp(2.49995) = 3.
std::int64_t RoundHalfUp(const Decimal &x);
Decimal RoundToDigits(std::uint16_t digits, const Decimal &x);
Decimal RoundToParts(int parts, const Decimal &x);

} // namespace Platform::Text

Q_DECLARE_METATYPE(Platform::Text::Decimal)
