#pragma once

#include <QAction>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QToolButton>

class QMdiArea;
class QTimer;
class QToolBar;

namespace Core {

class TDMActions;
class TDMm;

// A big toolbar button that child windows bind to one of their commands and release again. While
// bound it follows the action (caption, enabled, click); unbound it keeps its caption and its own
// enabled state.
class TBarButton final : public QToolButton {
    Q_OBJECT
public:
    TBarButton(const QString &name, const QString &caption, QWidget *parent);
    void bind(QAction *action);
    void unbind();
    QAction *boundAction() const { return m_bound.data(); }
    // Shows or hides the button on its toolbar.
    void setShown(bool shown);
    bool isShown() const;

protected:
    void actionEvent(QActionEvent *event) override;

private:
    friend class TfrmMainVelgor;
    // A bound command without a picture leaves the button its own.
    void keepOwnIcon();
    QPointer<QAction> m_bound;
    QIcon m_ownIcon;
    QAction *m_barItem = nullptr; // the toolbar's item that holds the button
};

// A menu item that a child window binds to one of its commands: triggers the bound action and
// follows its caption and enabled state; hidden while unbound.
class TBarItem final : public QAction {
    Q_OBJECT
public:
    TBarItem(const QString &name, QObject *parent);
    void bind(QAction *action);
    QAction *boundAction() const { return m_bound.data(); }

private:
    void follow();
    QPointer<QAction> m_bound;
    QMetaObject::Connection m_changed;
};

// What a child window does with one shared button when it becomes active or closes.
struct SharedButtonState {
    TBarButton *button = nullptr;
    QAction *action = nullptr; // bound to it; null: unbound
    bool enabled = true;       // set after binding
    int visible = -1;          // 1 shown, 0 hidden, -1 unchanged
};

// One entry of the window list.
struct WindowListEntry {
    QString caption;
    QPointer<QWidget> window;
};

// The program's MDI frame: main menu, the toolbars "Standard", "DataSets" and "SpecialTools",
// the status bar and the list of open windows. Menus and buttons are bound to the actions of the
// main data module (TDMActions), the action module (TDMm) and, for the shared buttons, of the
// active child. One instance, frmMainVelgor. Destroying it frees the main data module and then
// the action module. Main thread only.
class TfrmMainVelgor final : public QMainWindow {
    Q_OBJECT
public:
    // Checks the failed schema update (menus disabled); the user has been registered with the
    // database by the start-up before.
    TfrmMainVelgor(TDMm &dmm, TDMActions &dma, QWidget *parent = nullptr);
    ~TfrmMainVelgor() override;

    // "RUZ "Велгор"   версия " + version + " [net]", and " [testmode]" when the first parameter
    // after the program is exactly "-test".
    static QString BuildCaption(const QString &version, const QStringList &arguments);

    // The active MDI child (the current one, also while the frame itself is not active).
    QWidget *ActiveChild() const;
    QList<QWidget *> Children() const;
    // Puts a window into the MDI area (it frees itself on close) and adds it to the window list.
    void AddChild(QWidget *window);
    void BringToFront(QWidget *window);

    // Applies the states a child window asks for when it becomes active and when it closes.
    void SetSharedButtonRules(QWidget *child, QList<SharedButtonState> onActivate,
                              QList<SharedButtonState> onClose);
    static void ApplySharedButtons(const QList<SharedButtonState> &states);
    // A record editor closing: expand, collapse and calculate are off (no-op without a main window).
    static void ReleaseEditorButtons();
    // The shared buttons as close-all leaves them.
    void ResetSharedButtons();

    // The entry of the window list that the list marks: the active child's; -1 for none.
    int CurrentWindowListEntry() const;
    // Runs the update rules of both action owners.
    void UpdateActions();

    QList<WindowListEntry> dxBarListWindows;
    QLabel *StatusPanels[3];
    QMdiArea *MdiArea;

    QMenu *dxBarSubItem1, *dxBarSubItemWork, *dxBarSubItemService, *dxBarSubItemSets,
        *dxBarSubItemBD, *dxBarSubItemSetAddr, *dxBarListWindowsMenu, *dxPopupPrint,
        *dxPopupToXML, *bpmPrint;
    QMenu *dxBarSubItemPrtHL, *dxBarSubItemPrtF4, *dxBarSubItemExportXMLELN,
        *dxBarSubItemExportXMLHL;
    QAction *dxBarLargeButtonAccess;      // the menu item of "Доступ"
    QAction *dxBarButtonIsNewVersionShow; // toggle: version check at start
    QAction *dxBarButtonIsNewKLADR;       // toggle: KLADR date check
    QAction *dxBarButtonPrint;            // print of the sick-leave certificate editor
    QAction *dxBarLargeButtonHistory;
    TBarItem *dxBarButtonExportXMLELN_11, *dxBarButtonExportXMLELN_20, *dxBarLargeButtonPrtF4a, *dxBarLargeButtonPrtEmplIns, *dxBarLargeButtonExportXMLF4,
        *dxBarLargeButtonExportXMLF4a;

    TBarButton *dxBarLargeButtonPrintEdit, *dxBarLargeButtonInsert, *dxBarLargeButtonDelete,
        *dxBarLargeButtonEdit, *dxBarLargeButtonAccept, *dxBarLargeButtonDefolt,
        *dxBarLargeButtonInBase, *dxBarLargeButtonFrom, *dxBarLargeButtonTo,
        *dxBarLargeButtonDelAll, *dxBarLargeButtonExpand, *dxBarLargeButtonCollapse,
        *dxBarLargeButtonCalcHL, *dxBarLargeButtonPrint, *dxBarLargeButtonImportXML,
        *dxBarLargeButtonImportELN, *dxBarLargeButtonExportJournal, *dxBarLargeButtonExportXML;

    // Closes as the user's close does, without asking whether to: the program is being ended
    // from outside (the session ends). A child that refuses to close still keeps the frame open.
    void CloseOnTermination();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void buildMenus();
    void buildToolbars();
    TBarButton *addButton(QToolBar *bar, const QString &name, const QString &caption);
    void dxBarSubItemServicePopup();
    void dxBarListWindowsGetData();
    void dxPopupPrintPopup();
    void dxPopupToXMLPopup();
    void barItemClicked(const QString &name);
    void restoreLayout();
    void saveLayout();

    TDMm &m_dmm;
    TDMActions &m_dma;
    QTimer *m_updateTimer;
    bool m_shown = false;
    bool m_terminating = false; // closing without the question
    QList<QMenu *> m_childMenus; // dropdown submenus filled from the active child's commands
};

// The main window of the run; null while there is none.
extern TfrmMainVelgor *frmMainVelgor;

} // namespace Core
