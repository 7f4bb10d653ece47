#pragma once

#include "update_sink.h"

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
};

} // namespace Updater
