#pragma once

#include "data_set.h"
#include "spreadsheet.h"

#include <QString>

#include <vector>

namespace Spreadsheet::Sheets {

class TSSWriter;

// A named source of a spreadsheet template: its rows fill the cells that name it. With a Range
// (a one-row named range of the template) the row is repeated once per row of the data set;
// without one, the current row fills the template's cells.
struct TSSTemplateSource {
    QString Alias;
    ISSDataSet *DataSet = nullptr; // not owned
    QString Range;
};

// Fills a spreadsheet template from named data sets, the convention of TEMPLATE/README.md: a
// cell holding "[Alias.FIELD]" gets the field's value (typed when the placeholder is the whole
// cell, as text inside other text); names are matched without regard to case. The placeholders
// of MultiSheetAlias are filled on every sheet, those of the other sources without a range on
// ActiveSheet only. Each ranged source's row is repeated once per record, with the template
// row's look and height. Values go in as the spreadsheet export writes them (display texts of
// fields with a text handler, Null as an empty cell).
class TSSTemplateReport {
public:
    QString ActiveSheet;
    QString MultiSheetAlias;
    std::vector<TSSTemplateSource> Sources;

    bool HasSource(const QString &alias) const;
    void AddSource(const QString &alias, ISSDataSet *dataSet, const QString &range = QString());

    // Opens the template as a new untitled workbook through the writer, fills it, selects
    // ActiveSheet and shows it unsaved. A missing template raises ESSError before anything is
    // opened; any failure after it closes the new workbook, lets the back end go without
    // showing anything, and passes on. Each data set is back on its record afterwards.
    void Run(TSSWriter &writer, const QString &templateFile);
    // Fills the current workbook of a connected back end.
    void Fill(TSpreadSheet &sheet);
};

} // namespace Spreadsheet::Sheets
