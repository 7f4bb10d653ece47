#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace Refbooks::Address {

// The current record of a reference book's address data set as the address entry window reads
// and writes it. Field names are matched without regard to case. The window never posts the
// record; the book does. A book hands its data set over through a small adapter.
class AddressRecord {
public:
    virtual ~AddressRecord() = default;
    virtual bool hasField(const QString &name) const = 0;
    // Null for a missing field or a null value.
    virtual QVariant value(const QString &name) const = 0;
    // Puts the data set into edit mode when it is browsing. Called before the first write.
    virtual void edit() = 0;
    virtual void setValue(const QString &name, const QVariant &value) = 0;
};

// A record held in memory: the fields it was made with, nothing else.
class MemoryAddressRecord final : public AddressRecord {
public:
    explicit MemoryAddressRecord(const QStringList &fields) {
        for (const QString &f : fields)
            m_values.insert(f.toUpper(), QVariant());
    }
    bool hasField(const QString &name) const override { return m_values.contains(name.toUpper()); }
    QVariant value(const QString &name) const override { return m_values.value(name.toUpper()); }
    void edit() override { m_edited = true; }
    void setValue(const QString &name, const QVariant &value) override {
        const auto it = m_values.find(name.toUpper());
        if (it != m_values.end())
            *it = value;
    }
    bool edited() const { return m_edited; }

private:
    QHash<QString, QVariant> m_values;
    bool m_edited = false;
};

} // namespace Refbooks::Address
