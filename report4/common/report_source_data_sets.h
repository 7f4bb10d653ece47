#pragma once

#include <report4xml/core/report_source.h>
#include <report4xml/core/signing_handoff.h>

#include <functional>
#include <map>
#include <memory>

namespace Core {
class TDM;
}
namespace Platform::Db {
class DataSet;
}

namespace Report4 {

// The report file's view of the report open in the main data module: the report row dsF4Edit,
// the detail data sets (payment orders of both kinds, disabled employees, foreign workers,
// patents, classification units, contracts) and ReportYear/ReportQuarter of the work state.
// Values are the fields' own, as the data layer gives them (NUMERIC as the exact number); a
// field the data set lacks throws the data layer's error. Every editor's XML command uses it.
class DataSetReportSource : public Report4Xml::Core::IReportSource {
public:
    explicit DataSetReportSource(Core::TDM &dm);
    // Over any data sets (not owned) and any period; a detail not given throws when asked for.
    DataSetReportSource(Platform::Db::DataSet &reportRow,
                        const std::map<Report4Xml::Core::DetailSet, Platform::Db::DataSet *> &details,
                        std::function<int()> year, std::function<int()> quarter);
    ~DataSetReportSource() override;

    const Report4Xml::Core::IReportRecord &reportRow() const override;
    Report4Xml::Core::IDataSetCursor &detail(Report4Xml::Core::DetailSet set) override;
    int reportYear() const override;
    int reportQuarter() const override;

private:
    class Record;
    class Cursor;
    std::unique_ptr<Record> m_row;
    std::map<Report4Xml::Core::DetailSet, std::unique_ptr<Cursor>> m_details;
    std::function<int()> m_year, m_quarter;
};

// The signing hand-over kept by the main data module: ExportFileName and SignedFileExt.
class DataModuleSigningHandoff : public Report4Xml::Core::ISigningHandoff {
public:
    explicit DataModuleSigningHandoff(Core::TDM &dm) : m_dm(dm) {}
    QString exportFileName() const override;
    void setExportFileName(const QString &path) override;
    void setSignedFileExt(const QString &extension) override;

private:
    Core::TDM &m_dm;
};

} // namespace Report4
