#pragma once

#include "office_cells_2011.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;

namespace Platform::Db {
class DataSet;
}
namespace Spreadsheet::Sheets {
class TSSBackEnds;
}

namespace Report4::Edition2011 {

// What one export reads: the report row, its disabled employees and its patents, open on the
// report, and the map of the report's edition.
struct OfficeExportInput {
    Platform::Db::DataSet &report;
    Platform::Db::DataSet &invalid;
    Platform::Db::DataSet &patent;
    int year = 0;
    int quarter = 0;
    const QStringList &linkCells;
    const QStringList &charCells;
};

// Makes a new untitled document from the form of the report's edition (`templateFolder` holds the
// forms), writes the report row into its DATA sheet, copies the values of the map into the form's
// cells and its codes into the boxes, fills table 3.1 and, after 2013, the patents, hides DATA
// and shows the document on its title page, unsaved. `owner` names the writer in its messages.
// Nothing is caught: a failure closes the half-filled document unshown and passes on; the report
// data set's controls are enabled again either way. A report before 2011 is refused.
void ExportReportIntoOffice(QObject *owner, const Spreadsheet::Sheets::TSSBackEnds &backEnds,
                            const QString &templateFolder, const OfficeExportInput &input);

class TfrEditF4;

// The editor's command "Печать в Open Office ": table 3.1 and a pending edit of the report row are
// posted and committed, the disabled employees and patents reopened for the current report, and the
// report exported; a failure is shown with "Ошибка при загрузке OpenOffice : " before its text. The
// action is a child of the editor, where the main window's print menu finds it.
class TOfficeExportCommand : public QObject {
public:
    explicit TOfficeExportCommand(TfrEditF4 &editor);

    QAction *actPrtOO1;
    void actPrtOO1Execute();

    // The spreadsheet programs; the program's own table when null. Tests replace it.
    const Spreadsheet::Sheets::TSSBackEnds *spreadsheetBackEnds = nullptr;

private:
    TfrEditF4 &m_editor;
};

// The text the export reads from a report field: numbers in their shortest form with the decimal
// separator of the program, dates as dd.mm.yyyy, texts as they are; empty for Null.
QString officeFieldText(Platform::Db::DataSet &dataSet, const QString &field);

} // namespace Report4::Edition2011
