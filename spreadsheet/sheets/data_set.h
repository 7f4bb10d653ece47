#pragma once

#include <QString>
#include <QVariant>

namespace Spreadsheet::Sheets {

// A field of a data set as the spreadsheet export reads it.
class ISSField {
public:
    virtual ~ISSField() = default;
    virtual QString FieldName() const = 0;
    // The label shown for the field (its display name).
    virtual QString DisplayName() const = 0;
    virtual bool Visible() const = 0;
    virtual bool IsNull() const = 0;
    // The value of the current record: numbers, texts, booleans, QDate/QTime/QDateTime.
    virtual QVariant Value() const = 0;
    // True when the field has a display-text handler; DisplayText then gives its text.
    virtual bool HasGetText() const = 0;
    virtual QString DisplayText() const = 0;
};

// The rows and typed fields of a data set, as the spreadsheet export walks them. The data sets
// of the database layer implement it; the export only reads and moves the cursor. Records are
// numbered from 1. Eof is true on an empty data set, after Next from the last record and after
// Last, as the database layer's data sets report it.
class ISSDataSet {
public:
    virtual ~ISSDataSet() = default;
    virtual int FieldCount() const = 0;
    virtual ISSField *Field(int index) = 0; // not owned; lives as long as the data set
    // Raises the data set's missing-field error when it has no field of that name.
    virtual ISSField *FieldByName(const QString &name) = 0;

    virtual void DisableControls() = 0;
    virtual void EnableControls() = 0;
    // An opaque mark of the current record, valid until freed.
    virtual QVariant GetBookmark() = 0;
    virtual void GotoBookmark(const QVariant &bookmark) = 0;
    virtual void FreeBookmark(const QVariant &bookmark) = 0;

    // True when RecNo and SetRecNo are available.
    virtual bool IsSequenced() const = 0;
    virtual int RecNo() const = 0;
    // Goes to the record of that number, or the nearest one that exists.
    virtual void SetRecNo(int recNo) = 0;
    virtual void First() = 0;
    virtual void Last() = 0;
    virtual void Next() = 0;
    // Moves by Distance records; returns how many it actually moved.
    virtual int MoveBy(int distance) = 0;
    virtual bool Eof() const = 0;
};

} // namespace Spreadsheet::Sheets
