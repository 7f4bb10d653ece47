#include "restore_db_window.h"

#include <core/data/main_data_module.h>
#include <core/util/database_aliases.h>
#include <core/util/run_state.h>

#include <QLineEdit>

namespace App {

DatabaseLocation databaseLocation(const QString &databaseName) {
    const qsizetype colon = databaseName.indexOf(QLatin1Char(':'));
    if (colon <= 1)
        return {QString(), databaseName};
    return {databaseName.left(colon), databaseName.mid(colon + 1)};
}

Core::RestoreDbSetup restoreDbSetup(const QString &databaseName) {
    const DatabaseLocation where = databaseLocation(databaseName);
    Core::RestoreDbSetup setup;
    setup.service.server = where.server;
    setup.service.password = Core::databaseAdminPassword();
    setup.appPath = Core::AppPath;
    setup.mainDatabase = where.file;
    setup.releaseMainDatabase = [] {
        if (Core::DM)
            Core::DM->BASE.disconnect();
    };
    setup.otherAttachments = [] {
        return Core::DM && Core::DM->BASE.isConnected() ? Core::OtherUserAttachments(Core::DM->BASE) : 0;
    };
    setup.reconnectMainDatabase = [] {
        if (!Core::DM)
            return false;
        Core::DM->BASE.connect(Core::DM->BASE.params());
        return Core::DM->BASE.isConnected();
    };
    return setup;
}

RestoreDbWindow::RestoreDbWindow(int mode, Core::RestoreDbSetup setup, QWidget *parent)
    : TfrRestoreDB(mode, std::move(setup), parent) {}

void RestoreDbWindow::SetDatabaseFileName(const QString &fileName) {
    DatabaseFileName = databaseLocation(fileName).file;
    eRestoreFile->setText(DatabaseFileName);
}

} // namespace App
