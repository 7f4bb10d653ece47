#include "value_convert.h"

#include "codepage.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <mutex>

namespace Platform::Text {

namespace {

std::string kindMessage(const QVariant &value) {
    const char *name = value.metaType().name();
    return std::string("Значение типа ") + (name ? name : "?") + " не может быть выведено";
}

bool isExact(const QMetaType &t) {
    return t == QMetaType::fromType<Numeric>() || t == QMetaType::fromType<Currency>() ||
           t == QMetaType::fromType<Decimal>();
}

Decimal exactOf(const QVariant &v) {
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<Numeric>())
        return v.value<Numeric>().toDecimal();
    if (t == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDecimal();
    return v.value<Decimal>();
}

QString exactText(const QVariant &v, QChar separator) {
    if (v.metaType() == QMetaType::fromType<Numeric>()) {
        QString s = v.value<Numeric>().toString();
        if (separator != u'.')
            s.replace(u'.', separator);
        return s;
    }
    return exactOf(v).toString(separator);
}

} // namespace

UnknownValueKind::UnknownValueKind(const QVariant &value) : std::invalid_argument(kindMessage(value)) {}

void RegisterValueTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<Numeric>();
        qRegisterMetaType<Currency>();
        qRegisterMetaType<Decimal>();
        QMetaType::registerConverter<Numeric, QString>([](const Numeric &n) { return n.toString(); });
        QMetaType::registerConverter<Numeric, double>([](const Numeric &n) { return n.toDouble(); });
        QMetaType::registerConverter<Numeric, Decimal>([](const Numeric &n) { return n.toDecimal(); });
        QMetaType::registerConverter<Currency, QString>(
            [](const Currency &c) { return c.toDecimal().toString(); });
        QMetaType::registerConverter<Currency, double>(
            [](const Currency &c) { return c.toDecimal().toDouble(); });
        QMetaType::registerConverter<Currency, Decimal>([](const Currency &c) { return c.toDecimal(); });
        QMetaType::registerConverter<Decimal, QString>([](const Decimal &d) { return d.toString(); });
        QMetaType::registerConverter<Decimal, double>([](const Decimal &d) { return d.toDouble(); });
    });
}

QVariant ExactVariant(const Numeric &value) {
    RegisterValueTypes();
    return QVariant::fromValue(value);
}

QVariant ExactVariant(const Currency &value) {
    RegisterValueTypes();
    return QVariant::fromValue(value);
}

QVariant ExactVariant(const Decimal &value) {
    RegisterValueTypes();
    return QVariant::fromValue(value);
}

ValueKind ValueKindOf(const QVariant &value) {
    RegisterValueTypes();
    if (!value.isValid() || value.isNull())
        return ValueKind::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return ValueKind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Float;
    case QMetaType::QDate:
        return ValueKind::Date;
    case QMetaType::QTime:
        return ValueKind::Time;
    case QMetaType::QDateTime:
        return ValueKind::DateTime;
    case QMetaType::QString:
        // A null text is what the database layer hands out for a null column.
        return static_cast<const QString *>(value.constData())->isNull() ? ValueKind::Null : ValueKind::Text;
    case QMetaType::QByteArray:
        return ValueKind::Bytes;
    default:
        break;
    }
    if (isExact(value.metaType()))
        return ValueKind::Exact;
    throw UnknownValueKind(value);
}

Decimal VariantToDecimal(const QVariant &value) {
    switch (ValueKindOf(value)) {
    case ValueKind::Integer:
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            return Decimal::fromScaled(static_cast<__int128>(value.toULongLong()), 0);
        return Decimal(value.toLongLong());
    case ValueKind::Float:
        return Decimal::fromDouble(value.toDouble());
    case ValueKind::Exact:
        return exactOf(value);
    default:
        throw std::invalid_argument(std::string("Значение типа ") + value.metaType().name() +
                                    " не является числом");
    }
}

double VariantToDouble(const QVariant &value) {
    const ValueKind k = ValueKindOf(value);
    if (k == ValueKind::Float || k == ValueKind::Integer)
        return value.toDouble();
    return VariantToDecimal(value).toDouble();
}

QString VariantToText(const QVariant &value, QChar separator) {
    switch (ValueKindOf(value)) {
    case ValueKind::Null:
        return QString();
    case ValueKind::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueKind::Integer:
        return VariantToDecimal(value).toString();
    case ValueKind::Float:
        return Decimal::fromDouble(value.toDouble()).toString(separator);
    case ValueKind::Exact:
        return exactText(value, separator);
    case ValueKind::Date:
        return value.toDate().toString(Qt::ISODate);
    case ValueKind::Time:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case ValueKind::DateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    case ValueKind::Text:
        return value.toString();
    case ValueKind::Bytes:
        return fromCp1251(value.toByteArray());
    }
    return QString();
}

QString VariantToFixed(const QVariant &value, int decimals, QChar separator) {
    return VariantToDecimal(value).toFixed(decimals, separator);
}

namespace {

// The number written in ASCII digits at t[from .. from + count); -1 for any other character.
int plainNumber(QStringView t, int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

QDate plainDate(int year, int month, int day) {
    if (year < 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day);
}

} // namespace

QDate PlainIsoDate(QStringView t) {
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return {};
    return plainDate(plainNumber(t, 0, 4), plainNumber(t, 5, 2), plainNumber(t, 8, 2));
}

QDate PlainDottedDate(QStringView t) {
    if (t.size() != 10 || t[2] != u'.' || t[5] != u'.')
        return {};
    return plainDate(plainNumber(t, 6, 4), plainNumber(t, 3, 2), plainNumber(t, 0, 2));
}

} // namespace Platform::Text
