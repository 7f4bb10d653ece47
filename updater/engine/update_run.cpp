// Preparing, checking and running one update, and the mail of the log after a failed run.
#include "update_engine.h"

#include "library_settings.h"
#include "package_files.h"
#include "update_globals.h"

#include <platform/db/identifier.h>
#include <platform/db/statement.h>
#include <platform/text/codepage.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace Updater {

namespace {

const QString kCannotUpdate = QStringLiteral("ОБНОВЛЕНИЕ ПРОИЗВЕСТИ НЕВОЗМОЖНО ТАК КАК ОБНАРУЖЕНЫ ОШИБКИ.");
const QString kValidateFailed = QStringLiteral("Ошибка исполнения секции Validate.");
const QString kChainBroken = QStringLiteral("Ошибка в последовательности версий обновлений.");
const QString kNoBackup = QStringLiteral("Резервная копия не создана: обновление не выполняется.");

QString errorText(const std::exception &e) {
    if (const auto *db = dynamic_cast<const Platform::Db::Error *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

QString yesNo(bool value) { return value ? QStringLiteral("Да") : QStringLiteral("Нет"); }

// The folder a section runs in: its file's, else the current one.
QString sectionFolder(const QString &fileName) {
    return fileName.isEmpty() ? QDir::currentPath() : QFileInfo(fileName).absolutePath();
}

// Goes back to the start folder at the end of a run, however it ends.
class BackToStart {
public:
    explicit BackToStart(const QString &start) : m_start(start) {}
    ~BackToStart() {
        if (QFileInfo(m_start).isDir())
            QDir::setCurrent(m_start);
    }

private:
    QString m_start;
};

} // namespace

bool UpdateEngine::batchBox() { return m_sink.Options().packageUpdating; }

void UpdateEngine::runSection(const QStringList &lines, const QString &fileName, bool autoCommit,
                              const QStringList &params) {
    const QString folder = sectionFolder(fileName);
    QDir::setCurrent(folder);
    QString text = lines.join(QLatin1Char('\n'));
    if (!params.isEmpty())
        text = ApplyScriptParams(text, params);
    Platform::Db::ScriptRunner runner(m_tr);
    runner.setCommitMode(autoCommit ? Platform::Db::ScriptRunner::CommitMode::PerStatement
                                    : Platform::Db::ScriptRunner::CommitMode::PerSection);
    runner.setHandlers(scriptHandlers());
    // Scripts of a package may include files of the update folder only.
    const QString root = UpdateDir;
    runner.setInputCheck([root](const QString &path) { return IsInsideFolder(path, root); });
    runner.runText(Platform::Text::toCp1251(text) + "\n", folder);
}

bool UpdateEngine::CheckUpdate(int index, bool log) {
    CurrentIndex = index;
    std::optional<int> selected;
    if (!Silent) {
        selected = m_sink.SelectedUpdate();
        if (!selected) {
            if (m_sink.UpdateRowCount() > 0)
                m_sink.ShowError(QStringLiteral("Обновление не выбрано."));
            else
                m_sink.ShowPage(WizardPage::Task);
            return true;
        }
    }
    ClearCheckMessages();
    if (index == -1)
        m_sink.ClearWindowLog();
    if (Silent) {
        if (UpdateList.size() > 1)
            SortUpdates(UpdateList);
    } else {
        // The wizard prepares the record of its selected row; the run's post-processing reads it.
        CurrentIndex = *selected;
    }
    if (CurrentIndex < 0 || CurrentIndex >= int(UpdateList.size()))
        throw Platform::Db::Error(QStringLiteral("Обновление с номером %1 не найдено").arg(CurrentIndex));
    const TUpdateRecord record = UpdateList[size_t(CurrentIndex)];
    if (log)
        WriteLog(QStringLiteral("Обновление: [%1]").arg(record.FileName));
    LoadOperations(record.FileName);
    for (int i = 0; i < Operations.Count(); ++i)
        Operations.Items(i).IgnoreSection = false;
    m_sink.AddWindowLog(QString());
    if (record.Kind == TUpdateRecord::Initial)
        m_sink.AddWindowLog(QStringLiteral("Предварительное обновление..."));
    else if (record.Kind == TUpdateRecord::Final)
        m_sink.AddWindowLog(QStringLiteral("Заключительное обновление..."));
    else
        m_sink.AddWindowLog(QStringLiteral("Обновление с версии %1 до %2").arg(record.BeginVersion).arg(record.EndVersion));
    return RunChecks();
}

bool UpdateEngine::RunChecks() {
    ErrorCount = 0;
    m_sink.ClearCheckList();
    m_sink.SetCheckInfo(CurrentCaption);
    if (!Silent)
        m_sink.ShowPage(WizardPage::Check);
    const bool batch = batchBox();
    if (batch) {
        WriteLog(QStringLiteral("Проверка списка обновлений в пакетном режиме..."));
        if (!CheckVersionChain()) {
            ErrorCount = 2;
            WriteLog(kChainBroken);
            m_sink.AddCheckMessage(kChainBroken, 1);
            return false;
        }
    }
    bool result = true;
    int rows = 0;
    for (const TMessageRecord &m : CheckMessages) {
        if (Silent || batch) {
            WriteLog(m.Text);
            m_sink.AddWindowLog(m.Text);
        }
        if (!batch) {
            m_sink.AddCheckMessage(m.Text, m.Code);
            ++rows;
        }
        if (m.Code > 0) {
            if (OnCheckError)
                OnCheckError(m.Text, m.Code);
            result = false;
            break;
        }
    }
    if (!Silent && rows == 0)
        m_sink.ShowPage(WizardPage::Prepare);
    return result;
}

bool UpdateEngine::RunValidate(int operation, bool log) {
    TqvOperation &op = Operations.Items(operation);
    if (IsBlankText(op.SQLValidate))
        return true;
    try {
        if (log)
            WriteLog(QStringLiteral("Выполнение секции VALIDATE..."));
        m_sink.AddWindowLog(QStringLiteral("Проверка обновления..."));
        runSection(op.SQLValidate, op.SQLValidateFile, false);
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        // The package names the procedure: only a plain name of a procedure the database has
        // is queried, so that the name can add nothing to the statement.
        const QString proc = op.SQLValidateProc.trimmed().toUpper();
        bool known = false;
        if (Platform::Db::isPlainIdentifier(proc)) {
            Platform::Db::Statement find(
                m_tr, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :NAME"));
            find.setParam(QStringLiteral("NAME"), proc);
            find.execute();
            known = find.value(0).toInt() > 0;
            find.close();
        }
        if (!known) {
            WriteLog(QStringLiteral("Процедура проверки не найдена: ") + op.SQLValidateProc);
            throw Platform::Db::Error(QStringLiteral("Процедура проверки не найдена: ") + op.SQLValidateProc);
        }
        Platform::Db::Statement st(m_tr, QStringLiteral("SELECT * FROM ") + proc);
        for (st.execute(); !st.eof(); st.next()) {
            const QVariant first = st.value(0);
            const int code = first.toInt();
            AddCheckMessage(code, first.toString());
            if (code < 0)
                op.IgnoreSection = true;
        }
        st.close();
        m_tr.commit();
        return true;
    } catch (const std::exception &e) {
        Q_UNUSED(e);
        if (m_tr.isActive())
            m_tr.rollback();
        ShowStatus(kCannotUpdate, StatusColour::Maroon);
        AddCheckMessage(1, kValidateFailed);
        if (!Hosted)
            WriteLog(kValidateFailed);
        if (OnCheckError)
            OnCheckError(kValidateFailed, 0);
        m_sink.SetNextEnabled(false);
        UnlockButtons();
        return false;
    }
}

bool UpdateEngine::HasCheckErrors() {
    if (Hosted)
        m_sink.SetNextEnabled(false);
    for (const TMessageRecord &m : CheckMessages) {
        if (m.Code <= 0)
            continue;
        ShowStatus(kCannotUpdate, StatusColour::Maroon);
        WriteLog(kCannotUpdate);
        if (!Hosted) {
            m_sink.ShowError(kCannotUpdate);
            m_sink.ShowPage(WizardPage::Task);
        }
        return true;
    }
    m_sink.SetPrepareInfo(CurrentCaption);
    if (!Hosted && !batchBox())
        m_sink.NextPage();
    return false;
}

// Every file the update names is looked at before its first operation runs: the section files
// of EXECUTE, SUCCESS and ERROR must be there, and no section file or INPUT file may lie
// outside the update folder.
bool UpdateEngine::checkUpdateFiles() {
    bool ok = true;
    auto refuse = [&](const QString &section, const QString &path, bool outside) {
        if (outside)
            logBoth(OutsideFolderText(path));
        logBoth(QStringLiteral("Файл обновления секции ") + section + QStringLiteral(": ") + path +
                QStringLiteral(" не найден."));
        ok = false;
    };
    const QString runFolder = QDir::currentPath();
    for (int i = 0; i < Operations.Count(); ++i) {
        const TqvOperation &op = Operations.Items(i);
        struct Section {
            const char *name;
            const QString &file;
            const QStringList &text;
            bool required;
        };
        const Section sections[] = {{"VALIDATE", op.SQLValidateFile, op.SQLValidate, false},
                                    {"EXECUTE", op.SQLExecuteFile, op.SQLExecute, true},
                                    {"SUCCESS", op.SQLSuccessFile, op.SQLSuccess, true},
                                    {"ERROR", op.SQLErrorFile, op.SQLError, true}};
        for (const Section &s : sections) {
            const QString name = QLatin1String(s.name);
            if (!s.file.isEmpty()) {
                const bool inside = IsInsideFolder(s.file, UpdateDir);
                if (!inside || (s.required && !QFileInfo(s.file).isFile())) {
                    refuse(name, s.file, !inside);
                    continue;
                }
            }
            const QString folder = s.file.isEmpty() ? runFolder : QFileInfo(s.file).absolutePath();
            for (const QString &input :
                 InputFilesOutside(Platform::Text::toCp1251(s.text.join(QLatin1Char('\n'))), folder, UpdateDir))
                refuse(name, input, true);
        }
    }
    return ok;
}

QString UpdateEngine::taskDisplayName(int task) {
    try {
        for (const TaskItem &item : QueryTasks())
            if (item.task == task)
                return item.displayName;
    } catch (const std::exception &) {
    }
    return {};
}

void UpdateEngine::switchUser(const QString &user) {
    Platform::Db::ConnectParams &remembered = m_remembered;
    m_switchedUser = user;
    ConnectionRestored = false;
    const QString password = Hosted ? Updater::FindUserPassword(HostedUsers, user) : m_sink.FindUserPassword(user);
    remembered = m_db.params();
    m_db.disconnect();
    Platform::Db::ConnectParams params = remembered;
    params.user = user;
    params.password = password;
    logBoth(QStringLiteral("Переключение соединения. Пользователь = ") + user);
    try {
        m_db.connect(params);
    } catch (const std::exception &) {
        if (Silent) {
            try {
                m_db.connect(remembered);
                ConnectionRestored = true;
            } catch (const std::exception &) {
            }
        }
        logBoth(QStringLiteral("Ошибка переключения соединения."));
        ErrorCount = 1;
        throw;
    }
    logBoth(QStringLiteral("Переключение выполнено успешно."));
}

int UpdateEngine::RunUpdate() {
    BackToStart back(StartDir);
    TaskName = taskDisplayName(CurrentTask);
    bool ok = true;
    InProgress = true;
    ScriptErrors = false;
    m_sink.SetBusyCursor(true);
    const QString runFolder = UpdateDir + QLatin1Char('/');
    LockButtons();

    const bool batchMode = Hosted ? BatchMode : batchBox();
    bool backupMissing = false;
    if (!batchMode) {
        bool backupAsked = false;
        bool fileCopyAsked = false;
        if (Hosted) {
            m_sink.SetNextEnabled(false);
            backupAsked = CreateBackup;
            fileCopyAsked = CreateFileCopy;
        } else {
            const WizardOptions options = m_sink.Options();
            backupAsked = options.createBackup;
            fileCopyAsked = options.createFileCopy;
        }
        m_sink.ShowPage(WizardPage::Finish);
        m_sink.ProcessEvents();
        if (backupAsked)
            BackupMade = MakeBackup();
        if (fileCopyAsked)
            MakeFileCopy();
        // Without the backup that was asked for, a failed update could not be undone.
        backupMissing = backupAsked && !BackupMade;
        LockButtons();
    }
    ErrorCount = 0;
    QDir::setCurrent(runFolder);
    if (backupMissing) {
        logBoth(kNoBackup);
        ok = false;
        ++ErrorCount;
    } else if (!checkUpdateFiles()) {
        ok = false;
        ++ErrorCount;
    }

    for (int i = 0; ok && i < Operations.Count(); ++i) {
        TqvOperation &op = Operations.Items(i);
        if (!op.Description.trimmed().isEmpty()) {
            WriteLog(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
                     QStringLiteral(" Выполнение обновления: ") + op.Description);
            m_sink.AddWindowLog(QStringLiteral("Текущая операция: ") + op.Description);
        }
        // A failed check stops the run before the operation's EXECUTE.
        if (!RunValidate(i, true)) {
            ok = false;
            ++ErrorCount;
            break;
        }
        if (op.IgnoreSection)
            continue;

        bool inSuccess = false;
        bool autoCommit = true;
        QString failure;
        bool failed = false;
        try {
            ScriptIgnoreErrors = op.IgnoreErrors;
            WriteLog(QStringLiteral("Режим игнорирования ошибок = ") + yesNo(op.IgnoreErrors));
            LockButtons();
            ShowStatus(QStringLiteral("ИДЕТ ОБНОВЛЕНИЕ БАЗЫ ДАННЫХ..."));
            QDir::setCurrent(runFolder);
            if (!IsBlankText(op.SQLExecute)) {
                inSuccess = false;
                if (!op.LoginData.isEmpty()) {
                    switchUser(op.LoginData);
                }
                autoCommit = op.AutoCommit;
                WriteLog(QStringLiteral("Режим автокоммита = ") + yesNo(op.AutoCommit));
                WriteLog(QStringLiteral("Выполнение секции EXECUTE..."));
                m_sink.AddWindowLog(QStringLiteral("Выполнение обновления..."));
                runSection(op.SQLExecute, op.SQLExecuteFile, op.AutoCommit, ScriptParams);
                autoCommit = true;
                m_sink.AddWindowLog(QStringLiteral("Обновление завершено"));
            }
            if (!IsBlankText(op.SQLSuccess)) {
                inSuccess = true;
                WriteLog(QStringLiteral("Выполнение секции SUCCESS..."));
                runSection(op.SQLSuccess, op.SQLSuccessFile, autoCommit);
            }
        } catch (const std::exception &e) {
            failed = true;
            failure = errorText(e);
        }
        UnlockButtons();
        if (ErrorCount == 0 && !ConnectionRestored) {
            try {
                m_db.disconnect();
                logBoth(QStringLiteral("Восстановление соединения. Пользователь = ") + m_switchedUser);
                m_db.connect(m_remembered);
                ConnectionRestored = true;
                logBoth(QStringLiteral("Соединение успешно восстановлено."));
            } catch (const std::exception &e) {
                if (!failed) {
                    failed = true;
                    failure = errorText(e);
                }
            }
        }
        if (!failed)
            continue;

        LockButtons();
        m_sink.SetBusyCursor(false);
        InProgress = false;
        ok = false;
        const QString message =
            inSuccess ? QStringLiteral("Ошибка исполнения секции Success.") : QStringLiteral("Ошибка исполнения секции Execute.");
        m_sink.AddWindowLog(message);
        if (inSuccess)
            m_sink.AddWindowLog(failure);
        WriteLog(message);
        if (OnUpdateError)
            OnUpdateError(message);
        ++ErrorCount;
        if (!IsBlankText(op.SQLError)) {
            try {
                runSection(op.SQLError, op.SQLErrorFile, autoCommit);
            } catch (const std::exception &e) {
                const QString errorFailed = QStringLiteral("Ошибка исполнения секции Error.");
                WriteLog(errorFailed);
                if (OnUpdateError)
                    OnUpdateError(errorFailed);
                m_sink.AddWindowLog(errorFailed);
                m_sink.AddWindowLog(errorText(e));
                UnlockButtons();
                m_sink.SetBusyCursor(false);
            }
        }
        // Nothing of a later operation runs after a failed one.
        break;
    }

    UnlockButtons();
    m_sink.SetBusyCursor(false);
    const bool haveRecord = CurrentIndex >= 0 && CurrentIndex < int(UpdateList.size());
    const int beginVersion = haveRecord ? UpdateList[size_t(CurrentIndex)].BeginVersion : 0;
    const int endVersion = haveRecord ? UpdateList[size_t(CurrentIndex)].EndVersion : 0;
    if (OnPostProcess) {
        try {
            OnPostProcess(beginVersion, endVersion);
        } catch (const std::exception &e) {
            ErrorCount = 1;
            ok = false;
            const QString message = QStringLiteral("Ошибка пользовательской пост-обработки: ") + errorText(e);
            WriteLog(message);
            if (OnUpdateError)
                OnUpdateError(message);
        }
    }
    InProgress = false;
    if (Reconnect && m_db.isConnected())
        CloseDatabase();
    if (ErrorCount > 0) {
        WriteLog(QStringLiteral("Ошибка обновления."));
        ShowStatus(QStringLiteral(" ВНИМАНИЕ: В ПРОЦЕССЕ ОБНОВЛЕНИЯ ПРОИЗОШЛИ ОШИБКИ.\r ОБРАТИТЕСЬ ЗА ПОМОЩЬЮ К "
                                  "РАЗРАБОТЧИКАМ СИСТЕМЫ."),
                   StatusColour::Maroon);
        m_sink.ScrollWindowLogToStart();
    } else {
        WriteLog(QStringLiteral("Обновление успешно завершено."));
        if (OnUpdateSuccess)
            OnUpdateSuccess(beginVersion, endVersion);
        ShowStatus(QStringLiteral(" ОБНОВЛЕНИЕ УСПЕШНО ЗАВЕРШЕНО.\r НАЖМИТЕ \"ДАЛЕЕ\" ДЛЯ ПРОВЕРКИ ДРУГИХ ВОЗМОЖНЫХ "
                                  "ОБНОВЛЕНИЙ."));
    }
    const bool runFailed = !ok || ScriptErrors;
    m_sink.ProcessEvents();
    // A failed run is restored first (in a batch by the batch), and only then is its log offered:
    // the database never waits half-updated on the mail.
    if (runFailed && !batchMode) {
        const bool restore = Hosted ? AutoRestore : m_sink.Options().autoRestore;
        try {
            if (restore && BackupMade)
                RestoreFromBackup();
        } catch (...) {
            MailLog();
            throw;
        }
        MailLog();
    }
    return runFailed ? 1 : 0;
}

// Without a support address there is nothing to mail and nothing to ask. In hosted use the
// mail component shows no box: a mail that did not go is only logged.
void UpdateEngine::MailLog() {
    const QString support = SupportAddress();
    if (!LogEnabled || !QFileInfo::exists(LogFile) || support.isEmpty())
        return;
    // Each mail is made anew: one recipient and one attachment, however often a run fails.
    AFQuickMail.Subject = TaskName;
    AFQuickMail.ToEmail = QStringList{support};
    AFQuickMail.FileNames = QStringList{LogFile};
    AFQuickMail.ShowErrors = !Hosted;
    if (!AFQuickMail.Send() && Hosted)
        WriteLog(AFQuickMail.ErrorMessage());
}

} // namespace Updater
