#pragma once

#include <QString>
#include <QVariant>

namespace Platform::Print {

// A named source of rows that a template reads as "[Name.FIELD]". The report binds sources by
// name; the data sets of the program implement this interface over their buffered rows.
//
// A data band walks its source with first() and next() until atEnd(), so printing moves the
// source's current row; callers that show the same data set in a window freeze its display
// around the print. Objects outside a data band read the current row without moving it. Field names are matched without regard to case. The report does not
// own a source and uses it only while it prepares pages.
class IDataSource {
public:
    virtual ~IDataSource() = default;

    // Index of a field for value(), or -1 when the source has no field of that name.
    virtual int fieldIndex(const QString &name) const = 0;
    // Value of a field of the current row; a null variant prints as nothing. Called only with an
    // index that fieldIndex() gave and only while !atEnd().
    virtual QVariant value(int field) const = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool atEnd() const = 0;
};

} // namespace Platform::Print
