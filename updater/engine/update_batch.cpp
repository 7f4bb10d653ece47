// The batch of updates: every pending update of the current task in run order.
#include "update_engine.h"

#include "package_signature.h"
#include "update_globals.h"

#include <QDir>
#include <QFileInfo>

namespace Updater {

namespace {

const QString kChainBroken = QStringLiteral("Ошибка в последовательности версий обновлений.");
const QString kBatchFailed =
    QStringLiteral(" ВНИМАНИЕ: В ПРОЦЕССЕ ОБНОВЛЕНИЯ ПРОИЗОШЛИ ОШИБКИ.\r ОБРАТИТЕСЬ ЗА ПОМОЩЬЮ К РАЗРАБОТЧИКАМ СИСТЕМЫ.");
const QString kCancelled = QStringLiteral(" ОБНОВЛЕНИЕ ПРЕРВАНО ПОЛЬЗОВАТЕЛЕМ.");
const QString kNotConnected = QStringLiteral("Ошибка подключение к базе данных.");
const QString kDevelopmentBuild =
    QStringLiteral("Сборка для разработки: принимаются пакеты обновления, подписанные ключом разработки.");
const QString kNotRestored = QStringLiteral(
    "База данных НЕ восстановлена из резервной копии и осталась частично обновлённой. Резервная копия: %1");
const QString kNoBackup = QStringLiteral("Резервная копия не создана: обновление не выполняется.");

QString messageOf(const std::exception &e) {
    if (const auto *db = dynamic_cast<const Platform::Db::Error *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

QString messageOfPtr(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return messageOf(e);
    }
    return {};
}

} // namespace

int UpdateEngine::RunBatch() {
    WriteLog(ApplicationName);
    if (IsDevelopmentBuild())
        WriteLog(kDevelopmentBuild);
    bool cancel = false;
    bool ok = true;
    int result = 0;
    Silent = true;
    // The single runs of a batch make no backup and restore nothing of their own.
    BatchMode = true;
    m_sink.ClearWindowLog();
    m_sink.ShowPage(WizardPage::Finish);
    m_sink.SetBusyCursor(true);
    // The guarded part: an early return ends it with the result set so far.
    auto steps = [&] {
        GetPendingUpdateNames(CurrentTask);
        WriteLog(QString());
        if (UpdateList.empty())
            return;
        if (!CheckVersionChain()) {
            m_sink.AddWindowLog(kChainBroken);
            WriteLog(kChainBroken);
            AddCheckMessage(1, kChainBroken);
            ShowStatus(kBatchFailed, StatusColour::Maroon);
            result = 1;
            return;
        }
        const WizardOptions options = Hosted ? WizardOptions{} : m_sink.Options();
        const bool backupAsked = Hosted ? CreateBackup : options.createBackup;
        const bool fileCopyAsked = Hosted ? CreateFileCopy : options.createFileCopy;
        BackupMade = backupAsked ? MakeBackup() : false;
        if (fileCopyAsked)
            MakeFileCopy();
        // Without the backup that was asked for, a failed update could not be undone.
        if (backupAsked && !BackupMade) {
            logBoth(kNoBackup);
            ShowStatus(kBatchFailed, StatusColour::Maroon);
            ok = false;
            return;
        }
        const int count = int(UpdateList.size());
        for (int position = 0; position < count; ++position) {
            cancel = false;
            if (!m_db.isConnected() && !reconnect())
                throw Platform::Db::Error(kNotConnected);
            const int version = GetTaskVersion(CurrentTask);
            if (Reconnect && m_db.isConnected())
                CloseDatabase();
            const TUpdateRecord record = UpdateList[size_t(position)];
            if (!record.isGlobal() && record.BeginVersion < version)
                continue;
            if (OnBeforeUpdate)
                OnBeforeUpdate(record.BeginVersion, record.EndVersion, &cancel);
            if (cancel) {
                result = 2;
                UnlockButtons();
                InProgress = false;
                ShowStatus(kCancelled, StatusColour::Maroon);
                if (Reconnect && m_db.isConnected())
                    CloseDatabase();
                ok = false;
                return;
            }
            if (Reconnect && !m_db.isConnected() && !reconnect())
                throw Platform::Db::Error(kNotConnected);
            if (!CheckUpdate(position, true) || HasCheckErrors() || RunUpdate() != 0) {
                ok = false;
                return;
            }
            WriteLog(QString());
        }
    };
    try {
        steps();
    } catch (const std::exception &e) {
        ok = false;
        logBoth(messageOf(e));
        ShowStatus(kBatchFailed, StatusColour::Maroon);
    }
    if (!ok && result != 2)
        result = 1;
    const bool restore = Hosted ? AutoRestore : m_sink.Options().autoRestore;
    // The database is restored before anything else: a failed restore reaches the caller, with
    // the batch's state put back first and the log offered.
    std::exception_ptr restoreFailure;
    if (!ok && restore && BackupMade) {
        try {
            RestoreFromBackup();
        } catch (const std::exception &e) {
            logBoth(messageOf(e));
            logBoth(kNotRestored.arg(BackupFile));
            ShowStatus(kNotRestored.arg(BackupFile), StatusColour::Maroon);
            restoreFailure = std::current_exception();
        }
    }
    Silent = false;
    ClearCheckMessages();
    if (QFileInfo(StartDir).isDir())
        QDir::setCurrent(StartDir);
    m_sink.SetBusyCursor(false);
    if (!ok && result != 2)
        MailLog();
    if (restoreFailure)
        throw Platform::Db::Error(kNotRestored.arg(BackupFile) + QStringLiteral("\n") + messageOfPtr(restoreFailure));
    return result;
}

} // namespace Updater
