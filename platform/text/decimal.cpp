#include "decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Platform::Text {
namespace {

using i128 = __int128;

i128 pow10(int n) {
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

i128 mulChecked(i128 a, i128 b) {
    i128 r;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("decimal overflow");
    return r;
}

i128 addChecked(i128 a, i128 b) {
    i128 r;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("decimal overflow");
    return r;
}

// Both mantissas brought to the larger scale.
void align(const Decimal &a, const Decimal &b, i128 &ma, i128 &mb, int &scale) {
    scale = std::max(a.scale(), b.scale());
    ma = mulChecked(a.mantissa(), pow10(scale - a.scale()));
    mb = mulChecked(b.mantissa(), pow10(scale - b.scale()));
}

// q = n / d rounded to an integer; `halfEven` decides ties, otherwise they go away from zero.
i128 divRound(i128 n, i128 d, bool halfEven) {
    i128 q = n / d;
    const i128 r = n % d;
    if (r == 0)
        return q;
    const i128 ar = r < 0 ? -r : r;
    const i128 ad = d < 0 ? -d : d;
    const bool negative = (n < 0) != (d < 0);
    const i128 twice = ar * 2;
    bool up = twice > ad;
    if (twice == ad)
        up = halfEven ? (q % 2 != 0) : true;
    if (up)
        q += negative ? -1 : 1;
    return q;
}

std::string digitsOf(i128 v) {
    if (v == 0)
        return "0";
    std::string s;
    while (v > 0) {
        s.insert(s.begin(), char('0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

} // namespace

Decimal Decimal::fromScaled(__int128 mantissa, int scale) {
    Decimal d;
    d.m_mantissa = mantissa;
    d.m_scale = scale;
    while (d.m_scale < 0) {
        d.m_mantissa = mulChecked(d.m_mantissa, 10);
        ++d.m_scale;
    }
    d.normalize();
    if (d.m_scale > kMaxScale)
        d = d.roundedHalfEven(kMaxScale);
    return d;
}

Decimal Decimal::fromDouble(double v) {
    if (!std::isfinite(v))
        return {};
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    Decimal d;
    parse(QString::fromLatin1(buf, res.ptr - buf), d);
    return d;
}

void Decimal::normalize() {
    if (m_mantissa == 0) {
        m_scale = 0;
        return;
    }
    while (m_scale > 0 && m_mantissa % 10 == 0) {
        m_mantissa /= 10;
        --m_scale;
    }
}

bool Decimal::isInteger() const {
    return m_scale == 0 || m_mantissa % pow10(m_scale) == 0;
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    d.m_mantissa = -d.m_mantissa;
    return d;
}

Decimal operator+(const Decimal &a, const Decimal &b) {
    i128 ma, mb;
    int scale;
    align(a, b, ma, mb, scale);
    return Decimal::fromScaled(addChecked(ma, mb), scale);
}

Decimal operator-(const Decimal &a, const Decimal &b) {
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b) {
    return Decimal::fromScaled(mulChecked(a.m_mantissa, b.m_mantissa), a.m_scale + b.m_scale);
}

Decimal operator/(const Decimal &a, const Decimal &b) {
    if (b.m_mantissa == 0)
        throw std::domain_error("decimal division by zero");
    // a/b = (ma / mb) * 10^(sb - sa); scale the numerator so the quotient has kQuotientScale places.
    const int shift = Decimal::kQuotientScale - a.m_scale + b.m_scale;
    i128 n = a.m_mantissa;
    i128 d = b.m_mantissa;
    if (shift >= 0)
        n = mulChecked(n, pow10(shift));
    else
        d = mulChecked(d, pow10(-shift));
    return Decimal::fromScaled(divRound(n, d, true), Decimal::kQuotientScale);
}

bool operator==(const Decimal &a, const Decimal &b) {
    return (a <=> b) == 0;
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b) {
    i128 ma, mb;
    int scale;
    align(a, b, ma, mb, scale);
    return ma < mb ? std::strong_ordering::less
                   : (ma > mb ? std::strong_ordering::greater : std::strong_ordering::equal);
}

Decimal Decimal::roundedHalfEven(int places) const {
    if (m_scale <= places)
        return *this;
    return fromScaled(divRound(m_mantissa, pow10(m_scale - places), true), places);
}

Decimal Decimal::roundedHalfAwayFromZero(int places) const {
    if (m_scale <= places)
        return *this;
    return fromScaled(divRound(m_mantissa, pow10(m_scale - places), false), places);
}

Decimal Decimal::truncated() const {
    if (m_scale == 0)
        return *this;
    return fromScaled(m_mantissa / pow10(m_scale), 0);
}

std::int64_t Decimal::toInt64() const {
    const i128 whole = m_mantissa / pow10(m_scale);
    if (whole > INT64_MAX || whole < INT64_MIN)
        throw std::overflow_error("decimal does not fit 64 bits");
    return std::int64_t(whole);
}

double Decimal::toDouble() const {
    return toString().toDouble();
}

QString Decimal::toString(QChar decimalSeparator) const {
    const bool negative = m_mantissa < 0;
    std::string digits = digitsOf(negative ? -m_mantissa : m_mantissa);
    if (m_scale > 0) {
        if (int(digits.size()) <= m_scale)
            digits.insert(0, std::string(m_scale - digits.size() + 1, '0'));
        digits.insert(digits.size() - m_scale, 1, '.');
    }
    QString s = QString::fromLatin1(digits.data(), qsizetype(digits.size()));
    if (decimalSeparator != u'.')
        s.replace(u'.', decimalSeparator);
    return negative ? u'-' + s : s;
}

QString Decimal::toFixed(int places, QChar decimalSeparator) const {
    const Decimal r = roundedHalfAwayFromZero(places);
    const bool negative = r.m_mantissa < 0;
    const i128 m = mulChecked(negative ? -r.m_mantissa : r.m_mantissa, pow10(places - r.m_scale));
    std::string digits = digitsOf(m);
    if (places > 0) {
        if (int(digits.size()) <= places)
            digits.insert(0, std::string(places - digits.size() + 1, '0'));
        digits.insert(digits.size() - places, 1, '.');
    }
    QString s = QString::fromLatin1(digits.data(), qsizetype(digits.size()));
    if (decimalSeparator != u'.')
        s.replace(u'.', decimalSeparator);
    return negative ? u'-' + s : s;
}

bool Decimal::parse(QStringView text, Decimal &out) {
    qsizetype i = 0, n = text.size();
    while (i < n && text[i].unicode() <= 0x20)
        ++i;
    while (n > i && text[n - 1].unicode() <= 0x20)
        --n;
    if (i == n)
        return false;
    bool negative = false;
    if (text[i] == u'-' || text[i] == u'+') {
        negative = text[i] == u'-';
        ++i;
    }
    i128 mantissa = 0;
    int scale = 0, digits = 0;
    bool point = false;
    try {
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= u'0' && c <= u'9') {
                mantissa = addChecked(mulChecked(mantissa, 10), c - u'0');
                ++digits;
                if (point)
                    ++scale;
            } else if ((c == u'.' || c == u',') && !point) {
                point = true;
            } else {
                break;
            }
        }
        if (digits == 0)
            return false;
        int exponent = 0;
        if (i < n && (text[i] == u'e' || text[i] == u'E')) {
            ++i;
            bool expNegative = false;
            if (i < n && (text[i] == u'-' || text[i] == u'+'))
                expNegative = text[i++] == u'-';
            int expDigits = 0;
            for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, ++expDigits) {
                exponent = exponent * 10 + (text[i].unicode() - u'0');
                if (exponent > 60)
                    return false;
            }
            if (expDigits == 0)
                return false;
            if (expNegative)
                exponent = -exponent;
        }
        if (i != n)
            return false;
        const int finalScale = scale - exponent;
        if (finalScale > kMaxScale + 20)
            return false;
        out = fromScaled(negative ? -mantissa : mantissa, finalScale);
        return true;
    } catch (const std::overflow_error &) {
        return false;
    }
}

std::int64_t RoundHalfUp(const Decimal &x) {
    const Decimal whole = x.truncated();
    const Decimal frac = (x - whole).abs().roundedHalfEven(4);
    const std::int64_t w = whole.toInt64();
    const Decimal half = Decimal::fromScaled(5, 1);
    if (!x.isNegative())
        return w + (frac >= half ? 1 : 0);
    return w - (frac > half ? 1 : 0);
}

Decimal RoundToDigits(std::uint16_t digits, const Decimal &x) {
    digits = std::min<std::uint16_t>(digits, Decimal::kMaxScale);
    const Decimal p = Decimal::fromScaled(pow10(digits), 0);
    return Decimal::fromScaled(RoundHalfUp(x * p), digits);
}

Decimal RoundToParts(int parts, const Decimal &x) {
    if (parts == 0)
        return x;
    const Decimal whole = x.truncated();
    const Decimal r = ((x - whole) * Decimal(parts)).roundedHalfAwayFromZero(0);
    return whole + r / Decimal(parts);
}

} // namespace Platform::Text
