// A stand-in for the updater library: exports the three functions of the updater interface and
// an object that records every call in a journal and answers as configured. Extra exports let a
// test configure it and read the journal:
//   FakeQVUpdate_Configure("version=10;open=0,1;count=2;batch=0;updates=120-121,121-133;fire=1")
//   FakeQVUpdate_Journal()      every call, one line each
//   FakeQVUpdate_LiveObjects()  objects not yet destroyed
// When the library is unloaded it writes "live=N" to the file named by FAKE_QVUPDATE_REPORT.
#include <core/data/updater_interface.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Core;

namespace {

struct Config {
    int version = 10;
    std::vector<int> open{1};
    int count = 1;
    int batch = 0;
    std::vector<std::pair<int, int>> updates;
    bool fire = false;
};

Config config;
std::string journal;
int liveObjects = 0;

void note(const std::string &line) { journal += line + "\n"; }
std::string s(const char *t) { return t ? t : "(null)"; }
std::string b(bool v) { return v ? "1" : "0"; }

template <class Fn>
std::string handler(QvHandler<Fn> h) {
    return h.code ? "handler" : "none";
}

class FakeUpdater final : public IqvUpdateDB {
public:
    FakeUpdater() { ++liveObjects; }

    std::int32_t QueryInterface(const QvGuid &iid, void **object) override {
        if (std::memcmp(&iid, &IID_IqvUpdateDB, sizeof iid) != 0) {
            *object = nullptr;
            return QV_E_NOINTERFACE;
        }
        AddRef();
        *object = this;
        return QV_S_OK;
    }
    std::int32_t AddRef() override { return ++m_refs; }
    std::int32_t Release() override {
        const int left = --m_refs;
        if (left == 0) {
            note("destroyed");
            --liveObjects;
            delete this;
        }
        return left;
    }

    void SetShowWindow(bool v) override { note("SetShowWindow(" + b(v) + ")"); }
    void SetReconnect(bool v) override { note("SetReconnect(" + b(v) + ")"); }
    bool CheckUpdate(std::int32_t i) override { note("CheckUpdate(" + std::to_string(i) + ")"); return true; }
    bool CreateSystemTables() override { note("CreateSystemTables"); return true; }
    bool GetInProgress() override { note("GetInProgress"); return false; }
    bool HasSystemTables() override { note("HasSystemTables"); return true; }
    std::int32_t GetDatabaseCount() override { note("GetDatabaseCount"); return 0; }
    const char *GetDatabaseName(std::int32_t) override { note("GetDatabaseName"); return nullptr; }
    std::int32_t GetTaskCount() override { note("GetTaskCount"); return 0; }
    const char *GetTaskName(std::int32_t) override { note("GetTaskName"); return nullptr; }
    std::int32_t GetUpdateCount(std::int32_t task) override {
        note("GetUpdateCount(" + std::to_string(task) + ")");
        return config.count;
    }
    const char *GetUpdateName(std::int32_t, std::int32_t) override { note("GetUpdateName"); return nullptr; }
    bool OpenDatabase(const char *server, const char *path, const char *user, const char *password, bool flag) override {
        note("OpenDatabase(" + s(server) + "," + s(path) + "," + s(user) + "," + s(password) + "," + b(flag) + ")");
        const size_t i = m_opens++;
        return config.open.empty() ? true : config.open[i < config.open.size() ? i : config.open.size() - 1] != 0;
    }
    bool MakeFileCopy() override { note("MakeFileCopy"); return true; }
    bool MakeBackup() override { note("MakeBackup"); return true; }
    std::int32_t GetCurrentTask() override { note("GetCurrentTask"); return m_task; }
    void SetCurrentTask(std::int32_t task) override { m_task = task; note("SetCurrentTask(" + std::to_string(task) + ")"); }
    std::int32_t RunUpdate() override { note("RunUpdate"); return 0; }
    std::int32_t RunBatch() override {
        note("RunBatch");
        if (config.fire)
            fireAll();
        for (const auto &[from, to] : config.updates) {
            bool cancel = false;
            if (m_before.code)
                m_before.code(m_before.data, this, from, to, &cancel);
            note("before " + std::to_string(from) + "-" + std::to_string(to) + " cancel=" + b(cancel));
            if (cancel)
                return 2;
        }
        return config.batch;
    }
    std::int32_t GetTaskVersion(std::int32_t) override { note("GetTaskVersion"); return 0; }
    bool CheckVersionChain() override { note("CheckVersionChain"); return true; }
    bool SetUpdateDir(const char *path) override { note("SetUpdateDir(" + s(path) + ")"); return true; }
    const char *GetUpdateDir() override { note("GetUpdateDir"); return ""; }
    void SetLog(bool enabled, bool deleteOld, const char *file) override {
        note("SetLog(" + b(enabled) + "," + b(deleteOld) + "," + s(file) + ")");
    }
    void AddScriptParam(const char *, const char *) override { note("AddScriptParam"); }
    void ClearScriptParams() override { note("ClearScriptParams"); }
    std::int32_t Execute() override { note("Execute"); return 0; }
    void SetHosted(bool v) override { note("SetHosted(" + b(v) + ")"); }
    void CloseDatabase() override { note("CloseDatabase"); }
    void SetOnCheckError(QvHandler<QvCheckErrorFn> h) override { m_check = h; note("SetOnCheckError(" + handler(h) + ")"); }
    void SetOnUpdateError(QvHandler<QvMessageFn> h) override { m_updateError = h; note("SetOnUpdateError(" + handler(h) + ")"); }
    void SetOnUpdateSuccess(QvHandler<QvVersionsFn> h) override { m_success = h; note("SetOnUpdateSuccess(" + handler(h) + ")"); }
    void SetOnBeforeUpdate(QvHandler<QvBeforeUpdateFn> h) override { m_before = h; note("SetOnBeforeUpdate(" + handler(h) + ")"); }
    void SetOnConnectError(QvHandler<QvMessageFn> h) override { m_connect = h; note("SetOnConnectError(" + handler(h) + ")"); }
    void SetOnScriptExecuteError(QvHandler<QvScriptExecuteErrorFn> h) override {
        m_exec = h;
        note("SetOnScriptExecuteError(" + handler(h) + ")");
    }
    void SetOnScriptParseError(QvHandler<QvScriptParseErrorFn> h) override {
        m_parse = h;
        note("SetOnScriptParseError(" + handler(h) + ")");
    }
    void SetApplicationName(const char *v) override { note("SetApplicationName(" + s(v) + ")"); }
    void SetPassword(const char *v) override { note("SetPassword(" + s(v) + ")"); }
    void SetCreateFileCopy(bool v) override { note("SetCreateFileCopy(" + b(v) + ")"); }
    void SetCreateBackup(bool v) override { note("SetCreateBackup(" + b(v) + ")"); }
    void SetBackupDir(const char *v) override { note("SetBackupDir(" + s(v) + ")"); }
    void SetOnBackupError(QvHandler<QvBackupErrorFn> h) override { m_backup = h; note("SetOnBackupError(" + handler(h) + ")"); }
    void SetAutoRestore(bool v) override { note("SetAutoRestore(" + b(v) + ")"); }
    void AddUser(const char *, const char *) override { note("AddUser"); }
    void ClearUsers() override { note("ClearUsers"); }
    void SetOnPostProcess(QvHandler<QvVersionsFn>) override { note("SetOnPostProcess"); }

private:
    ~FakeUpdater() = default;

    // Raises every event once; the texts are windows-1251 ("\xce\xf8\xe8\xe1\xea\xe0" is "Ошибка").
    void fireAll() {
        const char *text = "\xce\xf8\xe8\xe1\xea\xe0";
        if (m_check.code) m_check.code(m_check.data, this, text, 7);
        if (m_backup.code) m_backup.code(m_backup.data, this, true);
        if (m_success.code) m_success.code(m_success.data, this, 131, 132);
        if (m_connect.code) m_connect.code(m_connect.data, this, text);
        if (m_updateError.code) m_updateError.code(m_updateError.data, this, text);
        bool ignore = false;
        if (m_exec.code) m_exec.code(m_exec.data, this, text, "select 1", 3, &ignore);
        note("ignore=" + b(ignore));
        if (m_parse.code) m_parse.code(m_parse.data, this, text, "select 2", 4);
    }

    int m_refs = 0;
    int m_task = 0;
    size_t m_opens = 0;
    QvHandler<QvCheckErrorFn> m_check;
    QvHandler<QvMessageFn> m_updateError;
    QvHandler<QvVersionsFn> m_success;
    QvHandler<QvBeforeUpdateFn> m_before;
    QvHandler<QvMessageFn> m_connect;
    QvHandler<QvScriptExecuteErrorFn> m_exec;
    QvHandler<QvScriptParseErrorFn> m_parse;
    QvHandler<QvBackupErrorFn> m_backup;
};

std::vector<int> ints(const std::string &list) {
    std::vector<int> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty())
            out.push_back(std::atoi(item.c_str()));
    return out;
}

__attribute__((destructor)) void reportOnUnload() {
    if (const char *file = std::getenv("FAKE_QVUPDATE_REPORT")) {
        if (FILE *f = std::fopen(file, "w")) {
            std::fprintf(f, "live=%d", liveObjects);
            std::fclose(f);
        }
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t QVUpdate_GetVersion() {
    note("QVUpdate_GetVersion");
    return config.version;
}

__attribute__((visibility("default"))) void QVUpdate_RunStandalone() { note("QVUpdate_RunStandalone"); }

#ifndef FAKE_WITHOUT_INTERFACE
__attribute__((visibility("default"))) void QVUpdate_GetInterface(IqvUpdateDB **out) {
    note("QVUpdate_GetInterface");
    auto *u = new FakeUpdater;
    u->AddRef();
    *out = u;
    u->SetHosted(true);
}
#endif

__attribute__((visibility("default"))) void FakeQVUpdate_Configure(const char *text) {
    config = Config();
    journal.clear();
    std::stringstream in(text ? text : "");
    std::string item;
    while (std::getline(in, item, ';')) {
        const auto eq = item.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        if (key == "version") config.version = std::atoi(value.c_str());
        else if (key == "open") config.open = ints(value);
        else if (key == "count") config.count = std::atoi(value.c_str());
        else if (key == "batch") config.batch = std::atoi(value.c_str());
        else if (key == "fire") config.fire = value == "1";
        else if (key == "updates") {
            config.updates.clear();
            std::stringstream pairs(value);
            std::string p;
            while (std::getline(pairs, p, ','))
                if (const auto dash = p.find('-'); dash != std::string::npos)
                    config.updates.emplace_back(std::atoi(p.substr(0, dash).c_str()), std::atoi(p.substr(dash + 1).c_str()));
        }
    }
}

__attribute__((visibility("default"))) const char *FakeQVUpdate_Journal() { return journal.c_str(); }

__attribute__((visibility("default"))) int FakeQVUpdate_LiveObjects() { return liveObjects; }

} // extern "C"
