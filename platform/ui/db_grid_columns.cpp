// The widths of the grid's columns when they fill the grid's width, and the height of a header
// whose captions wrap.
#include "db_grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Platform::Ui {

namespace detail {
// Of db_grid_filter.cpp: whether the user is resizing a column of the grid's header.
bool userResizesColumns(const QHeaderView *header);
} // namespace detail

namespace {

// Widths in proportion to the weights, adding up to room exactly. None is below its floor while
// the floors fit into room; otherwise each is at least least.
std::vector<int> shareOut(const std::vector<int> &weights, std::vector<int> floors, int room, int least) {
    const size_t n = weights.size();
    if (n == 0)
        return {};
    if (std::accumulate(floors.begin(), floors.end(), 0LL) > room)
        floors.assign(n, least);
    // A column whose share is below its floor gets the floor, and the others share the rest.
    std::vector<bool> pinned(n, false);
    std::vector<double> share(n, 0.0);
    for (bool again = true; again;) {
        again = false;
        double free = room, weight = 0;
        for (size_t i = 0; i < n; ++i) {
            if (pinned[i])
                free -= floors[i];
            else
                weight += std::max(weights[i], 1);
        }
        for (size_t i = 0; i < n; ++i) {
            if (pinned[i])
                continue;
            share[i] = weight > 0 ? free * std::max(weights[i], 1) / weight : 0;
            if (share[i] < floors[i]) {
                pinned[i] = true;
                again = true;
            }
        }
    }
    // Rounded as running sums, so that the last column ends exactly at room.
    std::vector<int> out(n);
    double sum = 0;
    int used = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += pinned[i] ? floors[i] : share[i];
        out[i] = i + 1 == n ? room - used : int(std::lround(sum)) - used;
        used += out[i];
    }
    return out;
}

// The shown sections in their visual order.
std::vector<int> shownSections(const QHeaderView &h) {
    std::vector<int> out;
    for (int v = 0; v < h.count(); ++v)
        if (const int logical = h.logicalIndex(v); !h.isSectionHidden(logical))
            out.push_back(logical);
    return out;
}

} // namespace

void DbGrid::setColumnAutoWidth(bool on) {
    m_columnAutoWidth = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    fitColumnsToWidth();
}

void DbGrid::setHeaderAutoHeight(bool on) {
    m_headerAutoHeight = on;
    horizontalHeader()->setTextElideMode(on ? Qt::ElideNone : Qt::ElideRight);
    horizontalHeader()->updateGeometry();
    updateGeometries();
    horizontalHeader()->viewport()->update();
    if (!on) {
        fitCaptions();
        return;
    }
    // Widths made for one-line captions give way to the default width or the longest word.
    QHeaderView *h = horizontalHeader();
    for (int c = 0; c < h->count(); ++c)
        h->resizeSection(c, std::max(h->defaultSectionSize(), h->sectionSizeHint(c)));
}

void DbGrid::fitColumnsLater() {
    if (m_fitPending)
        return;
    m_fitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitPending = false;
            fitColumnsToWidth();
        },
        Qt::QueuedConnection);
}

void DbGrid::updateGeometriesLater() {
    if (m_geometriesPending)
        return;
    m_geometriesPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_geometriesPending = false;
            updateGeometries();
        },
        Qt::QueuedConnection);
}

void DbGrid::fitColumnsToWidth() {
    // A hidden grid has no width to fill yet: it is fitted when it is shown.
    if (!m_columnAutoWidth || m_fitting || !isVisible())
        return;
    QHeaderView *h = horizontalHeader();
    const int room = viewport()->width();
    const std::vector<int> shown = shownSections(*h);
    if (room <= 0 || shown.empty())
        return;
    std::vector<int> sizes, floors;
    for (int logical : shown) {
        sizes.push_back(h->sectionSize(logical));
        floors.push_back(std::max(h->minimumSectionSize(), h->sectionSizeHint(logical)));
    }
    if (std::accumulate(sizes.begin(), sizes.end(), 0LL) == room)
        return;
    const std::vector<int> widths = shareOut(sizes, floors, room, h->minimumSectionSize());
    m_fitting = true;
    for (size_t i = 0; i < shown.size(); ++i)
        h->resizeSection(shown[i], widths[i]);
    m_fitting = false;
}

void DbGrid::columnResized(int logical, int /*oldSize*/, int newSize) {
    // Captions wrap anew at the new width. A hidden grid measures its header once for all the
    // columns sized in a row (every measure reads every caption).
    if (m_headerAutoHeight) {
        if (isVisible())
            updateGeometries();
        else
            updateGeometriesLater();
    }
    if (!m_columnAutoWidth || m_fitting)
        return;
    QHeaderView *h = horizontalHeader();
    if (!detail::userResizesColumns(h) || !isVisible() || h->isSectionHidden(logical)) {
        fitColumnsLater();
        return;
    }
    // The user's column keeps its new width; the columns after it (before it, for the last one)
    // give or take the difference in their shares.
    const int room = viewport()->width();
    const std::vector<int> shown = shownSections(*h);
    const auto at = std::find(shown.begin(), shown.end(), logical);
    if (room <= 0 || at == shown.end())
        return;
    std::vector<int> group(at + 1, shown.end());
    if (group.empty())
        group.assign(shown.begin(), at);
    m_fitting = true;
    if (group.empty()) {
        h->resizeSection(logical, room);
        m_fitting = false;
        return;
    }
    int fixed = 0;
    for (int s : shown)
        if (s != logical && std::find(group.begin(), group.end(), s) == group.end())
            fixed += h->sectionSize(s);
    const int least = h->minimumSectionSize();
    int groupRoom = room - fixed - newSize;
    const int groupLeast = least * int(group.size());
    if (groupRoom < groupLeast) {
        // No wider than the others leave it.
        groupRoom = groupLeast;
        h->resizeSection(logical, std::max(least, room - fixed - groupRoom));
    }
    std::vector<int> sizes, floors;
    for (int s : group) {
        sizes.push_back(h->sectionSize(s));
        floors.push_back(std::max(least, h->sectionSizeHint(s)));
    }
    const std::vector<int> widths = shareOut(sizes, floors, groupRoom, least);
    for (size_t i = 0; i < group.size(); ++i)
        h->resizeSection(group[i], widths[i]);
    m_fitting = false;
}

void DbGrid::showEvent(QShowEvent *event) {
    QTableView::showEvent(event);
    fitColumnsToWidth();
}

} // namespace Platform::Ui
