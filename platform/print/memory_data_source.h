#pragma once

#include "data_source.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace Platform::Print {

// Rows held in memory under fixed field names: for values that code composes before a print and
// for tests. A row shorter than the field list reads null for the missing fields.
class MemoryDataSource final : public IDataSource {
public:
    explicit MemoryDataSource(const QStringList &fields, QList<QVariantList> rows = {});

    void appendRow(const QVariantList &row) { m_rows.append(row); }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    int fieldIndex(const QString &name) const override;
    QVariant value(int field) const override;
    void first() override { m_current = 0; }
    void next() override;
    bool atEnd() const override { return m_current >= m_rows.size(); }

private:
    QHash<QString, int> m_index; // field name in upper case -> position
    QList<QVariantList> m_rows;
    qsizetype m_current = 0;
};

} // namespace Platform::Print
