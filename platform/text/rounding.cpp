#include "rounding.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Platform::Text {
namespace {

// A double's shortest round-trip decimal form, split at the decimal point.
struct DecimalForm {
    bool negative = false;
    std::string integer; // digits, no sign; "0" when the integer part is zero
    std::string fraction; // digits after the point, possibly empty
};

DecimalForm decimalForm(double x) {
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    std::string s(buf, res.ptr);
    DecimalForm d;
    if (!s.empty() && s[0] == '-') {
        d.negative = true;
        s.erase(0, 1);
    }
    const auto dot = s.find('.');
    d.integer = s.substr(0, dot);
    if (dot != std::string::npos)
        d.fraction = s.substr(dot + 1);
    if (d.integer.empty())
        d.integer = "0";
    return d;
}

// Moves the decimal point `digits` places to the right.
void shiftLeft(DecimalForm &d, int digits) {
    for (int i = 0; i < digits; ++i) {
        if (d.fraction.empty()) {
            d.integer.push_back('0');
        } else {
            d.integer.push_back(d.fraction.front());
            d.fraction.erase(0, 1);
        }
    }
    const auto nz = d.integer.find_first_not_of('0');
    d.integer = nz == std::string::npos ? "0" : d.integer.substr(nz);
}

std::int64_t toInt64(const std::string &digits) {
    std::int64_t v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (r.ec != std::errc())
        return std::numeric_limits<std::int64_t>::max();
    return v;
}

// The fraction times 10,000, rounded to the nearest integer with ties to even (0..10,000).
int scaledFraction(const std::string &fraction) {
    std::string f = fraction;
    f.resize(std::max<std::size_t>(f.size(), 4), '0');
    int head = std::stoi(f.substr(0, 4));
    const std::string rest = f.substr(4);
    if (!rest.empty()) {
        const bool aboveHalf = rest[0] > '5'
            || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
        const bool exactlyHalf = rest[0] == '5' && !aboveHalf;
        if (aboveHalf || (exactlyHalf && (head % 2 == 1)))
            ++head;
    }
    return head;
}

std::int64_t roundHalfUp(const DecimalForm &d) {
    const std::int64_t whole = toInt64(d.integer);
    const int frac = scaledFraction(d.fraction);
    if (!d.negative)
        return whole + (frac >= 5000 ? 1 : 0);
    return -(whole + (frac > 5000 ? 1 : 0));
}

double pow10(int digits) {
    std::int64_t p = 1;
    for (int i = 0; i < digits && i < 18; ++i)
        p *= 10;
    return double(p);
}

} // namespace

std::int64_t RoundHalfUp(double x) {
    if (!std::isfinite(x))
        return 0;
    return roundHalfUp(decimalForm(x));
}

double RoundToDigits(std::uint16_t digits, double x) {
    if (!std::isfinite(x))
        return x;
    DecimalForm d = decimalForm(x);
    shiftLeft(d, digits);
    return double(roundHalfUp(d)) / pow10(digits);
}

double RoundToParts(int parts, double x) {
    if (!std::isfinite(x) || parts == 0)
        return x;
    const DecimalForm d = decimalForm(x);
    // fraction * parts, exactly: digits of the fraction as an integer over 10^len
    const std::string &f = d.fraction;
    const int len = int(f.size());
    // Keep the product exact for every fraction a double can show in fixed form (at most ~1074
    // digits are possible, but shortest forms of money values are short); long fractions are cut
    // at 17 significant places, beyond which a double carries no information.
    const int keep = std::min(len, 17);
    const std::int64_t num = keep ? toInt64(f.substr(0, keep)) : 0;
    std::int64_t den = 1;
    for (int i = 0; i < keep; ++i)
        den *= 10;
    // R = round half away from zero (num * parts / den); work in 128 bits to avoid overflow.
    const __int128 prod = __int128(num) * parts;
    __int128 r = prod / den;
    const __int128 rem = prod % den;
    if (rem * 2 >= den)
        ++r;
    const double whole = double(toInt64(d.integer));
    const double part = double(r) / parts;
    return d.negative ? -(whole + part) : whole + part;
}

} // namespace Platform::Text
