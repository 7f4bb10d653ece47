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

    // Unpacks every entry of the archive ZipName into DestDir (made when missing), recreating
    // its folders and overwriting files of the same names, with Password when it is not empty
    // (an empty one opens archives without encryption only). Nothing happens when either name is
    // empty. The archive comes from outside and is taken whole or not at all: an entry that
    // would land outside DestDir (an absolute name, "..", a link, a folder of DestDir that is a
    // link), a damaged or truncated archive, a wrong or missing password, or more entries or
    // bytes than the limits below, raise Platform::Db::Error "Ошибка распаковки zip-архива
    // "<name>":<reason>" and leave DestDir as it was. The password never appears in the text.
    static void Unzip(const QString &zipName, const QString &destDir, const QString &password);
    static constexpr qint64 kMaxUnzipEntries = 10000;
    static constexpr qint64 kMaxUnzipBytes = qint64(1) << 30;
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
