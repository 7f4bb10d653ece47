#pragma once

#include <QString>

namespace Platform::Db {
class DataSet;
}
namespace Platform::Ui {
class DbGrid;
}

namespace Spreadsheet::Grid {

// Writes the grid's visible columns in their order, with their captions in bold over the rows
// the grid shows (those of collapsed groups too), into an .xlsx file with one sheet of that
// name: dates as dates (dd.mm.yyyy), texts as texts, other values as the grid writes them.
// Raises the writer's error when the file can't be written.
void SaveGridXlsx(const Platform::Ui::DbGrid &grid, const Platform::Db::DataSet &dataSet, const QString &sheetName,
                  const QString &path);

} // namespace Spreadsheet::Grid
