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
                         const QString &libraryName, const QString &user, const QString &password,
                         Platform::Db::TableRows *rows) {
    Q_UNUSED(libraryName);
    Platform::Db::BackupOptions options;
    options.nonTransportable = true;
    const Platform::Db::TableRows written =
        Platform::Db::backupDatabase(serviceParams(server, user, password), database, backupFile, options);
    if (rows)
        *rows = written;
    return true;
}

namespace {

// The database keeps its own page size (the backup's): a forced smaller one changes the
// database and can refuse long index keys.
Platform::Db::RestoreOptions restoreOptions() {
    Platform::Db::RestoreOptions options;
    options.replace = true;
    options.useAllSpace = true;
    options.pageBuffers = 3000;
    options.pageSize = 0;
    return options;
}

} // namespace

bool BackupUtils::Restore(const QString &backupFile, const QString &server, const QString &database,
                          const QString &libraryName, const QString &user, const QString &password,
                          const Platform::Db::RestoreCheck &check) {
    Q_UNUSED(libraryName);
    Platform::Db::restoreDatabaseStaged(serviceParams(server, user, password), backupFile, database, restoreOptions(),
                                        check);
    return true;
}

void BackupUtils::Verify(const QString &backupFile, const QString &server, const QString &scratch, const QString &user,
                         const QString &password, const Platform::Db::RestoreCheck &check) {
    Platform::Db::verifyBackup(serviceParams(server, user, password), backupFile, scratch, restoreOptions(), check);
}

QString DBUtils::FindClientLibrary() { return search() ? search()() : loadedClientLibrary(); }

DBUtils::Search DBUtils::SetClientLibrarySearch(Search s) {
    Search previous = std::move(search());
    search() = std::move(s);
    return previous;
}

} // namespace Updater
