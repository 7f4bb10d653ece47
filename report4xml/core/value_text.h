#pragma once

#include <platform/text/decimal.h>

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace Report4Xml::Core {

// The text of an attribute value, by the kind of the value:
// - null or invalid: empty;
// - integers: the decimal digits (a format is not applied); without always a "0" becomes empty,
//   and a text left is then checked against the format by CheckIntFormat;
// - floats and the exact numbers (a database NUMERIC, Currency, Decimal): formatFloat(format,
//   value), "#0.##" when no format is given; without always empty when the value equals 0;
// - dates: formatDateTime(format, value), "yyyy-mm-dd" when no format is given; without always
//   empty when the value is the zero date 30.12.1899 00:00;
// - texts, booleans and times: the value's own text, never blanked;
// - a kind the program's values never have: Platform::Text::UnknownValueKind.
// The decimal point is "." whatever the locale.
QString ValueToText(const QVariant &value, bool always, QStringView format);

// Returns text unchanged. A format beginning with "A" must be followed by an integer; otherwise
// ReportExportError "Неверный формат для целого: <format>" is thrown. The width is not applied.
QString CheckIntFormat(const QString &text, QStringView format);

// A number pattern of the form [#...][0...][.[0...][#...]]: the zeros before the point are the
// least number of integer digits, the zeros after it the least number of decimals and zeros and
// '#'s together the most. The value is rounded half away from zero at the last decimal, judged on
// its shortest decimal form (2.675 gives 2.68 with "#0.00"); no thousands separator; a leading
// "-" for a negative value that does not round to zero. Throws std::invalid_argument for any
// other pattern.
QString formatFloat(QStringView pattern, double value);
// The same over an exact number, rounded exactly.
QString formatFloat(QStringView pattern, const Platform::Text::Decimal &value);

// A date pattern of yyyy, yy, mm, m, dd, d, hh, h, nn, n, ss, s (nn: minutes); text in single or
// double quotes and every other character are copied.
QString formatDateTime(QStringView pattern, const QDateTime &value);

// The zero of the date kind, 30.12.1899 00:00.
QDateTime zeroDateTime();

} // namespace Report4Xml::Core
