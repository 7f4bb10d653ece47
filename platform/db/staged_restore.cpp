#include "staged_restore.h"

#include "statement.h"
#include "transaction.h"

#include <QFile>
#include <QFileInfo>

namespace Platform::Db {

namespace {

QString refused(const QString &reason) {
    return QStringLiteral("Восстановленная база данных не прошла проверку: ") + reason;
}

// The name through which the engine of params reaches a path.
ConnectParams attachParams(const ServiceParams &params, const QString &path) {
    ConnectParams p;
    p.database = params.server.isEmpty() ? path : params.server + QLatin1Char(':') + path;
    p.user = params.user;
    p.password = params.password;
    return p;
}

// Deletes a database that the engine made and that is not to be kept; a file that cannot be
// attached (a partial restore) is removed as a file where this machine sees it.
void dropScratch(const ServiceParams &params, const QString &path) {
    try {
        Attachment att;
        att.connect(attachParams(params, path));
        att.dropDatabase();
    } catch (const std::exception &) {
    }
    if (params.server.isEmpty())
        QFile::remove(path);
}

void checkRestored(const ServiceParams &params, const QString &target, const TableRows &restored,
                   const RestoreCheck &check) {
    checkRestoredDatabase(attachParams(params, target), check.expectedRows.isEmpty() ? restored : check.expectedRows,
                          check.verify);
}

void restoreAndCheck(const ServiceParams &params, const QString &backupFile, const QString &target,
                     const RestoreOptions &options, const RestoreCheck &check, const ServiceOutput &output) {
    checkRestored(params, target, restoreDatabase(params, backupFile, target, options, output), check);
}

} // namespace

void checkRestoredDatabase(const ConnectParams &params, const TableRows &rows,
                           const std::function<void(Attachment &restored)> &verify) {
    Attachment att;
    try {
        att.connect(params);
    } catch (const Error &e) {
        throw Error(refused(e.message()));
    }
    try {
        Transaction tr(att);
        QStringList tables;
        {
            Statement st(tr, QStringLiteral("select trim(rdb$relation_name) from rdb$relations where "
                                            "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
            for (st.execute(); !st.eof(); st.next())
                tables << st.value(0).toString();
        }
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (!tables.contains(it.key()))
                throw Error(refused(QStringLiteral("нет таблицы ") + it.key()));
            const QString quoted = QLatin1Char('"') + QString(it.key()).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                   QLatin1Char('"');
            Statement count(tr, QStringLiteral("select count(*) from ") + quoted);
            count.execute();
            const qint64 have = count.value(0).toLongLong();
            if (have != it.value())
                throw Error(refused(QStringLiteral("в таблице %1 строк %2 вместо %3").arg(it.key()).arg(have).arg(it.value())));
        }
        tr.commit();
    } catch (const Error &e) {
        // An engine error while counting refuses the file, as a plain error.
        throw Error(refused(e.message()));
    }
    if (verify)
        verify(att);
}

void verifyBackup(const ServiceParams &params, const QString &backupFile, const QString &scratch,
                  RestoreOptions options, const RestoreCheck &check) {
    options.replace = false;
    try {
        restoreAndCheck(params, backupFile, scratch, options, check, {});
    } catch (...) {
        dropScratch(params, scratch);
        throw;
    }
    dropScratch(params, scratch);
}

void restoreDatabaseStaged(const ServiceParams &params, const QString &backupFile, const QString &database,
                           RestoreOptions options, const RestoreCheck &check, const ServiceOutput &output) {
    // A leftover staging file of an earlier attempt is overwritten.
    options.replace = true;
    const QString staged = database + QStringLiteral(".restoring");
    const bool server = !params.server.isEmpty();
    TableRows restored;
    try {
        restored = restoreDatabase(params, backupFile, staged, options, output);
    } catch (const DbError &e) {
        dropScratch(params, staged);
        // A server that refuses the new file (an engine error, not a report of a damaged backup)
        // restores in place, for a backup that was proven before.
        if (!server || !check.backupVerified || e.gdsCodes().isEmpty())
            throw;
        restoreAndCheck(params, backupFile, database, options, check, output);
        return;
    }
    try {
        checkRestored(params, staged, restored, check);
    } catch (...) {
        dropScratch(params, staged); // a refused file is not a database
        throw;
    }
    const bool reachable = !server || (QFileInfo(staged).isFile() && QFileInfo(database).isFile());
    if (!reachable) {
        // The checked backup goes over the database itself, then the new file goes.
        dropScratch(params, staged);
        restoreAndCheck(params, backupFile, database, options, check, output);
        return;
    }
    const QString previous = database + QStringLiteral(".previous");
    QFile::remove(previous);
    if (QFileInfo::exists(database)) {
        const QFile::Permissions permissions = QFile::permissions(database);
        if (!QFile::rename(database, previous)) {
            dropScratch(params, staged);
            throw Error(QStringLiteral("Не удалось заменить базу данных восстановленной: ") + database);
        }
        QFile::setPermissions(staged, permissions);
    }
    if (!QFile::rename(staged, database)) {
        QFile::rename(previous, database);
        dropScratch(params, staged);
        throw Error(QStringLiteral("Не удалось заменить базу данных восстановленной: ") + database);
    }
    QFile::remove(previous);
}

} // namespace Platform::Db
