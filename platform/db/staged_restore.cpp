#include "staged_restore.h"

#include <QFile>
#include <QFileInfo>

namespace Platform::Db {

void restoreDatabaseStaged(const ServiceParams &params, const QString &backupFile, const QString &database,
                           RestoreOptions options, const ServiceOutput &output) {
    options.replace = true;
    if (!params.server.isEmpty()) {
        restoreDatabase(params, backupFile, database, options, output);
        return;
    }
    // A leftover staging file of an earlier attempt is overwritten.
    const QString staged = database + QStringLiteral(".restoring");
    try {
        restoreDatabase(params, backupFile, staged, options, output);
    } catch (...) {
        QFile::remove(staged); // the staging file of a failed restore is not a database
        throw;
    }
    const QString previous = database + QStringLiteral(".previous");
    QFile::remove(previous);
    if (QFileInfo::exists(database)) {
        const QFile::Permissions permissions = QFile::permissions(database);
        if (!QFile::rename(database, previous)) {
            QFile::remove(staged);
            throw Error(QStringLiteral("Не удалось заменить базу данных восстановленной: ") + database);
        }
        QFile::setPermissions(staged, permissions);
    }
    if (!QFile::rename(staged, database)) {
        QFile::rename(previous, database);
        QFile::remove(staged);
        throw Error(QStringLiteral("Не удалось заменить базу данных восстановленной: ") + database);
    }
    QFile::remove(previous);
}

} // namespace Platform::Db
