#include "value_text.h"

#include "report_errors.h"

#include <platform/text/delphi_text.h>
#include <platform/text/value_convert.h>

#include <stdexcept>
#include <string>

namespace Report4Xml::Core {
namespace {

struct FloatPattern {
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

FloatPattern parsePattern(QStringView pattern) {
    FloatPattern p;
    qsizetype i = 0;
    while (i < pattern.size() && pattern[i] == u'#')
        ++i;
    while (i < pattern.size() && pattern[i] == u'0') {
        ++p.minInteger;
        ++i;
    }
    if (i < pattern.size() && pattern[i] == u'.') {
        ++i;
        while (i < pattern.size() && pattern[i] == u'0') {
            ++p.minDecimals;
            ++i;
        }
        p.maxDecimals = p.minDecimals;
        while (i < pattern.size() && pattern[i] == u'#') {
            ++p.maxDecimals;
            ++i;
        }
    }
    if (i != pattern.size() || pattern.isEmpty())
        throw std::invalid_argument("unsupported number format: " + pattern.toString().toStdString());
    return p;
}

} // namespace

QDateTime zeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

QString formatFloat(QStringView pattern, double value) {
    // The shortest decimal form is the figure as typed, so halves are judged on it rather than
    // on the binary double below or above it.
    return formatFloat(pattern, Platform::Text::Decimal::fromDouble(value));
}

QString formatFloat(QStringView pattern, const Platform::Text::Decimal &value) {
    const FloatPattern p = parsePattern(pattern);
    const Platform::Text::Decimal rounded = value.abs().roundedHalfAwayFromZero(p.maxDecimals);
    const std::string s = rounded.toString().toStdString();
    const auto dot = s.find('.');
    std::string integer = s.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    while (static_cast<int>(fraction.size()) > p.minDecimals && fraction.back() == '0')
        fraction.pop_back();
    if (static_cast<int>(fraction.size()) < p.minDecimals)
        fraction.resize(p.minDecimals, '0');
    const auto nz = integer.find_first_not_of('0');
    integer = nz == std::string::npos ? std::string() : integer.substr(nz);
    while (static_cast<int>(integer.size()) < p.minInteger)
        integer.insert(integer.begin(), '0');
    std::string out = (value.isNegative() && !rounded.isZero()) ? "-" : "";
    out += integer;
    if (!fraction.empty())
        out += "." + fraction;
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

namespace {

QString formatDateParts(QStringView pattern, const QDate &d, const QTime &t) {
    QString out;
    qsizetype i = 0;
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        return n;
    };
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    while (i < pattern.size()) {
        const QChar c = pattern[i].toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(pattern[i], i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const qsizetype n = (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u'n'
                             || c == u's') ? run(c) : 0;
        if (n == 0) {
            out += pattern[i++];
            continue;
        }
        if (c == u'y') {
            out += n >= 3 ? QString::number(d.year()).rightJustified(4, u'0') : two(d.year() % 100);
            i += n;
            continue;
        }
        const int v = c == u'm' ? d.month() : c == u'd' ? d.day() : c == u'h' ? t.hour()
                    : c == u'n' ? t.minute() : t.second();
        out += n >= 2 ? two(v) : QString::number(v);
        i += n;
    }
    return out;
}

// Whether a pattern may show a time of day (hours, minutes or seconds).
bool showsTime(QStringView pattern) {
    for (const QChar c : pattern) {
        const QChar l = c.toLower();
        if (l == u'h' || l == u'n' || l == u's')
            return true;
    }
    return false;
}

const QDate kZeroDate(1899, 12, 30);

} // namespace

QString formatDateTime(QStringView pattern, const QDateTime &value) {
    return formatDateParts(pattern, value.date(), value.time());
}

QString CheckIntFormat(const QString &text, QStringView format) {
    if (!format.isEmpty() && format.front() == u'A') {
        const QStringView rest = format.mid(1);
        // The rest converts when two different defaults give the same number.
        if (Platform::Text::StrToIntDef(rest, 0) != Platform::Text::StrToIntDef(rest, 1))
            throw ReportExportError(QStringLiteral("Неверный формат для целого: %1").arg(format));
    }
    return text;
}

QString ValueToText(const QVariant &value, bool always, QStringView format) {
    using Platform::Text::ValueKind;
    switch (Platform::Text::ValueKindOf(value)) {
    case ValueKind::Null:
        return QString();
    case ValueKind::Integer: {
        QString text = Platform::Text::VariantToText(value);
        if (!always && text == u"0")
            text.clear();
        if (!text.isEmpty() && !format.isEmpty())
            text = CheckIntFormat(text, format);
        return text;
    }
    case ValueKind::Float:
    case ValueKind::Exact: {
        // A database NUMERIC, a Currency and a Decimal are written as a float is, from their
        // exact digits.
        const Platform::Text::Decimal v = Platform::Text::VariantToDecimal(value);
        if (!always && v.isZero())
            return QString();
        return formatFloat(format.isEmpty() ? QStringView(u"#0.##") : format, v);
    }
    case ValueKind::Date:
    case ValueKind::DateTime: {
        const QStringView pattern = format.isEmpty() ? QStringView(u"yyyy-mm-dd") : format;
        if (value.typeId() == QMetaType::QDate && !showsTime(pattern)) {
            // A date stands for its local midnight, whose clock time only a pattern with a time
            // shows (a midnight a clock change skips moves forward, on the same day), so the
            // date alone is written without the time zone's rules being asked.
            const QDate d = value.toDate();
            if (!always && d == kZeroDate)
                return QString();
            return formatDateParts(pattern, d, QTime(0, 0));
        }
        const QDateTime dt = value.typeId() == QMetaType::QDate
            ? QDateTime(value.toDate(), QTime(0, 0))
            : value.toDateTime();
        if (!always && dt.date() == kZeroDate && dt.time() == QTime(0, 0))
            return QString();
        return formatDateTime(pattern, dt);
    }
    case ValueKind::Boolean:
    case ValueKind::Time:
    case ValueKind::Text:
    case ValueKind::Bytes:
        break;
    }
    return Platform::Text::VariantToText(value);
}

} // namespace Report4Xml::Core
