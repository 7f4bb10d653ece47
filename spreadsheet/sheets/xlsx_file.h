#pragma once

#include "workbook.h"

#include <QString>

namespace Spreadsheet::Sheets {

// Writes the workbook as an .xlsx file: values, formulas (without results), styles, column widths,
// row heights, merged cells, hidden sheets, the active sheet and its selection, names of ranges. The file is written
// beside the target under a temporary name and renamed into place, so a failure leaves an existing
// file as it was. Raises ESSError with the reason on failure.
void saveXlsx(const SSWorkbook &workbook, const QString &path);

// Reads an .xlsx file: sheet names, order and visibility, the active sheet, values (numbers,
// texts, booleans; numbers in date formats as dates; error values as empty texts), formulas with
// their stored results, number formats, column widths, row heights, merged cells and the
// workbook's names of cells and ranges. Other parts of the look are not read. Raises ESSError
// when the file cannot be read or is not such a workbook; DTDs are refused.
SSWorkbook loadXlsx(const QString &path);

} // namespace Spreadsheet::Sheets
