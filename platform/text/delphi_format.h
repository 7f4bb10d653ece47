#pragma once

#include "currency.h"
#include "decimal.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <variant>

namespace Platform::Text {

// The decimal separator of the workstation's regional settings as the program uses it for
// numbers shown to the user (Delphi's DecimalSeparator): "," unless changed. Process-wide, main
// thread only; writers of files that need "." switch it with ScopedDecimalSeparator.
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(QChar separator) : m_previous(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~ScopedDecimalSeparator() { SetDecimalSeparator(m_previous); }
    ScopedDecimalSeparator(const ScopedDecimalSeparator &) = delete;
    ScopedDecimalSeparator &operator=(const ScopedDecimalSeparator &) = delete;

private:
    QChar m_previous;
};

// One argument of Format.
using FormatArg = std::variant<QString, std::int64_t, Decimal, Currency>;

// Delphi's Format for the directives the program uses: %s (a text), %d (an integer), %f (a
// number in fixed notation, two decimals unless "%.Nf" says otherwise, rounded half away from
// zero, with DecimalSeparator and no thousands separators) and %%. A directive whose argument is
// missing or of the wrong kind throws std::invalid_argument, as Delphi raises EConvertError.
QString Format(QStringView format, std::span<const FormatArg> args);
inline QString Format(QStringView format, std::initializer_list<FormatArg> args) {
    return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
}

// Delphi's CurrToStr: the shortest form, no thousands separators, trailing zeros dropped, with
// DecimalSeparator: 1500, 1500,5, -0,0001.
QString CurrToStr(Currency value);
QString CurrToStr(const Decimal &value);

// Text to number as the checkers read values, independent of the machine's locale: blanks
// around, an optional sign, digits with "." or "," as the decimal point, an optional exponent;
// anything else (including empty text) gives the default. "12.5" gives 12.5.
Decimal StrToDecimalDef(QStringView text, const Decimal &defaultValue);

} // namespace Platform::Text
