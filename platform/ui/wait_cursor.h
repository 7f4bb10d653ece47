#pragma once

#include <QApplication>

namespace Platform::Ui {

// Shows the wait cursor over the whole application while it lives and restores the previous one
// on every way out of the scope.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace Platform::Ui
