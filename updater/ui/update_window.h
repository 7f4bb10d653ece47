#pragma once

#include "qv_params.h"

#include <updater/engine/registered_databases.h>
#include <updater/engine/update_engine.h>
#include <updater/engine/update_sink.h>

#include <QDialog>
#include <QIcon>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace Updater {

class TqvButtonPanel;

// The single window of the updater library, "КВОВЕЛЛ - Обновление". It holds the engine with
// every setting and the run state and shows what the engine reports. Run alone it is a modal
// step-by-step wizard: extra update users, a registered database, a task, an update, the checks,
// the backup options, then the run with its log on the finish page (mmLog) and the status below
// it (lbMessage, maroon for errors). Driven by a host it stays hidden unless the host asks to see
// the runs. While the engine works the buttons are off and the window cannot be closed.
class TfrmUpdate : public QDialog, public IUpdateSink {
    Q_OBJECT
public:
    // The pages in page order.
    enum Page { tshStart, tshUserList, tshSelectBase, tshSelectTask, tshSelectUpdate, tshCheck, tshPrepare, tshFinish };
    // The buttons of the button panel by index.
    enum Button { btnBack, btnNext, btnClose, btnHelp };
    // The image indexes of the lists and actions.
    enum Image {
        imgDatabase = 0, imgRegister = 1, imgUnregister = 2, imgInfo = 3, imgTask = 4, imgUpdate = 5,
        imgCheckOk = 6, imgCheckError = 7, imgCheckSkip = 8, imgEditUser = 9, imgDeleteUser = 10, imgAddUser = 11,
        imgUser = 12
    };

    // Made without an owner and hidden. The caption also becomes the application's title. The
    // users file of the start folder is read when it exists.
    TfrmUpdate();
    ~TfrmUpdate() override;

    UpdateEngine &engine() { return m_engine; }
    int currentPage() const;
    void setCurrentPage(Page page);
    QPlainTextEdit *mmLog() const { return m_log; }
    QLabel *lbMessage() const { return m_message; }
    QPushButton *button(Button b) const;
    TqvButtonPanel *ButtonPanel() const { return m_panel; }
    StatusColour statusColour() const { return m_statusColour; }
    QListWidget *lstUsers() const { return m_lstUsers; }
    QListWidget *lstDatabase() const { return m_lstDatabase; }
    QListWidget *lstTask() const { return m_lstTask; }
    QListWidget *lstUpdate() const { return m_lstUpdate; }
    QListWidget *lstCheck() const { return m_lstCheck; }
    QCheckBox *cbPackageUpdating() const { return m_cbPackageUpdating; }
    QCheckBox *cbShowGlobalUpdates() const { return m_cbShowGlobalUpdates; }
    QCheckBox *chbCreateBackup() const { return m_chbCreateBackup; }
    QCheckBox *cbAutoRestoreDB() const { return m_cbAutoRestoreDB; }
    QCheckBox *chbCreateFileCopy() const { return m_chbCreateFileCopy; }
    QLabel *lbBase(int n) const { return m_lbBase[n - 1]; }
    QAction *aiNext() const { return m_aiNext; }
    QAction *aiBack() const { return m_aiBack; }
    QAction *aiClose() const { return m_aiClose; }
    QAction *aiDBRegister() const { return m_aiDBRegister; }
    QAction *aiDBUnregistrer() const { return m_aiDBUnregistrer; }
    QAction *aiDBInfo() const { return m_aiDBInfo; }
    QAction *aiAddUser() const { return m_aiAddUser; }
    QAction *aiEditUser() const { return m_aiEditUser; }
    QAction *aiDeleteUser() const { return m_aiDeleteUser; }
    TqvParamsDialog &pdUser() { return m_pdUser; }

    // The page flow of "Далее >" and "< Назад", and the enabling of "Далее >".
    void aiNextExecute();
    void aiBackExecute();
    void aiNextUpdate();
    void cbPackageUpdatingClick();

    // Registered databases.
    void ReadDatabaseList();
    void SaveDatabaseList();
    QStringList GetDatabaseNames();
    void aiDBRegisterExecute();
    void aiDBUnregistrerExecute();
    void aiDBUnregistrerUpdate();
    void aiDBInfoExecute();

    // The standalone user list (name "=" protected password) and the hosted one.
    const QStringList &Users() const { return m_users; }
    QString UsersFilePath() const;
    void RefreshUserList();
    void aiAddUserExecute();
    void aiEditUserExecute();
    void aiDeleteUserExecute();
    void SetUserPassword(const QString &name, const QString &password);

    // IUpdateSink.
    void ShowStatus(const QString &text, StatusColour colour) override;
    void AddWindowLog(const QString &line) override;
    void ClearCheckList() override;
    void AddCheckMessage(const QString &text, int code) override;
    void LockButtons() override;
    void UnlockButtons() override;
    void SetBusyCursor(bool busy) override;
    void ProcessEvents() override;
    void ShowError(const QString &text) override;
    bool Confirm(const QString &text) override;
    void ShowWait(const QString &text) override;
    void HideWait() override;
    void SetOpenButtons(bool standalone) override;
    std::optional<DatabaseEntry> SelectedDatabase() override;
    void SetTaskList(const QList<TaskItem> &items) override;
    void SetCheckInfo(const QString &text) override;
    void SetTaskInfo(const QString &text) override;
    void NextPage() override;
    WizardOptions Options() override;
    std::optional<TaskItem> SelectedTask() override;
    void SetUpdateRows(const QList<UpdateRow> &rows) override;
    int UpdateRowCount() override;
    std::optional<int> SelectedUpdate() override;
    void SetPackageUpdating(bool enabled, bool visible) override;
    void ShowPage(WizardPage page) override;
    void SetNextEnabled(bool enabled) override;
    void ClearWindowLog() override;
    void ScrollWindowLogToStart() override;
    void SetPrepareInfo(const QString &text) override;
    QString FindUserPassword(const QString &user) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override;
    void done(int result) override;

private:
    // The host's application display name before the window set its own; given back whenever
    // the window closes or goes.
    QString m_hostDisplayName;
    QWidget *makePage(Page page);
    QWidget *makeFinishPage();
    QListWidget *makeList(QWidget *page, const char *name);
    QLabel *makeInfoStrip(QWidget *page, QLayout *layout, const char *name);
    QAction *makeAction(const char *name, const QString &caption, Image image, void (TfrmUpdate::*command)());
    void pcMainChange(int index);
    void updatePackageBox();
    void saveUsers();
    int userIndex(const QString &name) const;
    bool askUser(QString *name, QString *password);

    UpdateEngine m_engine;
    QStackedWidget *m_pages = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QLabel *m_message = nullptr;
    TqvButtonPanel *m_panel = nullptr;
    QAction *m_aiBack = nullptr;
    QAction *m_aiNext = nullptr;
    QAction *m_aiClose = nullptr;
    QAction *m_aiDBRegister = nullptr;
    QAction *m_aiDBUnregistrer = nullptr;
    QAction *m_aiDBInfo = nullptr;
    QAction *m_aiAddUser = nullptr;
    QAction *m_aiEditUser = nullptr;
    QAction *m_aiDeleteUser = nullptr;
    QListWidget *m_lstUsers = nullptr;
    QListWidget *m_lstDatabase = nullptr;
    QListWidget *m_lstTask = nullptr;
    QListWidget *m_lstUpdate = nullptr;
    QListWidget *m_lstCheck = nullptr;
    QLabel *m_noUpdates = nullptr;
    QCheckBox *m_cbPackageUpdating = nullptr;
    QCheckBox *m_cbShowGlobalUpdates = nullptr;
    QCheckBox *m_chbCreateBackup = nullptr;
    QCheckBox *m_cbAutoRestoreDB = nullptr;
    QCheckBox *m_chbCreateFileCopy = nullptr;
    QLabel *m_lbBase[4] = {};
    QList<QIcon> m_images;
    StatusColour m_statusColour = StatusColour::Normal;
    bool m_cursorSet = false;
    bool m_locked = false;
    QList<TaskItem> m_tasks;
    QList<UpdateRow> m_updateRows;
    bool m_packageVisible = false;
    // The registered databases, parallel to the items of lstDatabase.
    QList<RegisteredDatabase> m_databases;
    int m_lastBaseIndex = 0;
    QStringList m_databaseNames;
    // The standalone user list: name "=" protected password, in list order.
    QStringList m_users;
    TqvParamsDialog m_pdUser;
};

} // namespace Updater
