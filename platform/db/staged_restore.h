#pragma once

#include "attachment.h"
#include "error.h"
#include "services.h"

#include <functional>

namespace Platform::Db {

// How a restored database is checked before it takes a database's place.
struct RestoreCheck {
    // The rows of each table the backup wrote (what backupDatabase returned); empty: the rows the
    // restore itself reported are compared with the restored file.
    TableRows expectedRows;
    // The caller's own check of the restored file (for instance its schema version), on an
    // attachment of its own; throws Error to refuse the file.
    std::function<void(Attachment &restored)> verify;
    // On a server: the backup was restored and checked once already (verifyBackup), so that it may
    // replace the database in place where the server cannot restore into a new file beside it.
    bool backupVerified = false;
};

// Opens a restored database and checks it: every table of rows (every table the engine lists as
// a user table when rows is empty is not required) holds exactly that many rows, and the check's
// own verify accepts it. Throws Error naming what does not match.
void checkRestoredDatabase(const ConnectParams &params, const TableRows &rows,
                           const std::function<void(Attachment &restored)> &verify);

// Restores a backup over an existing database without risking it. The backup is restored into a
// new file beside the database ("<database>.restoring"); the restore must end whole (services.h)
// and the new file must pass checkRestoredDatabase; only then does it take the database's place.
// Until then the database is untouched.
//
// On the embedded engine (an empty server) the new file replaces the database by a rename, keeping
// the database file's mode. On a server the new file is renamed into place when this machine sees
// the server's folder; otherwise the checked backup is restored once more, over the database
// itself, and checked again, and the new file is dropped. Where the server refuses the new file,
// the database is replaced in place only when check.backupVerified says the backup passed
// verifyBackup before.
//
// Throws DbError when the service fails and Error when the restored file is refused or cannot be
// put in place (the database is then still the old one, except after a failed in-place restore
// on a server). Nothing may be attached to the database while it is replaced.
void restoreDatabaseStaged(const ServiceParams &params, const QString &backupFile, const QString &database,
                           RestoreOptions options, const RestoreCheck &check = {}, const ServiceOutput &output = {});

// Restores a backup into a scratch database, checks it as above and deletes it: the proof that a
// backup can be restored, made before a database is changed. scratch is a path of the engine
// (the server's when params.server is set) where no database is yet. Throws as above.
void verifyBackup(const ServiceParams &params, const QString &backupFile, const QString &scratch,
                  RestoreOptions options, const RestoreCheck &check = {});

} // namespace Platform::Db
