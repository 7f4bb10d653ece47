#include "data_set_print_source.h"

namespace Platform::Print {

DataSetPrintSource::DataSetPrintSource(Db::DataSet &dataSet, bool currentRecordOnly)
    : m_dataSet(dataSet), m_currentOnly(currentRecordOnly) {
    m_dataSet.DisableControls();
    m_hadRecord = !m_dataSet.isEmpty();
    if (m_hadRecord)
        m_start = m_dataSet.bookmark();
}

DataSetPrintSource::~DataSetPrintSource() {
    if (m_hadRecord && !m_currentOnly)
        m_dataSet.gotoBookmark(m_start);
    m_dataSet.EnableControls();
}

int DataSetPrintSource::fieldIndex(const QString &name) const {
    const Db::Field *f = m_dataSet.findField(name);
    if (!f)
        return -1;
    for (int i = 0; i < m_dataSet.fieldCount(); ++i)
        if (&m_dataSet.field(i) == f)
            return i;
    return -1;
}

QVariant DataSetPrintSource::value(int field) const { return m_dataSet.field(field).value(); }

void DataSetPrintSource::first() {
    if (m_currentOnly)
        m_currentDone = false;
    else
        m_dataSet.First();
}

void DataSetPrintSource::next() {
    if (m_currentOnly)
        m_currentDone = true;
    else
        m_dataSet.Next();
}

bool DataSetPrintSource::atEnd() const {
    if (m_dataSet.isEmpty())
        return true;
    return m_currentOnly ? m_currentDone : m_dataSet.eof();
}

} // namespace Platform::Print
