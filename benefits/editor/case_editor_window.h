#pragma once

#include "editor_rules.h"

#include <benefits/case/case_record.h>
#include <platform/db/data_set.h>
#include <platform/ui/data_set_action_target.h>
#include <refbooks/pick_list/list_find.h>

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QGroupBox;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QTextEdit;

namespace Core {
class TDM;
class WindowRegistry;
}
namespace Platform::Ui {
class DbGrid;
class DbVerticalGrid;
}

namespace Benefits {

class CasePrints;

// "Листок нетрудоспособности": the editor of one benefit case over the main data module's
// dsEditHL. Page 0 is the certificate laid out like the paper form, page 4 the calculation grid
// vgrReglament whose rows follow the kind of aid, the cause and the calculation condition
// (editor_rules), pages 5 to 7 the child-care payments, the downtime and the excluded periods,
// page 9 the note. One instance, an MDI child of the main window; the case record's handlers reach
// it through ICaseEditor while it is open. Main thread only.
class TfrEditHL : public QWidget, public Platform::Ui::IDataSetActionTarget, public ICaseEditor {
    Q_OBJECT
    Q_INTERFACES(Platform::Ui::IDataSetActionTarget)
    // Set by the journal's new-case command for an electronic certificate.
    Q_PROPERTY(bool NewElectronicCase READ newElectronicCase WRITE setNewElectronicCase)
public:
    explicit TfrEditHL(Core::TDM &dm, QWidget *parent = nullptr);
    ~TfrEditHL() override;

    enum Page { pgOrigin = 0, pgReglament = 4, pgAllow = 5, pgDownTime = 6, pgPeriodsExcl = 7, pgNote = 9, pgCalcLog = 10 };

    QTabWidget *pcEditHL = nullptr;
    QScrollArea *sbOrigin = nullptr;
    QGroupBox *gbOrigin = nullptr;
    Platform::Ui::DbVerticalGrid *vgrReglament = nullptr, *vgrHL1 = nullptr, *vgrHL2 = nullptr, *vgrHL3 = nullptr;
    Platform::Ui::DbGrid *cxAllow = nullptr, *cxDownTime = nullptr, *cxPERIODS_EXCL = nullptr, *cxSERV_DATA = nullptr;
    QTextEdit *reLog = nullptr;
    QAction *actCalc = nullptr, *actExpand = nullptr, *actCollapse = nullptr, *actPostHL = nullptr,
            *actCancelHL = nullptr, *actNewDT = nullptr, *actEditDT = nullptr, *actDelDT = nullptr,
            *actPostDT = nullptr, *actCancDT = nullptr;
    // The commands on the case as a whole (case_print_commands.cpp): the certificate prints of the
    // menu pmPrintLN with their offset dialog, the single-case XML and the hand-over to the
    // sick-leave journal ("Э-ЛН"), which is disabled for the case numbered "000000000000".
    QAction *actPrintAll = nullptr, *actPrintDoctor = nullptr, *actPrintInsured = nullptr, *actSetPr = nullptr,
            *actXML = nullptr, *actHL_to_LN = nullptr;
    QMenu *pmPrintLN = nullptr;
    CasePrints &prints() { return *m_prints; }
    void actPrintExecute(int param);
    void actHL_to_LNExecute();
    // The draft check, the case check and the single-case register export, which writes no file.
    void actXMLExecute();
    void UpdateHandOver();
    // The save dialog of actXML (proposed name, folder; empty: cancel); the dialog unless replaced
    // (tests).
    std::function<QString(const QString &proposed, const QString &folder)> chooseXmlFile;
    // The data set that actEditDT, actPostDT and actCancDT act on: set by the page change.
    Platform::Db::DataSet *commandTarget() const { return m_commandTarget; }

    // The editor's own lists.
    Platform::Db::DataSet dsCauseDisability, dsAddCauseDisability, dsVT, dsStatDis, dsCondCalc, dsViewAid, dsSex,
        dsMainWork, dsINFO, dsOwnerLfag, dsYearChangeFlag, dsCalcMethod, dsAdopt, dsInvalidGroup, dsRegKoeff,
        dsTypeDocChild, dsRecalcReason, dsRecalcReason174, dsStatusEmploye, dsStatus, dsVID_EXCL, dsOthInfo, dsAllow,
        dsSERV_DATA;

    // The case as the rules read it: the record's values and the classifier identifiers.
    CaseFacts facts() const;

    void UpdateRows(const QString &rowName, int mode) override;
    QString CheckMaxBase(const QVariant &year1, const QVariant &year2, const QVariant &sum1, const QVariant &sum2,
                         int mode) override;
    void ShowChildCarePage(bool visible) override;

    // The dependent row may take the focus exactly when the control row's value equals value.
    void SetRowFocusing(const QString &controlRow, const QString &dependentRow, const QVariant &value, bool &matched,
                        int flag = 1);
    void ApplyFocusRules();
    void RefreshEditorState();
    bool IsKps91Or92() const;

    bool newElectronicCase() const { return m_newElectronicCase; }
    void setNewElectronicCase(bool on);

    // Attaches what a click on a button of the row (of any of the editor's grids) does; the
    // handler gets the button's index: 0 "…" picks, 1 "×" removes the reference.
    void setRowButtonHandler(const QString &row, std::function<void(int index)> handler);

    // The controls of page 0 by their object name (cx + field, as the paper form names them).
    QWidget *certificateControl(const QString &name) const { return m_controls.value(name); }
    bool certificateLocked() const { return m_certificateLocked; }

    bool IsActionEnabled(quint8 code) override;
    void ExecuteAction(quint8 code) override;

    void pcEditHLChange(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void actions();
    void printCommands();
    Platform::Ui::DbVerticalGrid *gridOfRow(const QString &row) const;
    void FormShow();
    void FormActivate();
    void buildOriginPage();
    void buildReglament();
    void setupLists();
    void reopen(Platform::Db::DataSet &ds);
    void applyRowUpdate(const RowUpdate &update, int mode);
    void applyFocus(const FocusRules &rules);
    void rowEdited(const QString &row);
    void yearChanged(const char *field, const QString &message, bool baseDays);
    bool baseDaysTyped(const QString &typed);
    void updateZags25();
    void scrollOrigin(int step);
    // Posts or cancels the case on closing; false keeps the window open.
    bool settleEdits();
    QVariant field(const QString &name) const;

    Core::TDM &m_dm;
    Platform::Db::DataSet *m_commandTarget; // not owned
    bool m_editorClosing = false;
    bool m_newElectronicCase = false;
    bool m_certificateLocked = false;
    bool m_shown = false;
    bool m_zags25 = false; // the person has a form-25 birth reference
    QHash<QString, QWidget *> m_controls;
    QStringList m_lockable;
    std::unique_ptr<CasePrints> m_prints;
    std::unique_ptr<Platform::Db::DataSource> m_numberWatch; // enables the hand-over by NUMBER
};

// The editor's state that its dialogs share: the case it was created on, the print offsets of the
// case print and the pick-from-list choice; reset when an editor is created.
extern int EditorCaseId;
extern int PrintOffsetX, PrintOffsetY;
using Refbooks::PickList::ListFindCodes;
using Refbooks::PickList::ListFindKind;

// Registers the case editor under frEditHL.
void registerCaseEditorWindow(Core::WindowRegistry &registry);

} // namespace Benefits
