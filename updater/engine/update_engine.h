#pragma once

#include "update_operations.h"
#include "update_packages.h"
#include "update_sink.h"

#include <updater/util/quick_mail.h>

#include <platform/db/attachment.h>
#include <platform/db/services.h>
#include <platform/db/staged_restore.h>
#include <platform/db/script_runner.h>
#include <platform/db/transaction.h>

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace Updater {

// The settings and run state of the update window TfrmUpdate and the engine's steps that work on
// them: the log, the script handlers, opening a database with its task register, backup, file
// copy and restore, the update list, and the check and run of one update. Everything it shows goes through the window's sink; it has no window itself.
// One object per update window, used on the thread that made it.
// One check message of a VALIDATE procedure: a code above 0 blocks the update, below 0 skips the
// operation's EXECUTE and SUCCESS sections.
struct TMessageRecord {
    qint32 Code = 0;
    QString Text;
};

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

    // Off (always in the library): only signed packages are unpacked and only the descriptors they
    // brought are listed (package_signature.h). On: every archive and bare descriptor of the update
    // folder counts, as the engine's own tests of descriptors use it.
    bool AcceptUnsignedPackages = false;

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
    // What the restore checks the restored file against: the rows of every table the backup
    // wrote, and the task's version when the backup was made (−1 when it could not be read).
    Platform::Db::TableRows BackupRows;
    int BackupVersion = -1;
    // A server's backup was restored and checked once already, right after it was made.
    bool BackupVerified = false;
    // The client library found at the last open; empty when none was found.
    QString ClientLibrary;
    // The database of the last open: server with its ":" (empty for a local one), caption and
    // index of the wizard's entry.
    QString CurrentServer;
    QString CurrentCaption;
    int CurrentBaseIndex = -1;

    // The run of an update: the update prepared last (an index into UpdateList), the display
    // name of the task being updated (the subject of the error-log mail), the operations of the
    // update and its check messages, and the names of the pending updates of the last query.
    int CurrentIndex = -1;
    QString TaskName;
    TqvOperations Operations;
    std::vector<TMessageRecord> CheckMessages;
    QStringList PendingNames;
    // The mail of the log after a failed run.
    TAFQuickMail AFQuickMail;

    // Events (empty: not assigned).
    std::function<void(bool isFileCopy)> OnBackupError;
    std::function<void(const QString &msg)> OnConnectError;
    std::function<void(const QString &error, const QString &sqlText, int lineIndex, bool *ignore)> OnScriptExecuteError;
    std::function<void(const QString &error, const QString &sqlText, int lineIndex)> OnScriptParseError;
    std::function<void(const QString &msg, int code)> OnCheckError;
    std::function<void(const QString &msg)> OnUpdateError;
    std::function<void(int beginVersion, int endVersion)> OnUpdateSuccess;
    // Raised in a batch before each update about to run; *cancel true stops the batch.
    std::function<void(int beginVersion, int endVersion, bool *cancel)> OnBeforeUpdate;
    // Raised after the operations of every run; an exception from it fails the run.
    std::function<void(int beginVersion, int endVersion)> OnPostProcess;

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

    // Update packages. UnpackArchives unpacks every "*.zip" of the update folder into the dated
    // unpack folder, which then becomes the update folder; an archive refused by Unzip ends it
    // with that error. BuildUpdateList fills UpdateList with the updates of a task (beginVersion
    // −1: any) and returns their number; it throws for a descriptor it cannot read.
    void UnpackArchives();
    int BuildUpdateList(int task, int beginVersion);
    // The names of the pending updates of a task (CurrentTask becomes the task).
    QStringList GetPendingUpdateNames(int task);
    bool CheckVersionChain();
    // The wizard's update list of the selected task; fromCheckBox: rebuilt by a click on one of
    // the update page's check boxes (no log line, no page move).
    void FillUpdateList(bool fromCheckBox);
    // Empties and removes the unpack folder, when this object made it.
    void RemoveUnpackDir();
    // The operations of a descriptor into Operations; section files are looked up in UpdateDir.
    void LoadOperations(const QString &fileName);

    // Running an update.
    void AddCheckMessage(int code, const QString &text) { CheckMessages.push_back({code, text}); }
    void ClearCheckMessages() { CheckMessages.clear(); }
    bool CheckUpdate(int index, bool log);
    bool RunChecks();
    bool RunValidate(int operation, bool log);
    bool HasCheckErrors();
    // 0 success, 1 failure.
    int RunUpdate();
    // Every pending update of CurrentTask in run order: 0 all ran, 1 failure, 2 cancelled by
    // OnBeforeUpdate. A backup that was asked for and failed runs no update (1).
    int RunBatch();
    void MailLog();

    // True when a database name reaches a server ("host:path", "host/port:path").
    static bool IsRemoteName(const QString &databaseName);

private:
    void logBoth(const QString &text);
    Platform::Db::ScriptRunner::Handlers scriptHandlers();
    void runSection(const QStringList &lines, const QString &fileName, bool autoCommit, const QStringList &params = {});
    bool checkUpdateFiles();
    bool batchBox();
    void switchUser(const QString &user);
    QString taskDisplayName(int task);
    void runTaskScript(const QString &script);
    bool reconnect();
    Platform::Db::RestoreCheck restoreCheck() const;
    bool verifyServerBackup();
    QFile::Permissions outputMode() const;

    IUpdateSink &m_sink;
    Platform::Db::Attachment m_db;
    Platform::Db::Transaction m_tr;
    QStringList m_taskNames;
    bool m_unpackDirMade = false;
    // The files the signed packages of this object brought into the unpack folder.
    QSet<QString> m_packagedFiles;
    // The connection's own user while an operation runs as another one.
    Platform::Db::ConnectParams m_remembered;
    QString m_switchedUser;
};

} // namespace Updater
