#pragma once

#include <core/shell/window_registry.h>
#include <platform/ui/data_set_action_target.h>

#include <QFile>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QPlainTextEdit;

namespace Core {
class TDM;
}
namespace Platform::Db {
class Transaction;
}
namespace Platform::Ui {
class DbGrid;
class DbGridNavigator;
}

namespace Report4 {

// The BD_PERIOD.ID of a year and quarter: 0 when either is 0 (nothing is read), -1 when the
// period is missing. Year and quarter are bound as parameters. Database errors reach the caller.
int PeriodId(Platform::Db::Transaction &transaction, int year, int quarter);

// The editor window kind of a report year: up to 2014 (also 0 for a missing year), 2015, 2016,
// and 2017 with every later year.
Core::WindowKind editorKindOfYear(int year);

// "Список  Форм 4-КРВ": the register of quarterly reports over the main data module's dsF4. It
// creates, opens and deletes reports; it opens a report's data sets and then the editor of the
// report's edition, found through the window registry (a year whose editor is not registered opens
// nothing). The editors it creates belong to it: closing the list closes them first, and an
// editor that refuses to close keeps the list open. While any editor is open no new report is
// made. One instance, an MDI child of the main window (or a top-level window without one).
class TfrmF4 : public QWidget, public Platform::Ui::IDataSetActionTarget {
    Q_OBJECT
    Q_INTERFACES(Platform::Ui::IDataSetActionTarget)
public:
    TfrmF4(Core::TDM &dm, Core::WindowRegistry &windows, QWidget *parent = nullptr);
    ~TfrmF4() override;

    Platform::Ui::DbGrid *gdFrm4 = nullptr;
    Platform::Ui::DbGridNavigator *navigator = nullptr; // the grid's navigator with its record count
    QPlainTextEdit *Memo1 = nullptr; // the load log the report import shows over the grid; hidden
    QAction *actNew = nullptr, *actEdit = nullptr, *actDelete = nullptr, *actXMLImport = nullptr;
    QMenu *pmGridF4List = nullptr;

    // The commands; each shows its own errors (a database error as translated) and ends quietly.
    void actNewExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actEditUpdate();
    // The report XML import of a file or container.
    void actXMLImportExecute();

    int PeriodId(int year, int quarter);
    // The wizard of a new report; the new report's id, 0 when none was made.
    int NewReport();
    // Closes and destroys the open editors in the order of their editions, without processing
    // events. An editor that refuses to close ends the command (a silent abort).
    void CloseEditors();
    // Opens the report's data sets (nothing for id 0); the list's current row gives the year and
    // quarter that choose the detail sets. Errors reach the caller.
    void OpenReportData(int id);
    // Brings the editor of dsF4Edit's year to the front, or creates it.
    void ShowEditor();
    // Whether an editor of any edition is open.
    bool anyEditorOpen() const;

    bool IsActionEnabled(quint8 code) override;
    void ExecuteAction(quint8 code) override;

    // The import's load log, AppPath + "/errload.txt", open for appending while the list lives.
    QFile &ReportLoadLog() { return m_loadLog; }

    // How a new report is made; the wizard unless replaced (tests).
    std::function<int()> runNewReportWizard;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    int runWizard();

    Core::TDM &m_dm;
    Core::WindowRegistry &m_windows;
    bool FClosing = false;
    QFile m_loadLog;
    std::vector<QPointer<QWidget>> m_editors; // created here and owned by the list
};

} // namespace Report4
