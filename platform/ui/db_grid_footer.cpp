// The footer summaries of DbGrid: totals of fields over every row of the grid's data set.
#include "db_grid.h"

#include <platform/text/value_convert.h>

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

namespace Platform::Ui {

namespace {

// What the height of a footer line depends on: its text, font, style and style sheet (the
// footer's frame, margins and wrapping are the same for every grid) and the width offered.
struct FooterKey {
    QString text;
    QFont font;
    QString styleSheet;
    const QStyle *style = nullptr;
    int width = 0;
    bool operator==(const FooterKey &) const = default;
};

size_t qHash(const FooterKey &k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.font, k.styleSheet, quintptr(k.style), k.width);
}

QHash<FooterKey, int> &footerHeights() {
    static QHash<FooterKey, int> heights;
    return heights;
}

} // namespace

int DbGrid::addFooterSummary(const QString &fieldName, int decimals, std::function<void(int, QString &)> onGetText) {
    return addFooterItem({fieldName, decimals, std::move(onGetText)});
}

int DbGrid::addFooterCount(const QString &fieldName) { return addFooterItem({fieldName, 0, {}, true}); }

int DbGrid::addFooterItem(FooterSummary item) {
    m_footerSummaries.push_back(std::move(item));
    if (!m_footer) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("footer"));
        label->setFrameShape(QFrame::StyledPanel);
        label->setContentsMargins(4, 0, 4, 0);
        label->setWordWrap(true);
        m_footer = label;
        const auto update = [this] { updateFooter(); };
        connect(&m_model, &QAbstractItemModel::modelReset, this, update);
        connect(&m_model, &QAbstractItemModel::dataChanged, this, update);
        connect(&m_model, &QAbstractItemModel::rowsInserted, this, update);
        connect(&m_model, &QAbstractItemModel::rowsRemoved, this, update);
        placeFooter();
    }
    if (!m_footerHeld)
        updateFooter();
    return int(m_footerSummaries.size()) - 1;
}

void DbGrid::holdFooter(bool hold) {
    if (std::exchange(m_footerHeld, hold) && !hold)
        updateFooter();
}

QVariant DbGrid::footerSummaryValue(int index) const {
    if (index < 0 || index >= footerSummaryCount())
        return {};
    const Db::DataSet *ds = dataSet();
    if (m_footerSummaries[size_t(index)].count)
        return ds && ds->isActive() ? ds->RecordCount() : 0;
    const Db::Field *f = ds && ds->isActive() ? ds->findField(m_footerSummaries[size_t(index)].fieldName) : nullptr;
    Text::Decimal total;
    if (f) {
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const QVariant v = r == ds->currentRow() ? f->value() : f->valueAt(r);
            if (v.isValid() && !v.isNull() && Text::IsNumberKind(Text::ValueKindOf(v)))
                total += Text::VariantToDecimal(v);
        }
    }
    return Text::ExactVariant(total);
}

QString DbGrid::footerSummaryText(int index) const {
    const QVariant total = footerSummaryValue(index);
    if (!total.isValid())
        return {};
    const FooterSummary &s = m_footerSummaries[size_t(index)];
    QString text = s.count ? QStringLiteral("Итого=") + QString::number(total.toInt())
                           : Text::VariantToFixed(total, s.decimals, u',');
    if (s.onGetText)
        s.onGetText(index, text);
    return text;
}

void DbGrid::updateFooter() {
    auto *label = qobject_cast<QLabel *>(m_footer);
    if (!label)
        return;
    QStringList parts;
    for (int i = 0; i < footerSummaryCount(); ++i) {
        const Db::DataSet *ds = dataSet();
        const Db::Field *f = ds ? ds->findField(m_footerSummaries[size_t(i)].fieldName) : nullptr;
        if (m_footerSummaries[size_t(i)].count) {
            parts << footerSummaryText(i);
            continue;
        }
        // The caption its column shows, where the window gave the column one of its own.
        QString caption = f ? f->displayLabel() : m_footerSummaries[size_t(i)].fieldName;
        for (int c = 0; f && c < m_model.columnCount(); ++c)
            if (m_model.fieldOfColumn(c) == f)
                caption = m_model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        parts << caption + QStringLiteral(": ") + footerSummaryText(i);
    }
    label->setText(parts.join(QStringLiteral("   ")));
}

void DbGrid::updateGeometries() {
    QTableView::updateGeometries();
    if (!m_footer)
        return;
    const QMargins m = viewportMargins();
    const int h = footerHeight();
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    placeFooter();
}

int DbGrid::footerHeight() const {
    // As wide as placeFooter makes it: from the grid's left edge to the rows' right edge.
    const int width = viewport()->geometry().right() - contentsRect().left() + 1;
    if (width <= 0)
        return m_footer->sizeHint().height();
    const auto *label = qobject_cast<const QLabel *>(m_footer);
    if (!label)
        return std::max(m_footer->heightForWidth(width), m_footer->minimumSizeHint().height());
    // Each layout of a grid asks twice (for the margins, then for the place), and the grids of
    // every editor opened show the same lines: a wrapped line is measured once for what its
    // height depends on.
    FooterKey key{label->text(), label->font(), label->styleSheet(), label->style(), width};
    auto &heights = footerHeights();
    if (const auto it = heights.constFind(key); it != heights.constEnd())
        return *it;
    const int height = std::max(label->heightForWidth(width), label->minimumSizeHint().height());
    if (heights.size() > 5000) // sums typed anew keep coming
        heights.clear();
    heights.insert(std::move(key), height);
    return height;
}

void DbGrid::placeFooter() {
    if (!m_footer)
        return;
    const QMargins m = viewportMargins();
    if (m.bottom() != footerHeight()) {
        updateGeometries();
        return;
    }
    // The line sits right below the rows, above the horizontal scroll bar when there is one.
    const QRect rows = viewport()->geometry();
    const QRect area = contentsRect();
    m_footer->setGeometry(area.left(), rows.bottom() + 1, rows.right() - area.left() + 1, m.bottom());
}

void DbGrid::resizeEvent(QResizeEvent *event) {
    QTableView::resizeEvent(event);
    placeFooter();
    // The viewport's width is what the columns fill.
    fitColumnsToWidth();
}

} // namespace Platform::Ui
