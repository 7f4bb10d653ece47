#pragma once

#include <platform/db/staged_restore.h>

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
    // Non-transportable backup of Database into the one file BackupFile; rows, when given, gets
    // the number of rows the backup wrote for each table.
    static bool Backup(const QString &backupFile, const QString &server, const QString &database,
                       const QString &libraryName, const QString &user, const QString &password,
                       Platform::Db::TableRows *rows = nullptr);
    // Restore of BackupFile into Database with page buffers 3000, the page size of the backup
    // (the database's own) and all space used. The backup is restored into a new file beside the
    // database and checked (check; the rows of every table at least) before it takes the
    // database's place; a refused restore leaves the database untouched (staged_restore.h).
    static bool Restore(const QString &backupFile, const QString &server, const QString &database,
                        const QString &libraryName, const QString &user, const QString &password,
                        const Platform::Db::RestoreCheck &check = {});
    // Restores BackupFile into the scratch database Scratch, checks it and deletes it again.
    static void Verify(const QString &backupFile, const QString &server, const QString &scratch,
                       const QString &user, const QString &password, const Platform::Db::RestoreCheck &check);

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
