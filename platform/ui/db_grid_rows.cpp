#include "db_grid_rows.h"

#include <platform/text/value_convert.h>

#include <QDateTime>

#include <algorithm>

namespace Platform::Ui {

namespace {

const QChar kPathSeparator(0x1f);

// Orders two values of one column: nulls first, numbers by value, dates and times by time, texts
// without regard to case, anything else by its text.
int compareValues(const QVariant &a, const QVariant &b) {
    using Text::ValueKind;
    ValueKind ka = ValueKind::Text, kb = ValueKind::Text;
    try {
        ka = Text::ValueKindOf(a);
        kb = Text::ValueKindOf(b);
    } catch (const Text::UnknownValueKind &) {
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    }
    if (ka == ValueKind::Null || kb == ValueKind::Null)
        return ka == kb ? 0 : (ka == ValueKind::Null ? -1 : 1);
    if (Text::IsNumberKind(ka) && Text::IsNumberKind(kb)) {
        const double x = Text::VariantToDouble(a), y = Text::VariantToDouble(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const auto isTime = [](ValueKind k) { return k == ValueKind::Date || k == ValueKind::DateTime; };
    if (isTime(ka) && isTime(kb)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (ka == ValueKind::Time && kb == ValueKind::Time) {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return QString::compare(Text::VariantToText(a), Text::VariantToText(b), Qt::CaseInsensitive);
}

} // namespace

DbGridRows::DbGridRows(DataSetModel *source, QObject *parent) : QAbstractProxyModel(parent), m_source(source) {
    QAbstractProxyModel::setSourceModel(source);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        Layout l = build();
        m_entries = std::move(l.entries);
        m_records = std::move(l.records);
        m_rowOfSource.assign(size_t(m_source->rowCount()), -1);
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].source >= 0)
                m_rowOfSource[size_t(m_entries[i].source)] = int(i);
        m_newItemShown = newItemRowWanted();
        endResetModel();
        Q_EMIT rowsRearranged();
    });
    // The source has not changed yet: every shown row goes first, the new ones come with rowsRemoved.
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &DbGridRows::removeAllRows);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &DbGridRows::rebuild);
    connect(source, &QAbstractItemModel::rowsInserted, this, &DbGridRows::rebuild);
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                if (isArranged()) {
                    // A changed value may move its row, or take it out of the filter.
                    Layout l = build();
                    const auto same = [](const Entry &a, const Entry &b) {
                        return a.source == b.source && a.path == b.path && a.text == b.text;
                    };
                    if (!std::equal(l.entries.begin(), l.entries.end(), m_entries.begin(), m_entries.end(), same)) {
                        apply(std::move(l));
                        return;
                    }
                }
                for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
                    if (const int row = rowOfSource(r); row >= 0)
                        Q_EMIT dataChanged(index(row, topLeft.column()), index(row, bottomRight.column()), roles);
            });
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    // A post or a cancel changes the state only: the new-item row comes back.
    connect(source, &DataSetModel::currentRecordChanged, this, &DbGridRows::updateNewItemRow);
    rebuild();
}

bool DbGridRows::newItemRowWanted() const {
    const Db::DataSet &ds = *m_source->dataSet();
    return m_newItemRow && ds.isActive() && ds.state() != Db::DataSetState::Insert && !m_source->isReadOnly() &&
        m_source->columnCount() > 0;
}

void DbGridRows::setNewItemRow(bool on) {
    m_newItemRow = on;
    updateNewItemRow();
}

void DbGridRows::updateNewItemRow() {
    const bool wanted = newItemRowWanted();
    if (wanted == m_newItemShown)
        return;
    const int at = int(m_entries.size());
    if (wanted) {
        beginInsertRows({}, at, at);
        m_newItemShown = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, at, at);
        m_newItemShown = false;
        endRemoveRows();
    }
    Q_EMIT rowsRearranged();
}

void DbGridRows::removeAllRows() {
    if (rowCount() > 0) {
        beginRemoveRows({}, 0, rowCount() - 1);
        m_entries.clear();
        m_rowOfSource.clear();
        m_newItemShown = false;
        endRemoveRows();
    }
}

int DbGridRows::fieldIndex(const QString &name) const {
    const Db::Field *f = m_source->dataSet()->findField(name);
    return f ? f->index() : -1;
}

bool DbGridRows::keeps(int sourceRow, const QString &skipField) const {
    const Db::DataSet &ds = *m_source->dataSet();
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        if (it.key().compare(skipField, Qt::CaseInsensitive) == 0)
            continue;
        const int f = fieldIndex(it.key());
        if (f < 0)
            continue;
        const QString text = m_source->shownText(ds.field(f), sourceRow);
        switch (it->kind) {
        case ColumnFilter::Kind::Value:
            if (text != it->text)
                return false;
            break;
        case ColumnFilter::Kind::Blanks:
            if (!text.trimmed().isEmpty())
                return false;
            break;
        case ColumnFilter::Kind::NonBlanks:
            if (text.trimmed().isEmpty())
                return false;
            break;
        }
    }
    return true;
}

QString DbGridRows::groupPath(int sourceRow, int levels) const {
    const Db::DataSet &ds = *m_source->dataSet();
    QString path;
    for (int l = 0; l < levels && l < m_groups.size(); ++l) {
        path += kPathSeparator;
        if (const int f = fieldIndex(m_groups[l]); f >= 0)
            path += m_source->shownText(ds.field(f), sourceRow);
    }
    return path;
}

DbGridRows::Layout DbGridRows::build() const {
    Layout out;
    const Db::DataSet &ds = *m_source->dataSet();
    const int n = m_source->rowCount();
    out.records.reserve(size_t(n));
    // The record being inserted stays shown while it is typed, whatever its values.
    const int inserting = ds.state() == Db::DataSetState::Insert ? ds.currentRow() : -1;
    for (int r = 0; r < n; ++r)
        if (m_filters.isEmpty() || r == inserting || keeps(r))
            out.records.push_back(r);

    // The groups sort first, each by its own sort key when it has one.
    struct Key {
        int field;
        bool descending;
    };
    std::vector<Key> keys;
    std::vector<int> groupFields;
    const auto orderOf = [this](const QString &field) {
        for (const SortKey &k : m_sort)
            if (k.field.compare(field, Qt::CaseInsensitive) == 0)
                return k.order;
        return Qt::AscendingOrder;
    };
    for (const QString &g : m_groups)
        if (const int f = fieldIndex(g); f >= 0) {
            keys.push_back({f, orderOf(g) == Qt::DescendingOrder});
            groupFields.push_back(f);
        }
    for (const SortKey &k : m_sort)
        if (const int f = fieldIndex(k.field); f >= 0 && std::find(groupFields.begin(), groupFields.end(), f) == groupFields.end())
            keys.push_back({f, k.order == Qt::DescendingOrder});
    if (!keys.empty())
        std::stable_sort(out.records.begin(), out.records.end(), [&](int a, int b) {
            for (const Key &k : keys) {
                const Db::Field &f = ds.field(k.field);
                const int c = compareValues(m_source->orderValue(f, a), m_source->orderValue(f, b));
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });

    out.entries.reserve(out.records.size());
    if (groupFields.empty()) {
        for (size_t i = 0; i < out.records.size(); ++i)
            out.entries.push_back({out.records[i], int(i), 0, {}, {}});
        return out;
    }
    const auto addGroups = [&](auto &self, size_t begin, size_t end, size_t level, const QString &parentPath) -> void {
        if (level == groupFields.size()) {
            for (size_t i = begin; i < end; ++i)
                out.entries.push_back({out.records[i], int(i), 0, {}, {}});
            return;
        }
        const Db::Field &f = ds.field(groupFields[level]);
        for (size_t i = begin; i < end;) {
            size_t j = i + 1;
            while (j < end &&
                   compareValues(m_source->orderValue(f, out.records[j]), m_source->orderValue(f, out.records[i])) == 0)
                ++j;
            const QString value = m_source->shownText(f, out.records[i]);
            const QString path = parentPath + kPathSeparator + value;
            out.entries.push_back({-1, -1, int(level), path, f.displayLabel() + QStringLiteral(" : ") + value});
            if (!m_collapsed.contains(path))
                self(self, i, j, level + 1, path);
            i = j;
        }
    };
    addGroups(addGroups, 0, out.records.size(), 0, QString());
    return out;
}

void DbGridRows::apply(Layout layout) {
    removeAllRows();
    m_records = std::move(layout.records);
    m_rowOfSource.assign(size_t(m_source->rowCount()), -1);
    const bool newItem = newItemRowWanted();
    if (!layout.entries.empty() || newItem) {
        beginInsertRows({}, 0, int(layout.entries.size()) - (newItem ? 0 : 1));
        m_entries = std::move(layout.entries);
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].source >= 0 && size_t(m_entries[i].source) < m_rowOfSource.size())
                m_rowOfSource[size_t(m_entries[i].source)] = int(i);
        m_newItemShown = newItem;
        endInsertRows();
    }
    Q_EMIT rowsRearranged();
}

void DbGridRows::rebuild() { apply(build()); }

void DbGridRows::setFilter(const QString &field, const ColumnFilter &filter) {
    m_filters.insert(field.toUpper(), filter);
    rebuild();
}

void DbGridRows::clearFilter(const QString &field) {
    if (m_filters.remove(field.toUpper()))
        rebuild();
}

void DbGridRows::setSortKeys(const std::vector<SortKey> &keys) {
    if (keys == m_sort)
        return;
    m_sort = keys;
    rebuild();
}

void DbGridRows::setGroups(const QStringList &fields) {
    if (fields == m_groups)
        return;
    m_groups = fields;
    m_collapsed.clear();
    rebuild();
}

bool DbGridRows::isGroupRow(int row) const {
    return row >= 0 && row < int(m_entries.size()) && m_entries[size_t(row)].source < 0;
}

bool DbGridRows::isExpanded(int row) const {
    return isGroupRow(row) && !m_collapsed.contains(m_entries[size_t(row)].path);
}

void DbGridRows::setExpanded(int row, bool expanded) {
    if (!isGroupRow(row) || isExpanded(row) == expanded)
        return;
    const QString path = m_entries[size_t(row)].path;
    if (expanded)
        m_collapsed.remove(path);
    else
        m_collapsed.insert(path);
    rebuild();
}

void DbGridRows::expandAll() {
    if (m_collapsed.isEmpty())
        return;
    m_collapsed.clear();
    rebuild();
}

void DbGridRows::collapseAll() {
    if (m_groups.isEmpty())
        return;
    for (int r : m_records)
        for (int l = 1; l <= m_groups.size(); ++l)
            m_collapsed.insert(groupPath(r, l));
    rebuild();
}

void DbGridRows::reveal(int sourceRow) {
    if (m_groups.isEmpty() || m_collapsed.isEmpty() || sourceRow < 0 || rowOfSource(sourceRow) >= 0 ||
        recordPosition(sourceRow) < 0)
        return;
    bool changed = false;
    for (int l = 1; l <= m_groups.size(); ++l)
        changed |= m_collapsed.remove(groupPath(sourceRow, l));
    if (changed)
        rebuild();
}

int DbGridRows::recordPosition(int sourceRow) const {
    if (!isArranged())
        return sourceRow >= 0 && sourceRow < int(m_records.size()) ? sourceRow : -1;
    const auto it = std::find(m_records.begin(), m_records.end(), sourceRow);
    return it == m_records.end() ? -1 : int(it - m_records.begin());
}

QStringList DbGridRows::distinctTexts(const QString &field) const {
    const int f = fieldIndex(field);
    if (f < 0)
        return {};
    const Db::Field &fl = m_source->dataSet()->field(f);
    std::vector<int> rows;
    for (int r = 0; r < m_source->rowCount(); ++r)
        if (keeps(r, field.toUpper()))
            rows.push_back(r);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return compareValues(m_source->orderValue(fl, a), m_source->orderValue(fl, b)) < 0; });
    QStringList out;
    QSet<QString> seen;
    for (int r : rows) {
        const QString t = m_source->shownText(fl, r);
        if (!t.trimmed().isEmpty() && !seen.contains(t)) {
            seen.insert(t);
            out << t;
        }
    }
    return out;
}

int DbGridRows::sourceRowOf(int row) const {
    return row >= 0 && row < int(m_entries.size()) ? m_entries[size_t(row)].source : -1;
}

int DbGridRows::rowOfSource(int sourceRow) const {
    return sourceRow >= 0 && sourceRow < int(m_rowOfSource.size()) ? m_rowOfSource[size_t(sourceRow)] : -1;
}

QModelIndex DbGridRows::mapToSource(const QModelIndex &proxyIndex) const {
    if (!proxyIndex.isValid())
        return {};
    const int s = sourceRowOf(proxyIndex.row());
    return s < 0 ? QModelIndex() : m_source->index(s, proxyIndex.column());
}

QModelIndex DbGridRows::mapFromSource(const QModelIndex &sourceIndex) const {
    if (!sourceIndex.isValid())
        return {};
    const int row = rowOfSource(sourceIndex.row());
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QModelIndex DbGridRows::index(int row, int column, const QModelIndex &parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

int DbGridRows::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_entries.size()) + (m_newItemShown ? 1 : 0);
}

int DbGridRows::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_source->columnCount(); }

QVariant DbGridRows::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return {};
    const Entry &e = m_entries[size_t(index.row())];
    if (e.source >= 0)
        return role == GroupTextRole || role == GroupLevelRole ? QVariant() : m_source->data(mapToSource(index), role);
    if (role == GroupTextRole)
        return e.text;
    if (role == GroupLevelRole)
        return e.level;
    return {};
}

Qt::ItemFlags DbGridRows::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isGroupRow(index.row()) || isNewItemRow(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return m_source->flags(mapToSource(index));
}

QVariant DbGridRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal)
        return m_source->headerData(section, orientation, role);
    // Rows are numbered as shown.
    if (role != Qt::DisplayRole || section < 0 || section >= int(m_entries.size()) || m_entries[size_t(section)].source < 0)
        return {};
    return m_entries[size_t(section)].ordinal + 1;
}

bool DbGridRows::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) {
    return orientation == Qt::Horizontal && m_source->setHeaderData(section, orientation, value, role);
}

} // namespace Platform::Ui
