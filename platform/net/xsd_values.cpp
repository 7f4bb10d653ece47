#include "xsd_values.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace Platform::Net {

QString base64Encode(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> base64Decode(QStringView text) {
    QByteArray compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t' || u == u'\r' || u == u'\n')
            continue;
        const bool valid = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
                           || u == u'+' || u == u'/' || u == u'=';
        if (!valid)
            return std::nullopt;
        compact.append(char(u));
    }
    if (compact.size() % 4 != 0)
        return std::nullopt;
    const qsizetype firstPad = compact.indexOf('=');
    if (firstPad >= 0) {
        if (firstPad < compact.size() - 2)
            return std::nullopt;
        for (qsizetype i = firstPad; i < compact.size(); ++i) {
            if (compact[i] != '=')
                return std::nullopt;
        }
    }
    auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

QString formatDateTime(const QDateTime &value) {
    const QString fraction = value.time().msec() != 0 ? QStringLiteral(".zzz") : QString();
    const QString base = value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss") + fraction);
    if (value.timeSpec() == Qt::UTC)
        return base + u'Z';
    const int offset = value.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return base + (offset < 0 ? u'-' : u'+')
           + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> parseDateTime(QStringView text) {
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    const int msec = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    bool nextDay = false;
    if (hour == 24 && minute == 0 && second == 0 && msec == 0) {
        hour = 0;
        nextDay = true;
    }
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    QDateTime result;
    if (zone.isEmpty()) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else if (zone == u"Z") {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 14 || minutes > 59)
            return std::nullopt;
        const int offset = (hours * 3600 + minutes * 60) * (zone.startsWith(u'-') ? -1 : 1);
        result = QDateTime(date, time, Qt::OffsetFromUTC, offset);
    }
    return nextDay ? result.addDays(1) : result;
}

QString formatDate(QDate value) {
    return value.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDate> parseDate(QStringView text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:Z|[+-]\\d{2}:\\d{2})?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

namespace {

bool isIntegerLexical(QStringView t) {
    if (t.startsWith(u'+') || t.startsWith(u'-'))
        t = t.mid(1);
    if (t.isEmpty())
        return false;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

std::optional<qint32> parseInt(QStringView text) {
    const auto value = parseLong(text);
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*value);
}

std::optional<qint64> parseLong(QStringView text) {
    const QStringView t = text.trimmed();
    if (!isIntegerLexical(t))
        return std::nullopt;
    bool ok = false;
    const qint64 value = (t.startsWith(u'+') ? t.mid(1) : t).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> parseDouble(QStringView text) {
    const QStringView t = text.trimmed();
    if (t == u"INF" || t == u"+INF")
        return std::numeric_limits<double>::infinity();
    if (t == u"-INF")
        return -std::numeric_limits<double>::infinity();
    if (t == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok); // QStringView::toDouble uses the C locale
    if (!ok)
        return std::nullopt;
    return value;
}

QString formatDouble(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<bool> parseBoolean(QStringView text) {
    const QStringView t = text.trimmed();
    if (t == u"true" || t == u"1")
        return true;
    if (t == u"false" || t == u"0")
        return false;
    return std::nullopt;
}

} // namespace Platform::Net
