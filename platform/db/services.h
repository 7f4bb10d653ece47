#pragma once

#include <QMap>
#include <QString>

#include <functional>

namespace Platform::Db {

// Where the services manager runs: the embedded engine (empty server) or a Firebird server
// ("host" or "host/port"). Database and backup paths are that engine's own paths.
struct ServiceParams {
    QString server;
    QString user = QStringLiteral("SYSDBA");
    QString password; // a setting of the caller; never a literal in code
};

struct BackupOptions {
    bool nonTransportable = false;
};

struct RestoreOptions {
    int pageSize = 0;     // 0 keeps the backup's page size
    int pageBuffers = 0;  // 0 keeps the default
    bool replace = false; // overwrite an existing database; otherwise only create a new one
    bool useAllSpace = false;
};

// Receives the service's verbose output line by line while the service runs, on the calling
// thread; it may process window events between lines.
using ServiceOutput = std::function<void(const QString &line)>;

// The number of rows of each table (by its name) that a service reported: written by a backup,
// restored by a restore.
using TableRows = QMap<QString, qint64>;

// Each runs to the end of the service and throws DbError when the services manager or the
// service fails: an error status, an error line in the service's output, or a request for input
// (a restore that wants another volume because its backup file ends early). The service always
// runs verbose; its lines go to the output sink when one is given. Each returns the rows per table
// of its report. A failed restore may leave a partial file under the database's name: restore into
// a new file and check it before it takes a database's place (staged_restore.h).
TableRows backupDatabase(const ServiceParams &params, const QString &database, const QString &backupFile,
                         const BackupOptions &options = {}, const ServiceOutput &output = {});
TableRows restoreDatabase(const ServiceParams &params, const QString &backupFile, const QString &database,
                          const RestoreOptions &options = {}, const ServiceOutput &output = {});
// Sets the database's SQL dialect (1 or 3), as gfix -sql_dialect does.
void setSqlDialect(const ServiceParams &params, const QString &database, int dialect);

} // namespace Platform::Db
