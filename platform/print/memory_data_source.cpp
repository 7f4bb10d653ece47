#include "memory_data_source.h"

namespace Platform::Print {

MemoryDataSource::MemoryDataSource(const QStringList &fields, QList<QVariantList> rows)
    : m_rows(std::move(rows)) {
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).toUpper(), i);
}

int MemoryDataSource::fieldIndex(const QString &name) const {
    return m_index.value(name.toUpper(), -1);
}

QVariant MemoryDataSource::value(int field) const {
    if (atEnd())
        return {};
    const QVariantList &row = m_rows.at(m_current);
    return field >= 0 && field < row.size() ? row.at(field) : QVariant();
}

void MemoryDataSource::next() {
    if (m_current < m_rows.size())
        ++m_current;
}

} // namespace Platform::Print
