/*
 * Finds the updater library on disk, loads it and passes its callbacks on as events of a C++
 * object. Load in the base class drives the sequence: folder search, dlopen by absolute path, then
 * the descendant's Initialize, which binds the exports and takes the interface. Failure at any of
 * these steps ends in an EUpdateModuleException with the object not loaded. Teardown runs in
 * reverse: the interface is released while the library is still mapped, and only then is the
 * handle closed. The message template is shared state: a refusal for the version replaces it, and
 * messageText fills it in.
 */
#include "updater_client.h"

#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <core/util/run_state.h>
#include <platform/settings/registry.h>
#include <platform/text/codepage.h>
#include <platform/ui/message_box.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace Core {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible in this file only.
const QString kFixedModuleFolder = QStringLiteral("/opt/Quovell/QVUpdate");

namespace {

// The maker's web site named in the messages; a setting so that a new address needs no build.
QString makerSite() {
    // Runs from the constructor of TqvPlugginModule through notFoundTemplate, so an unreadable
    // setting falls back to the default instead of making the object impossible to create.
    try {
        TIniValues settings(ProgramRegKey);
        return settings.ReadString(QStringLiteral("UpdaterSite"), QStringLiteral("www.quovell.ru"));
    } catch (const std::exception &) {
        return QStringLiteral("www.quovell.ru");
    }
}

// The "%s" stays in the text until messageText puts the display name there.
QString notFoundTemplate() {
    return QStringLiteral("Приложение \"%s\" не найдено.\rПожалуйста скачайте с сайта ") + makerSite()
        + QStringLiteral(" программу <КВОВЕЛЛ-Обновление> и установите ее.");
}

QString outdatedTemplate() {
    return QStringLiteral("Приложение \"%s\" имеет более раннюю версию чем необходимо.\rПожалуйста скачайте с сайта ")
        + makerSite() + QStringLiteral(" последнюю версию программу <КВОВЕЛЛ-Обновление> и установите ее.");
}

// An empty folder becomes "/", the file system root, not the current directory.
QString withTrailingSlash(const QString &folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// A directory that happens to bear the file's name does not count.
bool holds(const QString &folder, const QString &fileName) {
    return QFileInfo(withTrailingSlash(folder) + fileName).isFile();
}

QString text(const char *s) { return s ? Platform::Text::fromCp1251(s) : QString(); }

// The pointer must be exactly the one Initialize registers, a TqvUpdateDatabase pointer passed
// through void; a pointer of another type would make this cast invalid.
TqvUpdateDatabase *client(void *data) { return static_cast<TqvUpdateDatabase *>(data); }

} // namespace

// On false, folder is left as the caller passed it.
bool FindModuleFolder(const QString &fileName, QString &folder, const QString &fixedFolder) {
    const QString appPath = AppPath.isEmpty() ? programFolder() : AppPath;
    QDir::setCurrent(appPath);
    if (holds(appPath, fileName)) {
        folder = appPath;
        return true;
    }
    try {
        Platform::Settings::Registry registry;
        if (registry.openKey(QStringLiteral("Software\\Quovell\\QVModules"), false)
            && registry.valueExists(QStringLiteral("InstallPath"))) {
            const QString installPath = registry.readString(QStringLiteral("InstallPath"));
            // A relative folder would depend on the current directory: never load from one.
            if (QDir::isAbsolutePath(installPath) && holds(installPath, fileName)) {
                folder = installPath;
                return true;
            }
        }
    } catch (const Platform::Settings::RegistryError &) {
        // an unreadable value counts as missing: the next place is searched
    }
    // The path is shortened as text, without asking the file system: "/opt/app" gives
    // "/opt/app/../QVUpdate" and then "/opt/QVUpdate".
    const QString sibling = QDir::cleanPath(appPath + QStringLiteral("/../QVUpdate"));
    if (holds(sibling, fileName)) {
        folder = sibling;
        return true;
    }
    if (QDir::isAbsolutePath(fixedFolder) && holds(fixedFolder, fileName)) {
        folder = fixedFolder;
        return true;
    }
    return false;
}

TqvPlugginModule::TqvPlugginModule() : m_template(notFoundTemplate()) {}

// By now the descendant's part is gone and virtual calls would no longer reach it, so only the
// handle is closed here; after a descendant's Unload it is already null.
TqvPlugginModule::~TqvPlugginModule() { freeLibrary(); }

void TqvPlugginModule::Load() {
    if (m_loaded)
        return;
    QString folder;
    if (!FindModuleFolder(GetModuleFileName(), folder))
        throw EUpdateModuleException(messageText());
    const QString path = QDir(withTrailingSlash(folder)).absoluteFilePath(GetModuleFileName());
    // RTLD_NOW makes unresolved functions fail here instead of in the middle of a later call;
    // RTLD_LOCAL keeps the library's symbols from being used to resolve libraries loaded
    // afterwards.
    m_handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw EUpdateModuleException(QStringLiteral("Ошибка загрузки модуля \"") + GetDisplayName()
                                     + QStringLiteral("\"."));
    // m_loaded is still false at this point, so Unload would do nothing; the handle has to be
    // freed directly.
    if (!Initialize()) {
        freeLibrary();
        throw EUpdateModuleException(QStringLiteral("Ошибка инициализации модуля \"") + GetDisplayName()
                                     + QStringLiteral("\"."));
    }
    m_loaded = true;
}

void TqvPlugginModule::Unload() {
    if (!m_loaded)
        return;
    freeLibrary();
    m_loaded = false;
}

// Clearing the handle makes a repeated call harmless, as when the destructor follows an Unload.
void TqvPlugginModule::freeLibrary() {
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
}

void TqvPlugginModule::SetActive(bool value) {
    if (value)
        Load();
    else
        Unload();
}

// A version kept from an earlier load is not returned after Unload: the library is loaded again
// and reports anew.
int TqvPlugginModule::GetVersion() {
    if (!m_loaded)
        SetActive(true);
    return m_version;
}

void TqvPlugginModule::useOutdatedTemplate() { m_template = outdatedTemplate(); }

// Only the first "%s" is replaced, and the inserted name is not searched again; a template without
// one is returned unchanged.
QString TqvPlugginModule::messageText() const {
    QString t = m_template;
    const qsizetype at = t.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        t.replace(at, 2, GetDisplayName());
    return t;
}

void TqvPlugginModule::ShowNotFound() const {
    Platform::Ui::ShowMessageBox(messageText(), QCoreApplication::applicationName(), Platform::Ui::Mb::IconError);
}

TqvUpdateDatabase::TqvUpdateDatabase() = default;

TqvUpdateDatabase::~TqvUpdateDatabase() {
    // The interface goes before the library that holds its code.
    Unload();
    releaseInterface();
}

QString TqvUpdateDatabase::GetModuleFileName() const { return QStringLiteral("libQVUpdate.so"); }

QString TqvUpdateDatabase::GetDisplayName() const { return QStringLiteral("Обновление базы данных"); }

// Release runs code inside the library, so this must come before dlclose. The export pointers are
// cleared too, since they would point into unmapped memory afterwards.
void TqvUpdateDatabase::releaseInterface() {
    if (m_interface)
        m_interface->Release();
    m_interface = nullptr;
    m_runStandalone = nullptr;
    m_getVersion = nullptr;
    m_getInterface = nullptr;
}

// The events are dropped only when a library was loaded. Handlers assigned before the first Load,
// or kept through a failed one, survive; after a real Unload the caller must assign them again.
void TqvUpdateDatabase::Unload() {
    if (IsLoaded()) {
        releaseInterface();
        OnCheckError = nullptr;
        OnBackupError = nullptr;
        OnBeforeUpdate = nullptr;
        OnUpdateSuccess = nullptr;
        OnConnectError = nullptr;
        OnUpdateError = nullptr;
        OnScriptExecuteError = nullptr;
        OnScriptParseError = nullptr;
    }
    TqvPlugginModule::Unload();
}

bool TqvUpdateDatabase::Initialize() {
    m_runStandalone = reinterpret_cast<QVUpdate_RunStandaloneFn *>(::dlsym(handle(), "QVUpdate_RunStandalone"));
    m_getVersion = reinterpret_cast<QVUpdate_GetVersionFn *>(::dlsym(handle(), "QVUpdate_GetVersion"));
    m_getInterface = reinterpret_cast<QVUpdate_GetInterfaceFn *>(::dlsym(handle(), "QVUpdate_GetInterface"));
    // All three exports are required, even though only two of them are called during binding.
    if (!m_runStandalone || !m_getVersion || !m_getInterface) {
        releaseInterface();
        return false;
    }
    try {
        // The version is checked before an interface is requested, so no method of an older
        // library's table is called. With a minimum of 9, version 8 is refused and 9 passes.
        const int version = m_getVersion();
        setVersion(version);
        if (version < kQvMinInterfaceVersion) {
            useOutdatedTemplate();
            releaseInterface();
            return false;
        }
        IqvUpdateDB *intf = nullptr;
        // The reference received here is the one releaseInterface gives back; no AddRef is needed.
        m_getInterface(&intf);
        m_interface = intf;
        if (!m_interface) {
            releaseInterface();
            return false;
        }
        // Each handler carries this object's address, which stays valid because the class cannot
        // be copied and releases the interface before it dies. All eight setters lie within slots
        // 32 to 44, inside the range a host may count on.
        m_interface->SetOnBackupError({&DoBackupError, this});
        m_interface->SetOnCheckError({&DoCheckError, this});
        m_interface->SetOnUpdateSuccess({&DoUpdateSuccess, this});
        m_interface->SetOnBeforeUpdate({&DoBeforeUpdate, this});
        m_interface->SetOnConnectError({&DoConnectError, this});
        m_interface->SetOnUpdateError({&DoUpdateError, this});
        m_interface->SetOnScriptExecuteError({&DoScriptExecuteError, this});
        m_interface->SetOnScriptParseError({&DoScriptParseError, this});
    } catch (...) {
        // An exception from the library becomes a plain refusal. It is destroyed on leaving this
        // handler, before Load closes the library whose code may have thrown it.
        releaseInterface();
        return false;
    }
    return true;
}

// Like the other forwarders, ignores the library's sender and passes the client instead; an event
// without a handler is skipped.
void TqvUpdateDatabase::DoCheckError(void *data, void *, const char *msg, std::int32_t code) {
    if (auto *c = client(data); c->OnCheckError)
        c->OnCheckError(c, text(msg), code);
}

void TqvUpdateDatabase::DoBackupError(void *data, void *, bool isFileCopy) {
    if (auto *c = client(data); c->OnBackupError)
        c->OnBackupError(c, isFileCopy);
}

void TqvUpdateDatabase::DoUpdateError(void *data, void *, const char *msg) {
    if (auto *c = client(data); c->OnUpdateError)
        c->OnUpdateError(c, text(msg));
}

void TqvUpdateDatabase::DoConnectError(void *data, void *, const char *msg) {
    if (auto *c = client(data); c->OnConnectError)
        c->OnConnectError(c, text(msg));
}

void TqvUpdateDatabase::DoBeforeUpdate(void *data, void *, std::int32_t beginVersion, std::int32_t endVersion,
                                       bool *cancel) {
    // The handler writes its answer straight into the library's flag. Without a handler the flag
    // keeps the value the library gave it; without a flag the handler is not called.
    auto *c = client(data);
    if (c->OnBeforeUpdate && cancel)
        c->OnBeforeUpdate(c, beginVersion, endVersion, *cancel);
}

void TqvUpdateDatabase::DoUpdateSuccess(void *data, void *, std::int32_t beginVersion, std::int32_t endVersion) {
    if (auto *c = client(data); c->OnUpdateSuccess)
        c->OnUpdateSuccess(c, beginVersion, endVersion);
}

void TqvUpdateDatabase::DoScriptExecuteError(void *data, void *, const char *error, const char *sqlText,
                                             std::int32_t lineIndex, bool *ignore) {
    // Follows the same rule as DoBeforeUpdate, here with the ignore flag.
    auto *c = client(data);
    if (c->OnScriptExecuteError && ignore)
        c->OnScriptExecuteError(c, text(error), text(sqlText), lineIndex, *ignore);
}

void TqvUpdateDatabase::DoScriptParseError(void *data, void *, const char *error, const char *sqlText,
                                           std::int32_t lineIndex) {
    // A parse error is only reported: there is no flag through which the handler could answer.
    if (auto *c = client(data); c->OnScriptParseError)
        c->OnScriptParseError(c, text(error), text(sqlText), lineIndex);
}

} // namespace Core
