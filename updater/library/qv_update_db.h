#pragma once

#include <core/data/updater_interface.h>

#include <QByteArray>
#include <QList>

#include <atomic>
#include <memory>

namespace Updater {

class TfrmUpdate;

// The one implementation of IqvUpdateDB: a reference-counted object over the hidden update window,
// to which every method forwards. Texts cross in windows-1251; a returned text lives in a list of
// this object until the next call that rebuilds that list. A failure the interface does not
// report by result or event leaves the call as std::runtime_error with a windows-1251 what(); the
// object stays usable. The last
// Release destroys the object and its window at once.
class TqvUpdateDB final : public Core::IqvUpdateDB {
public:
    TqvUpdateDB();
    TqvUpdateDB(const TqvUpdateDB &) = delete;
    TqvUpdateDB &operator=(const TqvUpdateDB &) = delete;

    // The number of objects alive in this library.
    static int LiveObjects();
    TfrmUpdate &window() { return *m_window; }

    std::int32_t QueryInterface(const Core::QvGuid &iid, void **object) override;
    std::int32_t AddRef() override;
    std::int32_t Release() override;

    void SetShowWindow(bool value) override;
    void SetReconnect(bool value) override;
    bool CheckUpdate(std::int32_t index) override;
    bool CreateSystemTables() override;
    bool GetInProgress() override;
    bool HasSystemTables() override;
    std::int32_t GetDatabaseCount() override;
    const char *GetDatabaseName(std::int32_t index) override;
    std::int32_t GetTaskCount() override;
    const char *GetTaskName(std::int32_t index) override;
    std::int32_t GetUpdateCount(std::int32_t task) override;
    const char *GetUpdateName(std::int32_t task, std::int32_t index) override;
    bool OpenDatabase(const char *server, const char *path, const char *user, const char *password,
                      bool flag) override;
    bool MakeFileCopy() override;
    bool MakeBackup() override;
    std::int32_t GetCurrentTask() override;
    void SetCurrentTask(std::int32_t task) override;
    std::int32_t RunUpdate() override;
    std::int32_t RunBatch() override;
    std::int32_t GetTaskVersion(std::int32_t task) override;
    bool CheckVersionChain() override;
    bool SetUpdateDir(const char *path) override;
    const char *GetUpdateDir() override;
    void SetLog(bool enabled, bool deleteOld, const char *fileName) override;
    void AddScriptParam(const char *name, const char *value) override;
    void ClearScriptParams() override;
    std::int32_t Execute() override;
    void SetHosted(bool value) override;
    void CloseDatabase() override;
    void SetOnCheckError(Core::QvHandler<Core::QvCheckErrorFn> handler) override;
    void SetOnUpdateError(Core::QvHandler<Core::QvMessageFn> handler) override;
    void SetOnUpdateSuccess(Core::QvHandler<Core::QvVersionsFn> handler) override;
    void SetOnBeforeUpdate(Core::QvHandler<Core::QvBeforeUpdateFn> handler) override;
    void SetOnConnectError(Core::QvHandler<Core::QvMessageFn> handler) override;
    void SetOnScriptExecuteError(Core::QvHandler<Core::QvScriptExecuteErrorFn> handler) override;
    void SetOnScriptParseError(Core::QvHandler<Core::QvScriptParseErrorFn> handler) override;
    void SetApplicationName(const char *value) override;
    void SetPassword(const char *value) override;
    void SetCreateFileCopy(bool value) override;
    void SetCreateBackup(bool value) override;
    void SetBackupDir(const char *value) override;
    void SetOnBackupError(Core::QvHandler<Core::QvBackupErrorFn> handler) override;
    void SetAutoRestore(bool value) override;
    void AddUser(const char *name, const char *password) override;
    void ClearUsers() override;
    void SetOnPostProcess(Core::QvHandler<Core::QvVersionsFn> handler) override;

private:
    ~TqvUpdateDB();
    // Shows the finish page and the window when the host asked to see runs, else hides it; true
    // when a check message with a code above 0 is pending.
    bool prepareRun(bool batch);

    std::atomic<std::int32_t> m_refCount{0};
    std::unique_ptr<TfrmUpdate> m_window;
    QList<QByteArray> m_databaseNames;
    QList<QByteArray> m_taskNames;
    QList<QByteArray> m_updateNames;
    QByteArray m_updateDir;
};

} // namespace Updater
