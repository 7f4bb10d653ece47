#include "report_source_data_sets.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/db/data_set.h>

#include <stdexcept>

namespace Report4 {

using Report4Xml::Core::DetailSet;

class DataSetReportSource::Record : public Report4Xml::Core::IReportRecord {
public:
    explicit Record(Platform::Db::DataSet &ds) : m_ds(ds) {}
    QVariant value(const QString &field) const override { return m_ds.FieldByName(field).value(); }

private:
    Platform::Db::DataSet &m_ds;
};

class DataSetReportSource::Cursor : public Report4Xml::Core::IDataSetCursor {
public:
    explicit Cursor(Platform::Db::DataSet &ds) : m_ds(ds) {}
    QVariant value(const QString &field) const override { return m_ds.FieldByName(field).value(); }
    void disableControls() override { m_ds.DisableControls(); }
    void enableControls() override { m_ds.EnableControls(); }
    // A closed data set has no rows to write.
    void first() override {
        if (m_ds.isActive())
            m_ds.First();
    }
    void next() override { m_ds.Next(); }
    bool eof() const override { return !m_ds.isActive() || m_ds.isEmpty() || m_ds.eof(); }

private:
    Platform::Db::DataSet &m_ds;
};

DataSetReportSource::DataSetReportSource(Core::TDM &dm)
    : DataSetReportSource(dm.dsF4Edit,
                          {{DetailSet::Payment11, &dm.dsPayment11},
                           {DetailSet::Payment72, &dm.dsPayment72},
                           {DetailSet::Invalid, &dm.dsInvalid},
                           {DetailSet::InOst, &dm.dsInOst},
                           {DetailSet::Patent, &dm.dsPatent},
                           {DetailSet::F4Decode, &dm.dsF4DECODE},
                           {DetailSet::F4Dogov, &dm.dsF4Dogov}},
                          [] { return Core::ReportYear; }, [] { return Core::ReportQuarter; }) {}

DataSetReportSource::DataSetReportSource(Platform::Db::DataSet &reportRow,
                                         const std::map<DetailSet, Platform::Db::DataSet *> &details,
                                         std::function<int()> year, std::function<int()> quarter)
    : m_row(std::make_unique<Record>(reportRow)), m_year(std::move(year)), m_quarter(std::move(quarter)) {
    for (const auto &[set, ds] : details)
        if (ds)
            m_details.emplace(set, std::make_unique<Cursor>(*ds));
}

DataSetReportSource::~DataSetReportSource() = default;

const Report4Xml::Core::IReportRecord &DataSetReportSource::reportRow() const { return *m_row; }

Report4Xml::Core::IDataSetCursor &DataSetReportSource::detail(DetailSet set) {
    const auto it = m_details.find(set);
    if (it == m_details.end())
        throw std::logic_error("report detail data set not given");
    return *it->second;
}

int DataSetReportSource::reportYear() const { return m_year(); }
int DataSetReportSource::reportQuarter() const { return m_quarter(); }

QString DataModuleSigningHandoff::exportFileName() const { return m_dm.ExportFileName; }
void DataModuleSigningHandoff::setExportFileName(const QString &path) { m_dm.ExportFileName = path; }
void DataModuleSigningHandoff::setSignedFileExt(const QString &extension) { m_dm.SignedFileExt = extension; }

} // namespace Report4
