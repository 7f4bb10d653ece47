#pragma once

#include <QtGlobal>
#include <QtPlugin>

class QAction;
class QMdiArea;
class QWidget;

namespace Platform::Ui {

// Codes of the shared toolbar's ten data-set commands. Next comes before Prior.
namespace DataSetCommand {
constexpr quint8 First = 0;
constexpr quint8 Next = 1;
constexpr quint8 Prior = 2;
constexpr quint8 Last = 3;
constexpr quint8 Insert = 4;
constexpr quint8 Delete = 5;
constexpr quint8 Edit = 6;
constexpr quint8 Post = 7;
constexpr quint8 Cancel = 8;
constexpr quint8 Refresh = 9;
} // namespace DataSetCommand

constexpr int kDataSetCommandCount = 10;

// Implemented by every list, journal, book and editor window that the shared toolbar drives.
// The window decides which commands it accepts now and what they do. A QWidget that implements
// it may also declare Q_INTERFACES(Platform::Ui::IDataSetActionTarget) so that qobject_cast
// finds it; the dispatch below finds it either way.
class IDataSetActionTarget {
public:
    virtual ~IDataSetActionTarget() = default;
    virtual bool IsActionEnabled(quint8 code) = 0;
    virtual void ExecuteAction(quint8 code) = 0;
};

// The main data module's dispatch of a command to the active MDI child (null: none).
// Enabled: with an active child that implements the interface, sets the action's enabled state
// from the child and gives true; with a child without it, leaves the action as it is and gives
// false; with no active child, disables the action and gives false. A child whose answer fails
// has the command disabled.
bool dispatchIsActionEnabled(QWidget *activeChild, QAction *action, quint8 code);
// Execute: with an active child that implements the interface, runs the command there inside
// RunShowingErrors (an error is shown and the program goes on) and gives true; without the interface does nothing and gives false; with no active child, disables the
// action and gives false.
bool dispatchExecuteAction(QWidget *activeChild, QAction *action, quint8 code);
// The same with the active sub-window of area as the active child.
bool dispatchIsActionEnabled(QMdiArea *area, QAction *action, quint8 code);
bool dispatchExecuteAction(QMdiArea *area, QAction *action, quint8 code);

} // namespace Platform::Ui

#define IDataSetActionTarget_iid "{B15BD23E-0AAB-4AF9-A4E2-D7DEF31543E6}"
Q_DECLARE_INTERFACE(Platform::Ui::IDataSetActionTarget, IDataSetActionTarget_iid)
