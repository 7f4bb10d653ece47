#include "open_windows.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Core::OpenWindows {

namespace {
QHash<int, QPointer<QWidget>> &windows() {
    static QHash<int, QPointer<QWidget>> map;
    return map;
}
} // namespace

bool add(OpenWindowKind kind, QWidget *window) {
    if (!window)
        return false;
    QPointer<QWidget> &slot = windows()[int(kind)];
    if (slot && slot != window)
        return false;
    slot = window;
    return true;
}

void remove(OpenWindowKind kind, QWidget *window) {
    auto it = windows().find(int(kind));
    if (it != windows().end() && it.value() == window)
        windows().erase(it);
}

QWidget *find(OpenWindowKind kind) {
    // QPointer forgets a destroyed window, so a window that never unregistered counts as closed.
    return windows().value(int(kind)).data();
}

bool isOpen(OpenWindowKind kind) { return find(kind) != nullptr; }

} // namespace Core::OpenWindows
