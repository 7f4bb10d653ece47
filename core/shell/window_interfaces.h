#pragma once

#include <QString>
#include <QtPlugin>

namespace Core {

// Implemented by the signing window (registered as WindowKind::MainForm): the main data module
// hands it the file written for signing before showing it.
class ISigningWindow {
public:
    virtual ~ISigningWindow() = default;
    // Fills the input and output file boxes.
    virtual void SetFiles(const QString &fileIn, const QString &fileOut) = 0;
    // Recognises the document's kind by its root element.
    virtual void DetectDocumentKind(const QString &fileName) = 0;
};

// Implemented by the backup and restore dialog (registered as WindowKind::frRestoreDB, created
// with mode 1 for backup and 0 for restore).
class IBackupRestoreDialog {
public:
    virtual ~IBackupRestoreDialog() = default;
    // Backup only: the database file to copy, also shown in the first file box.
    virtual void SetDatabaseFileName(const QString &fileName) = 0;
};

} // namespace Core

#define ISigningWindow_iid "velgor.Core.ISigningWindow"
Q_DECLARE_INTERFACE(Core::ISigningWindow, ISigningWindow_iid)
#define IBackupRestoreDialog_iid "velgor.Core.IBackupRestoreDialog"
Q_DECLARE_INTERFACE(Core::IBackupRestoreDialog, IBackupRestoreDialog_iid)
