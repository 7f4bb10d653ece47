#pragma once

#include "data_set_model.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

namespace Platform::Ui {

// What a grid user may do to the rows of a column: keep only one value (or the blank or the
// non-blank ones), sort by it and group by it.
struct ColumnFilter {
    enum class Kind { Value, Blanks, NonBlanks };
    Kind kind = Kind::Value;
    QString text; // the shown text that a row must have, for Kind::Value
    bool operator==(const ColumnFilter &) const = default;
};

// The rows of a data-set model as a grid shows them: filtered by the column filters, sorted by
// the grouped columns (in their group order) and then by the sorted columns (in their sort
// order), and with a group row heading every group. Columns are the source's, unchanged. A
// collapsed group shows its group row only. With nothing filtered, sorted or grouped the rows are
// the source's, one for one. The values compared are those the source shows: a lookup column
// (DataSetModel::setLookup) is filtered and grouped by its shown text and sorted in its list's order.
// Changes of the rows reach the views as a removal and an insertion of every row, never as a
// reset: a reset would lose the columns' order and widths.
// With the new-item row on, one more row stands after all of them while the data set is open, can
// be edited and is not inserting a record: the row a new record is typed into. It is no record
// (no source row, no place among records()); while the record is being inserted it shows in its
// own row instead, which stays shown whatever the filters say until it is posted or cancelled.
class DbGridRows : public QAbstractProxyModel {
    Q_OBJECT
public:
    static constexpr int GroupTextRole = Qt::UserRole + 1;  // "Caption : value (count)" of a group row
    static constexpr int GroupLevelRole = Qt::UserRole + 2; // 0 for the outermost groups

    explicit DbGridRows(DataSetModel *source, QObject *parent = nullptr);

    DataSetModel *dataSetModel() const { return m_source; }

    // Filters, by field name; a field without a filter keeps every row.
    void setFilter(const QString &field, const ColumnFilter &filter);
    void clearFilter(const QString &field);
    const QHash<QString, ColumnFilter> &filters() const { return m_filters; }

    // Sort keys and groups, by field name, in their order of priority.
    struct SortKey {
        QString field;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const SortKey &) const = default;
    };
    void setSortKeys(const std::vector<SortKey> &keys);
    const std::vector<SortKey> &sortKeys() const { return m_sort; }
    // Grouped fields, outermost first; a field's group order is its sort key's, ascending without one.
    void setGroups(const QStringList &fields);
    const QStringList &groups() const { return m_groups; }

    // The new-item row after the rows; off by default.
    void setNewItemRow(bool on);
    bool newItemRow() const { return m_newItemRow; }
    // Whether row is the new-item row (shown).
    bool isNewItemRow(int row) const { return m_newItemShown && row == int(m_entries.size()); }
    // Shows or hides the new-item row as the data set's state now asks.
    void updateNewItemRow();

    bool isArranged() const { return !m_filters.isEmpty() || !m_sort.empty() || !m_groups.isEmpty(); }

    // Group rows: whether a row is one, and expanding and collapsing them.
    bool isGroupRow(int row) const;
    void setExpanded(int row, bool expanded);
    bool isExpanded(int row) const;
    void expandAll();
    void collapseAll();
    // Expands the groups a source row lies in, so that it is shown.
    void reveal(int sourceRow);

    // The records the filters keep, in the shown order, also those inside collapsed groups.
    const std::vector<int> &records() const { return m_records; }
    // A source row's place among records(), -1 when filtered out.
    int recordPosition(int sourceRow) const;
    // The distinct shown texts of a field among the rows every other column's filter keeps.
    QStringList distinctTexts(const QString &field) const;

    int sourceRowOf(int row) const;
    int rowOfSource(int sourceRow) const; // -1 when not shown

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override { return !parent.isValid() && rowCount() > 0; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

Q_SIGNALS:
    // The shown rows were rebuilt (filter, sort, group, expansion or the source's rows).
    void rowsRearranged();

private:
    struct Entry {
        int source = -1;   // the source row, -1 for a group row
        int ordinal = -1;  // a record's place among the records shown
        int level = 0;     // group rows: the group's depth
        QString path;      // group rows: the group's values joined, its identity across rebuilds
        QString text;      // group rows: what the row shows
    };
    struct Layout {
        std::vector<Entry> entries;
        std::vector<int> records;
    };

    Layout build() const;
    void apply(Layout layout);
    void rebuild();
    void removeAllRows();
    bool newItemRowWanted() const;
    bool keeps(int sourceRow, const QString &skipField = {}) const;
    int fieldIndex(const QString &name) const;
    QString groupPath(int sourceRow, int levels) const;

    DataSetModel *m_source; // not owned
    QHash<QString, ColumnFilter> m_filters;
    std::vector<SortKey> m_sort;
    QStringList m_groups;
    QSet<QString> m_collapsed; // paths of the collapsed groups
    std::vector<Entry> m_entries;
    std::vector<int> m_records;
    std::vector<int> m_rowOfSource;
    bool m_sourceRemoving = false;
    bool m_newItemRow = false;   // the new-item row is asked for
    bool m_newItemShown = false; // and is shown now, after m_entries
};

} // namespace Platform::Ui
