#include "data_set_action_target.h"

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

bool dispatchIsActionEnabled(QMdiArea *area, QAction *action, quint8 code) {
    QWidget *child = activeChild(area);
    if (!child) {
        action->setEnabled(false);
        return false;
    }
    auto *target = dynamic_cast<IDataSetActionTarget *>(child);
    if (!target)
        return false;
    action->setEnabled(target->IsActionEnabled(code));
    return true;
}

bool dispatchExecuteAction(QMdiArea *area, QAction *action, quint8 code) {
    QWidget *child = activeChild(area);
    if (!child) {
        action->setEnabled(false);
        return false;
    }
    auto *target = dynamic_cast<IDataSetActionTarget *>(child);
    if (!target)
        return false;
    target->ExecuteAction(code);
    return true;
}

} // namespace Platform::Ui
