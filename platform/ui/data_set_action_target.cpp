#include "data_set_action_target.h"

#include "query_services.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace Platform::Ui {

namespace {

QWidget *activeChild(QMdiArea *area) {
    QMdiSubWindow *sub = area ? area->activeSubWindow() : nullptr;
    return sub ? sub->widget() : nullptr;
}

} // namespace

bool dispatchIsActionEnabled(QWidget *activeChild, QAction *action, quint8 code) {
    if (!activeChild) {
        action->setEnabled(false);
        return false;
    }
    auto *target = dynamic_cast<IDataSetActionTarget *>(activeChild);
    if (!target)
        return false;
    // Asked at every idle moment: a failing answer disables the command quietly, never a box per
    // idle cycle.
    bool enabled = false;
    try {
        enabled = target->IsActionEnabled(code);
    } catch (...) {
    }
    action->setEnabled(enabled);
    return true;
}

bool dispatchExecuteAction(QWidget *activeChild, QAction *action, quint8 code) {
    if (!activeChild) {
        action->setEnabled(false);
        return false;
    }
    auto *target = dynamic_cast<IDataSetActionTarget *>(activeChild);
    if (!target)
        return false;
    // The command's errors end here: shown, with the window and its data as they were.
    RunShowingErrors([target, code] { target->ExecuteAction(code); });
    return true;
}

bool dispatchIsActionEnabled(QMdiArea *area, QAction *action, quint8 code) {
    return dispatchIsActionEnabled(activeChild(area), action, code);
}

bool dispatchExecuteAction(QMdiArea *area, QAction *action, quint8 code) {
    return dispatchExecuteAction(activeChild(area), action, code);
}

} // namespace Platform::Ui
