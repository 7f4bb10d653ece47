#pragma once

#include "updater_interface.h"

#include <platform/db/error.h>

#include <QString>

#include <functional>

namespace Core {

// The error TqvPlugginModule::Load raises; its text is never shown to the user (the caller shows
// ShowNotFound instead).
class EUpdateModuleException : public Platform::Db::Error {
public:
    using Platform::Db::Error::Error;
};

// The last place searched for a plug-in library, a fixed folder of the maker's installation.
extern const QString kFixedModuleFolder;

// Finds the folder that holds fileName, in this order: the program's folder (AppPath); the
// folder named by the string "InstallPath" under "Software\Quovell\QVModules" of the current
// user (never created by the search); AppPath + "/../QVUpdate"; fixedFolder. Only absolute
// folders are considered: a relative "InstallPath" is passed over. Folder is the first of these
// that holds the file, as stored for "InstallPath", otherwise absolute and clean. Makes AppPath the
// process's current directory, whatever the outcome.
bool FindModuleFolder(const QString &fileName, QString &folder, const QString &fixedFolder = kFixedModuleFolder);

// Loads a plug-in library found by FindModuleFolder, lets a descendant bind its entry points and
// unloads it again. Loading is by absolute path only. Main thread only.
class TqvPlugginModule {
public:
    TqvPlugginModule();
    virtual ~TqvPlugginModule(); // descendants unload in their own destructor
    TqvPlugginModule(const TqvPlugginModule &) = delete;
    TqvPlugginModule &operator=(const TqvPlugginModule &) = delete;

    // Finds, loads and initialises the library; does nothing when loaded. Raises
    // EUpdateModuleException when the library is not found, cannot be loaded or refuses to
    // initialise; the object is then not loaded.
    virtual void Load();
    // Frees the library when one is loaded; nothing otherwise.
    virtual void Unload();
    void SetActive(bool value);
    bool IsLoaded() const { return m_loaded; }
    // The interface version reported by the library; loads it first when not loaded (and raises as
    // Load does).
    int GetVersion();
    // Shows the message template, formatted with the display name, as an error message box with
    // the application's title as caption: the not-found text, or the outdated-version text after a
    // library refused for its version.
    void ShowNotFound() const;
    QString messageText() const;

    virtual QString GetModuleFileName() const = 0;
    virtual QString GetDisplayName() const = 0;

protected:
    // Binds the loaded library (handle()); false refuses it. A refusing descendant releases what it
    // bound itself; the base then frees the library.
    virtual bool Initialize() = 0;
    void *handle() const { return m_handle; }
    void setVersion(int version) { m_version = version; }
    void useOutdatedTemplate();
    void freeLibrary();

private:
    QString m_template;
    int m_version = 0;
    void *m_handle = nullptr; // owned: the dlopen handle
    bool m_loaded = false;
};

// The updater library's client: binds its three exports, requires interface version 9 or more,
// takes one IqvUpdateDB and installs eight forwarders that call the events below with this client
// as sender. The caller calls the interface's methods directly through Interface().
class TqvUpdateDatabase : public TqvPlugginModule {
public:
    TqvUpdateDatabase();
    ~TqvUpdateDatabase() override; // releases the interface before the library is freed

    void Unload() override;
    QString GetModuleFileName() const override;
    QString GetDisplayName() const override;

    // Null while not loaded. The object behind it belongs to the library.
    IqvUpdateDB *Interface() const { return m_interface; }

    std::function<void(TqvUpdateDatabase *sender, const QString &msg, int code)> OnCheckError;
    std::function<void(TqvUpdateDatabase *sender, bool isFileCopy)> OnBackupError;
    std::function<void(TqvUpdateDatabase *sender, int beginVersion, int endVersion, bool &cancel)> OnBeforeUpdate;
    std::function<void(TqvUpdateDatabase *sender, int beginVersion, int endVersion)> OnUpdateSuccess;
    std::function<void(TqvUpdateDatabase *sender, const QString &msg)> OnConnectError;
    std::function<void(TqvUpdateDatabase *sender, const QString &msg)> OnUpdateError;
    std::function<void(TqvUpdateDatabase *sender, const QString &error, const QString &sqlText, int lineIndex,
                       bool &ignore)> OnScriptExecuteError;
    std::function<void(TqvUpdateDatabase *sender, const QString &error, const QString &sqlText, int lineIndex)>
        OnScriptParseError;

protected:
    bool Initialize() override;

private:
    void releaseInterface();
    static void DoCheckError(void *data, void *sender, const char *msg, std::int32_t code);
    static void DoBackupError(void *data, void *sender, bool isFileCopy);
    static void DoUpdateError(void *data, void *sender, const char *msg);
    static void DoConnectError(void *data, void *sender, const char *msg);
    static void DoBeforeUpdate(void *data, void *sender, std::int32_t beginVersion, std::int32_t endVersion,
                               bool *cancel);
    static void DoUpdateSuccess(void *data, void *sender, std::int32_t beginVersion, std::int32_t endVersion);
    static void DoScriptExecuteError(void *data, void *sender, const char *error, const char *sqlText,
                                     std::int32_t lineIndex, bool *ignore);
    static void DoScriptParseError(void *data, void *sender, const char *error, const char *sqlText,
                                   std::int32_t lineIndex);

    QVUpdate_RunStandaloneFn *m_runStandalone = nullptr;
    QVUpdate_GetVersionFn *m_getVersion = nullptr;
    QVUpdate_GetInterfaceFn *m_getInterface = nullptr;
    IqvUpdateDB *m_interface = nullptr; // holds one reference
};

} // namespace Core
