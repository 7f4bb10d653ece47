#pragma once

#include <QList>
#include <QString>

namespace Platform::Db {
class DataSet;
}

// The work state of the quarterly report that is open. The report data sets themselves are
// members of the main data module (TDM); their statements, fields and events are set up at start
// by the report subsystem, which the core cannot see. Main thread only.
namespace Core {

extern int CurrentReportId;      // BD_F4.ID of the open report (set by the report list and the editors)
extern bool QuietReportPost;     // while true, posting the report row skips its title checks
extern bool ReportImportRejected; // the container report being imported is to be removed

// One data set of the open report as the print templates know it: the template's name, the
// data set, and whether only its current record is printed.
struct ReportPrintSource {
    QString name;
    Platform::Db::DataSet *dataSet = nullptr; // not owned
    bool currentRecordOnly = false;
};

// The name under which the contracts reach the templates: "Dogov" followed by a carriage return
// and a line feed, seven characters; the templates refer to exactly that name.
QString dogovPrintSourceName();

// Puts the work state of the open report back to its initial values (between tests).
void resetReportState();

} // namespace Core
