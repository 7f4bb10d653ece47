#include "db_grid.h"

#include "query_services.h"

#include <QHeaderView>

#include <typeinfo>

namespace Platform::Ui {

DbGrid::DbGrid(Db::DataSet *dataSet, QWidget *parent) : QTableView(parent), m_model(dataSet) {
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(&m_model, &DataSetModel::currentRecordChanged, this, &DbGrid::followDataSet);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) { followView(current); });
    // A column is at least as wide as its caption, so that no caption is clipped.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &DbGrid::fitCaptions);
    connect(&m_model, &QAbstractItemModel::headerDataChanged, this, &DbGrid::fitCaptions);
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
}

void DbGrid::setAllowEditing(bool on) {
    m_allowEditing = on;
    m_model.setReadOnly(!on);
}

void DbGrid::followDataSet(int row) {
    if (m_syncing)
        return;
    m_syncing = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (row >= 0 && row < m_model.rowCount())
        setCurrentIndex(m_model.index(row, column));
    else
        setCurrentIndex(QModelIndex());
    m_syncing = false;
}

void DbGrid::followView(const QModelIndex &current) {
    if (m_syncing || !current.isValid())
        return;
    Db::DataSet *ds = dataSet();
    if (!ds->isActive() || ds->currentRow() == current.row())
        return;
    m_syncing = true;
    RunShowingErrors([&] { ds->setRecNo(current.row() + 1); });
    m_syncing = false;
    // A refused move (the pending edit did not post) puts the focus back.
    if (ds->currentRow() != current.row())
        followDataSet(ds->currentRow());
}

int DbGrid::focusedRow() const {
    const Db::DataSet *ds = dataSet();
    return ds->isActive() ? ds->currentRow() : -1;
}

bool DbGrid::isAtStart() const {
    const Db::DataSet *ds = dataSet();
    return !ds->isActive() || ds->RecordCount() == 0 || ds->currentRow() <= 0;
}

bool DbGrid::isAtEnd() const {
    const Db::DataSet *ds = dataSet();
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
        case 0: ds.First(); break;
        case 1: ds.Next(); break;
        case 2: ds.Prior(); break;
        case 3: ds.Last(); break;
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
