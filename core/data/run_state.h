#pragma once

#include <core/util/run_state.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace Core {

class TIniValues;

// The state of the work: who is signed in, which report is open, the schema version, the pick
// result. These live for the whole run and are read everywhere; main thread only.

extern std::unique_ptr<TIniValues> AppSettings; // settings store on ProgramRegKey
// AppPath is declared in core/util/run_state.h.
extern QString UserName;        // the login name as typed
extern int UserId;              // BD_EMPLOYES_OTHER.ID of the user; 0 for built-in roles / no login
extern int UserRole;            // -2 database administrator, -1 administrator, else ACCESS_ROLE
extern qint64 CurrentConnection; // the server's current_connection of the main attachment
extern int DBVersion;           // schema version of the main database; -1 while unread
extern QString DBVersionText;   // status-bar text of the schema version
extern bool DBUpdateFailed;     // the schema update at start-up failed
extern QString NewVersionInfo;  // version text of a newer program found by the version check
extern QString LastDBError;     // text of the last database error shown by the error handler
extern QString HLExportVersion; // version code of the benefit-register XML to write ("18")
extern QString ElnVersion;      // version code of the sick-leave exchange ("10")
extern bool HLExportShort;      // the short register variant is being written
extern bool HLExportAsRegister; // an export is a register (not a plain data unload)
extern bool HLExportGivenNumber; // a register export with a register number the user gave
extern int ReportYear;          // reporting period of the open quarterly report
extern int ReportQuarter;
extern int PickedId;            // the record chosen in a pick dialog
extern int PickedId2;
extern QString PickedText;
extern QString PickedText2;
extern bool PickAccepted;       // a person book opened for picking was closed with accept
extern int EditHLId;            // id of the case a journal hands to its editor
extern QString ImportRegNum;    // header of the report file being imported
extern int ImportQuarter;
extern int ImportYear;
extern bool CheckF4Decode;      // checks of the classification rows are on
extern QString ErrLoadFile;     // file of load errors of the register text imports
extern bool DeleteDSDone;       // result of the last DeleteDS
extern bool LogEnabled;         // the optional log file of the sick-leave exchange
extern QString LogFileName;
extern std::unique_ptr<QFile> LogStream; // open while logging is on

// The log file, set up before the program block runs: LogFileName is the program file with its
// extension replaced by ".log"; LogEnabled tells whether arguments (the first, the program, is
// skipped) hold the switch "log" written with "-" or "/" in any case. Without the switch an old
// log file is deleted; with it the file is opened for writing from its start without being
// truncated. Errors are ignored and leave LogStream empty.
void OpenLog(const QStringList &arguments, const QString &programFile);
// Writes "[yyyy-mm-dd hh:nn:ss]  " + text + CR LF in windows-1251 when logging is on; errors
// are ignored.
void WriteLog(const QString &text);
void CloseLog();

// Puts every variable back to its initial value (start of a run, and between tests).
void resetRunState();

} // namespace Core
