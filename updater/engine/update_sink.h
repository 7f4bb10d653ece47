#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Updater {

enum class StatusColour { Normal, Maroon };

// One row of the task query: task name, its schema version (0 when it cannot be read), its code
// and the name the lists show.
struct TaskItem {
    QString caption;
    int version = 0;
    int task = 0;
    QString displayName;
};

// The entry selected on the wizard's database page (standalone use).
struct DatabaseEntry {
    QString caption;
    QString server;
    QString path;
    int index = -1;
};

// The options the wizard's check boxes give a standalone run, with their values when the window is
// made. In hosted use the window is hidden and its boxes keep these values.
struct WizardOptions {
    bool packageUpdating = false;  // "Пакетная обработка"
    bool showGlobalUpdates = true; // "Показывать неверсионные обновления"
    bool createBackup = true;      // "Создать резервную копию базы данных перед обновлением. "
    bool createFileCopy = false;   // "Создать файловую копию базы данных перед обновлением. "
    bool autoRestore = true;       // "Восстанавливать базу данных из резервной копии при ошибках обновления."
};

// The wizard's pages the engine moves to.
enum class WizardPage { Task, Update, Check, Prepare, Finish };

// A row of the wizard's update list: its text and the index of its record in UpdateList.
struct UpdateRow {
    QString text;
    int index = -1;
};

// What the engine shows and asks, implemented by the update window TfrmUpdate: the status line,
// the window log (the finish page's memo), the check list, the busy switch of its buttons, the
// wait window, its message boxes and the wizard's pages. The engine calls the boxes only outside
// hosted use, except the question about the system tables.
class IUpdateSink {
public:
    virtual ~IUpdateSink() = default;

    virtual void ShowStatus(const QString &text, StatusColour colour) = 0;
    virtual void AddWindowLog(const QString &line) = 0;
    virtual void ClearCheckList() = 0;
    virtual void AddCheckMessage(const QString &text, int code) = 0;
    // The busy switch: the four buttons of the wizard's button panel off, then on again.
    virtual void LockButtons() = 0;
    virtual void UnlockButtons() = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // Lets pending window messages through so that a shown window repaints.
    virtual void ProcessEvents() = 0;

    virtual void ShowError(const QString &text) = 0;
    virtual bool Confirm(const QString &text) = 0;
    virtual void ShowWait(const QString &text) = 0;
    virtual void HideWait() = 0;

    // The wizard: buttons at an open ("< Назад" and "Далее >" shown, "Закрыть" enabled only
    // standalone), the database selected on its database page, the task list view (keeping its
    // selected index where it still fits), the information labels of the check and task pages and
    // the move one page forward.
    virtual void SetOpenButtons(bool standalone) = 0;
    virtual std::optional<DatabaseEntry> SelectedDatabase() = 0;
    virtual void SetTaskList(const QList<TaskItem> &items) = 0;
    virtual void SetCheckInfo(const QString &text) = 0;
    virtual void SetTaskInfo(const QString &text) = 0;
    virtual void NextPage() = 0;

    // The update steps: the wizard's options, its selected task, its update list (the first row
    // selected, the list hidden when empty) and its selected row, the batch box, page moves, the
    // Next command, the window log's clearing and scrolling, the prepare page's information
    // label and the password the standalone user list keeps for a user (empty when none).
    virtual WizardOptions Options() = 0;
    virtual std::optional<TaskItem> SelectedTask() = 0;
    virtual void SetUpdateRows(const QList<UpdateRow> &rows) = 0;
    virtual int UpdateRowCount() = 0;
    virtual std::optional<int> SelectedUpdate() = 0;
    virtual void SetPackageUpdating(bool enabled, bool visible) = 0;
    virtual void ShowPage(WizardPage page) = 0;
    virtual void SetNextEnabled(bool enabled) = 0;
    virtual void ClearWindowLog() = 0;
    virtual void ScrollWindowLogToStart() = 0;
    virtual void SetPrepareInfo(const QString &text) = 0;
    virtual QString FindUserPassword(const QString &user) = 0;
};

} // namespace Updater
