#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

namespace Report4::Common {

// The report's data sets as the checkers name them.
enum class ReportDataSet {
    Edit,    // the report row (dsF4Edit)
    Prev,    // previous-period values (dsF4Prev)
    InOst,   // foreign workers (dsInOst)
    Dogov,   // contracts (dsF4Dogov)
    Decode,  // classification units (dsF4DECODE)
    Patent,  // patents (dsPatent)
    Invalid, // disabled employees of the old editions (dsInvalid)
};

// The editor window that owns a checker, as far as a checker must tell them apart.
enum class OwnerEditor { None, Editor2011, Editor2015, Editor2016, Editor2017 };

// What an editor has under a row name.
struct EditorRow {
    enum class Kind { Missing, DataRow, OtherComponent };
    Kind kind = Kind::Missing;
    QVariant value; // the value the row shows (DataRow only); may be Null or invalid
};

// Everything a control ratio reads, in one interface: the report row and its previous-period
// values, the editor's rows and grid footers, the detail data sets, the fund's classification
// data, the OKVED classifier and the reporting period. The editors implement it over the main
// data module; tests implement it over a JSON fixture.
//
// Values are QVariants: an invalid QVariant is unassigned, a std::nullptr_t QVariant is Null;
// numbers are int/qlonglong, Platform::Text::Currency or double, texts QString.
// Main thread only. Reads happen at the moment of the call; nothing is cached.
class IReportValueSource {
public:
    virtual ~IReportValueSource() = default;

    // ReportYear and ReportQuarter of the program's work state.
    virtual int reportYear() const = 0;
    virtual int reportQuarter() const = 0;

    // The report row has an edit or insert pending; postEdit posts it.
    virtual bool isEditing() const = 0;
    virtual void postEdit() = 0;

    // Whether the data set was given to the checker (patents may be left out).
    virtual bool hasDataSet(ReportDataSet ds) const = 0;
    // A field of the data set's current row: Null stays Null. A field the data set lacks throws
    // the data layer's error (ReportError with its text).
    virtual QVariant fieldValue(ReportDataSet ds, QStringView field) const = 0;
    // The field at a 0-based position of the data set's field list; invalid when there is none.
    virtual QVariant fieldValueAt(ReportDataSet ds, int index) const = 0;

    // Rows of a detail data set and its cursor. setCurrentRow(ds, rowCount(ds)) leaves the data set
    // after its last row. Controls disabled stop the screen updates of the data set's views.
    virtual bool isOpen(ReportDataSet ds) const = 0;
    virtual void open(ReportDataSet ds) = 0;
    virtual int rowCount(ReportDataSet ds) const = 0;
    virtual int currentRow(ReportDataSet ds) const = 0;
    virtual void setCurrentRow(ReportDataSet ds, int row) = 0;
    virtual void setControlsEnabled(ReportDataSet ds, bool enabled) = 0;

    // The editor's component of that name (the editor compares names without regard to case).
    virtual EditorRow editorRow(QStringView name) const = 0;
    // Footer summary number `index` of the editor's grid over the data set, recalculated first;
    // invalid when the grid has no such summary.
    virtual QVariant footerSummary(ReportDataSet ds, int index) = 0;
    // The editor's related-rows list, or nullptr; not owned.
    virtual OwnerEditor ownerEditor() const = 0;
    virtual QStringList *relatedRows() = 0;

    // The fund's classification data of the organisation (get_info_from_ske), one query per call:
    // kinds 1, 2, 13, 14 integers, 3 to 12 amounts; 0 when the query gives no row.
    virtual QVariant skeInfo(int reportId, QStringView okved, int kind) = 0;
    // 1 when the OKVED classifier holds `code` with its flag set, else 0.
    virtual int okvedFlagged(QStringView code) = 0;
};

} // namespace Report4::Common
