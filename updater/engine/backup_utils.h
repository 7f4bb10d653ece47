#pragma once

#include <QString>

#include <functional>

namespace Updater {

// Backup and restore of a database through the services manager. Server empty means the
// embedded engine of this process; Database and BackupFile are paths as that engine sees them.
// LibraryName is the client library found by DBUtils::FindClientLibrary: the one this process
// has loaded, through which the calls go. Each returns true when the service ran to its end; any
// error of the services manager is raised to the caller.
class BackupUtils {
public:
    BackupUtils() = delete;
    // Non-transportable backup of Database into the one file BackupFile.
    static bool Backup(const QString &backupFile, const QString &server, const QString &database,
                       const QString &libraryName, const QString &user, const QString &password);
    // Restore of BackupFile into Database with page buffers 3000, page size 4096 and all space
    // used. A local database is restored beside itself and replaced only after success; on a
    // server the restore replaces the database.
    static bool Restore(const QString &backupFile, const QString &server, const QString &database,
                        const QString &libraryName, const QString &user, const QString &password);
};

class DBUtils {
public:
    DBUtils() = delete;
    // The Firebird client library all database work goes through: the file of the libfbclient
    // this process has loaded; empty when none is found.
    static QString FindClientLibrary();
    // Replaces the search (tests make it fail); returns the previous one. Empty restores the
    // default search.
    using Search = std::function<QString()>;
    static Search SetClientLibrarySearch(Search search);
};

} // namespace Updater
