#pragma once

#include "window_registry.h"

#include <QAction>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

namespace Core {

class TDMActions;

// One of the ten data-set commands of the shared toolbar: carries its command code and the data
// source a reference book binds to it while it is active.
class TDataSetAction final : public QAction {
    Q_OBJECT
public:
    TDataSetAction(std::uint8_t code, QObject *parent);
    std::uint8_t code() const { return m_code; }

    QPointer<QObject> DataSource; // not owned

private:
    std::uint8_t m_code;
};

// The action module: the commands behind the main window's menus and toolbars (edit and window
// commands, the data-set commands, program commands, the placeholders the child windows bind to
// the shared buttons, expand and collapse). One instance, DMm, created after the main data module.
//
// Qt has no idle-time action update of its own: UpdateActions() runs every action's update rule
// and the main window calls it from a short timer and whenever the active child changes.
//
// Forwarding commands reach child windows by object names: a child exposes its commands as
// QAction children named as they are in its window (actImpXML, actXMLImport, actExportExcel,
// actImport, actCalc), its trees and vertical grids as children with a FullExpand()/FullCollapse()
// slot (or QTreeView children), and the benefit journal a CopyToELNJournal() slot.
//
// Main thread only.
class TDMm final : public QObject {
    Q_OBJECT
public:
    // dma gives the window registry and the data-set dispatch; it outlives this module.
    explicit TDMm(TDMActions &dma, QObject *parent = nullptr);
    ~TDMm() override;

    // Every action, in a stable order; each carries its category in the property "category".
    QList<QAction *> alMain;

    // Runs the update rule of every action (the list's update handler: while locked, every
    // action is disabled and its own rule skipped).
    void UpdateActions();

    // Disables every action and later puts back the states saved at the first lock. Locks nest:
    // only the unlock that ends the last lock restores the states.
    void LockActions();
    void UnlockActions();
    void SetActionsLocked(bool locked);
    bool ActionsLocked() const { return m_locked; }

    // Sets the data source of every data-set action whose category equals category (exact).
    void SetDataSetActionsSource(const QString &category, QObject *dataSource);

    // Whether the window of the kind is open and the main window's active child.
    bool IsOpenAndActive(WindowKind kind) const;

    // Standard edit and window actions.
    QAction *WindowClose1, *WindowCascade1, *WindowTileHorizontal1, *WindowTileVertical1,
        *WindowMinimizeAll1, *EditCut1, *EditCopy1, *EditPaste1, *EditUndo1, *SearchFind1;
    // Data-set commands, codes 0 to 9.
    TDataSetAction *DataSetFirst1, *DataSetNext1, *DataSetPrior1, *DataSetLast1, *DataSetInsert1,
        *DataSetDelete1, *DataSetEdit1, *DataSetPost1, *DataSetCancel1, *DataSetRefresh1;
    // Program commands.
    QAction *actExit, *WindowCloseAll, *actArrange, *actHelp, *actHelpCrypto, *actAccess,
        *act2DCode, *actOKVED, *actOKVED22, *actOKVED2, *actHL_to_ELN, *actReAccess, *actListN,
        *actBdEmpl, *actLPU, *actAccUsr;
    // Placeholder and forwarding commands of the shared buttons.
    QAction *actCrutchPrint, *actCrutchExportXML, *actCrutchExportXMLELN, *actCrutchImportXML,
        *actImportXMLHL, *actImportXMLF4, *actImportXMLF4a, *actExportJournalHL,
        *actExportJournalELN, *actInsEmpl, *actCalcHL;
    // Expand and collapse.
    QAction *actExpandOkved, *actCollapseOkved, *actExpandOkved2, *actCollapseOkved2,
        *actExpandOkved22, *actCollapseOkved22, *actExpandEditHl, *actCollapseEditHl,
        *actExpandEditF4a, *actCollapseEditF4a, *actExpandEditF4, *actCollapseEditF4;
    // Commands that no menu, toolbar or window shows.
    QAction *actExpandF4, *actCollapseF4, *actExpandF4a, *actCollapseF4a, *actExpandHl,
        *actCollapseHl, *actPrint, *actPrintEdit, *actPrintSetup, *actBackUp, *actRestore,
        *actHistory, *actVersion, *actPathAddrBase, *actnLoadAddr, *actKlProf, *actKlCsDis,
        *actDopKlCsDis, *actTypeRelative, *actViolete, *actStatusDis, *actInshrds0, *actInshrds1,
        *WindowArrange1;

private:
    using Rule = std::function<void(QAction *)>;

    QAction *add(const QString &name, const QString &category, const QString &caption,
                 const QString &hint = QString(), const QKeySequence &shortcut = QKeySequence());
    TDataSetAction *addDataSet(const QString &name, std::uint8_t code, const QString &caption,
                               const QString &hint, const QKeySequence &shortcut);
    void setRule(QAction *action, Rule rule) { m_rules.insert(action, std::move(rule)); }
    void onExecute(QAction *action, std::function<void()> handler);

    void createActions();
    void setIcons();
    void connectHandlers();

    void crutchRule(QAction *action);
    void whileOpenActive(QAction *action, WindowKind kind);
    void forward(WindowKind kind, const char *childAction);
    void expandGrids(WindowKind kind, const QStringList &names, bool expand);
    void expandReportEditors(bool expand);
    void openOkved(WindowKind kind);
    void openManual(const QString &fileName);
    void closeAll();

    TDMActions &m_dma;
    QHash<QAction *, Rule> m_rules;
    bool m_locked = false;
    int m_lockDepth = 0;
    QList<bool> m_savedStates; // Enabled of each action of alMain at the first lock
};

// The action module of the run; null before it is created.
extern TDMm *DMm;

} // namespace Core
