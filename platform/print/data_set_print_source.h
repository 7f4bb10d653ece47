#pragma once

#include "data_source.h"

#include <platform/db/data_set.h>

namespace Platform::Print {

// A data set as a print source. While the object lives the data set's controls are disabled, so a
// window showing it does not follow the print's walk, and on destruction the data set goes back
// to the record it stood on and its controls are enabled again.
//
// With currentRecordOnly the source has exactly the data set's current record (none when it is
// empty) and never moves it: a report's header row printed in a data band.
class DataSetPrintSource final : public IDataSource {
public:
    explicit DataSetPrintSource(Db::DataSet &dataSet, bool currentRecordOnly = false);
    ~DataSetPrintSource() override;
    DataSetPrintSource(const DataSetPrintSource &) = delete;
    DataSetPrintSource &operator=(const DataSetPrintSource &) = delete;

    int fieldIndex(const QString &name) const override;
    QVariant value(int field) const override;
    void first() override;
    void next() override;
    bool atEnd() const override;

private:
    Db::DataSet &m_dataSet; // not owned
    bool m_currentOnly;
    bool m_currentDone = false;
    Db::DataSet::Bookmark m_start = 0;
    bool m_hadRecord = false;
};

} // namespace Platform::Print
