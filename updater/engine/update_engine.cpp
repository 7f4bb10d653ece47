#include "update_engine.h"

#include "backup_utils.h"
#include "update_globals.h"

#include <core/util/database_aliases.h>
#include <platform/db/statement.h>
#include <platform/text/codepage.h>
#include <updater/util/qv_utils.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Updater {

namespace {

const QString kNoClientLibrary =
    QStringLiteral("Не найдена системная библиотека FireBird. Обратитесь к системному администратору.");
const QString kQueryFailed = QStringLiteral("Программа не смогла выполнить требуемый запрос.");

// The task register, created when a database lacks it.
const char kSystemTablesScript[] = R"(CREATE TABLE SYS$TASK (
    SYS$TASK_CODEMASK INTEGER NOT NULL,
    SYS$TASK_NAME VARCHAR(79) NOT NULL
);
ALTER TABLE SYS$TASK ADD CONSTRAINT PK_SYS$TASK PRIMARY KEY (SYS$TASK_CODEMASK);
CREATE UNIQUE INDEX SYS$TASK_IDX_NAME ON SYS$TASK (SYS$TASK_NAME);
GRANT ALL ON SYS$TASK TO PUBLIC;
COMMIT;
)";

// Rewrites this system's row of the task register and the procedure that reads a task's version,
// after every open. Rows of other codes are left as they are.
const char kTaskScript[] = R"(SET TERM ^ ;
CREATE OR ALTER PROCEDURE TMP$TASK_UPDATE AS
BEGIN
  UPDATE SYS$TASK SET SYS$TASK_NAME = 'RUZ <Велгор>' WHERE SYS$TASK_CODEMASK = 2;
  IF (ROW_COUNT = 0) THEN
    INSERT INTO SYS$TASK (SYS$TASK_CODEMASK, SYS$TASK_NAME) VALUES (2, 'RUZ <Велгор>');
END^
SET TERM ; ^
EXECUTE PROCEDURE TMP$TASK_UPDATE;
COMMIT;
DROP PROCEDURE TMP$TASK_UPDATE;
SET TERM ^ ;
CREATE OR ALTER PROCEDURE SYS$GET_TASK_VERSION (TASK INTEGER) RETURNS (TASK_VERSION INTEGER) AS
BEGIN
  TASK_VERSION = NULL;
  IF (TASK = 2) THEN
  BEGIN
    IF (EXISTS (SELECT * FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'GET_SALARY_VER')) THEN
      EXECUTE STATEMENT 'SELECT CAST(VER AS INTEGER) FROM GET_SALARY_VER' INTO :TASK_VERSION;
  END
  IF (TASK_VERSION IS NULL) THEN TASK_VERSION = 0;
  SUSPEND;
END^
SET TERM ; ^
COMMIT;
)";

const QString kTaskQuery = QStringLiteral(
    "SELECT T.SYS$TASK_NAME CAPTION, (SELECT TASK_VERSION FROM SYS$GET_TASK_VERSION(T.SYS$TASK_CODEMASK)) VERSION,\n"
    "T.SYS$TASK_CODEMASK TASK\n"
    "FROM SYS$TASK T\n"
    "ORDER BY T.SYS$TASK_CODEMASK");

QString withSlash(const QString &folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString fileNamePart(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString changeExtension(const QString &path, const QString &extension) {
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? path : path.left(path.size() - (name.size() - dot));
    return base + extension;
}

QString errorText(const std::exception &e) {
    if (const auto *db = dynamic_cast<const Platform::Db::Error *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

// The busy switch and busy cursor of a step, undone however the step ends.
class BusyStep {
public:
    BusyStep(UpdateEngine &engine, IUpdateSink &sink) : m_engine(engine), m_sink(sink) {
        m_sink.SetBusyCursor(true);
        m_engine.LockButtons();
    }
    ~BusyStep() {
        m_sink.SetBusyCursor(false);
        m_engine.UnlockButtons();
    }

private:
    UpdateEngine &m_engine;
    IUpdateSink &m_sink;
};

} // namespace

UpdateEngine::UpdateEngine(IUpdateSink &sink)
    : Password(Core::databaseAdminPassword()), UpdateDir(withSlash(QDir::currentPath()) + QStringLiteral("Update")),
      LogFile(withSlash(QDir::currentPath()) + QStringLiteral("updblog.txt")), StartDir(QDir::currentPath()),
      UnpackDir(withSlash(QDir::currentPath()) + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))),
      m_sink(sink), m_tr(m_db) {
    AFQuickMail.SetErrorMessage(QStringLiteral("Письмо с описанием ошибки не отправлено"));
}

UpdateEngine::~UpdateEngine() = default;

// The folder of the log is made when missing. The file's write permission is given back before
// each line and taken again after it, so that a log another program made read-only is appended
// all the same and stays read-only. With LogEnabled off nothing is written.
void UpdateEngine::WriteLog(const QString &text) {
    const QFileInfo info(LogFile);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw Platform::Db::Error(QStringLiteral("Не удалось создать папку журнала: ") + folder);
    if (info.exists())
        QFile::setPermissions(LogFile, QFile::permissions(LogFile) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    if (!LogEnabled)
        return;
    QFile file(LogFile);
    const bool made = !info.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Platform::Db::Error(QStringLiteral("Не удалось записать файл журнала ") + LogFile + QStringLiteral(": ") +
                                  file.errorString());
    if (made)
        file.setPermissions(outputMode() | QFileDevice::WriteOwner);
    const QByteArray line = Platform::Text::toCp1251(text) + "\n";
    const bool written = file.write(line) == line.size();
    file.close();
    QFile::setPermissions(LogFile, QFile::permissions(LogFile) &
                                       ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup |
                                         QFileDevice::WriteOther));
    if (!written)
        throw Platform::Db::Error(QStringLiteral("Не удалось записать файл журнала ") + LogFile);
}

void UpdateEngine::ShowStatus(const QString &text, StatusColour colour) {
    m_sink.ShowStatus(text, colour);
    m_sink.ProcessEvents();
}

void UpdateEngine::LockButtons() {
    Busy = true;
    m_sink.LockButtons();
}

void UpdateEngine::UnlockButtons() {
    Busy = false;
    m_sink.UnlockButtons();
}

void UpdateEngine::logBoth(const QString &text) {
    m_sink.AddWindowLog(text);
    WriteLog(text);
}

void UpdateEngine::IBScriptParse(const Platform::Db::ScriptStatement &statement, const QString &text) {
    m_sink.ProcessEvents();
    if (statement.kind == Platform::Db::ScriptStatement::Kind::Input)
        ShowStatus(QStringLiteral("ИДЕТ ОБНОВЛЕНИЕ БАЗЫ ДАННЫХ...\r") + text);
}

void UpdateEngine::IBScriptParseError(const QString &error, const QString &sqlText, int lineIndex) {
    if (!ScriptIgnoreErrors) {
        if (OnScriptParseError)
            OnScriptParseError(error, sqlText, lineIndex);
        ScriptErrors = true;
    }
    const QString line = QStringLiteral("Номер строки: ") + QString::number(lineIndex);
    const QString command = QStringLiteral("Ошибка в команде: ") + sqlText;
    for (const QString &l : QStringList{error, QString(), command, QString(), line})
        m_sink.AddWindowLog(l);
    for (const QString &l : QStringList{error, command, QString(), line})
        WriteLog(l);
    throw Platform::Db::Error(error + sqlText);
}

void UpdateEngine::IBScriptExecuteError(const QString &error, const QString &sqlText, int lineIndex, bool *ignore) {
    *ignore = ScriptIgnoreErrors;
    if (!*ignore && OnScriptExecuteError)
        OnScriptExecuteError(error, sqlText, lineIndex, ignore);
    if (!ScriptIgnoreErrors)
        ScriptErrors = true;
    const QString line = QStringLiteral("Номер строки: ") + QString::number(lineIndex);
    const QString command = QStringLiteral("Ошибка в команде: ") + sqlText;
    for (const QString &l : QStringList{error, command, QString(), line})
        WriteLog(l);
    if (!*ignore) {
        for (const QString &l : QStringList{error, QString(), command, QString(), line})
            m_sink.AddWindowLog(l);
        throw Platform::Db::Error(error + sqlText);
    }
    WriteLog(QStringLiteral("Внимание: контроль ошибок в файле настроек был отключен"));
}

Platform::Db::ScriptRunner::Handlers UpdateEngine::scriptHandlers() {
    return {[this](const Platform::Db::ScriptStatement &s, const QString &t) { IBScriptParse(s, t); },
            [this](const QString &e, const QString &s, int l) { IBScriptParseError(e, s, l); },
            [this](const QString &e, const QString &s, int l, bool *i) { IBScriptExecuteError(e, s, l, i); }};
}

void UpdateEngine::RunScriptFile(const QString &path) {
    Platform::Db::ScriptRunner runner(m_tr);
    runner.setHandlers(scriptHandlers());
    runner.runFile(path);
}

void UpdateEngine::RunScriptText(const QByteArray &text, const QString &folder) {
    Platform::Db::ScriptRunner runner(m_tr);
    runner.setHandlers(scriptHandlers());
    runner.runText(text, folder);
}

bool UpdateEngine::IsRemoteName(const QString &databaseName) {
    // A local file is a path; a server's database is its name, a colon and its path there.
    return databaseName.contains(QLatin1Char(':')) && !databaseName.startsWith(QLatin1Char('/'));
}

bool UpdateEngine::OpenDatabase(const QString &server, const QString &path, const QString &user,
                                const QString &password, bool flag) {
    Q_UNUSED(password);
    Q_UNUSED(flag);
    m_sink.SetOpenButtons(!Hosted);
    BackupMade = false;
    ClientLibrary = DBUtils::FindClientLibrary();
    if (ClientLibrary.isEmpty()) {
        if (OnBackupError)
            OnBackupError(false);
        logBoth(kNoClientLibrary);
        return false;
    }
    if (DeleteOldLog && QFileInfo::exists(LogFile)) {
        QFile::setPermissions(LogFile, QFile::permissions(LogFile) | QFileDevice::WriteOwner);
        QFile::remove(LogFile);
    }
    if (!ApplicationName.trimmed().isEmpty()) {
        WriteLog(QStringLiteral("Запускающее приложение: \"") + ApplicationName + QLatin1Char('"'));
        WriteLog(QString());
    }
    CloseDatabase();
    QString databaseName;
    if (Hosted) {
        CurrentServer = server.trimmed().isEmpty() ? QString() : server + QLatin1Char(':');
        databaseName = CurrentServer + path;
    } else {
        const std::optional<DatabaseEntry> entry = m_sink.SelectedDatabase();
        if (!entry) {
            m_sink.ShowError(QStringLiteral("База данных не выбрана."));
            return false;
        }
        QString p = entry->path;
        if (p.startsWith(QLatin1Char('"')))
            p.remove(0, 1);
        if (p.endsWith(QLatin1Char('"')))
            p.chop(1);
        CurrentCaption = entry->caption;
        CurrentBaseIndex = entry->index;
        CurrentServer = entry->server;
        if (!CurrentServer.trimmed().isEmpty() && !CurrentServer.endsWith(QLatin1Char(':')))
            CurrentServer += QLatin1Char(':');
        databaseName = CurrentServer + p;
    }
    Platform::Db::ConnectParams params;
    params.database = databaseName;
    params.user = user;
    params.password = Password;
    params.dialect = 3;
    WriteLog(QStringLiteral("ServName = ") + databaseName);
    WriteLog(QStringLiteral("UserName = ") + user);
    WriteLog(QString());
    WriteLog(QStringLiteral("Открытие базы данных..."));
    if (!Hosted)
        m_sink.ShowWait(QStringLiteral("Cоединение с базой данных..."));
    bool connected = false;
    try {
        m_db.connect(params);
        connected = true;
    } catch (const Platform::Db::Error &) {
    }
    if (!Hosted)
        m_sink.HideWait();
    m_sink.SetCheckInfo(databaseName);
    if (!connected) {
        const QString m = QStringLiteral("Ошибка подключение к базе данных.\rВозможно, вы неправильно ввели пароль или "
                                         "учетной записи с таким именем не существует.");
        if (OnConnectError)
            OnConnectError(m);
        if (!Hosted)
            m_sink.ShowError(m);
        WriteLog(m);
        return false;
    }
    WriteLog(QStringLiteral("База данных успешно открыта."));
    WriteLog(QStringLiteral("  Присоединенные пользователи:"));
    for (const QString &u : AttachedUsers())
        WriteLog(QStringLiteral("    ") + u);
    if (!Hosted)
        WriteLog(QString());
    if (!HasSystemTables()) {
        if (!Hosted)
            m_sink.ShowError(QStringLiteral("Невозможно подключиться к выбранной базе данных.\rНе найдены системные "
                                            "таблицы обеспечивающие работу модуля."));
        if (!m_sink.Confirm(QStringLiteral("Создать необходимые таблицы для поддержки работы модуля?"))) {
            WriteLog(QStringLiteral("Пользователь отказался от создания системных таблиц."));
            return false;
        }
        WriteLog(QStringLiteral("Создание системных таблиц..."));
        if (!CreateSystemTables()) {
            if (!Hosted)
                m_sink.ShowError(kQueryFailed);
            if (OnConnectError)
                OnConnectError(kQueryFailed);
            WriteLog(QStringLiteral("Ошибка создания системных таблиц."));
            return false;
        }
    }
    try {
        runTaskScript(QString::fromUtf8(kTaskScript));
    } catch (const std::exception &) {
        if (!Hosted)
            m_sink.ShowError(kQueryFailed);
        return false;
    }
    RefreshTasks();
    m_sink.SetTaskInfo(CurrentCaption);
    if (!Hosted)
        m_sink.NextPage();
    return true;
}

void UpdateEngine::CloseDatabase() { m_db.disconnect(); }

void UpdateEngine::runTaskScript(const QString &script) {
    Platform::Db::ScriptRunner runner(m_tr);
    runner.setCharset(Platform::Db::ScriptRunner::Charset::Utf8);
    runner.runText(script.toUtf8());
}

bool UpdateEngine::HasSystemTables() {
    Platform::Db::Statement st(
        m_tr, QStringLiteral("SELECT COUNT(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SYS$TASK'"));
    st.execute();
    const bool has = st.value(0).toInt() != 0;
    st.close();
    m_tr.commit();
    return has;
}

bool UpdateEngine::CreateSystemTables() {
    try {
        runTaskScript(QString::fromUtf8(kSystemTablesScript));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QStringList UpdateEngine::AttachedUsers() {
    QStringList users;
    Platform::Db::Statement st(m_tr, QStringLiteral("SELECT TRIM(MON$USER) FROM MON$ATTACHMENTS "
                                                    "WHERE MON$SYSTEM_FLAG = 0 ORDER BY MON$ATTACHMENT_ID"));
    for (st.execute(); !st.eof(); st.next())
        users << st.value(0).toString();
    st.close();
    m_tr.commit();
    return users;
}

QList<TaskItem> UpdateEngine::QueryTasks() {
    QList<TaskItem> items;
    Platform::Db::Statement st(m_tr, kTaskQuery);
    for (st.execute(); !st.eof(); st.next()) {
        TaskItem item;
        item.caption = st.value(0).toString();
        item.version = st.value(1).toInt();
        item.task = st.value(2).toInt();
        if (item.task == 0)
            item.displayName = QStringLiteral("<ОБЩИЕ ОБНОВЛЕНИЯ>");
        else if (item.version == 0)
            item.displayName = item.caption + QStringLiteral(" (Версия не определена)");
        else
            item.displayName = item.caption + QStringLiteral(" (Версия БД: ") + QString::number(item.version) +
                               QLatin1Char(')');
        items << item;
    }
    st.close();
    // Read in a transaction of its own, so that each reading sees the database as it is now.
    m_tr.commit();
    return items;
}

void UpdateEngine::RefreshTasks() { m_sink.SetTaskList(QueryTasks()); }

QStringList UpdateEngine::GetTaskNames() {
    m_taskNames.clear();
    if (!m_db.isConnected())
        return m_taskNames;
    const QList<TaskItem> items = QueryTasks();
    m_sink.SetTaskList(items);
    for (const TaskItem &item : items)
        m_taskNames << item.displayName;
    return m_taskNames;
}

int UpdateEngine::GetTaskVersion(int task) {
    for (const TaskItem &item : QueryTasks())
        if (item.task == task)
            return item.version;
    throw Platform::Db::Error(QStringLiteral("Задача с кодом %1 не зарегистрирована в базе данных").arg(task));
}

// The path with a date-and-time stamp before its four-character extension; when that name is
// taken, the first of "_1", "_2" … that is free, so that no backup ever replaces another.
QString UpdateEngine::MakeBackupFileName(const QString &path) const {
    const QString stamp = Now().toString(QStringLiteral("dd.MM.yyyy_hh.mm"));
    const QString extension = path.right(4);
    const QString base = path.left(path.size() - 4) + QLatin1Char('_') + stamp;
    QString name = base + extension;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + extension;
    return name;
}

bool UpdateEngine::MakeBackup() {
    BusyStep busy(*this, m_sink);
    ShowStatus(QStringLiteral("СОЗДАНИЕ РЕЗЕРВНОЙ КОПИИ..."));
    WriteLog(QStringLiteral("Создание резервной копии..."));
    if (ClientLibrary.isEmpty()) {
        if (OnBackupError)
            OnBackupError(false);
        logBoth(kNoClientLibrary);
        return false;
    }
    bool ok = false;
    try {
        BackupPassword = Password;
        BackupServer.clear();
        BackupDatabase = m_db.params().database;
        const QString fbk = changeExtension(BackupDatabase, QStringLiteral(".fbk"));
        if (!IsRemoteName(BackupDatabase)) {
            QString target = fbk;
            if (!BackupDir.trimmed().isEmpty()) {
                if (!QDir().mkpath(BackupDir))
                    throw Platform::Db::Error(QStringLiteral("Не удалось создать папку ") + BackupDir);
                target = withSlash(BackupDir) + fileNamePart(fbk);
            }
            BackupFile = MakeBackupFileName(target);
        } else {
            const qsizetype colon = BackupDatabase.indexOf(QLatin1Char(':'));
            BackupServer = BackupDatabase.left(colon);
            BackupDatabase = BackupDatabase.mid(colon + 1);
            QString target = fbk.mid(fbk.indexOf(QLatin1Char(':')) + 1);
            // The folder is the server machine's: it is not made here.
            if (!BackupDir.trimmed().isEmpty())
                target = withSlash(BackupDir) + fileNamePart(target);
            BackupFile = MakeBackupFileName(target);
        }
        // The task's version before the update: the restored file must read it again.
        BackupVersion = -1;
        BackupVerified = false;
        BackupRows.clear();
        try {
            if (m_db.isConnected())
                BackupVersion = GetTaskVersion(CurrentTask);
        } catch (const std::exception &) {
        }
        Platform::Db::TableRows rows;
        ok = BackupUtils::Backup(BackupFile, BackupServer, BackupDatabase, ClientLibrary, QStringLiteral("SYSDBA"),
                                 BackupPassword, &rows);
        if (ok && BackupServer.isEmpty())
            ok = QFileInfo::exists(BackupFile);
        if (ok) {
            BackupRows = rows;
            // The backup holds every row of the database: it is no more readable than the database.
            if (QFileInfo::exists(BackupFile))
                QFile::setPermissions(BackupFile, outputMode());
            if (!BackupServer.isEmpty())
                ok = verifyServerBackup();
        }
    } catch (const std::exception &e) {
        ok = false;
        WriteLog(errorText(e));
    }
    BackupMade = ok;
    if (ok) {
        logBoth(QStringLiteral("Создана резервная копия: ") + BackupFile);
    } else {
        if (OnBackupError)
            OnBackupError(false);
        logBoth(QStringLiteral("Ошибка создания резервной копии: ") + BackupFile);
    }
    WriteLog(QString());
    return ok;
}

bool UpdateEngine::reconnect() {
    try {
        const Platform::Db::ConnectParams params = m_db.params();
        m_db.connect(params);
        return true;
    } catch (const Platform::Db::Error &e) {
        WriteLog(e.message());
        return false;
    }
}

bool UpdateEngine::MakeFileCopy() {
    BusyStep busy(*this, m_sink);
    ShowStatus(QStringLiteral("СОЗДАНИЕ ФАЙЛОВОЙ КОПИИ..."));
    WriteLog(QStringLiteral("Создание файловой копии..."));
    const QString database = m_db.params().database;
    QString text;
    bool ok = false;
    if (IsRemoteName(database)) {
        text = QStringLiteral("Невозможно создать файловую копию на удаленной машине");
    } else {
        QString target = changeExtension(database, QStringLiteral(".old"));
        bool folderOk = true;
        if (!BackupDir.trimmed().isEmpty()) {
            folderOk = QDir().mkpath(BackupDir);
            target = withSlash(BackupDir) + fileNamePart(target);
        }
        const QString name = MakeBackupFileName(target);
        if (folderOk) {
            // The file is complete only once the engine has written every page and let it go:
            // the copy is made with the connection closed, which is opened again afterwards.
            const bool wasConnected = m_db.isConnected();
            m_db.disconnect();
            ok = TFileUtils::CopyFile(database, name) && QFileInfo::exists(name);
            if (wasConnected && !reconnect())
                ok = false;
        }
        if (ok) {
            text = QStringLiteral("Создана файловая копия: ") + name;
        } else {
            text = QStringLiteral("Ошибка создания файловой копии: ") + name;
            if (OnBackupError)
                OnBackupError(true);
        }
    }
    logBoth(text);
    WriteLog(QString());
    return ok;
}

// The mode of the files a run writes (backup, log): the database file's own for a local
// database, else owner-only.
QFile::Permissions UpdateEngine::outputMode() const {
    const QString database = m_db.params().database;
    if (!database.isEmpty() && !IsRemoteName(database) && QFileInfo::exists(database))
        return QFile::permissions(database);
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

// A restored file takes the database's place only with every table's rows as the backup wrote
// them and the task's version as it was when the backup was made.
Platform::Db::RestoreCheck UpdateEngine::restoreCheck() const {
    Platform::Db::RestoreCheck check;
    check.expectedRows = BackupRows;
    check.backupVerified = BackupVerified;
    const int task = CurrentTask;
    const int version = BackupVersion;
    if (version >= 0)
        check.verify = [task, version](Platform::Db::Attachment &restored) {
            Platform::Db::Transaction tr(restored);
            Platform::Db::Statement st(tr, kTaskQuery);
            int found = -1;
            for (st.execute(); !st.eof(); st.next())
                if (st.value(2).toInt() == task)
                    found = st.value(1).toInt();
            st.close();
            tr.commit();
            if (found != version)
                throw Platform::Db::Error(
                    QStringLiteral("Восстановленная база данных не прошла проверку: версия %1 вместо %2").arg(found).arg(version));
        };
    return check;
}

// A server's backup is restored once into a scratch database and checked before the update
// runs: in the database's folder when the server allows it (a later restore goes there too),
// else into a local file where this machine reads the backup, else beside the backup.
bool UpdateEngine::verifyServerBackup() {
    const Platform::Db::RestoreCheck check = restoreCheck();
    const QString user = QStringLiteral("SYSDBA");
    try {
        BackupUtils::Verify(BackupFile, BackupServer, BackupDatabase + QStringLiteral(".trial"), user, BackupPassword,
                            check);
        BackupVerified = true;
        return true;
    } catch (const Platform::Db::DbError &e) {
        if (e.gdsCodes().isEmpty())
            throw; // the backup itself is damaged
        WriteLog(e.message());
    }
    if (QFileInfo(BackupFile).isReadable()) {
        const QString scratch = QDir::temp().filePath(QStringLiteral("velgor-trial-%1.fdb").arg(QCoreApplication::applicationPid()));
        BackupUtils::Verify(BackupFile, QString(), scratch, user, BackupPassword, check);
    } else {
        BackupUtils::Verify(BackupFile, BackupServer, BackupFile + QStringLiteral(".trial"), user, BackupPassword, check);
    }
    BackupVerified = true;
    return true;
}

void UpdateEngine::RestoreFromBackup() {
    BusyStep busy(*this, m_sink);
    m_db.disconnect();
    m_sink.ProcessEvents();
    ShowStatus(QStringLiteral(" ВНИМАНИЕ: В ПРОЦЕССЕ ОБНОВЛЕНИЯ ПРОИЗОШЛИ ОШИБКИ.\r ВОССТАНОВЛЕНИЕ БАЗЫ ДАННЫХ ИЗ "
                              "РЕЗЕРВНОЙ КОПИИ..."),
               StatusColour::Maroon);
    WriteLog(QStringLiteral("Восстановление базы данных из резервной копии %1...").arg(BackupFile));
    m_sink.ProcessEvents();
    BackupUtils::Restore(BackupFile, BackupServer, BackupDatabase, ClientLibrary, QStringLiteral("SYSDBA"),
                         BackupPassword, restoreCheck());
    ShowStatus(QStringLiteral(" ВОССТАНОВЛЕНИЕ БАЗЫ ДАННЫХ УСПЕШНО ЗАВЕРШЕНО."));
    WriteLog(QStringLiteral("База данных из резервной копии восстановлена."));
    if (!Hosted)
        reconnect();
}

} // namespace Updater
