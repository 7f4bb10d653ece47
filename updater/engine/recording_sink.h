#pragma once

#include "update_sink.h"

#include <QMap>

#include <deque>
#include <utility>
#include <vector>

namespace Updater {

// A sink without a window: it keeps what the engine shows and answers its questions from a queue
// (No when the queue is empty). Used where no window exists and by the tests.
class RecordingUpdateSink : public IUpdateSink {
public:
    void ShowStatus(const QString &text, StatusColour colour) override;
    void AddWindowLog(const QString &line) override { windowLog << line; }
    void ClearCheckList() override { checkList.clear(); }
    void AddCheckMessage(const QString &text, int code) override { checkList.push_back({text, code}); }
    void LockButtons() override;
    void UnlockButtons() override;
    void SetBusyCursor(bool busy) override { busyCursor = busy; }
    void ProcessEvents() override {}
    void ShowError(const QString &text) override { errors << text; }
    bool Confirm(const QString &text) override;
    void ShowWait(const QString &text) override { waitTexts << text; waitShown = true; }
    void HideWait() override { waitShown = false; }
    void SetOpenButtons(bool standalone) override { openButtonsStandalone = standalone; }
    std::optional<DatabaseEntry> SelectedDatabase() override { return selected; }
    void SetTaskList(const QList<TaskItem> &items) override { tasks = items; }
    void SetCheckInfo(const QString &text) override { checkInfo = text; }
    void SetTaskInfo(const QString &text) override { taskInfo = text; }
    void NextPage() override { ++pagesForward; }
    WizardOptions Options() override { return options; }
    std::optional<TaskItem> SelectedTask() override { return selectedTask; }
    void SetUpdateRows(const QList<UpdateRow> &r) override;
    int UpdateRowCount() override { return int(updateRows.size()); }
    std::optional<int> SelectedUpdate() override { return selectedUpdate; }
    void SetPackageUpdating(bool enabled, bool visible) override {
        packageUpdatingEnabled = enabled;
        packageUpdatingVisible = visible;
    }
    void ShowPage(WizardPage page) override { pages << page; }
    void SetNextEnabled(bool enabled) override { nextEnabled = enabled; }
    void ClearWindowLog() override { windowLog.clear(); }
    void ScrollWindowLogToStart() override { ++logScrolls; }
    void SetPrepareInfo(const QString &text) override { prepareInfo = text; }
    QString FindUserPassword(const QString &user) override { return users.value(user.toUpper()); }

    void answer(bool yes) { answers.push_back(yes); }

    QString status;
    StatusColour statusColour = StatusColour::Normal;
    QStringList statusHistory;
    QStringList windowLog;
    std::vector<std::pair<QString, int>> checkList;
    bool buttonsLocked = false;
    int lockCount = 0;
    bool busyCursor = false;
    QStringList errors;
    QStringList questions;
    std::deque<bool> answers;
    QStringList waitTexts;
    bool waitShown = false;
    std::optional<bool> openButtonsStandalone;
    std::optional<DatabaseEntry> selected;
    QList<TaskItem> tasks;
    QString checkInfo;
    QString taskInfo;
    int pagesForward = 0;
    WizardOptions options;
    std::optional<TaskItem> selectedTask;
    QList<UpdateRow> updateRows;
    std::optional<int> selectedUpdate;
    bool packageUpdatingEnabled = false;
    bool packageUpdatingVisible = false;
    QList<WizardPage> pages;
    std::optional<bool> nextEnabled;
    int logScrolls = 0;
    QString prepareInfo;
    QMap<QString, QString> users; // upper-cased name → password
};

} // namespace Updater
