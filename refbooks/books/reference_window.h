#pragma once

#include "edit_panel.h"
#include "form_layout.h"

#include <platform/db/data_set.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>

#include <QWidget>

#include <functional>
#include <span>

class QAction;
class QScrollArea;
class QStackedWidget;
class QToolBar;
class QVBoxLayout;

namespace Refbooks::Books {

// Whether a field of a data set that is being edited differs from its old value (fields visited
// in order; a data set with no fields is never changed).
bool recordChanged(const Platform::Db::DataSet &dataSet);

// For the books' detail data sets: when the data set is being edited and a field changed, asks
// whether to save; Yes posts, No does not. Then the edit is cancelled in every case. A failing post
// raises its error to the caller, and no cancel follows.
void AskSaveChanges(Platform::Db::DataSet &dataSet);

// Runs leave, inside the books' error net, when the keyboard focus goes from a widget inside
// container to one outside it in the same window (the books' "leaving the page control"). Focus
// that goes to another window (a popup, a dialog) or that a hidden widget hands on is no leaving.
// A question that leave shows takes the focus too; that does not run leave a second time.
void whenFocusLeaves(QWidget *container, std::function<void()> leave);

// One field of a book's data set: caption null for none; visible: whether the grid shows it.
struct BookField {
    const char *name;
    Platform::Db::ColumnInfo::Type type;
    int size;
    const char *label;
    bool visible;
};

// Adds the fields to the data set in their order; an empty text is stored as null.
void addBookFields(Platform::Db::DataSet &dataSet, std::span<const BookField> fields);

// The base of the reference books: one master data set (dsRefer, on the main data module's
// Transact) shown in a read-only grid, an edit panel that covers the grid while a record is
// edited, the questions before a delete and before changes are lost, and the shared toolbar's
// command interface.
//
// A book is one widget in one of two modes, fixed at construction: browse (an MDI child driven by
// the shared toolbar; its own bar "Tools" hidden) or pick (a hidden top-level window shown modally
// with ShowModal, driven by its bar "Tools"; the accept action hands the chosen record back
// through the pick-result variables of the run state). A derived book declares dsRefer's SQL,
// fields, grid columns and panel rows in its constructor and then calls FormCreate().
class T_Reference : public QWidget, public Platform::Ui::IDataSetActionTarget {
    Q_OBJECT
    Q_INTERFACES(Platform::Ui::IDataSetActionTarget)
public:
    // owner: the calling window in pick mode (the dialog is centred on the main window), the
    // MDI area's window in browse mode.
    T_Reference(QWidget *owner, bool selectMode, const QString &formName);
    ~T_Reference() override;

    bool IsActionEnabled(quint8 code) override;
    void ExecuteAction(quint8 code) override;
    // dsRefer is open, not empty and not inserting.
    virtual bool HasCurrentRecord() const;
    // Shows or hides the book's detail pages; nothing in the base.
    virtual void UpdateDetailPanel() {}

    // Pick mode: shows the window modally and returns when it has closed.
    void ShowModal();
    // Makes the accept button visible (a pick caller does this before ShowModal).
    void showAccept();
    bool acceptVisible() const;

    // Activation of the window (the main window calls them; window activation events do too):
    // in browse mode the shared data-set actions are bound to srRefer and unbound again.
    virtual void FormActivate();
    virtual void FormDeactivate();

    const bool SelectMode;
    Platform::Db::DataSet dsRefer;
    Platform::Db::DataSource srRefer;
    Platform::Ui::DbGrid *gdFrm4;
    EditPanel *cxDBVG;
    QToolBar *dxBarManager1Bar; // "Tools"
    QAction *aIns, *aEd, *aCanc, *aDel, *aPost, *aRef;
    QAction *actClose;
    QAction *actAccpt;
    QAction *btAccept;

    bool FChanged = false;
    bool FPostRejected = false;
    bool FClosing = false;

Q_SIGNALS:
    void closed();

protected:
    void FormCreate();
    // Deletes the child widgets while the data sets they show are still alive; every destructor
    // of a class that owns data sets calls it first, since members die before the QWidget base.
    void deleteChildWidgets();
    // The layout and the place where a book adds what goes below the grid and panel.
    QVBoxLayout *bodyLayout() const { return m_body; }
    QStackedWidget *Panel200() const { return m_panel200; }
    const FormLayout &layoutStore() const { return m_layout; }

    // The base's change test and save question; books call it from their own checks.
    void dsReferBeforePost(Platform::Db::DataSet &ds);
    // Marks the post as refused by the book's own validation and stops it.
    [[noreturn]] void rejectPost();
    // The accept action; nothing in the base.
    virtual void accept() {}
    virtual void gridDoubleClicked();
    // The close query: false keeps the window open.
    virtual bool FormCloseQuery();
    // After an allowed close query: stores the layout; a book adds its own steps.
    virtual void FormClose();
    // Restores the layout when first shown.
    virtual void FormShow();

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void stateChanged();
    void updateActions();

    FormLayout m_layout;
    QVBoxLayout *m_body;
    QStackedWidget *m_panel200;
    QScrollArea *m_panelScroll;
    bool m_userDiscarded = false;
    bool m_shown = false;
    bool m_closedOnce = false;
};

} // namespace Refbooks::Books
