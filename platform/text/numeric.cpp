#include "numeric.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform::Text {

namespace {

constexpr int kMaxScale = 18;

bool pow10(int n, qint64 *out) {
    if (n < 0 || n > kMaxScale)
        return false;
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    *out = p;
    return true;
}

} // namespace

bool Numeric::rescaled(int newScale, Numeric *out) const {
    if (newScale < 0 || newScale > kMaxScale)
        return false;
    qint64 factor = 1;
    if (newScale >= scale) {
        pow10(newScale - scale, &factor);
        qint64 v = 0;
        if (__builtin_mul_overflow(value, factor, &v))
            return false;
        *out = {v, newScale};
        return true;
    }
    pow10(scale - newScale, &factor);
    qint64 q = value / factor;
    const qint64 r = value % factor;
    // |r| * 2 >= factor without overflow: compare |r| with factor - |r|.
    const qint64 ar = r < 0 ? -r : r;
    if (ar >= factor - ar)
        q += value < 0 ? -1 : 1;
    *out = {q, newScale};
    return true;
}

double Numeric::toDouble() const { return toString().toDouble(); }

QString Numeric::toString() const {
    const bool negative = value < 0;
    // Through unsigned so that the smallest 64-bit value has a magnitude.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    if (scale > 0) {
        if (digits.size() <= scale)
            digits = QString(scale + 1 - digits.size(), QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

bool Numeric::fromString(QStringView text, Numeric *out) {
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    quint64 magnitude = 0;
    int decimals = 0;
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (point)
                return false;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        anyDigit = true;
        if (point && ++decimals > kMaxScale)
            return false;
        if (__builtin_mul_overflow(magnitude, quint64(10), &magnitude) ||
            __builtin_add_overflow(magnitude, quint64(c.unicode() - '0'), &magnitude))
            return false;
    }
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (!anyDigit || magnitude > limit)
        return false;
    out->value = negative ? qint64(quint64(0) - magnitude) : qint64(magnitude);
    out->scale = decimals;
    return true;
}

bool Numeric::fromDouble(double value, int scale, Numeric *out) {
    if (!std::isfinite(value))
        return false;
    // The shortest text that reads back as the same double is the number the user meant, so
    // 1.005 rounds to 1.01 although its binary value lies just below.
    Numeric exact;
    if (!fromString(QString::number(value, 'f', QLocale::FloatingPointShortest), &exact)) {
        // More than 18 decimals: round the text to them first.
        if (!fromString(QString::number(value, 'f', kMaxScale), &exact))
            return false;
    }
    return exact.rescaled(scale, out);
}

bool operator==(const Numeric &a, const Numeric &b) {
    if (a.scale == b.scale)
        return a.value == b.value;
    Numeric x, y;
    const int s = std::max(a.scale, b.scale);
    return a.rescaled(s, &x) && b.rescaled(s, &y) && x.value == y.value;
}

} // namespace Platform::Text
