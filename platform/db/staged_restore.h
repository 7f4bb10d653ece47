#pragma once

#include "error.h"
#include "services.h"

namespace Platform::Db {

// Restores a backup over an existing database without risking it. On the embedded engine (an
// empty server, a local file) the backup is restored into a new file beside the database, which
// replaces the database only once the restore has succeeded; a failed restore leaves the
// database as it was. On a server the database's file is not reachable here: the restore
// replaces the database itself (options.replace is forced on), as the server does it.
//
// Throws DbError when the service fails and Error when the restored file cannot be put in place
// (the database is then still the old one). Nothing may be attached to a local database while
// its file is replaced.
void restoreDatabaseStaged(const ServiceParams &params, const QString &backupFile, const QString &database,
                           RestoreOptions options, const ServiceOutput &output = {});

} // namespace Platform::Db
