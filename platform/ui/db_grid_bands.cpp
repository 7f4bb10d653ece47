// Bands: rows of captions above the grid's column captions, each over a group of columns.

#include "db_grid.h"

#include <QHeaderView>

#include <algorithm>

namespace Platform::Ui {

void DbGrid::setBands(std::vector<GridBand> bands) {
    // A parent that does not come before its band would make a loop; such a band stands at the top.
    for (size_t i = 0; i < bands.size(); ++i)
        if (bands[i].parent >= int(i))
            bands[i].parent = -1;
    m_bands = std::move(bands);
    QHeaderView *h = horizontalHeader();
    h->updateGeometry();
    updateGeometries();
    h->viewport()->update();
}

int DbGrid::bandLevel(int band) const {
    int level = 0;
    for (int b = m_bands[size_t(band)].parent; b >= 0; b = m_bands[size_t(b)].parent)
        ++level;
    return level;
}

bool DbGrid::bandHasChildren(int band) const {
    return std::any_of(m_bands.begin(), m_bands.end(), [band](const GridBand &b) { return b.parent == band; });
}

bool DbGrid::bandDrawn(int band) const {
    const GridBand &b = m_bands[size_t(band)];
    return b.parent >= 0 || !b.caption.isEmpty() || bandHasChildren(band);
}

int DbGrid::bandLevels() const {
    int levels = 0;
    for (int b = 0; b < int(m_bands.size()); ++b)
        if (bandDrawn(b))
            levels = std::max(levels, bandLevel(b) + 1);
    return levels;
}

int DbGrid::bandOfColumn(int logical) const {
    const Db::Field *f = m_model.fieldOfColumn(logical);
    if (!f)
        return -1;
    for (int b = 0; b < int(m_bands.size()); ++b)
        if (m_bands[size_t(b)].fields.contains(f->name(), Qt::CaseInsensitive))
            return b;
    return -1;
}

int DbGrid::bandRowHeight() const {
    return horizontalHeader()->fontMetrics().height() + 8;
}

int DbGrid::captionTop(int logical) const {
    const int band = bandOfColumn(logical);
    if (band < 0 || !bandDrawn(band))
        return 0;
    // Right below its band; a band with no band under it reaches down to the captions' row.
    return (bandHasChildren(band) ? bandLevel(band) + 1 : bandLevels()) * bandRowHeight();
}

QRect DbGrid::bandRect(int band) const {
    if (band < 0 || band >= int(m_bands.size()) || !bandDrawn(band))
        return {};
    const QHeaderView *h = horizontalHeader();
    int left = -1, right = -1;
    for (int logical = 0; logical < h->count(); ++logical) {
        if (h->isSectionHidden(logical))
            continue;
        // The column's band or one of the bands above it.
        int b = bandOfColumn(logical);
        while (b >= 0 && b != band)
            b = m_bands[size_t(b)].parent;
        if (b != band)
            continue;
        const int x = h->sectionViewportPosition(logical);
        left = left < 0 ? x : std::min(left, x);
        right = std::max(right, x + h->sectionSize(logical));
    }
    if (left < 0)
        return {};
    const int row = bandRowHeight();
    const int level = bandLevel(band);
    const int rows = bandHasChildren(band) ? 1 : bandLevels() - level;
    return QRect(left, level * row, right - left, rows * row);
}

} // namespace Platform::Ui
