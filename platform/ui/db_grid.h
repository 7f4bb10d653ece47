#pragma once

#include "data_set_model.h"

#include <QTableView>

namespace Platform::Ui {

// A table over one data set, its focus following the data set's current record both ways.
// What the grid allows (insert, delete, edit) is its own setting, as in the books' grids. A column
// starts at least as wide as its caption.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(Db::DataSet *dataSet, QWidget *parent = nullptr);

    Db::DataSet *dataSet() const { return m_model.dataSet(); }
    DataSetModel *dataSetModel() { return &m_model; }

    bool allowInserting() const { return m_allowInserting; }
    void setAllowInserting(bool on) { m_allowInserting = on; }
    bool allowDeleting() const { return m_allowDeleting; }
    void setAllowDeleting(bool on) { m_allowDeleting = on; }
    bool allowEditing() const { return m_allowEditing; }
    void setAllowEditing(bool on);

    // The queries of the shared data-set commands.
    int focusedRow() const;     // -1 when no record is focused
    bool isAtStart() const;     // focus on the first row, or no rows
    bool isAtEnd() const;       // focus on the last row, or no rows
    bool isModified() const;    // the current record has a changed field in its pending edit

    // Widens the columns whose caption is wider than the column.
    void fitCaptions();

private:
    void followDataSet(int row);
    void followView(const QModelIndex &current);

    DataSetModel m_model;
    bool m_allowInserting = true;
    bool m_allowDeleting = true;
    bool m_allowEditing = true;
    bool m_syncing = false;
};

// The default answer of a window built around one grid for command codes 0-9 (first, next, prior,
// last, insert, delete, edit, post, cancel, refresh). False when grid is null or not exactly a
// DbGrid (a class derived from it gets no default handling).
bool IsGridActionEnabled(QWidget *grid, int code);
// The default action for the same grids; nothing for another class. Delete goes through the
// data set's own Delete with its events; refresh re-reads every row with the controls disabled.
// A silent abort ends the command quietly; other errors reach the caller.
void ExecuteGridAction(QWidget *grid, int code);

} // namespace Platform::Ui
