#include "db_grid.h"

#include "query_services.h"

#include <QHeaderView>

#include <algorithm>
#include <typeinfo>

namespace Platform::Ui {

namespace detail {
// Of db_grid_filter.cpp: the header with the filter buttons and the cell editor that keeps to a
// field's edit mask.
QHeaderView *createGridHeader(DbGrid *grid);
QHeaderView *createRowNumberHeader(DbGrid *grid);
QAbstractItemDelegate *createGridDelegate(DbGrid *grid);
} // namespace detail

DbGrid::DbGrid(Db::DataSet *dataSet, QWidget *parent) : QTableView(parent), m_model(dataSet) {
    setHorizontalHeader(detail::createGridHeader(this));
    setVerticalHeader(detail::createRowNumberHeader(this));
    setItemDelegate(detail::createGridDelegate(this));
    setModel(&m_rows);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(&m_model, &DataSetModel::currentRecordChanged, this, &DbGrid::followDataSet);
    connect(&m_rows, &DbGridRows::rowsRearranged, this, &DbGrid::followRows);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) { followView(current); });
    // A column is at least as wide as its caption, so that no caption is clipped.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &DbGrid::fitCaptions);
    connect(&m_model, &QAbstractItemModel::headerDataChanged, this, &DbGrid::fitCaptions);
    // The footer names its amounts by the columns' captions.
    connect(&m_model, &QAbstractItemModel::headerDataChanged, this, [this] {
        if (!m_footerHeld)
            updateFooter();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DbGrid::columnResized);
    fitCaptions();
    followDataSet(dataSet->currentRow());
}

void DbGrid::fitCaptions() {
    QHeaderView *h = horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        const int wanted = h->sectionSizeHint(c);
        if (h->sectionSize(c) < wanted)
            h->resizeSection(c, wanted);
    }
    // A changed caption may wrap onto another line.
    if (m_headerAutoHeight)
        updateGeometries();
}

std::vector<int> DbGrid::selectedRecords() const {
    std::vector<int> shown;
    for (const QModelIndex &r : selectionModel()->selectedRows())
        shown.push_back(r.row());
    std::sort(shown.begin(), shown.end());
    std::vector<int> out;
    for (int row : shown)
        if (const int source = m_rows.sourceRowOf(row); source >= 0)
            out.push_back(source);
    return out;
}

void DbGrid::setAllowEditing(bool on) {
    m_allowEditing = on;
    m_model.setReadOnly(!on);
    // No new record is typed into a grid that is not edited.
    m_rows.updateNewItemRow();
}

QStringList DbGrid::columnButtons(const QString &field) const {
    for (const auto &[name, captions] : m_columnButtons)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return captions;
    return {};
}

void DbGrid::setColumnButtons(const QString &field, const QStringList &captions) {
    std::erase_if(m_columnButtons, [&](const auto &b) { return b.first.compare(field, Qt::CaseInsensitive) == 0; });
    if (!captions.isEmpty())
        m_columnButtons.emplace_back(field, captions);
}

void DbGrid::clickColumnButton(const QString &field, int index) {
    for (const auto &[name, captions] : m_columnButtons)
        if (name.compare(field, Qt::CaseInsensitive) == 0 && index >= 0 && index < captions.size()) {
            Q_EMIT buttonClicked(name, index);
            return;
        }
}

void DbGrid::followDataSet(int row) {
    if (m_syncing)
        return;
    m_syncing = true;
    // A record the data set moves to is shown, its groups expanded.
    m_rows.reveal(row);
    m_syncing = false;
    followRows();
}

// Puts the focus on the data set's current record as the rows now stand; a record inside a
// collapsed group or filtered out leaves the focus where the rows put it.
void DbGrid::followRows() {
    if (m_syncing)
        return;
    if (dataSet()->state() != Db::DataSetState::Insert)
        m_insertFromNewItemRow = false;
    m_syncing = true;
    const int row = dataSet()->isActive() ? dataSet()->currentRow() : -1;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const int shown = m_rows.rowOfSource(row);
    if (shown >= 0)
        setCurrentIndex(m_rows.index(shown, column));
    else if (!m_rows.isGroupRow(currentIndex().row()))
        setCurrentIndex(QModelIndex());
    m_syncing = false;
    Q_EMIT focusedRecordChanged();
}

void DbGrid::setNewItemRow(bool on) {
    m_rows.setNewItemRow(on);
    // The first key typed into a cell starts its edit, as it does in the new-item row.
    if (on)
        setEditTriggers(editTriggers() | QAbstractItemView::AnyKeyPressed);
}

QString DbGrid::newItemRowHint() { return QStringLiteral("Щелкните здесь, чтобы добавить запись"); }

// The focus that reaches the new-item row appends a record, which takes the row's place; the
// focus goes to it in the same column. A refused append (the pending edit did not post, or a
// handler stopped it) leaves the focus on the current record.
void DbGrid::enterNewItemRow(int column) {
    Db::DataSet *ds = dataSet();
    m_syncing = true;
    const bool appended = ds->isActive() && RunShowingErrors([ds] { ds->Append(); });
    m_syncing = false;
    m_insertFromNewItemRow = appended && ds->state() == Db::DataSetState::Insert;
    followRows();
    if (currentIndex().isValid() && currentIndex().column() != column)
        setCurrentIndex(m_rows.index(currentIndex().row(), column));
}

void DbGrid::followView(const QModelIndex &current) {
    if (m_syncing || !current.isValid())
        return;
    if (m_rows.isNewItemRow(current.row())) {
        enterNewItemRow(current.column());
        return;
    }
    const int row = m_rows.sourceRowOf(current.row());
    Db::DataSet *ds = dataSet();
    if (row < 0 || !ds->isActive() || ds->currentRow() == row)
        return;
    m_syncing = true;
    RunShowingErrors([&] { ds->setRecNo(row + 1); });
    m_syncing = false;
    // A refused move (the pending edit did not post) puts the focus back.
    if (ds->currentRow() != row)
        followRows();
}

int DbGrid::focusedRow() const {
    const Db::DataSet *ds = dataSet();
    if (!ds->isActive())
        return -1;
    // A record the filters leave out is not focused.
    return m_rows.isArranged() && m_rows.recordPosition(ds->currentRow()) < 0 ? -1 : ds->currentRow();
}

bool DbGrid::isAtStart() const {
    const Db::DataSet *ds = dataSet();
    if (m_rows.isArranged())
        return !ds->isActive() || m_rows.records().empty() || m_rows.recordPosition(ds->currentRow()) == 0;
    return !ds->isActive() || ds->RecordCount() == 0 || ds->currentRow() <= 0;
}

bool DbGrid::isAtEnd() const {
    const Db::DataSet *ds = dataSet();
    if (m_rows.isArranged())
        return !ds->isActive() || m_rows.records().empty() ||
            m_rows.recordPosition(ds->currentRow()) == int(m_rows.records().size()) - 1;
    return !ds->isActive() || ds->RecordCount() == 0 || ds->currentRow() >= ds->RecordCount() - 1;
}

bool DbGrid::isModified() const {
    const Db::DataSet *ds = dataSet();
    return ds->isEditing() && ds->isModified();
}

namespace {

DbGrid *exactGrid(QWidget *grid) {
    // Exactly the grid class: descendants bring their own handling.
    if (!grid || typeid(*grid) != typeid(DbGrid))
        return nullptr;
    return static_cast<DbGrid *>(grid);
}

} // namespace

bool IsGridActionEnabled(QWidget *widget, int code) {
    DbGrid *grid = exactGrid(widget);
    if (!grid)
        return false;
    const bool focused = grid->focusedRow() >= 0;
    const bool active = grid->dataSet()->isActive();
    switch (code) {
    case 0:
    case 2:
        return !grid->isAtStart();
    case 1:
    case 3:
        return !grid->isAtEnd();
    case 4:
        return active && grid->allowInserting();
    case 5:
        return grid->allowDeleting() && focused;
    case 6:
        return grid->allowEditing() && focused;
    case 7: // a new record can be saved as it is: its defaults may be all it needs
        return grid->allowEditing() && (grid->isModified() || grid->dataSet()->state() == Db::DataSetState::Insert);
    case 8: // any edit can be left, changed or not
        return grid->dataSet()->isEditing();
    case 9:
        return true;
    default:
        return false;
    }
}

void ExecuteGridAction(QWidget *widget, int code) {
    DbGrid *grid = exactGrid(widget);
    if (!grid)
        return;
    Db::DataSet &ds = *grid->dataSet();
    try {
        switch (code) {
        case 0:
        case 1:
        case 2:
        case 3: grid->moveFocus(code); break;
        case 4: ds.Insert(); break;
        case 5: ds.Delete(); break;
        case 6: ds.Edit(); break;
        case 7: ds.Post(); break;
        case 8: ds.Cancel(); break;
        case 9: {
            ds.DisableControls();
            try {
                ds.Refresh();
            } catch (...) {
                ds.EnableControls();
                throw;
            }
            ds.EnableControls();
            break;
        }
        default: break;
        }
    } catch (const Db::AbortError &) {
        // a handler stopped the command on purpose
    }
}

} // namespace Platform::Ui
