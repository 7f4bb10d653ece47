#pragma once

#include "data_set_model.h"

#include <QTableView>

#include <functional>
#include <vector>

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

    // Footer summaries: the total of a field over every row, shown in a line below the rows with
    // `decimals` places ("," as the point, as the grid shows amounts). Each time the footer text
    // is made, the summary's handler receives it and may change it. Index is the order of adding.
    int addFooterSummary(const QString &fieldName, int decimals = 2,
                         std::function<void(int index, QString &text)> onGetText = {});
    int footerSummaryCount() const { return int(m_footerSummaries.size()); }
    // The total as an exact amount (recalculated), invalid for an unknown index.
    QVariant footerSummaryValue(int index) const;
    // The text shown for the summary, the handler run on it.
    QString footerSummaryText(int index) const;
    // The footer line below the rows; null until a summary is added.
    QWidget *footer() const { return m_footer; }
    // Makes the footer's texts again.
    void updateFooter();

private:
    void followDataSet(int row);
    void followView(const QModelIndex &current);

    DataSetModel m_model;
    bool m_allowInserting = true;
    bool m_allowDeleting = true;
    bool m_allowEditing = true;
    bool m_syncing = false;

    // Footer summaries (db_grid_footer.cpp).
    struct FooterSummary {
        QString fieldName;
        int decimals = 2;
        std::function<void(int, QString &)> onGetText;
    };
    void placeFooter();
    void resizeEvent(QResizeEvent *event) override;
    std::vector<FooterSummary> m_footerSummaries;
    QWidget *m_footer = nullptr; // owned by the grid's widget tree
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
