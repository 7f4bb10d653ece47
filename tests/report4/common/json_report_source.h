#pragma once

#include <report4/common/value_source.h>

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Testing {

// A report read from a JSON fixture, served through the checkers' value source. The fixture:
//   "edit": {field: value}        the report row; "pending": {field: value} an edit not yet posted
//   "prev": {field: value}        previous-period values
//   "decode", "dogov", "inost", "patent": [ {field: value}, ... ]   detail rows; a missing key
//                                 means the data set was not given, "closed": [names] closed ones
//   "footers": {"inost": [v, ...]} grid footer summaries
//   "ske": {"kind": value}        the fund's classification data; "okvedFlagged": [codes]
//   "components": [names]         editor components that are not data rows
//   "noRow": [fields]             fields the editor shows no row for
//   "rows": {name: value}         editor rows by their own name, looked up before the fields
//   "owner": "2017" | "2011" | "2016" | "2015" | "none"  (default "2017")
//   "period": {"year": y, "quarter": q}  the period the program works in (default: the report
//                                 row's YEAR_NUM and QUART_NUM)
// Numbers without a fraction are integers, others currency amounts; null is Null. The editor
// shows a row "vgr"/"vgrn" + field for every field of "edit" (with "pending" over it).
class JsonReportSource final : public Report4::Common::IReportValueSource {
public:
    explicit JsonReportSource(const QJsonObject &report);
    // Reads a fixture file; a missing or broken file fails the calling test via an exception.
    static QJsonObject load(const QString &path);
    // `base` with the objects of the JSON text `patch` merged in (arrays and values replace).
    static QJsonObject patched(const QJsonObject &base, const char *patch);

    int reportYear() const override;
    int reportQuarter() const override;
    bool isEditing() const override { return !m_pending.isEmpty(); }
    void postEdit() override;
    bool hasDataSet(Report4::Common::ReportDataSet ds) const override;
    QVariant fieldValue(Report4::Common::ReportDataSet ds, QStringView field) const override;
    QVariant fieldValueAt(Report4::Common::ReportDataSet ds, int index) const override;
    bool isOpen(Report4::Common::ReportDataSet ds) const override;
    void open(Report4::Common::ReportDataSet ds) override;
    int rowCount(Report4::Common::ReportDataSet ds) const override;
    int currentRow(Report4::Common::ReportDataSet ds) const override;
    void setCurrentRow(Report4::Common::ReportDataSet ds, int row) override;
    void setControlsEnabled(Report4::Common::ReportDataSet ds, bool enabled) override;
    Report4::Common::EditorRow editorRow(QStringView name) const override;
    QVariant footerSummary(Report4::Common::ReportDataSet ds, int index) override;
    Report4::Common::OwnerEditor ownerEditor() const override { return m_owner; }
    QStringList *relatedRows() override { return &m_relatedRows; }
    QVariant skeInfo(int reportId, QStringView okved, int kind) override;
    int okvedFlagged(QStringView code) override;

    // Changes a field of the report row (and so its editor row), as a user's edit would.
    void setField(const QString &field, const QVariant &value);
    // How often the report row was posted, and how many data sets have controls disabled now.
    int postCount() const { return m_postCount; }
    int disabledControls() const;

private:
    struct Table {
        bool given = false;
        bool open = false;
        int current = 0;
        int disabled = 0;
        std::vector<QVariantHash> rows; // field names in upper case
        QVariantList footers;
    };
    static QVariant toValue(const QJsonValue &v);
    static QVariantHash toRow(const QJsonObject &o);
    Report4::Common::EditorRow findEditorRow(QStringView name) const;

    // What editorRow answered for each name as asked, until the report row changes: a checker
    // asks for the same rows again and again, and the answer takes several lookups.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>{}(name); }
    };
    mutable std::unordered_map<std::u16string, Report4::Common::EditorRow, NameHash, std::equal_to<>> m_editorRows;

    QVariantHash m_edit;
    QVariantHash m_pending;
    QVariantHash m_prev;
    std::map<Report4::Common::ReportDataSet, Table> m_tables;
    QHash<int, QVariant> m_ske;
    QStringList m_flaggedOkved;
    QStringList m_components; // upper case
    QStringList m_noRow;      // upper case
    QVariantHash m_rows;      // upper-case row name -> value
    Report4::Common::OwnerEditor m_owner = Report4::Common::OwnerEditor::Editor2017;
    QStringList m_relatedRows;
    int m_postCount = 0;
    int m_periodYear = 0, m_periodQuarter = 0; // 0: the report row's
};

} // namespace Testing
