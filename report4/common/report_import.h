#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

class QFile;
class QPlainTextEdit;
class QWidget;

namespace Core {
class TDM;
}

// The report XML import: the files the report XML writer produces (root F4REPORT, one report)
// and containers of several reports (root F4REPORTS), loaded through the report's data sets of the
// main data module with their handlers in force. Every report is loaded all or nothing: a file of
// one report loads under one savepoint of the main transaction, a report inside a container under
// a savepoint of its own, and the data sets' own commits are held until the report is complete.
namespace Report4 {

// An error that ends a load; message() is Russian text for the user.
class ReportImportError : public std::runtime_error {
public:
    explicit ReportImportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What the load needs of the report list window.
struct ReportImportHost {
    std::function<void(const QString &line)> log;         // a line of the load log (Memo1)
    std::function<void(bool shown)> showLog;              // Memo1 in front of the grid or hidden
    std::function<int(int year, int quarter)> periodId;   // the list's PeriodId
};

// Loads one file (ImportFileXML): the id of the loaded report (> 0), 0 when the report was not
// loaded (a failed title check, no insurer or period), -1 when there is nothing to open (an
// overwrite or the container question declined, a failed statement of the report row, a
// container). An error that ends the load raises ReportImportError after the report being loaded
// is rolled back; the reports of a container loaded before it stay.
int ImportFileXML(Core::TDM &dm, const ReportImportHost &host, const QString &fileName);

// Closes the report's data sets, whose rows may be those of a rolled-back load.
void closeReportDataSets(Core::TDM &dm);

// The report list window's side of the command "Загрузить из XML".
struct ReportImportWindow {
    QWidget *parent = nullptr;
    QPlainTextEdit *memo = nullptr; // Memo1
    QFile *loadLog = nullptr;       // errload.txt, open for appending
    std::function<bool()> anyEditorOpen;
    std::function<int(int year, int quarter)> periodId;
    std::function<void()> showEditor; // the editor of the open report's edition
    std::function<void()> rereadList; // FormShow
};

// The file-open dialog "Открыть XML файл" (actXMLFileOpen); an empty name when cancelled. Tests
// replace it.
extern std::function<QString(QWidget *parent)> actXMLFileOpen;

// The command (actXMLImportExecute): refused while a report editor is open; otherwise the dialog,
// the load, its messages and log, and the loaded single report opened in its editor.
void actXMLImportExecute(Core::TDM &dm, const ReportImportWindow &window);

} // namespace Report4
