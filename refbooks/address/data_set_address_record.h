#pragma once

#include "address_record.h"

namespace Platform::Db {
class DataSet;
}

namespace Refbooks::Address {

// The current record of a data set as the address entry window reads and writes it. The data
// set must outlive the adapter; it is never posted here.
class DataSetAddressRecord final : public AddressRecord {
public:
    explicit DataSetAddressRecord(Platform::Db::DataSet &dataSet) : m_dataSet(dataSet) {}

    bool hasField(const QString &name) const override;
    QVariant value(const QString &name) const override;
    void edit() override;
    void setValue(const QString &name, const QVariant &value) override;

private:
    Platform::Db::DataSet &m_dataSet;
};

} // namespace Refbooks::Address
