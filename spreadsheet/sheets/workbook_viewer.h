#pragma once

#include <QString>

#include <functional>

namespace Spreadsheet::Sheets {

// Hands a saved workbook file to the desktop's program for it. The default runs "xdg-open" with
// the path as its one argument; tests install their own. Returns false when nothing could be
// started.
using WorkbookViewer = std::function<bool(const QString &path)>;
// Installs a viewer (an empty one restores the default) and returns the previous one.
WorkbookViewer setWorkbookViewer(WorkbookViewer viewer);
bool showWorkbookFile(const QString &path);

// The folder where a workbook is saved to be shown: the user's documents folder unless set.
QString shownWorkbookFolder();
void setShownWorkbookFolder(const QString &folder);

} // namespace Spreadsheet::Sheets
