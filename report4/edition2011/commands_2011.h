#pragma once

#include <QString>

namespace Core {
class TDM;
}

// The commands of the editor of the editions up to 2014 that move the persons with disabilities of
// table 3.1 between the report and a file.
namespace Report4::Edition2011 {

// What a load or a write came to: done, or the message to show (empty when another routine has
// shown its own, as a failed deletion of the old rows does).
struct CsvOutcome {
    bool done = false;
    QString message;
};

// Loads the file into table 3.1 of the report `reportId` (the report being edited): the whole file
// is checked first, and a good file replaces the report's persons in one step; a bad file, a
// failed deletion or a failed post leaves the persons as they were. The main transaction's
// pending work is committed first and the loaded persons at the end; dsInvalid is reopened.
CsvOutcome ImportFileCSV(Core::TDM &dm, const QString &fileName, int reportId);

// Writes the persons of dsInvalid into the file, through a temporary file renamed into place so
// that a failure leaves an existing file as it was. The current person stays current.
CsvOutcome ExportFileCSV(Core::TDM &dm, const QString &fileName);

} // namespace Report4::Edition2011
