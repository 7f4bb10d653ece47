#pragma once

#include "update_sink.h"

#include <platform/db/attachment.h>
#include <platform/db/script_runner.h>
#include <platform/db/transaction.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace Updater {

// The settings and run state of the update window TfrmUpdate and the engine's steps that work on
// them: the log, the script handlers, opening a database with its task register, backup, file
// copy and restore. Everything it shows goes through the window's sink; it has no window itself.
// One object per update window, used on the thread that made it.
class UpdateEngine {
public:
    // The start folder is the process's current folder now.
    explicit UpdateEngine(IUpdateSink &sink);
    ~UpdateEngine();
    UpdateEngine(const UpdateEngine &) = delete;
    UpdateEngine &operator=(const UpdateEngine &) = delete;

    // Settings (their values after creation in the comments).
    QString Password;        // the administrator's password setting of the program
    QString ApplicationName; // empty
    QString BackupDir;       // empty: backups land beside the database
    QString UpdateDir;       // start folder + "/Update"
    QString LogFile;         // start folder + "/updblog.txt"
    bool LogEnabled = true;
    bool DeleteOldLog = true;
    bool CreateBackup = true;
    bool CreateFileCopy = false;
    bool AutoRestore = false;
    bool Reconnect = false;
    bool ShowWindow = false;
    qint32 CurrentTask = 0;
    QStringList ScriptParams; // name "#" value
    QStringList HostedUsers;  // user "=" password

    // Fixed values.
    const QString StartDir;
    const QString UnpackDir; // start folder + "/" + today's date as dd.MM.yyyy
    const QString UsersFile = QStringLiteral("updusers.txt");

    // Run state.
    bool InProgress = false;
    bool BatchMode = false;
    int ErrorCount = 0;
    bool ScriptErrors = false;
    bool BackupMade = false;
    bool Busy = false;

    // The last backup, kept for the restore.
    QString BackupFile;
    QString BackupServer;
    QString BackupDatabase;
    QString BackupPassword;
    // The client library found at the last open; empty when none was found.
    QString ClientLibrary;
    // The database of the last open: server with its ":" (empty for a local one), caption and
    // index of the wizard's entry.
    QString CurrentServer;
    QString CurrentCaption;
    int CurrentIndex = -1;

    // Events (empty: not assigned).
    std::function<void(bool isFileCopy)> OnBackupError;
    std::function<void(const QString &msg)> OnConnectError;
    std::function<void(const QString &error, const QString &sqlText, int lineIndex, bool *ignore)> OnScriptExecuteError;
    std::function<void(const QString &error, const QString &sqlText, int lineIndex)> OnScriptParseError;

    // The clock of the backup names.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // The connection dbMain and its transaction trnMain.
    Platform::Db::Attachment &dbMain() { return m_db; }
    Platform::Db::Transaction &trnMain() { return m_tr; }

    // Appends a line to the log file in windows-1251 (see the source for the read-only rule).
    // Throws Platform::Db::Error when the file cannot be written; that ends the caller's step.
    void WriteLog(const QString &text);
    void ShowStatus(const QString &text, StatusColour colour = StatusColour::Normal);
    void LockButtons();
    void UnlockButtons();

    // The handlers of the script runner that runs update sections; each error handler ends the
    // script with an exception unless the statement is ignored.
    void IBScriptParse(const Platform::Db::ScriptStatement &statement, const QString &text);
    void IBScriptParseError(const QString &error, const QString &sqlText, int lineIndex);
    void IBScriptExecuteError(const QString &error, const QString &sqlText, int lineIndex, bool *ignore);
    // Runs a script on dbMain in trnMain with the handlers above (committed at its end and by its
    // own COMMITs, DDL as it runs). INPUT files must lie in the script's folder.
    void RunScriptFile(const QString &path);
    void RunScriptText(const QByteArray &text, const QString &folder);

    // Opening a database with its task register. Password and Flag are not used: the password is
    // always the Password setting.
    bool OpenDatabase(const QString &server, const QString &path, const QString &user,
                      const QString &password = {}, bool flag = false);
    void CloseDatabase();
    bool HasSystemTables();
    bool CreateSystemTables();
    void RefreshTasks();
    QStringList GetTaskNames();
    // Throws Platform::Db::Error for a code that has no row in SYS$TASK.
    int GetTaskVersion(int task);
    // The rows of the task query, in task-code order.
    QList<TaskItem> QueryTasks();
    // The name of the attached users, one a line, as the server lists them.
    QStringList AttachedUsers();

    // Backup, file copy and restore.
    QString MakeBackupFileName(const QString &path) const;
    bool MakeBackup();
    bool MakeFileCopy();
    void RestoreFromBackup();

    // True when a database name reaches a server ("host:path", "host/port:path").
    static bool IsRemoteName(const QString &databaseName);

private:
    void logBoth(const QString &text);
    void runTaskScript(const QString &script);
    bool reconnect();

    IUpdateSink &m_sink;
    Platform::Db::Attachment m_db;
    Platform::Db::Transaction m_tr;
    QStringList m_taskNames;
};

} // namespace Updater
