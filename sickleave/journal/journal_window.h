#pragma once

#include "eln_data_sets.h"

#include <core/shell/window_registry.h>
#include <platform/ui/data_set_action_target.h>

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QToolBar;

namespace Core {
class TDM;
}
namespace Platform::Db {
class Transaction;
}
namespace Platform::Ui {
class DbGrid;
}
namespace Benefits {
class CasePrints;
}
namespace Platform::Xml {
struct XmlNode;
}

namespace SickLeave {

class TfrmGetPrivateLNData20;

// "Журнал ЭЛН": the list of electronic sick-leave certificates over the main data module's
// dsELNJournal. It fetches certificates from the fund's service or from files (the fetch window),
// opens the certificate editor on the focused row (found through the window registry under
// frmELNEdit; disabled while that kind is not registered), deletes the selected certificates,
// shows a certificate's exchange log, shows or hides drafts (Ctrl+Q) and writes the list into a
// spreadsheet file. While active it binds the main window's shared buttons. One instance, an MDI
// child of the main window. Main thread only; every command shows its own errors.
class TfrmELNJournal : public QWidget, public Platform::Ui::IDataSetActionTarget, public IElnJournalView {
    Q_OBJECT
    Q_INTERFACES(Platform::Ui::IDataSetActionTarget)
public:
    TfrmELNJournal(Core::TDM &dm, Core::WindowRegistry &windows, QWidget *parent = nullptr);
    ~TfrmELNJournal() override;

    Platform::Ui::DbGrid *grHLTWv = nullptr;
    QProgressBar *CalcRecordsProgressBar = nullptr;
    QMenu *pmEnblStatus = nullptr;
    QMenuBar *dxBarManagerHL = nullptr;
    QToolBar *dxToolHL = nullptr;
    QAction *actEditHL = nullptr, *actGetELN = nullptr, *actGetPrivateLNData = nullptr, *actCopyToHL = nullptr,
            *actShowLog = nullptr, *GetDrafts = nullptr, *actExportExcel = nullptr, *actVers2_0 = nullptr,
            *actImpXML = nullptr, *actPrintReestr123 = nullptr, *actPrintReestr4 = nullptr,
            *actPrintReestr5 = nullptr, *actPrintRequest = nullptr, *actPrintInventory = nullptr,
            *actEnblStatus = nullptr, *ActCalcRecords = nullptr, *dxExit = nullptr;

    // A new fetch window owned by the application; the caller shows it modally and frees it.
    static TfrmGetPrivateLNData20 *CreateFetchDialog();

    void actEditHLExecute();
    void actGetELNExecute();
    void actShowLogExecute();
    void GetDraftsExecute();
    void actEnblStatusExecute();
    void actExportExcelExecute();
    // The prints of the benefit cases copied from the selected certificates (a certificate not
    // copied yet is left out); the journal is re-read and the first selected certificate located.
    void actPrintReestr123Execute();
    void actPrintReestr4Execute();
    void actPrintReestr5Execute();
    void actPrintRequestExecute();
    void actPrintInventoryExecute();
    // The journal's prints, made on first use (tests replace its preview).
    Benefits::CasePrints &prints();
    // Envelope files of the selected certificates, version 2.0 ("Выгрузка данных ЭЛН (2.0) из БД").
    void actVers2_0Execute();
    void ExportEnvelopes();
    // Writes the envelope FilePrefix + the certificate-number suffix + ".xml" of the certificate;
    // Report becomes "Успешно выгружено: " or "Не выгружено: " + the file name (+ the reason), and
    // stays as it was while a certificate editor is open.
    void WriteEnvelope20(const QString &FilePrefix, const QString &Number, int CertificateId, QString &Report);
    // Copies the selected certificates into the benefit register, refusing those still being
    // worked on by the medical organisation (status ids 7, 9, 10).
    void actCopyToHLExecute();
    void CopyCertificateToHL(const QString &Number, const QString &Snils, const QString &CertificateId);

    QList<int> SelectedIds() const override;
    void ShowProgress(int percent) override;
    // Panel 2 of the main window's status bar: empty, "1" or the number selected.
    void SelectionChanged();

    bool IsActionEnabled(quint8 code) override;
    void ExecuteAction(quint8 code) override;

    // How the fetch window is shown; modally unless replaced (tests).
    std::function<void(TfrmGetPrivateLNData20 &)> showFetchDialog;
    // The file the journal export writes; the save dialog unless replaced (tests). Empty: cancel.
    std::function<QString(const QString &proposed)> chooseExportFile;
    // The file name whose folder the envelope files go to; the save dialog SaveDlgImpELN unless
    // replaced (tests). Empty: cancel.
    std::function<QString(const QString &proposed)> chooseEnvelopeFile;

    // "Загрузить ЛН из XML файла": picks a register file and reads it into the database through
    // ImportRegisterXML; shows every outcome and re-reads the list unless the procedure failed.
    void actImpXMLExecute();
    // Reads a register file into the database on the main data module's Transact: the file through
    // the safe XML reader, CheckRegisterXML, the lines of TEMP1 and PR_INSERT_TEMP1, all or
    // nothing. Outcome: 0 refused, cancelled or not stored; -1 the procedure failed; -500 done.
    // Shows the database steps' messages; raises the file's errors (unreadable, not XML, an empty
    // required element) for the command to show.
    void ImportRegisterXML(const QString &FileName, int &Outcome);
    // Checks a register document (its root; null for an empty one) against every row of the
    // register field rules and shows the findings in the error window; true when there are none.
    bool CheckRegisterXML(const Platform::Xml::XmlNode *document);
    // The register file the import reads; the open dialog unless replaced (tests). Empty: cancel.
    std::function<QString()> chooseImportFile;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormActivate();
    void reopenList(const QVariant &key);
    // Widens the status column to the longest status shown, a stored narrower width included.
    void fitStatusColumn();
    // Opens the certificate's edit, treatment and care data sets on the certificate id.
    void openCertificate(int id);
    void openEditor();
    void printSelection(const std::function<bool(const QList<int> &cases)> &print);
    void printRegister(int kind);

    Core::TDM &m_dm;
    Core::WindowRegistry &m_windows;
    bool FClosing = false;
    bool m_rebuilt = false; // the draft switch has been used
    std::unique_ptr<Benefits::CasePrints> m_prints;
};

// The benefit cases copied from the certificates, in their order, each once; a certificate
// without its case gives none.
QList<int> CasesOfCertificates(Platform::Db::Transaction &transaction, const QList<int> &certificateIds);

// Registers the journal's window kind and gives the main data module's certificate data sets
// their statements and handlers.
void registerElnJournalWindow(Core::TDM &dm, Core::WindowRegistry &registry);

} // namespace SickLeave
