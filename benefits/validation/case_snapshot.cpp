#include "case_snapshot.h"

#include <platform/db/statement.h>
#include <platform/text/decimal.h>
#include <platform/text/value_convert.h>

#include <QDateTime>

#include <stdexcept>

namespace Benefits {

using Platform::Text::Decimal;

CaseSnapshot CaseSnapshot::ofCurrentRow(const Platform::Db::Statement &statement) {
    CaseSnapshot s;
    if (statement.eof())
        return s;
    for (int i = 0; i < statement.columnCount(); ++i)
        s.m_values.insert(statement.column(i).name.toUpper(), statement.value(i));
    return s;
}

// The names are kept in capitals; a name the rules spell so is looked up as it stands.
QVariant CaseSnapshot::value(const QString &name) const {
    for (const QChar c : name)
        if (c.isLower())
            return m_values.value(name.toUpper());
    return m_values.value(name);
}

QString valueText(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float: return Decimal::fromDouble(value.toDouble()).toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(value.toLongLong());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QString: return value.toString();
    default: break;
    }
    try {
        if (Platform::Text::ValueKindOf(value) == Platform::Text::ValueKind::Exact)
            return Platform::Text::VariantToDecimal(value).toString();
    } catch (const std::invalid_argument &) {
    }
    return value.toString();
}

QString CaseSnapshot::text(const QString &name) const { return valueText(value(name)); }

QString CaseSnapshot::textOr(const QString &name, const QString &emptyText) const {
    const QString t = text(name);
    return t.isEmpty() ? emptyText : t;
}

std::optional<QDate> CaseSnapshot::date(const QString &name) const {
    const QVariant v = value(name);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return std::nullopt;
}

std::optional<double> CaseSnapshot::number(const QString &name) const {
    const QString t = text(name);
    Decimal d;
    if (t.isEmpty() || !Decimal::parse(t, d))
        return std::nullopt;
    return d.toDouble();
}

int CaseSnapshot::integer(const QString &name, int notWhole) const {
    const QString t = text(name);
    if (t.isEmpty())
        return 0;
    Decimal d;
    if (!Decimal::parse(t, d) || !d.isInteger())
        return notWhole;
    try {
        return int(d.toInt64());
    } catch (const std::overflow_error &) {
        return notWhole;
    }
}

} // namespace Benefits
