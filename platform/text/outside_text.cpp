#include "outside_text.h"

#include "delphi_text.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace Platform::Text {

namespace {

[[noreturn]] void refuse(const QString &where, const QString &value, const QString &why) {
    throw OutsideTextError(QStringLiteral("Неверное значение \"%1\" (%2): %3.").arg(value, where, why));
}

[[noreturn]] void refuseEmpty(const QString &where) {
    throw OutsideTextError(QStringLiteral("Не заполнено значение (%1).").arg(where));
}

bool allDigits(QStringView s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Splits a plain number into its sign, integer digits and decimal digits; false when the text
// is not one.
bool splitNumber(const QString &t, bool &negative, QString &whole, QString &fraction) {
    QStringView s(t);
    negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    qsizetype sep = -1;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] == u'.' || s[i] == u',') {
            if (sep >= 0)
                return false;
            sep = i;
        }
    const QStringView w = sep >= 0 ? s.left(sep) : s;
    const QStringView f = sep >= 0 ? s.mid(sep + 1) : QStringView();
    if (w.isEmpty() && f.isEmpty())
        return false;
    if ((!w.isEmpty() && !allDigits(w)) || (!f.isEmpty() && !allDigits(f)))
        return false;
    whole = w.toString();
    fraction = f.toString();
    return true;
}

QString checkAmount(const QString &text, const QString &where, const AmountLimits &limits, bool &empty) {
    const QString t = OutsideTrim(text);
    empty = t.isEmpty();
    if (empty) {
        if (!limits.allowEmpty)
            refuseEmpty(where);
        return {};
    }
    bool negative = false;
    QString whole, fraction;
    if (!splitNumber(t, negative, whole, fraction))
        refuse(where, t, QStringLiteral("ожидается число (цифры и десятичный разделитель)"));
    if (negative && !limits.allowNegative)
        refuse(where, t, QStringLiteral("число не может быть отрицательным"));
    qsizetype first = 0;
    while (first < whole.size() && whole[first] == u'0')
        ++first;
    if (whole.size() - first > limits.integerDigits)
        refuse(where, t, QStringLiteral("не более %1 цифр до десятичного разделителя").arg(limits.integerDigits));
    if (limits.decimals >= 0 && fraction.size() > limits.decimals)
        refuse(where, t, QStringLiteral("не более %1 цифр после десятичного разделителя").arg(limits.decimals));
    // Digits beyond what any column keeps are noise, never a value.
    if (fraction.size() > 18)
        refuse(where, t, QStringLiteral("не более 18 цифр после десятичного разделителя"));
    QString out = negative ? QStringLiteral("-") : QString();
    out += whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

} // namespace

OutsideTextError::OutsideTextError(const QString &message) : std::invalid_argument(message.toStdString()) {}

QString OutsideTrim(const QString &text) { return DelphiTrim(text); }

bool IsPlainNumber(const QString &text) {
    bool negative = false;
    QString whole, fraction;
    return splitNumber(OutsideTrim(text), negative, whole, fraction);
}

QString CheckOutsideAmount(const QString &text, const QString &where, const AmountLimits &limits) {
    bool empty = false;
    return checkAmount(text, where, limits, empty);
}

double ReadOutsideAmount(const QString &text, const QString &where, const AmountLimits &limits) {
    bool empty = false;
    const QString t = checkAmount(text, where, limits, empty);
    if (empty)
        return limits.whenEmpty;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        refuse(where, OutsideTrim(text), QStringLiteral("ожидается число"));
    return v;
}

qint64 ReadOutsideInteger(const QString &text, const QString &where, const IntegerLimits &limits) {
    const QString t = OutsideTrim(text);
    if (t.isEmpty()) {
        if (!limits.allowEmpty)
            refuseEmpty(where);
        return limits.whenEmpty;
    }
    const QString why = QStringLiteral("ожидается целое число от %1 до %2").arg(limits.minimum).arg(limits.maximum);
    QStringView digits(t);
    if (digits.front() == u'-' || digits.front() == u'+')
        digits = digits.mid(1);
    if (!allDigits(digits))
        refuse(where, t, why);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < limits.minimum || v > limits.maximum)
        refuse(where, t, why);
    return v;
}

QDate ReadOutsideDate(const QString &text, const QString &where, const DateLimits &limits) {
    const QString t = OutsideTrim(text);
    if (t.isEmpty()) {
        if (!limits.allowEmpty)
            refuseEmpty(where);
        return {};
    }
    QStringList forms;
    if (limits.dotted)
        forms << QStringLiteral("ДД.ММ.ГГГГ");
    if (limits.iso)
        forms << QStringLiteral("ГГГГ-ММ-ДД");
    const QString why = QStringLiteral("ожидается дата в виде %1").arg(forms.join(QStringLiteral(" или ")));
    int d = 0, m = 0, y = 0;
    const auto number = [](QStringView s, int &out) {
        if (!allDigits(s))
            return false;
        out = s.toInt();
        return true;
    };
    bool parsed = false;
    if (limits.dotted && t.size() == 10 && t[2] == u'.' && t[5] == u'.')
        parsed = number(QStringView(t).mid(0, 2), d) && number(QStringView(t).mid(3, 2), m) &&
                 number(QStringView(t).mid(6, 4), y);
    else if (limits.iso && t.size() == 10 && t[4] == u'-' && t[7] == u'-')
        parsed = number(QStringView(t).mid(0, 4), y) && number(QStringView(t).mid(5, 2), m) &&
                 number(QStringView(t).mid(8, 2), d);
    if (!parsed)
        refuse(where, t, why);
    const QDate date(y, m, d);
    if (!date.isValid())
        refuse(where, t, QStringLiteral("такой даты нет в календаре"));
    if (date < limits.earliest || date > limits.latest)
        refuse(where, t,
               QStringLiteral("дата должна быть от %1 до %2")
                   .arg(limits.earliest.toString(QStringLiteral("dd.MM.yyyy")),
                        limits.latest.toString(QStringLiteral("dd.MM.yyyy"))));
    return date;
}

QString ReadOutsideCode(const QString &text, const QString &where, std::initializer_list<int> lengths,
                        bool allowEmpty) {
    const QString t = OutsideTrim(text);
    if (t.isEmpty()) {
        if (!allowEmpty)
            refuseEmpty(where);
        return {};
    }
    bool fits = false;
    QStringList shown;
    for (int n : lengths) {
        fits = fits || t.size() == n;
        shown << QString::number(n);
    }
    if (!fits || !allDigits(t))
        refuse(where, t, QStringLiteral("ожидается код из %1 цифр").arg(shown.join(QStringLiteral(" или "))));
    return t;
}

QString CheckOutsideLength(const QString &text, const QString &where, int maximum) {
    if (text.size() > maximum)
        refuse(where, text.size() > 60 ? text.left(60) + QStringLiteral("…") : text,
               QStringLiteral("не более %1 символов, а в значении %2").arg(maximum).arg(text.size()));
    return text;
}

} // namespace Platform::Text
