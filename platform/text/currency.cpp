#include "currency.h"

#include <stdexcept>

namespace Platform::Text {
namespace {

std::int64_t checkedTicks(__int128 v) {
    if (v > INT64_MAX || v < INT64_MIN)
        throw std::overflow_error("currency overflow");
    return std::int64_t(v);
}

} // namespace

Currency Currency::fromDecimal(const Decimal &d) {
    const Decimal r = d.roundedHalfEven(4);
    __int128 m = r.mantissa();
    for (int s = r.scale(); s < 4; ++s)
        m *= 10;
    return fromTicks(checkedTicks(m));
}

Currency Currency::operator-() const {
    return fromTicks(checkedTicks(-__int128(m_ticks)));
}

Currency operator+(Currency a, Currency b) {
    return Currency::fromTicks(checkedTicks(__int128(a.m_ticks) + b.m_ticks));
}

Currency operator-(Currency a, Currency b) {
    return Currency::fromTicks(checkedTicks(__int128(a.m_ticks) - b.m_ticks));
}

Currency operator*(Currency a, Currency b) {
    return Currency::fromDecimal(a.toDecimal() * b.toDecimal());
}

std::int64_t RoundHalfUp(Currency x) {
    return RoundHalfUp(x.toDecimal());
}

Currency RoundToDigits(std::uint16_t digits, Currency x) {
    return Currency::fromDecimal(RoundToDigits(digits, x.toDecimal()));
}

Currency RoundToParts(int parts, Currency x) {
    return Currency::fromDecimal(RoundToParts(parts, x.toDecimal()));
}

} // namespace Platform::Text
