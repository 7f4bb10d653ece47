#pragma once

#include <core/data/open_windows.h>
#include <core/shell/window_registry.h>
#include <platform/ui/data_set_action_target.h>

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QProgressBar;

namespace Core {
class TDM;
}
namespace Platform::Ui {
class DbGrid;
}
namespace Platform::Xml {
struct XmlNode;
}

namespace Benefits {

class CasePrints;

// "Журнал пособий": the list window of the benefit register over the main data module's dsHL.
// It creates cases through the new-record wizard, opens dsEditHL on a case for the case editor
// (found through the window registry under frEditHL; none is opened while that kind is not
// registered), deletes the selected cases, sets them back to draft, copies them to the
// sick-leave journal, writes the visible grid into a spreadsheet file and imports register XML
// files into cases. One instance, an MDI child of the main window (or a top-level window without
// one). Main thread only; every command shows its own errors and ends quietly.
class TfrmHL : public QWidget, public Platform::Ui::IDataSetActionTarget, public Core::IImportErrorTarget {
    Q_OBJECT
    Q_INTERFACES(Platform::Ui::IDataSetActionTarget)
public:
    TfrmHL(Core::TDM &dm, Core::WindowRegistry &windows, QWidget *parent = nullptr);
    ~TfrmHL() override;

    Platform::Ui::DbGrid *grHLTWv = nullptr;
    QProgressBar *CalcRecordsProgressBar = nullptr; // shown while several cases are worked on
    QMenu *pmEnblStatus = nullptr;
    QAction *actNewHL = nullptr, *actEditHL = nullptr, *actDel = nullptr, *actEnblStatus = nullptr,
            *ActCalcRecords = nullptr, *actExportExcel = nullptr, *actImpXML = nullptr, *acVers177 = nullptr,
            *acVers177_nomer = nullptr, *actVers0 = nullptr;
    // The register commands of the older versions 1.7 to 1.7.6 and of the short register of 1.7.2;
    // they are kept hidden (invisible) wherever they are put.
    QAction *actVers17 = nullptr, *actVers171 = nullptr, *actVers172 = nullptr, *actVers172Short = nullptr,
            *actVers173 = nullptr, *actVers174 = nullptr, *actVers174_nomer = nullptr, *actVers175 = nullptr,
            *actVers175_nomer = nullptr, *acVers176 = nullptr, *acVers176_nomer = nullptr;
    // The prints of the selection (the main window's "Печать ЛН" menu): the three registers, the
    // recalculation request and the inventory; each refreshes the journal after.
    QAction *actPrintReestr123 = nullptr, *actPrintReestr4 = nullptr, *actPrintReestr5 = nullptr,
            *actPrintRequest = nullptr, *actPrintInventory = nullptr;
    CasePrints &prints() { return *m_prints; }
    // Filled by the register writer with its errors; emptied when the journal closes.
    QStringList HLListErrors;

    void actNewHLExecute();
    void actEditHLExecute();
    // Deletes exactly the selected cases (with their care rows) after the question, all or none:
    // a failing statement leaves every case as it was. The focused row that is not selected stays.
    void actDelExecute();
    void actEnblStatusExecute();
    void actExportExcelExecute();
    // The register commands: version 1.7.7 with the default or a given register number, and the
    // plain unload of the selected cases in that format. Each leaves the mode flags as they were
    // at the start of the program, however it ends.
    void acVers177Execute();
    void acVers177_nomerExecute();
    void actVers0Execute();
    // A register command: the version code, the short register of 1.7.2, a register number given
    // by the user. The mode flags are put back however it ends.
    void ExportInVersion(const QString &code, bool shortRegister, bool givenNumber);
    // The register export of the selection in the version and mode the command has set.
    void btExportXMLClick();
    // Calculates the selected cases one after the other through CalcOneCase, the journal and the
    // main window disabled meanwhile; stops at the first case that fails and names it.
    void ActCalcRecordsExecute();
    // "Регистрационный номер страхователя: … ; Фамилия, имя, отчество: … ." of a list row.
    QString CaseDescription(int row) const;
    // Copies the selected cases, in selection order, to the sick-leave journal and commits.
    Q_INVOKABLE void CopyToELNJournal();

    // "Загрузить XML": picks a register file (oDlg) and imports it, then reloads the journal and
    // commits retaining unless the conversion failed; shows the import's refusal with the cancel
    // text.
    void actImpXMLExecute();
    // Imports the register file into benefit cases, all or nothing: Status 0 when nothing was
    // loaded, -1 when PR_INSERT_TEMP1 failed, -500 when the cases are made. Raises the refusals
    // of the file's contents and the XML reader's errors.
    void ImportFileXMLHL(const QString &fileName, int &status);
    // The register file check: "Данных не найдено." for a file without an element; otherwise the
    // findings of the rule table in the error window (they replace what an open one shows), and
    // false when there are any.
    bool CheckXMLFileHL(const Platform::Xml::XmlNode *doc);

    // The ids of the selected rows, first selected (index 0) first.
    QList<int> SelectedIds() const;
    // The selected ids, each followed by the record separator.
    QString SelectedIdList() const;
    // The third panel of the main window's status bar: empty, "1" or the number selected.
    void SelectionChanged();

    bool IsActionEnabled(quint8 code) override;
    void ExecuteAction(quint8 code) override;
    void setImportError() override { m_importError = true; }
    bool importError() const { return m_importError; }

    // How a new case is made (the wizard's result: true when it created one); the wizard unless
    // replaced (tests).
    std::function<bool()> runNewCaseWizard;
    // The file the journal export writes; the save dialog unless replaced (tests). Empty: cancel.
    std::function<QString(const QString &proposed)> chooseExportFile;
    // Opens the signing window on the main data module's waiting file; the main data module's
    // signing action unless replaced (tests).
    std::function<void()> openSigning;
    // The register file's save dialog (proposed name and folder in, path out; empty: cancel).
    std::function<QString(const QString &proposed, const QString &folder)> chooseRegisterFile;
    // Asks "Подписать XML-файл?"; the message box unless replaced (tests).
    std::function<bool()> askSign;
    // Shows the register number dialog for the registration number; the dialog unless replaced.
    std::function<void(const QString &regNum)> runNumberDialog;
    // The register file to import; the open dialog oDlg unless replaced (tests). Empty: cancel.
    std::function<QString()> chooseImportFile;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();
    bool runWizard();
    void reopenList(int locateId);
    bool editorOpen() const;
    void openEditor();
    void writeSpreadsheet(const QString &path);
    void printRegister(int kind);
    void printRequestOrInventory(bool inventory);
    // Selects again the rows of the ids after the list was reopened.
    void reselect(const QList<int> &ids);

    Core::TDM &m_dm;
    Core::WindowRegistry &m_windows;
    bool FClosing = false;
    bool m_importError = false;
    bool m_newElectronicCase = false; // the wizard's last case is an electronic certificate
    QString m_search; // the surname typed so far for the incremental search
    QString m_lastExportFile;
    std::unique_ptr<CasePrints> m_prints;
};

} // namespace Benefits
