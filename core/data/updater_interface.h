#pragma once

// The binary interface of the updater library libQVUpdate.so, shared by the program (its client)
// and the library. The layout is fixed: a host and a library built apart must agree on every
// slot, so nothing here may be reordered, inserted or removed.
//
// - Three exports by name, C linkage: QVUpdate_GetVersion, QVUpdate_RunStandalone,
//   QVUpdate_GetInterface. (The fixed ordinals 1, 2, 3 of the exports have no meaning for ELF
//   libraries; lookup is by name only.)
// - IqvUpdateDB is a table of virtual functions: slots 0-2 are the reference counting of the
//   interface (QueryInterface, AddRef, Release), slots 3-48 the updater's methods in the order
//   below. The class has no virtual destructor, which would add slots; the object is destroyed by
//   the library when Release drops the last reference.
// - Texts cross the interface as NUL-terminated windows-1251 strings. A text the library returns
//   points into memory the library owns; it stays valid until the next call that rebuilds it or
//   until the object is released, and the host never frees it.
// - Booleans are one byte (bool), integers 32-bit signed.
// - Event handlers are a function and a context pointer, passed by value. The library calls
//   code(data, sender, ...); an empty code means no handler. The sender is the library's own
//   object; a host must not rely on which object that is.
// - Calls run on the thread that created the object; the library starts no threads.
// - A failure that the results and events do not report ends the call with a C++ exception
//   derived from std::exception whose what() is windows-1251 text; the object stays usable.

#include <cstdint>

namespace Core {

struct QvGuid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

// {999E8A9A-35A5-46F5-8C31-053BC207100D}
inline constexpr QvGuid IID_IqvUpdateDB = {0x999E8A9A, 0x35A5, 0x46F5,
                                           {0x8C, 0x31, 0x05, 0x3B, 0xC2, 0x07, 0x10, 0x0D}};

// Results of QueryInterface.
inline constexpr std::int32_t QV_S_OK = 0;
inline constexpr std::int32_t QV_E_NOINTERFACE = std::int32_t(0x80004002u);

// The interface version this header describes; a host requires at least kQvMinInterfaceVersion.
inline constexpr std::int32_t kQvInterfaceVersion = 10;
inline constexpr std::int32_t kQvMinInterfaceVersion = 9;

// The event handlers: code(data, sender, arguments...).
template <class Fn>
struct QvHandler {
    Fn *code = nullptr;
    void *data = nullptr;
};

using QvCheckErrorFn = void(void *data, void *sender, const char *msg, std::int32_t code);
using QvMessageFn = void(void *data, void *sender, const char *msg); // update and connect errors
using QvBeforeUpdateFn = void(void *data, void *sender, std::int32_t beginVersion,
                              std::int32_t endVersion, bool *cancel);
using QvVersionsFn = void(void *data, void *sender, std::int32_t beginVersion,
                          std::int32_t endVersion); // update success, post-processing
using QvBackupErrorFn = void(void *data, void *sender, bool isFileCopy);
using QvScriptExecuteErrorFn = void(void *data, void *sender, const char *error, const char *sqlText,
                                    std::int32_t lineIndex, bool *ignore);
using QvScriptParseErrorFn = void(void *data, void *sender, const char *error, const char *sqlText,
                                  std::int32_t lineIndex);

class IqvUpdateDB {
public:
    // Slots 0-2: the reference counting every interface carries.
    virtual std::int32_t QueryInterface(const QvGuid &iid, void **object) = 0;
    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;

    virtual void SetShowWindow(bool value) = 0;                               // 3
    virtual void SetReconnect(bool value) = 0;                                // 4
    virtual bool CheckUpdate(std::int32_t index) = 0;                         // 5
    virtual bool CreateSystemTables() = 0;                                    // 6
    virtual bool GetInProgress() = 0;                                         // 7
    virtual bool HasSystemTables() = 0;                                       // 8
    virtual std::int32_t GetDatabaseCount() = 0;                              // 9
    virtual const char *GetDatabaseName(std::int32_t index) = 0;              // 10
    virtual std::int32_t GetTaskCount() = 0;                                  // 11
    virtual const char *GetTaskName(std::int32_t index) = 0;                  // 12
    virtual std::int32_t GetUpdateCount(std::int32_t task) = 0;               // 13
    virtual const char *GetUpdateName(std::int32_t task, std::int32_t index) = 0; // 14
    // Connects as user with the password given by SetPassword; password and flag are unused.
    virtual bool OpenDatabase(const char *server, const char *path, const char *user,
                              const char *password, bool flag) = 0;           // 15
    virtual bool MakeFileCopy() = 0;                                          // 16
    virtual bool MakeBackup() = 0;                                            // 17
    virtual std::int32_t GetCurrentTask() = 0;                                // 18
    virtual void SetCurrentTask(std::int32_t task) = 0;                       // 19
    virtual std::int32_t RunUpdate() = 0;                                     // 20: 0 success, 1 failure
    virtual std::int32_t RunBatch() = 0;  // 21: 0 success, 1 failure, 2 cancelled by OnBeforeUpdate
    virtual std::int32_t GetTaskVersion(std::int32_t task) = 0;               // 22
    virtual bool CheckVersionChain() = 0;                                     // 23
    virtual bool SetUpdateDir(const char *path) = 0;                          // 24
    virtual const char *GetUpdateDir() = 0;                                   // 25
    virtual void SetLog(bool enabled, bool deleteOld, const char *fileName) = 0; // 26
    virtual void AddScriptParam(const char *name, const char *value) = 0;     // 27
    virtual void ClearScriptParams() = 0;                                     // 28
    virtual std::int32_t Execute() = 0;                                       // 29
    virtual void SetHosted(bool value) = 0;                                   // 30
    virtual void CloseDatabase() = 0;                                         // 31
    virtual void SetOnCheckError(QvHandler<QvCheckErrorFn> handler) = 0;      // 32
    virtual void SetOnUpdateError(QvHandler<QvMessageFn> handler) = 0;        // 33
    virtual void SetOnUpdateSuccess(QvHandler<QvVersionsFn> handler) = 0;     // 34
    virtual void SetOnBeforeUpdate(QvHandler<QvBeforeUpdateFn> handler) = 0;  // 35
    virtual void SetOnConnectError(QvHandler<QvMessageFn> handler) = 0;       // 36
    virtual void SetOnScriptExecuteError(QvHandler<QvScriptExecuteErrorFn> handler) = 0; // 37
    virtual void SetOnScriptParseError(QvHandler<QvScriptParseErrorFn> handler) = 0;     // 38
    virtual void SetApplicationName(const char *value) = 0;                   // 39
    virtual void SetPassword(const char *value) = 0;                          // 40
    virtual void SetCreateFileCopy(bool value) = 0;                           // 41
    virtual void SetCreateBackup(bool value) = 0;                             // 42
    virtual void SetBackupDir(const char *value) = 0;                         // 43
    virtual void SetOnBackupError(QvHandler<QvBackupErrorFn> handler) = 0;    // 44
    virtual void SetAutoRestore(bool value) = 0;                              // 45
    // Slots 46-48 belong to the library's declaration; a host built against slots 3-45 works
    // with a library that has them.
    virtual void AddUser(const char *name, const char *password) = 0;         // 46
    virtual void ClearUsers() = 0;                                            // 47
    virtual void SetOnPostProcess(QvHandler<QvVersionsFn> handler) = 0;       // 48

protected:
    ~IqvUpdateDB() = default; // only Release destroys the object
};

// The exports' types, as the host looks them up.
using QVUpdate_GetVersionFn = std::int32_t();
using QVUpdate_RunStandaloneFn = void();
// Stores a new object's interface in *out; the caller holds the one reference.
using QVUpdate_GetInterfaceFn = void(IqvUpdateDB **out);

} // namespace Core
