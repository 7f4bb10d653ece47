#pragma once

#include "spreadsheet.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace Spreadsheet::Sheets {

// What supplies the rows of an export. The writer calls, in this order: Attach, Begin,
// FieldCount, WriteHeaderCell for each header column, then per row Eof, GetValue for each column
// and Next, AfterWrite after each sheet, and End once at the end, also after a failure.
class ISSWriterSource {
public:
    virtual ~ISSWriterSource() = default;
    virtual int FieldCount() = 0;
    virtual void Begin() = 0;
    // The back end to write header cells into (not owned; it outlives the export).
    virtual void Attach(TSpreadSheet *sheet) = 0;
    // Writes the title of column Index into the one-cell rectangle Cell itself.
    virtual void WriteHeaderCell(int index, const TSSRect &cell) = 0;
    virtual void Next() = 0;
    virtual bool Eof() = 0;
    virtual QVariant GetValue(int index) = 0;
    virtual void End(const TSSRect &hRange, const TSSRect &dRange, bool hasHeader,
                     bool hasData) = 0;
    virtual void AfterWrite(const TSSRect &hRange, const TSSRect &dRange, bool hasHeader,
                            bool hasData) = 0;
};
using ISSWriterSourcePtr = std::shared_ptr<ISSWriterSource>;

// Optional second face of a source: how many header rows it writes (the writer assumes 1
// without it) and how many rows to keep free below the data on each sheet (assumed 0).
class ISSWriterSourceLayout {
public:
    virtual ~ISSWriterSourceLayout() = default;
    virtual int HeaderRows() = 0;
    virtual int FooterRows() = 0;
};

// Optional face of a source that carries a title.
class ISSWriterSourceTitle {
public:
    virtual ~ISSWriterSourceTitle() = default;
    virtual QString Title() = 0;
};

} // namespace Spreadsheet::Sheets
