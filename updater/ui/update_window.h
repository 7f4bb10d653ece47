#pragma once

#include <updater/engine/update_engine.h>
#include <updater/engine/update_sink.h>

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace Updater {

// The single window of the updater library, "КВОВЕЛЛ - Обновление". It holds the engine with
// every setting and the run state, and shows what the engine reports: the log of a run on the
// finish page (mmLog), the status line below it (lbMessage, maroon for errors), the busy cursor
// and the buttons, which are off while the engine works; the window cannot be closed then.
// Driven by a host it stays hidden unless the host asks to see the runs.
class TfrmUpdate : public QDialog, public IUpdateSink {
    Q_OBJECT
public:
    // The pages in page order.
    enum Page { tshStart, tshUserList, tshSelectBase, tshSelectTask, tshSelectUpdate, tshCheck, tshPrepare, tshFinish };
    // The buttons of the button panel by index.
    enum Button { btnBack, btnNext, btnClose, btnHelp };

    // Made without an owner and hidden. The caption also becomes the application's title.
    TfrmUpdate();
    ~TfrmUpdate() override;

    UpdateEngine &engine() { return m_engine; }
    int currentPage() const;
    void setCurrentPage(Page page);
    QPlainTextEdit *mmLog() const { return m_log; }
    QLabel *lbMessage() const { return m_message; }
    QPushButton *button(Button b) const { return m_buttons[b]; }
    StatusColour statusColour() const { return m_statusColour; }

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
    void reject() override;

private:
    QWidget *makeFinishPage();

    UpdateEngine m_engine;
    QStackedWidget *m_pages = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_buttons[4] = {};
    StatusColour m_statusColour = StatusColour::Normal;
    bool m_cursorSet = false;
    QList<TaskItem> m_tasks;
    QList<UpdateRow> m_updateRows;
    WizardOptions m_options;
};

} // namespace Updater
