#pragma once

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

// Each runs to the end of the service and throws DbError when the services manager or the
// service itself fails. Without an output sink the service runs without verbose output.
void backupDatabase(const ServiceParams &params, const QString &database, const QString &backupFile,
                    const BackupOptions &options = {}, const ServiceOutput &output = {});
void restoreDatabase(const ServiceParams &params, const QString &backupFile, const QString &database,
                     const RestoreOptions &options = {}, const ServiceOutput &output = {});
// Sets the database's SQL dialect (1 or 3), as gfix -sql_dialect does.
void setSqlDialect(const ServiceParams &params, const QString &database, int dialect);

} // namespace Platform::Db
