#pragma once

#include <platform/db/attachment.h>
#include <platform/db/services.h>

#include <QDateTime>
#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace Core {

// What the backup and restore dialog works with, given by the opening command.
struct RestoreDbSetup {
    Platform::Db::ServiceParams service; // the engine (embedded or a server) and its administrator
    QString appPath;                     // the program folder, with BACKUP and DataBase below it
    QString mainDatabase;                // the "BDPath" database, as the engine names the file
    // Closes the program's own attachments to the main database before a replacing restore
    // writes it.
    std::function<void()> releaseMainDatabase;
    // Ends the program after a replacing restore; the default quits the application.
    std::function<void()> quitProgram;
    // The number of other users' attachments to the main database: a replacing restore is
    // refused while there is any. Empty: nothing is counted.
    std::function<int()> otherAttachments;
    // Connects the program to the main database again after a replacing restore failed once the
    // attachments were released; false when it cannot (the program then ends with a message).
    std::function<bool()> reconnectMainDatabase;
};

// The number of attachments of other users to the database of the attachment: user attachments
// (MON$SYSTEM_FLAG = 0) other than this one, read in a transaction of its own.
int OtherUserAttachments(Platform::Db::Attachment &attachment);

// The modal dialog that backs up a database into a backup file (Mode 1) or restores one from a
// backup file (Mode 0) through the services manager, writing the service's verbose lines into
// its log while it runs. Both work on the files the boxes show. A restore goes into a new file
// under BACKUP; with "Восстановить и заменить существующую базу" and the user's Yes it replaces
// the main database: the restore is made beside it first, and only when it succeeded are the
// program's attachments closed and the restored file put in the main database's place.
class TfrRestoreDB : public QDialog {
    Q_OBJECT
public:
    enum { RestoreMode = 0, BackupMode = 1 };
    TfrRestoreDB(int mode, RestoreDbSetup setup, QWidget *parent = nullptr);
    ~TfrRestoreDB() override;

    int Mode;
    QString DatabaseFileName; // the database to back up
    QString BackupFileName;   // the backup file written last
    QString RestoreFileName;  // the backup file chosen with "..." in restore mode
    QString LastFolder;

    QLabel *Label1 = nullptr;
    QLineEdit *eRestoreFile = nullptr;
    QToolButton *btRestoreFile = nullptr;
    QCheckBox *cbReplace = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *eBackUp = nullptr;
    QToolButton *btBackUp = nullptr;
    QPushButton *btRun = nullptr;
    QPlainTextEdit *mmrestore = nullptr;
    QAction *actRestore = nullptr;
    QAction *actBackUp = nullptr;
    QAction *actExit = nullptr;

    // Picks a file for a "..." button (title, initial folder, filter, whether it is a file to
    // write); empty when cancelled. Replaceable for tests.
    std::function<QString(const QString &, const QString &, const QString &, bool)> chooseFile;
    // The moment the restore's target name is made of; the clock unless set (tests).
    std::function<QDateTime()> now;

    void BackUp();
    void Restore();

    // The base name of the restored database from the upper-cased backup file name.
    static QString restoreBaseName(const QString &upperText);
    // AppPath + "/BACKUP/" + base + "_BUP_" + d.m.yyyy_h.m.s + ".fdb", numbers without leading zeros.
    static QString restoreTarget(const QString &appPath, const QString &base, const QDateTime &at);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateRun();
    void chooseFirst();
    void chooseSecond();
    void log(const QString &line);
    bool replaceMainDatabase(const QString &staged);

    RestoreDbSetup m_setup;
    bool m_released = false;      // the program's attachments were closed for a replacing restore
    bool m_serviceActive = false; // a failed restore leaves its service so for this showing
};

// The dialog while it is open, null otherwise.
extern TfrRestoreDB *frRestoreDB;

} // namespace Core
