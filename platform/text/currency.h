#pragma once

#include "decimal.h"

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>

namespace Platform::Text {

// Delphi's Currency: a signed 64-bit count of 10,000ths. Sums and differences are exact; a
// product or a conversion from a longer decimal is rounded half to even to four decimals, as the
// original's fixed-point arithmetic did. Overflow throws std::overflow_error.
class Currency {
public:
    constexpr Currency() = default;
    constexpr Currency(int units) : m_ticks(std::int64_t(units) * 10000) {}
    static constexpr Currency fromTicks(std::int64_t ticks) { Currency c; c.m_ticks = ticks; return c; }
    // Rounded half to even to four decimals.
    static Currency fromDecimal(const Decimal &d);

    constexpr std::int64_t ticks() const { return m_ticks; }
    Decimal toDecimal() const { return Decimal::fromScaled(m_ticks, 4); }
    bool isZero() const { return m_ticks == 0; }

    Currency operator-() const;
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator*(Currency a, Currency b);
    Currency &operator+=(Currency b) { return *this = *this + b; }
    Currency &operator-=(Currency b) { return *this = *this - b; }

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) = default;

private:
    std::int64_t m_ticks = 0;
};

// The rounding routines over Currency (see decimal.h).
std::int64_t RoundHalfUp(Currency x);
Currency RoundToDigits(std::uint16_t digits, Currency x);
Currency RoundToParts(int parts, Currency x);

} // namespace Platform::Text

Q_DECLARE_METATYPE(Platform::Text::Currency)
