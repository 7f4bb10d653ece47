#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// Lexical forms of the XML Schema types that SOAP messages carry. The parse functions accept
// exactly the schema's lexical space (leading and trailing blanks allowed, as whitespace
// collapsing gives) and return nothing for anything else; they never depend on the locale.
namespace Platform::Net {

// Standard base64 on one line, with "=" padding.
QString base64Encode(const QByteArray &bytes);
// Standard base64; whitespace between the characters (line breaks of wrapped base64) is skipped.
// Nothing for a character outside the alphabet or wrong padding.
std::optional<QByteArray> base64Decode(QStringView text);

// yyyy-mm-ddThh:mm:ss with milliseconds when there are any, and the zone: "Z" for UTC, the offset
// for any other time (local time writes the machine's offset at that moment).
QString formatDateTime(const QDateTime &value);
// Fractions beyond milliseconds are cut; "24:00:00" is midnight of the next day; without a zone
// the value is local time.
std::optional<QDateTime> parseDateTime(QStringView text);

QString formatDate(QDate value); // yyyy-mm-dd
// yyyy-mm-dd, a zone after it is allowed and ignored.
std::optional<QDate> parseDate(QStringView text);

std::optional<qint32> parseInt(QStringView text);  // xs:int
std::optional<qint64> parseLong(QStringView text); // xs:long
std::optional<double> parseDouble(QStringView text);
QString formatDouble(double value); // shortest text that reads back to the same value
std::optional<bool> parseBoolean(QStringView text); // "true", "false", "1", "0"

} // namespace Platform::Net
