#include "layout_store.h"

#include "db_grid.h"

#include <platform/settings/registry.h>

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace Platform::Ui {

QString layoutKey(const QString &windowName) { return QStringLiteral("Software\\RODAZ\\VELGOR\\FORMS\\") + windowName; }

namespace {

QString headerName(const QHeaderView *h, int i) {
    return h->objectName().isEmpty() ? QStringLiteral("Columns%1").arg(i) : h->objectName();
}

QMdiSubWindow *subWindowOf(const QWidget &window) { return qobject_cast<QMdiSubWindow *>(window.parentWidget()); }

// The extra size of a sub-window's frame around its widget.
QSize frameExtra(const QMdiSubWindow &sub) {
    const QMargins m = sub.contentsMargins();
    const int title = sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub);
    return {m.left() + m.right(), m.top() + m.bottom() + title};
}

const char *const kOpensMaximized = "velgorOpensMaximized";
const char *const kNormalGeometry = "velgorNormalGeometry";

// Keeps a sub-window's normal geometry while it is normal: a maximised or minimised sub-window
// does not tell where it returns to, and that is the place and size stored for it.
class NormalGeometryKeeper final : public QObject {
public:
    explicit NormalGeometryKeeper(QMdiSubWindow &sub) : QObject(&sub), m_sub(sub) {
        sub.installEventFilter(this);
        keep();
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == &m_sub && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            keep();
        return false;
    }

private:
    void keep() {
        // The first call marks the sub-window as kept even while it is maximised.
        if (!(m_sub.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) || !m_sub.property(kNormalGeometry).isValid())
            m_sub.setProperty(kNormalGeometry, m_sub.geometry());
    }
    QMdiSubWindow &m_sub;
};

std::optional<int> readInt(Settings::Registry &reg, const QString &name) {
    try {
        if (reg.valueExists(name))
            return reg.readInteger(name);
    } catch (const Settings::RegistryError &) {
    }
    return std::nullopt;
}

// A string value; none when it is missing or cannot be read.
std::optional<QString> readString(Settings::Registry &reg, const QString &name) {
    try {
        if (reg.valueExists(name))
            return reg.readString(name);
    } catch (const Settings::RegistryError &) {
    }
    return std::nullopt;
}

} // namespace

void keepNormalGeometry(QMdiSubWindow &sub) {
    if (!sub.property(kNormalGeometry).isValid())
        new NormalGeometryKeeper(sub);
}

namespace {

// Maximises a window in the way its kind is maximised: an MDI child through its sub-window.
void maximize(QWidget &window) {
    if (QMdiSubWindow *sub = subWindowOf(window)) {
        keepNormalGeometry(*sub);
        sub->showMaximized();
    } else {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
}

} // namespace

QRect fitInto(const QRect &rect, const QRect &area) {
    if (area.isEmpty())
        return rect;
    QRect r(rect.topLeft(), rect.size().boundedTo(area.size()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QRect availableArea(const QWidget &window) {
    if (const QMdiSubWindow *sub = subWindowOf(window))
        if (const QMdiArea *area = sub->mdiArea())
            return area->viewport()->rect();
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void fitWindow(QWidget &window) {
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    if (QMdiSubWindow *sub = subWindowOf(window)) {
        if (!sub->isMaximized() && !sub->isMinimized())
            sub->setGeometry(fitInto(sub->geometry(), area));
        return;
    }
    if (window.isMaximized() || window.isMinimized())
        return;
    // The frame around a top-level window is the window manager's: leave it room.
    const QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                         window.geometry().top() - window.frameGeometry().top(),
                         window.frameGeometry().right() - window.geometry().right(),
                         window.frameGeometry().bottom() - window.geometry().bottom());
    const QRect fitted = fitInto(window.geometry().marginsAdded(frame), area).marginsRemoved(frame);
    if (fitted != window.geometry())
        window.setGeometry(fitted);
}

void setOpensMaximized(QWidget &window, bool maximized) { window.setProperty(kOpensMaximized, maximized); }

bool opensMaximized(const QWidget &window) { return window.property(kOpensMaximized).toBool(); }

void showAsBuilt(QWidget &window) {
    if (opensMaximized(window) && subWindowOf(window))
        maximize(window);
    else
        fitWindow(window);
}

void storeWindowPlace(Settings::Registry &reg, const QWidget &window) {
    QPoint place;
    QSize size;
    bool maximized = window.isMaximized();
    if (const QMdiSubWindow *sub = subWindowOf(window)) {
        maximized = sub->isMaximized();
        // Taken from the frame as the restore puts it back, so that a store and a restore never move it.
        const QRect kept = sub->property(kNormalGeometry).toRect();
        const QRect normal = (maximized || sub->isMinimized()) && !kept.isEmpty() ? kept : sub->geometry();
        place = normal.topLeft();
        size = normal.size() - frameExtra(*sub);
    } else {
        const QRect normal = maximized ? window.normalGeometry() : window.geometry();
        place = normal.topLeft();
        size = normal.size();
    }
    if (size.isEmpty())
        size = window.size();
    reg.writeInteger(QStringLiteral("Left"), place.x());
    reg.writeInteger(QStringLiteral("Top"), place.y());
    reg.writeInteger(QStringLiteral("Width"), size.width());
    reg.writeInteger(QStringLiteral("Height"), size.height());
    // The state of a window that opens maximised is its MDI child's: shown as a window of its
    // own (a pick dialog) it neither takes nor changes it.
    if (subWindowOf(window) || !opensMaximized(window))
        reg.writeInteger(QStringLiteral("WindowState"), maximized ? 2 : 0);
}

void restoreWindowPlace(Settings::Registry &reg, QWidget &window, bool withSize) {
    const auto left = readInt(reg, QStringLiteral("Left")), top = readInt(reg, QStringLiteral("Top"));
    const auto width = readInt(reg, QStringLiteral("Width")), height = readInt(reg, QStringLiteral("Height"));
    const auto state = readInt(reg, QStringLiteral("WindowState"));
    QSize size = window.size();
    if (withSize && width && height && *width > 0 && *height > 0)
        size = QSize(*width, *height);
    if (QMdiSubWindow *sub = subWindowOf(window)) {
        QRect frame(sub->pos(), size + frameExtra(*sub));
        if (left && top)
            frame.moveTopLeft(QPoint(*left, *top));
        sub->setGeometry(fitInto(frame, availableArea(window)));
        keepNormalGeometry(*sub);
    } else {
        QRect client(window.geometry().topLeft(), size);
        if (left && top)
            client.moveTopLeft(QPoint(*left, *top));
        // The client area is stored and restored, so that the window manager's frame never moves it.
        window.setGeometry(fitInto(client, availableArea(window)));
    }
    // The state the user left; with none stored, the state the window is built to open in. The
    // normal place set above is where a maximised window returns when the user restores it.
    if (opensMaximized(window) ? subWindowOf(window) && (!state || *state == 2) : state && *state == 2)
        maximize(window);
}

void storeHeader(Settings::Registry &reg, const QString &name, const QHeaderView &h) {
    QStringList columns;
    for (int c = 0; c < h.count(); ++c)
        columns << QStringLiteral("%1:%2:%3:%4")
                       .arg(c)
                       .arg(h.visualIndex(c))
                       .arg(h.isSectionHidden(c) ? h.defaultSectionSize() : h.sectionSize(c))
                       .arg(h.isSectionHidden(c) ? 1 : 0);
    reg.writeString(name, columns.join(QLatin1Char(';')));
}

void restoreHeader(Settings::Registry &reg, const QString &name, QHeaderView &h) {
    const std::optional<QString> value = readString(reg, name);
    if (!value)
        return;
    const QStringList columns = value->split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (columns.size() != h.count())
        return; // the columns changed since: keep the built layout
    std::vector<std::pair<int, int>> order;
    for (const QString &c : columns) {
        const QStringList parts = c.split(QLatin1Char(':'));
        if (parts.size() < 3)
            continue;
        const int logical = parts[0].toInt(), visual = parts[1].toInt(), width = parts[2].toInt();
        if (logical < 0 || logical >= h.count())
            continue;
        if (width > 0)
            h.resizeSection(logical, width);
        if (parts.size() > 3)
            h.setSectionHidden(logical, parts[3] == QLatin1String("1"));
        order.emplace_back(visual, logical);
    }
    std::sort(order.begin(), order.end());
    for (const auto &[visual, logical] : order)
        if (visual >= 0 && visual < h.count())
            h.moveSection(h.visualIndex(logical), visual);
}

void storeLayout(const QString &windowName, const QWidget &window, std::initializer_list<const QHeaderView *> headers) {
    try {
        Settings::Registry reg;
        if (!reg.openKey(layoutKey(windowName), true))
            return;
        storeWindowPlace(reg, window);
        int i = 0;
        for (const QHeaderView *h : headers)
            storeHeader(reg, headerName(h, i++), *h);
    } catch (const Settings::RegistryError &) {
        // a layout that cannot be stored is not worth interrupting the user for
    }
}

void restoreLayout(const QString &windowName, QWidget &window, std::initializer_list<QHeaderView *> headers) {
    try {
        Settings::Registry reg;
        if (!reg.openKey(layoutKey(windowName), false))
            return;
        restoreWindowPlace(reg, window);
        int i = 0;
        for (QHeaderView *h : headers)
            restoreHeader(reg, headerName(h, i++), *h);
    } catch (const Settings::RegistryError &) {
    }
}

namespace {

QString arrangementName(const DbGrid &grid) {
    return headerName(grid.horizontalHeader(), 0) + QStringLiteral("Arrangement");
}

bool listed(const QStringList &fields, const QString &field) { return fields.contains(field, Qt::CaseInsensitive); }

} // namespace

void storeGridArrangement(Settings::Registry &reg, const DbGrid &grid, const QStringList &fields) {
    QStringList out;
    QStringList done;
    const auto add = [&](const QString &field) {
        if (!listed(fields, field) || listed(done, field))
            return;
        done << field;
        out << QStringLiteral("%1:%2:%3").arg(field.toUpper()).arg(grid.groupIndexOf(field)).arg(grid.sortOrderOf(field));
    };
    for (const DbGridRows::SortKey &k : grid.rows()->sortKeys())
        add(k.field);
    for (const QString &g : grid.rows()->groups())
        add(g);
    reg.writeString(arrangementName(grid), out.join(QLatin1Char(';')));
}

void restoreGridArrangement(Settings::Registry &reg, DbGrid &grid, const QStringList &fields) {
    const std::optional<QString> value = readString(reg, arrangementName(grid));
    if (!value)
        return;
    for (const QString &f : fields) {
        grid.setGroupIndex(f, -1);
        grid.setSortOrder(f, 0);
    }
    std::vector<std::pair<int, QString>> groups;
    for (const QString &item : value->split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        if (parts.size() != 3 || !listed(fields, parts[0]))
            continue;
        bool okGroup = false, okSort = false;
        const int group = parts[1].toInt(&okGroup), sort = parts[2].toInt(&okSort);
        if (!okGroup || !okSort)
            continue;
        if (sort == 1 || sort == 2)
            grid.setSortOrder(parts[0], sort);
        if (group >= 0)
            groups.emplace_back(group, parts[0]);
    }
    std::sort(groups.begin(), groups.end());
    for (const auto &[index, field] : groups)
        grid.setGroupIndex(field, index);
}

void storeGridArrangement(const QString &windowName, const DbGrid &grid, const QStringList &fields) {
    try {
        Settings::Registry reg;
        if (reg.openKey(layoutKey(windowName), true))
            storeGridArrangement(reg, grid, fields);
    } catch (const Settings::RegistryError &) {
    }
}

void restoreGridArrangement(const QString &windowName, DbGrid &grid, const QStringList &fields) {
    try {
        Settings::Registry reg;
        if (reg.openKey(layoutKey(windowName), false))
            restoreGridArrangement(reg, grid, fields);
    } catch (const Settings::RegistryError &) {
    }
}

void cascadeSubWindows(QMdiArea &area) {
    const QRect room = area.viewport()->rect();
    if (room.isEmpty())
        return;
    QList<QMdiSubWindow *> list;
    for (QMdiSubWindow *w : area.subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() || w->isMinimized())
            list << w;
    const int step = std::max(20, area.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
    // Every window keeps at least this much of the area, so that its title bar stays in reach.
    const QSize least(std::min(room.width(), 320), std::min(room.height(), 200));
    QPoint place = room.topLeft();
    for (QMdiSubWindow *w : list) {
        if (w->isMinimized() || w->isMaximized())
            w->showNormal();
        if (place.x() + least.width() > room.right() || place.y() + least.height() > room.bottom())
            place = room.topLeft();
        QRect r(place, w->size());
        r.setRight(std::min(r.right(), room.right()));
        r.setBottom(std::min(r.bottom(), room.bottom()));
        w->setGeometry(r);
        w->raise();
        place += QPoint(step, step);
    }
    if (!list.isEmpty())
        area.setActiveSubWindow(list.last());
}

} // namespace Platform::Ui
