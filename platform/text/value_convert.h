#pragma once

#include "currency.h"
#include "decimal.h"
#include "numeric.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <stdexcept>

namespace Platform::Text {

// The one conversion of a QVariant for every output of the program: grid and print text,
// spreadsheet cells, XML values and control-ratio operands all classify a value here and take
// its number or text from here. The exact types (a database NUMERIC, Currency, Decimal) convert
// exactly; a value of any kind not listed is refused with UnknownValueKind rather than shown as
// an empty text.
enum class ValueKind {
    Null,     // invalid, null, or a null text
    Boolean,
    Integer,  // the built-in signed and unsigned integers
    Float,    // float and double
    Exact,    // Numeric, Currency, Decimal
    Date,     // QDate
    Time,     // QTime
    DateTime, // QDateTime
    Text,     // QString
    Bytes,    // QByteArray: the program's 8-bit strings, windows-1251
};

// Thrown for a value of a kind no output knows; its message names the type.
class UnknownValueKind : public std::invalid_argument {
public:
    explicit UnknownValueKind(const QVariant &value);
};

// Registers the exact types with Qt's meta-type system together with their conversions to
// QString (plain digits with ".") and to double, so that QVariant::toString() and toDouble() of
// them are right as well. Idempotent and cheap; every routine below calls it.
void RegisterValueTypes();

// The value wrapped in a QVariant, the exact types registered first.
QVariant ExactVariant(const Numeric &value);
QVariant ExactVariant(const Currency &value);
QVariant ExactVariant(const Decimal &value);

// The kind of a value; UnknownValueKind for any other.
ValueKind ValueKindOf(const QVariant &value);
inline bool IsNumberKind(ValueKind k) {
    return k == ValueKind::Integer || k == ValueKind::Float || k == ValueKind::Exact;
}

// The exact number of an Integer, Exact or Float value (a float by its shortest decimal form, so
// 0.1 is 0.1). std::invalid_argument for a value of another kind (UnknownValueKind for a kind not
// listed above).
Decimal VariantToDecimal(const QVariant &value);

// The number a spreadsheet cell holds: the double nearest to the exact value. The same kinds as
// VariantToDecimal.
double VariantToDouble(const QVariant &value);

// The text of a value with `separator` as the decimal point: "" for Null; "True"/"False";
// integers as digits; a float in its shortest form without exponent ("0.1", "1234.5"); a Numeric
// with its own number of decimals ("12.50"), Currency and Decimal without trailing zeros ("12.5");
// dates and times in ISO form ("2014-04-15", "13:05:00", "2014-04-15T13:05:00"); a text as it is;
// bytes decoded as windows-1251.
QString VariantToText(const QVariant &value, QChar separator = u'.');

// A number with exactly `decimals` places, rounded half away from zero (a float judged on its
// shortest decimal form), with `separator`; std::invalid_argument for a value that is not a number.
QString VariantToFixed(const QVariant &value, int decimals, QChar separator = u'.');

// A date written exactly yyyy-MM-dd (PlainIsoDate) or dd.MM.yyyy (PlainDottedDate) in ASCII
// digits, read without the general date parser (which gives the same date for such text, at a far
// higher cost); invalid for any other text and for a day the calendar lacks.
QDate PlainIsoDate(QStringView text);
QDate PlainDottedDate(QStringView text);

} // namespace Platform::Text
