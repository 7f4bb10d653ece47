#pragma once

#include <cstdint>

namespace Platform::Text {

// The rounding rules of money and report figures. Each judges the fraction of its argument to
// four decimal places on the argument's shortest decimal form (the digits a user typed, not the
// binary double nearest to them), which is what makes the results agree with exact arithmetic:
// 2.49995 rounds up, and 1.005 to two digits gives 1.01.

// Halves go up towards plus infinity: 2.5 -> 3, -2.5 -> -2, -2.5001 -> -3. The fraction is
// scaled by 10,000 and rounded half to even before it is compared with 5,000.
std::int64_t RoundHalfUp(double x);

// RoundHalfUp(x * 10^digits) / 10^digits, the product formed exactly in decimal.
double RoundToDigits(std::uint16_t digits, double x);

// The integer part of x plus R / parts, where R is the fraction of x times parts rounded half
// away from zero: RoundToParts(4, 1.13) = 1.25, RoundToParts(4, -1.13) = -1.25.
double RoundToParts(int parts, double x);

} // namespace Platform::Text
