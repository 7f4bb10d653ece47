#include "workbook_viewer.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace Spreadsheet::Sheets {

namespace {

bool openWithDesktop(const QString &path)
{
    // The path is one argument of its own: no shell sees it.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

WorkbookViewer &viewer()
{
    static WorkbookViewer v;
    return v;
}

QString &folder()
{
    static QString f;
    return f;
}

} // namespace

WorkbookViewer setWorkbookViewer(WorkbookViewer v)
{
    WorkbookViewer previous = viewer();
    viewer() = std::move(v);
    return previous;
}

bool showWorkbookFile(const QString &path)
{
    return viewer() ? viewer()(path) : openWithDesktop(path);
}

QString shownWorkbookFolder()
{
    if (!folder().isEmpty())
        return folder();
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

void setShownWorkbookFolder(const QString &f)
{
    folder() = f;
}

} // namespace Spreadsheet::Sheets
