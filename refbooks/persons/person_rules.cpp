#include "person_rules.h"

namespace Refbooks::Persons {

const QString SnilsEntryError = QStringLiteral("Ошибка ввода поля СНИЛС");
const QString PassportTypeCode = QStringLiteral("21");
const QString PassportSeriesMask = QStringLiteral("!99 99;1;_");
const QString PassportNumberMask = QStringLiteral("!999999;1;_");
const QString EmptyAddressIndex = QStringLiteral("000000");

int typeListValue(const std::vector<bool> &ticked) {
    int value = 0;
    for (size_t i = 0; i < ticked.size() && i < size_t(kMaxTypeItems); ++i)
        if (ticked[i])
            value |= 1 << i;
    return value;
}

std::vector<bool> tickedTypeItems(int value, int itemCount) {
    std::vector<bool> ticked(size_t(qMax(itemCount, 0)), false);
    for (int i = 0; i < itemCount && i < kMaxTypeItems; ++i)
        ticked[size_t(i)] = (value >> i) & 1;
    return ticked;
}

QString missingRequiredFields(const QVariant &surname, const QVariant &fstname) {
    const QString lfcr = QStringLiteral("\n\r");
    QString missing;
    if (!surname.isValid() || surname.isNull())
        missing += QStringLiteral("[Фамилия]") + lfcr;
    if (!fstname.isValid() || fstname.isNull())
        missing += QStringLiteral("[Имя]") + lfcr;
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Необходимо ввести обязательные поля. ") + lfcr + missing;
}

SnilsEntry checkSnilsEntry(const QString &text) {
    QString rest = text;
    rest.remove(QLatin1Char('-'));
    rest.remove(QLatin1Char(' '));
    rest.remove(QLatin1Char('_'));
    if (rest.isEmpty())
        return SnilsEntry::Empty;
    return text.size() < 14 ? SnilsEntry::Invalid : SnilsEntry::Accepted;
}

bool isPassportType(const QString &typeCode) { return typeCode.trimmed() == PassportTypeCode; }

QString typeCodeOfText(const QString &typeText) {
    if (!typeText.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = typeText.indexOf(QLatin1Char(']'));
    return close < 0 ? QString() : typeText.mid(1, close - 1);
}

QString passportSeriesError(const QString &series) {
    if (series.size() == 5 && series.count(QLatin1Char(' ')) == 1)
        return {};
    return QStringLiteral("Неправильный номер серии паспорта гражданина РФ.");
}

QString passportNumberError(const QString &number) {
    if (number.size() == 6 && !number.contains(QLatin1Char(' ')))
        return {};
    return QStringLiteral("Неправильный номер паспорта гражданина РФ.");
}

QString documentNumber(const QVariant &series, const QVariant &number) {
    const QString s = series.isNull() ? QString() : series.toString();
    return s + QLatin1Char(' ') + (number.isNull() ? QString() : number.toString());
}

QString formatThroughMask(const QString &text, const QString &mask) {
    // Only the pattern before the first ';' counts; a leading '!' is a mask option.
    QString pattern = mask.section(QLatin1Char(';'), 0, 0);
    if (pattern.startsWith(QLatin1Char('!')))
        pattern.remove(0, 1);
    QString out;
    qsizetype at = 0;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            out += at < text.size() ? text.at(at++) : QLatin1Char(' ');
        } else {
            out += c;
            if (at < text.size() && text.at(at) == c)
                ++at;
        }
    }
    return out;
}

bool isEmptyAddressIndex(const QVariant &index) {
    const QString s = index.isNull() ? QString() : index.toString().trimmed();
    return s.isEmpty() || s == EmptyAddressIndex;
}

const std::vector<std::pair<QString, QVariant>> &clearedKladrFields() {
    static const std::vector<std::pair<QString, QVariant>> fields = {
        {QStringLiteral("KODREG"), QStringLiteral("00")},
        {QStringLiteral("KODRAI"), QStringLiteral("000")},
        {QStringLiteral("KODTOW"), QStringLiteral("000")},
        {QStringLiteral("KODNAS"), QStringLiteral("000")},
        {QStringLiteral("KODULI"), QStringLiteral("0000")},
        {QStringLiteral("A_INDEX"), EmptyAddressIndex},
        {QStringLiteral("A_COUNTRY"), QVariant()},
        {QStringLiteral("A_REGION"), QVariant()},
        {QStringLiteral("A_AREA"), QVariant()},
        {QStringLiteral("A_CITY"), QVariant()},
        {QStringLiteral("A_SETTLEMENT"), QVariant()},
        {QStringLiteral("A_STREET"), QVariant()},
        {QStringLiteral("A_HOME"), QVariant()},
        {QStringLiteral("A_KORP"), QVariant()},
        {QStringLiteral("A_FLAT"), QVariant()},
        {QStringLiteral("A_BUILD"), QVariant()},
        {QStringLiteral("ADDRES_CODE_KLADR"), QVariant()},
        {QStringLiteral("ADDRESS"), EmptyAddressIndex},
    };
    return fields;
}

QStringList careYearItems(int currentYear) {
    QStringList items{QString()};
    for (int y = 2001; y <= currentYear + 6; ++y)
        items << QString::number(y);
    return items;
}

const std::vector<RoleItem> &accountRoles() {
    static const std::vector<RoleItem> roles = {
        {-1, QStringLiteral("Пользователь Оператор-администратор ")},
        {0, QStringLiteral("Пользователь")},
    };
    return roles;
}

} // namespace Refbooks::Persons
