#pragma once

#include <QString>
#include <QVariant>

namespace Report4Xml::Core {

// The detail data sets of the open report that the report file is written from.
enum class DetailSet {
    Payment11, // payment orders of kind 1 (dsPayment11), by DT
    Payment72, // payment orders of kind 2 (dsPayment72), by DT
    Invalid,   // disabled employees (dsInvalid), editions up to 2014
    InOst,     // foreign workers (dsInOst), editions from 2015
    Patent,    // patents (dsPatent)
    F4Decode,  // classification units (dsF4DECODE), by OKVED
    F4Dogov,   // contracts with receiving organisations (dsF4Dogov)
};

// One row of a data set as the writer reads it.
//
// value() returns the field of the current row. Field names are passed in capitals, as the
// report's data sets name them ("VREG_NUM", "SUM_"). The value keeps the field's own kind, which
// decides how it is written: integer fields as an integral QVariant (int, qint64 ...), float and
// money fields as double, date fields as QDate or QDateTime, text fields as QString, and NULL as
// an invalid QVariant. A field the data set does not have may throw; the writer lets that end the
// export.
class IReportRecord {
public:
    virtual ~IReportRecord() = default;
    virtual QVariant value(const QString &field) const = 0;
};

// A detail data set walked row by row. The writer calls disableControls(), first(), then value()
// and next() until eof(), and in every case, also after a failure, first() and enableControls()
// again, so that the editor's grids neither follow the walk nor stay detached.
class IDataSetCursor : public IReportRecord {
public:
    virtual void disableControls() = 0;
    virtual void enableControls() = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
};

// The report that is open in the main data module: the report row (dsF4Edit), its detail data
// sets and the reporting period of the work state (ReportYear, ReportQuarter). The writer only
// reads; it never posts or moves the report row. Used on the main thread only.
class IReportSource {
public:
    virtual ~IReportSource() = default;
    virtual const IReportRecord &reportRow() const = 0;
    virtual IDataSetCursor &detail(DetailSet set) = 0;
    virtual int reportYear() const = 0;
    virtual int reportQuarter() const = 0;
};

} // namespace Report4Xml::Core
