#pragma once

#include <QDate>
#include <QString>

#include <initializer_list>
#include <stdexcept>

namespace Platform::Text {

// The one reading of a value that comes from outside the program (a file, a scanned code, a
// service's answer) as an amount, an integer, a date or a code. Each reader takes the text with
// blanks and control characters at both ends removed, checks it against its form and its limits,
// and refuses anything else with OutsideTextError, whose message names the place of the value
// (`where`, for instance "элемент LN_CODE" or "поле SUM_ элемента PAYM_ORDER") and the value
// itself. Nothing is guessed: no exponent, "nan", "inf", thousands separators or overflow to 0.

// A refused outside value; what() holds the message as UTF-8.
class OutsideTextError : public std::invalid_argument {
public:
    explicit OutsideTextError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The text with blanks and control characters at both ends removed.
QString OutsideTrim(const QString &text);

// Whether the trimmed text is a plain decimal number: an optional sign, digits, and an optional
// "." or "," followed by digits (at least one digit in all).
bool IsPlainNumber(const QString &text);

// A decimal number with "." or "," as the separator. At most `integerDigits` digits before the
// separator (leading zeros not counted) and at most `decimals` after it (-1: any number, the
// column rounds). Empty text: `whenEmpty` when given, else refused as not filled in.
struct AmountLimits {
    int integerDigits = 15;
    int decimals = -1;
    bool allowEmpty = true;
    double whenEmpty = 0;
    bool allowNegative = true;
};
double ReadOutsideAmount(const QString &text, const QString &where, const AmountLimits &limits = {});
// The same checks; gives the trimmed text with "." as the separator, for a column that converts it.
QString CheckOutsideAmount(const QString &text, const QString &where, const AmountLimits &limits = {});

// An integer of decimal digits with an optional sign, from `minimum` to `maximum`. Empty text:
// `whenEmpty` when allowEmpty, else refused.
struct IntegerLimits {
    qint64 minimum = -2147483648LL;
    qint64 maximum = 2147483647LL;
    bool allowEmpty = true;
    qint64 whenEmpty = 0;
};
qint64 ReadOutsideInteger(const QString &text, const QString &where, const IntegerLimits &limits = {});

// A calendar date written "dd.mm.yyyy" or "yyyy-mm-dd" (as `forms` allows), from `earliest` to
// `latest`; 31.02.2024 and the like are refused. Empty text gives an invalid date when allowEmpty.
struct DateLimits {
    bool dotted = true; // dd.mm.yyyy
    bool iso = true;    // yyyy-mm-dd
    QDate earliest{1900, 1, 1};
    QDate latest{2099, 12, 31};
    bool allowEmpty = true;
};
QDate ReadOutsideDate(const QString &text, const QString &where, const DateLimits &limits = {});

// A code of decimal digits whose length is one of `lengths` (a certificate number: 12; an OGRN: 13
// or 15). Empty text gives an empty code when allowEmpty.
QString ReadOutsideCode(const QString &text, const QString &where, std::initializer_list<int> lengths,
                        bool allowEmpty = true);

// A text that must fit a column of `maximum` characters.
QString CheckOutsideLength(const QString &text, const QString &where, int maximum);

} // namespace Platform::Text
