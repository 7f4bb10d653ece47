#include "backup_utils.h"

#include <platform/db/services.h>
#include <platform/db/staged_restore.h>

#include <firebird/Interface.h>

#include <QFileInfo>

#include <dlfcn.h>

namespace Updater {

namespace {

Platform::Db::ServiceParams serviceParams(const QString &server, const QString &user, const QString &password) {
    Platform::Db::ServiceParams p;
    p.server = server;
    p.user = user;
    p.password = password;
    return p;
}

// The file the engine's entry point was loaded from.
QString loadedClientLibrary() {
    Dl_info info{};
    const auto entry = reinterpret_cast<void *>(&Firebird::fb_get_master_interface);
    if (dladdr(entry, &info) == 0 || !info.dli_fname)
        return {};
    const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
    if (!file.exists())
        return {};
    return file.canonicalFilePath();
}

DBUtils::Search &search() {
    static DBUtils::Search s;
    return s;
}

} // namespace

bool BackupUtils::Backup(const QString &backupFile, const QString &server, const QString &database,
                         const QString &libraryName, const QString &user, const QString &password) {
    Q_UNUSED(libraryName);
    Platform::Db::BackupOptions options;
    options.nonTransportable = true;
    Platform::Db::backupDatabase(serviceParams(server, user, password), database, backupFile, options);
    return true;
}

bool BackupUtils::Restore(const QString &backupFile, const QString &server, const QString &database,
                          const QString &libraryName, const QString &user, const QString &password) {
    Q_UNUSED(libraryName);
    Platform::Db::RestoreOptions options;
    options.replace = true;
    options.useAllSpace = true;
    options.pageBuffers = 3000;
    options.pageSize = 4096;
    Platform::Db::restoreDatabaseStaged(serviceParams(server, user, password), backupFile, database, options);
    return true;
}

QString DBUtils::FindClientLibrary() { return search() ? search()() : loadedClientLibrary(); }

DBUtils::Search DBUtils::SetClientLibrarySearch(Search s) {
    Search previous = std::move(search());
    search() = std::move(s);
    return previous;
}

} // namespace Updater
