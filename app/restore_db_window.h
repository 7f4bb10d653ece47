#pragma once

#include <core/shell/backup_dialog.h>
#include <core/shell/window_interfaces.h>

#include <QString>

namespace App {

// Where a database name of the main connection lives for the services manager: the server
// ("host" or "host/port", empty for the embedded engine) and the file as that engine names it.
struct DatabaseLocation {
    QString server;
    QString file;
};
// "host:path" and "host/port:path" name a server; a name without a colon, or with one right
// after a drive letter, is a local file.
DatabaseLocation databaseLocation(const QString &databaseName);

// What the backup and restore dialog works with for the main connection's database.
Core::RestoreDbSetup restoreDbSetup(const QString &databaseName);

// The backup and restore dialog as the main data module's commands open it: they hand it the
// main connection's database name, which it shows as the file its engine backs up.
class RestoreDbWindow final : public Core::TfrRestoreDB, public Core::IBackupRestoreDialog {
    Q_OBJECT
    Q_INTERFACES(Core::IBackupRestoreDialog)
public:
    RestoreDbWindow(int mode, Core::RestoreDbSetup setup, QWidget *parent = nullptr);
    void SetDatabaseFileName(const QString &fileName) override;
};

} // namespace App
