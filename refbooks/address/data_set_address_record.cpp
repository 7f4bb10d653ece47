/*
 * Passes the address window's reads and writes to the data set's fields, looking a field up by
 * name on every call, so a missing one reads as null and ignores writes.
 */
#include "data_set_address_record.h"

#include <platform/db/data_set.h>

namespace Refbooks::Address {

bool DataSetAddressRecord::hasField(const QString &name) const { return m_dataSet.findField(name) != nullptr; }

QVariant DataSetAddressRecord::value(const QString &name) const {
    const Platform::Db::Field *f = m_dataSet.findField(name);
    return f ? f->value() : QVariant();
}

void DataSetAddressRecord::edit() {
    // A data set already being edited or inserted into is left as it is, so calling this again is
    // harmless.
    if (m_dataSet.state() == Platform::Db::DataSetState::Browse)
        m_dataSet.Edit();
}

void DataSetAddressRecord::setValue(const QString &name, const QVariant &value) {
    if (Platform::Db::Field *f = m_dataSet.findField(name))
        f->setValue(value);
}

} // namespace Refbooks::Address
