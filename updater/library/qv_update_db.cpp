/*
 * Puts a reference-counted binary interface in front of the update engine that a hidden window
 * owns. A host call has its texts decoded from windows-1251, goes on to the engine or the window,
 * and mostly runs inside guarded, which turns failures into one standard exception type. Results
 * travel back as numbers or as pointers into byte arrays kept in this object, while events travel
 * back through lambdas that the engine stores and that call the host's handlers. Run settings are
 * plain engine fields, so they have to be set before the run that is to use them. Hosted, Silent
 * and UpdateList are shared state outside the object.
 */
#include "qv_update_db.h"

#include <updater/engine/registered_databases.h>
#include <updater/engine/update_globals.h>
#include <updater/engine/update_operations.h>
#include <updater/ui/update_window.h>

#include <platform/db/error.h>
#include <platform/text/codepage.h>

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace Updater {

namespace {

// The failures the interface names no result or event for leave a call as std::runtime_error
// whose what() is the message in windows-1251. The type is the standard library's own, never one
// of this library: the host may unload the library while the exception is still on its way, and
// then no code or type information of the library may be needed to catch or destroy it.
[[noreturn]] void raise(const QString &message) {
    throw std::runtime_error(Platform::Text::toCp1251(message).toStdString());
}

// {00000000-0000-0000-C000-000000000046}, the interface every interface derives from.
constexpr Core::QvGuid IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool sameGuid(const Core::QvGuid &a, const Core::QvGuid &b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::equal(std::begin(a.data4), std::end(a.data4), std::begin(b.data4));
}

// A null text becomes an empty QString, so the methods below can take null from the host without
// checking for it themselves.
QString in(const char *text) { return text ? Platform::Text::fromCp1251(text) : QString(); }
// The result is a temporary. A method that returns its pointer must store the array in a member
// first; an event lambda may use it directly, because it lives until the handler call has ended.
QByteArray out(const QString &text) { return Platform::Text::toCp1251(text); }

// Gives a pointer into the list's own array, or null for an index outside it: with three names,
// index 2 gives the last one, while 3 and -1 give null. The pointer dies when the list is
// replaced.
const char *at(const QList<QByteArray> &list, std::int32_t index) {
    return index >= 0 && index < list.size() ? list[index].constData() : nullptr;
}

// The arrays own their bytes, so pointers into them outlive the QStringList they were made from.
QList<QByteArray> encoded(const QStringList &texts) {
    QList<QByteArray> list;
    for (const QString &t : texts)
        list << out(t);
    return list;
}

// Runs one call of the interface: every failure leaves it as the standard exception above.
template <class F>
auto guarded(F &&f) -> decltype(f()) {
    // Do not nest guarded calls. The exception thrown by raise carries windows-1251 bytes, and an
    // outer guarded would read them as UTF-8 and spoil any Cyrillic text. The functions that fetch
    // a name therefore call the guarded count function without a wrapper of their own.
    try {
        return f();
    } catch (const Platform::Db::Error &e) {
        // The database error has its own handler because its text comes from message(), not from
        // what(). Since raise never returns, neither handler needs to produce a value.
        raise(e.message());
    } catch (const std::exception &e) {
        raise(QString::fromUtf8(e.what()));
    }
}

// Shared by the objects of this library and atomic, so objects may be made and destroyed on
// different threads without losing a count.
std::atomic<int> liveObjects{0};

} // namespace

// The window is built before the counter is raised, so a window constructor that throws leaves the
// count unchanged.
TqvUpdateDB::TqvUpdateDB() : m_window(std::make_unique<TfrmUpdate>()) { ++liveObjects; }

TqvUpdateDB::~TqvUpdateDB() {
    // The engine's lambdas hold this object's address. They are dropped before the window goes, so
    // that nothing happening during its teardown can call the host with a half-destroyed object.
    // An event added to the class needs its own line here.
    UpdateEngine &e = m_window->engine();
    e.OnBackupError = nullptr;
    e.OnConnectError = nullptr;
    e.OnScriptExecuteError = nullptr;
    e.OnScriptParseError = nullptr;
    e.OnCheckError = nullptr;
    e.OnUpdateError = nullptr;
    e.OnUpdateSuccess = nullptr;
    e.OnBeforeUpdate = nullptr;
    e.OnPostProcess = nullptr;
    // The window goes now, with its connection: nothing of it is left for later.
    m_window.reset();
    // Lowered last, so an object still counts as alive while its window and connection are being
    // closed.
    --liveObjects;
}

int TqvUpdateDB::LiveObjects() { return liveObjects; }

std::int32_t TqvUpdateDB::QueryInterface(const Core::QvGuid &iid, void **object) {
    // With no place to store a pointer, the only possible answer is the failure code; nothing is
    // written.
    if (!object)
        return Core::QV_E_NOINTERFACE;
    if (sameGuid(iid, Core::IID_IqvUpdateDB) || sameGuid(iid, IID_IUnknown)) {
        *object = static_cast<Core::IqvUpdateDB *>(this);
        // The pointer handed out carries its own reference, which the caller must give back with
        // Release.
        AddRef();
        return Core::QV_S_OK;
    }
    *object = nullptr;
    return Core::QV_E_NOINTERFACE;
}

// The count starts at 0, not 1, so whoever creates an object must call AddRef once before handing
// it out or using it. A matching Release then brings 1 back to 0 and destroys it.
std::int32_t TqvUpdateDB::AddRef() { return ++m_refCount; }

std::int32_t TqvUpdateDB::Release() {
    // The new count is kept in a local because the member no longer exists once the object has
    // deleted itself.
    const std::int32_t count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

// Read by prepareRun at the start of a run, so a change made later affects only the next run.
void TqvUpdateDB::SetShowWindow(bool value) { m_window->engine().ShowWindow = value; }

void TqvUpdateDB::SetReconnect(bool value) { m_window->engine().Reconnect = value; }

bool TqvUpdateDB::CheckUpdate(std::int32_t index) {
    return guarded([&] { return m_window->engine().CheckUpdate(index, true); });
}

bool TqvUpdateDB::CreateSystemTables() {
    try {
        return m_window->engine().CreateSystemTables();
    } catch (const std::exception &) {
        // Failure is an ordinary result here, so the host gets false and no exception; the error
        // text is dropped.
        return false;
    }
}

bool TqvUpdateDB::GetInProgress() { return m_window->engine().InProgress; }

bool TqvUpdateDB::HasSystemTables() {
    return guarded([&] { return m_window->engine().HasSystemTables(); });
}

std::int32_t TqvUpdateDB::GetDatabaseCount() {
    return guarded([&] {
        // Replacing the list ends the life of the pointers GetDatabaseName returned earlier.
        m_databaseNames = encoded(m_window->GetDatabaseNames());
        return std::int32_t(m_databaseNames.size());
    });
}

const char *TqvUpdateDB::GetDatabaseName(std::int32_t index) {
    // The names are read afresh on each call, so the index applies to the current list, not to the
    // one counted before. Reading ten names after one count builds the list eleven times, and each
    // read invalidates the pointer from the previous one.
    GetDatabaseCount();
    return at(m_databaseNames, index);
}

std::int32_t TqvUpdateDB::GetTaskCount() {
    return guarded([&] {
        m_taskNames = encoded(m_window->engine().GetTaskNames());
        return std::int32_t(m_taskNames.size());
    });
}

const char *TqvUpdateDB::GetTaskName(std::int32_t index) {
    GetTaskCount();
    return at(m_taskNames, index);
}

std::int32_t TqvUpdateDB::GetUpdateCount(std::int32_t task) {
    return guarded([&] {
        m_updateNames = encoded(m_window->engine().GetPendingUpdateNames(task));
        return std::int32_t(m_updateNames.size());
    });
}

const char *TqvUpdateDB::GetUpdateName(std::int32_t task, std::int32_t index) {
    // The list holds the names of one task at a time; asking about another task replaces it and
    // ends the earlier pointers.
    GetUpdateCount(task);
    return at(m_updateNames, index);
}

bool TqvUpdateDB::OpenDatabase(const char *server, const char *path, const char *user, const char *password,
                               bool flag) {
    return guarded([&] { return m_window->engine().OpenDatabase(in(server), in(path), in(user), in(password), flag); });
}

bool TqvUpdateDB::MakeFileCopy() {
    return guarded([&] { return m_window->engine().MakeFileCopy(); });
}

bool TqvUpdateDB::MakeBackup() {
    return guarded([&] { return m_window->engine().MakeBackup(); });
}

std::int32_t TqvUpdateDB::GetCurrentTask() { return m_window->engine().CurrentTask; }

void TqvUpdateDB::SetCurrentTask(std::int32_t task) { m_window->engine().CurrentTask = task; }

bool TqvUpdateDB::prepareRun(bool batch) {
    UpdateEngine &e = m_window->engine();
    e.BatchMode = batch;
    if (e.ShowWindow) {
        m_window->setCurrentPage(TfrmUpdate::tshFinish);
        m_window->show();
        // Lets the window paint now, before the run that follows occupies this thread.
        m_window->ProcessEvents();
    } else {
        m_window->hide();
    }
    // Only codes above 0 block a run: codes 0 and -1 give false, while 0 and 3 give true.
    for (const TMessageRecord &m : e.CheckMessages)
        if (m.Code > 0)
            return true;
    return false;
}

std::int32_t TqvUpdateDB::RunUpdate() {
    return guarded([&] {
        // A pending check error returns 1 without starting the engine. The window is hidden only
        // after a result of 0; otherwise a window that was shown stays open on its finish page.
        if (prepareRun(false))
            return 1;
        const int result = m_window->engine().RunUpdate();
        if (result == 0)
            m_window->hide();
        return result;
    });
}

std::int32_t TqvUpdateDB::RunBatch() {
    return guarded([&] {
        // Batch mode stays set on the engine after this run, until the next RunUpdate or RunBatch
        // sets it again.
        if (prepareRun(true))
            return 1;
        const int result = m_window->engine().RunBatch();
        if (result == 0)
            m_window->hide();
        return result;
    });
}

std::int32_t TqvUpdateDB::GetTaskVersion(std::int32_t task) {
    return guarded([&] { return m_window->engine().GetTaskVersion(task); });
}

bool TqvUpdateDB::CheckVersionChain() {
    return guarded([&] {
        // Sorts the shared list in place, so a position in UpdateList noted before this call may
        // mean another record afterwards.
        if (UpdateList.size() > 1)
            SortUpdates(UpdateList);
        return m_window->engine().CheckVersionChain();
    });
}

bool TqvUpdateDB::SetUpdateDir(const char *path) {
    // A relative folder is taken from the current folder, not the start folder.
    const QString value = in(path).trimmed();
    const QString folder = QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QDir::currentPath() + u'/' + value;
    // The empty check is needed because an empty value would turn into the current folder plus a
    // slash, which exists and would be accepted. With /srv as the current folder, "upd" becomes
    // /srv/upd. A refusal leaves the previous folder in force.
    if (value.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    m_window->engine().UpdateDir = folder;
    return true;
}

const char *TqvUpdateDB::GetUpdateDir() {
    // Kept in a member so that the pointer survives the return; it holds until the next call of
    // this method, even if SetUpdateDir changes the folder in between.
    m_updateDir = out(m_window->engine().UpdateDir);
    return m_updateDir.constData();
}

void TqvUpdateDB::SetLog(bool enabled, bool deleteOld, const char *fileName) {
    UpdateEngine &e = m_window->engine();
    e.LogEnabled = enabled;
    e.DeleteOldLog = deleteOld;
    e.LogFile = in(fileName);
}

void TqvUpdateDB::AddScriptParam(const char *name, const char *value) {
    // Stored as one text, name then # then value: "DB" and "5" give "DB#5". The name is cut to 255
    // characters after decoding, the value is not cut, and adding the same name twice keeps both
    // entries.
    m_window->engine().ScriptParams << in(name).left(255) + u'#' + in(value);
}

void TqvUpdateDB::ClearScriptParams() { m_window->engine().ScriptParams.clear(); }

std::int32_t TqvUpdateDB::Execute() {
    return guarded([&] { return std::int32_t(m_window->exec()); });
}

void TqvUpdateDB::SetHosted(bool value) {
    // Both flags are shared, not kept per object, so the latest call decides for any other object
    // in the library too.
    Hosted = value;
    Silent = value;
}

void TqvUpdateDB::CloseDatabase() { m_window->engine().CloseDatabase(); }

void TqvUpdateDB::SetOnCheckError(Core::QvHandler<Core::QvCheckErrorFn> h) {
    // A handler without code stores an empty function, which switches the event off. Otherwise the
    // lambda keeps its own copy of the handler, as the parameter is gone once this setter returns.
    m_window->engine().OnCheckError = !h.code ? std::function<void(const QString &, int)>()
                                              : [this, h](const QString &msg, int code) {
                                                    // The text exists only during this call, so a
                                                    // handler that wants to keep it must copy it.
                                                    h.code(h.data, this, out(msg).constData(), code);
                                                };
}

void TqvUpdateDB::SetOnUpdateError(Core::QvHandler<Core::QvMessageFn> h) {
    m_window->engine().OnUpdateError = !h.code ? std::function<void(const QString &)>()
                                               : [this, h](const QString &msg) { h.code(h.data, this, out(msg).constData()); };
}

void TqvUpdateDB::SetOnUpdateSuccess(Core::QvHandler<Core::QvVersionsFn> h) {
    m_window->engine().OnUpdateSuccess = !h.code ? std::function<void(int, int)>()
                                                 : [this, h](int b, int e) { h.code(h.data, this, b, e); };
}

void TqvUpdateDB::SetOnBeforeUpdate(Core::QvHandler<Core::QvBeforeUpdateFn> h) {
    // The cancel pointer is passed on unchanged, so what the handler writes there lands directly
    // in the engine's variable.
    m_window->engine().OnBeforeUpdate = !h.code ? std::function<void(int, int, bool *)>()
                                                : [this, h](int b, int e, bool *cancel) { h.code(h.data, this, b, e, cancel); };
}

void TqvUpdateDB::SetOnConnectError(Core::QvHandler<Core::QvMessageFn> h) {
    m_window->engine().OnConnectError = !h.code ? std::function<void(const QString &)>()
                                                : [this, h](const QString &msg) { h.code(h.data, this, out(msg).constData()); };
}

void TqvUpdateDB::SetOnScriptExecuteError(Core::QvHandler<Core::QvScriptExecuteErrorFn> h) {
    m_window->engine().OnScriptExecuteError =
        !h.code ? std::function<void(const QString &, const QString &, int, bool *)>()
                : [this, h](const QString &error, const QString &sql, int line, bool *ignore) {
                      // Both texts are temporaries that end with the call, while ignore points at
                      // the engine's variable and carries the host's answer back.
                      h.code(h.data, this, out(error).constData(), out(sql).constData(), line, ignore);
                  };
}

void TqvUpdateDB::SetOnScriptParseError(Core::QvHandler<Core::QvScriptParseErrorFn> h) {
    m_window->engine().OnScriptParseError =
        !h.code ? std::function<void(const QString &, const QString &, int)>()
                : [this, h](const QString &error, const QString &sql, int line) {
                      h.code(h.data, this, out(error).constData(), out(sql).constData(), line);
                  };
}

void TqvUpdateDB::SetApplicationName(const char *value) { m_window->engine().ApplicationName = in(value); }

void TqvUpdateDB::SetPassword(const char *value) { m_window->engine().Password = in(value); }

void TqvUpdateDB::SetCreateFileCopy(bool value) { m_window->engine().CreateFileCopy = value; }

void TqvUpdateDB::SetCreateBackup(bool value) { m_window->engine().CreateBackup = value; }

void TqvUpdateDB::SetBackupDir(const char *value) { m_window->engine().BackupDir = in(value); }

void TqvUpdateDB::SetOnBackupError(Core::QvHandler<Core::QvBackupErrorFn> h) {
    m_window->engine().OnBackupError = !h.code ? std::function<void(bool)>()
                                               : [this, h](bool isFileCopy) { h.code(h.data, this, isFileCopy); };
}

void TqvUpdateDB::SetAutoRestore(bool value) { m_window->engine().AutoRestore = value; }

void TqvUpdateDB::AddUser(const char *name, const char *password) {
    m_window->SetUserPassword(in(name), in(password));
}

void TqvUpdateDB::ClearUsers() { m_window->engine().HostedUsers.clear(); }

void TqvUpdateDB::SetOnPostProcess(Core::QvHandler<Core::QvVersionsFn> h) {
    m_window->engine().OnPostProcess = !h.code ? std::function<void(int, int)>()
                                               : [this, h](int b, int e) { h.code(h.data, this, b, e); };
}

} // namespace Updater
