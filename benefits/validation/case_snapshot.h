#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace Platform::Db {
class Statement;
}

namespace Benefits {

// The values of one row by column name (any case), as they stood when the row was read: what the
// case validation's rules read in place of a memory table. An empty snapshot (no row) reads every
// column as empty.
class CaseSnapshot {
public:
    CaseSnapshot() = default;
    // The current row of the statement; empty when it has none.
    static CaseSnapshot ofCurrentRow(const Platform::Db::Statement &statement);

    bool isEmpty() const { return m_values.isEmpty(); }
    QVariant value(const QString &name) const;
    void setValue(const QString &name, const QVariant &value) { m_values.insert(name.toUpper(), value); }

    // The column's value as text: empty for null, a number in its decimal form ("-1", "0.5"), a
    // date as "dd.mm.yyyy", a text as it is.
    QString text(const QString &name) const;
    bool filled(const QString &name) const { return !text(name).isEmpty(); }
    bool empty(const QString &name) const { return text(name).isEmpty(); }
    // The text, with an empty value read as the given text ("-1", "0").
    QString textOr(const QString &name, const QString &emptyText) const;
    // The date of a date column; nothing for an empty value or one that is not a date.
    std::optional<QDate> date(const QString &name) const;
    // 0 for an empty value, notWhole for a value that is not a whole number, else the number.
    int integer(const QString &name, int notWhole) const;
    // The value as a number; nothing for an empty value or one that is not a number.
    std::optional<double> number(const QString &name) const;

private:
    QHash<QString, QVariant> m_values;
};

// The text of a value by the conventions above.
QString valueText(const QVariant &value);

} // namespace Benefits
