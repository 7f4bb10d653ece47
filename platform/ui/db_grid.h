#pragma once

#include "data_set_model.h"
#include "db_grid_rows.h"

#include <QTableView>

#include <functional>
#include <utility>
#include <vector>

class QMenu;

namespace Platform::Ui {

// A caption over a group of columns: the fields directly under it, and for a band under another
// band the index of that band in the list given to the grid.
struct GridBand {
    QString caption;
    QStringList fields;
    int parent = -1;
};

// A table over one data set, its focus following the data set's current record both ways.
// What the grid allows (insert, delete, edit) is its own setting, as in the books' grids. A column
// starts at least as wide as its caption. A field with an edit mask is edited through it.
// The user may filter, sort and group the rows where the window allows it (db_grid_filter.cpp):
// the data set keeps its own order, and the grid's commands move through the rows as shown.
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

    // A new-item row after the rows (off by default), drawn with a hint: clicking it, or moving
    // onto it, appends a record to the data set in its place, into which the user types (typing
    // starts the cell's edit); leaving the record unchanged cancels it, as the data set does. Down
    // on a changed new record (or Enter in its last cell, where Enter moves to the next cell)
    // posts it and opens the next one; Escape cancels it. The row is no
    // record: the selection, the counts, the footers and the focus queries leave it out.
    void setNewItemRow(bool on);
    bool newItemRow() const { return m_rows.newItemRow(); }
    // The hint the new-item row shows.
    static QString newItemRowHint();

    // The queries of the shared data-set commands.
    int focusedRow() const;     // -1 when no record is focused
    bool isAtStart() const;     // focus on the first row, or no rows
    bool isAtEnd() const;       // focus on the last row, or no rows
    bool isModified() const;    // the current record has a changed field in its pending edit

    // Widens the columns whose caption is wider than the column.
    void fitCaptions();

    // --- Column widths and header height (db_grid_columns.cpp) ---
    // The shown columns together fill the grid's width, each keeping its share of it and at least
    // its caption's width while the width allows; there is no horizontal scroll bar. A column the
    // user resizes takes its room from the columns after it (from those before it when it is the
    // last one). Changes other than the user's are fitted once the window's work is done (on the
    // next turn of the event loop), so that a window setting several widths keeps their shares.
    void setColumnAutoWidth(bool on);
    bool columnAutoWidth() const { return m_columnAutoWidth; }
    // Captions wrap at their column's width and the header is as high as the tallest one. Turning
    // it on (part of setting the grid up, before any width is given) sets every column to the
    // default width or its caption's longest word, whichever is wider.
    void setHeaderAutoHeight(bool on);
    bool headerAutoHeight() const { return m_headerAutoHeight; }

    // The selected records as the data set's rows, in the order shown; group rows are no records
    // and are left out.
    std::vector<int> selectedRecords() const;

    // --- Rows as the user arranges them (db_grid_filter.cpp) ---
    DbGridRows *rows() { return &m_rows; }
    const DbGridRows *rows() const { return &m_rows; }
    // A filter button in every column header, with the column's values to keep.
    void setFilterButtonsShown(bool on);
    bool filterButtonsShown() const { return m_filterButtons; }
    // Header clicks sort (Shift adds the column to the sort, Ctrl takes it off); the header's
    // menu sorts, groups, expands and collapses.
    void setUserArrangement(bool on);
    bool userArrangement() const { return m_userArrangement; }
    // The header's menu lists the columns to show or hide, all but those not offered.
    void setQuickCustomization(bool on);
    void setOfferedForCustomization(const QString &field, bool offered);
    bool isOfferedForCustomization(const QString &field) const;
    // Enter (outside an editor) moves the focus to the next cell, as Tab does.
    void setEnterMovesToNextCell(bool on) { m_enterMovesToNextCell = on; }

    // A field's filter; the focus moves to the first row still shown when its row goes.
    void setColumnFilter(const QString &field, const ColumnFilter &filter);
    void clearColumnFilter(const QString &field);
    // 0 not sorted, 1 ascending, 2 descending; add keeps the other sorted columns.
    int sortOrderOf(const QString &field) const;
    void setSortOrder(const QString &field, int order, bool add = true);
    // The group index of a field, -1 when not grouped; setting -1 ungroups it.
    int groupIndexOf(const QString &field) const;
    void setGroupIndex(const QString &field, int index);
    void expandAll() { m_rows.expandAll(); }
    void collapseAll() { m_rows.collapseAll(); }
    // Moves the focus as the commands 0-3 ask (first, next, prior, last) through the shown rows.
    void moveFocus(int code);
    // The focused record's place among the shown records (1 first, 0 none) and their number.
    int recordIndex() const;
    int recordCount() const;
    // The filter menu of a column and the header's menu (also for the tests).
    QMenu *filterMenu(int column, QWidget *parent);
    QMenu *headerMenu(int column, QWidget *parent);

    // Footer summaries: the total of a field over every row, shown in a line below the rows with
    // `decimals` places ("," as the point, as the grid shows amounts). Each time the footer text
    // is made, the summary's handler receives it and may change it. Index is the order of adding.
    int addFooterSummary(const QString &fieldName, int decimals = 2,
                         std::function<void(int index, QString &text)> onGetText = {});
    // A footer item that counts the grid's rows, shown "Итого=" and the count; its value is the
    // count. Index in the same order as the summaries.
    int addFooterCount(const QString &fieldName);
    int footerSummaryCount() const { return int(m_footerSummaries.size()); }
    // The total as an exact amount (recalculated), invalid for an unknown index.
    QVariant footerSummaryValue(int index) const;
    // The text shown for the summary, the handler run on it.
    QString footerSummaryText(int index) const;
    // The footer line below the rows, wrapped where the grid is narrower; null until a summary
    // is added.
    QWidget *footer() const { return m_footer; }
    // Makes the footer's texts again.
    void updateFooter();
    // While held, adding a footer item or changing a column's caption leaves the footer's texts
    // as they are; releasing the hold makes them once (a window adding several items, or
    // captioning several columns, sums each field once).
    void holdFooter(bool hold);

    // Buttons beside a field's value in its cell editor (captions such as "…" or "×"); a click
    // ends the cell's edit (the typed text kept) and reports buttonClicked.
    QStringList columnButtons(const QString &field) const;
    void setColumnButtons(const QString &field, const QStringList &captions);
    // What a click on button `index` of the field's column does.
    void clickColumnButton(const QString &field, int index);

    // A lookup column: the field's cells show, for the key they store, the list field's text of
    // the list's row of that key, and are empty for a key of no row, while the list is closed and
    // once it is destroyed. Its cell editor is a drop-down of the list's rows in their order:
    // picking one, or typing the start of its text, stores that row's key; closing it with nothing
    // picked leaves the key as it was. The rows are filtered, grouped and searched by the shown
    // text and sorted in the list's order. The column follows the list's changes.
    void setColumnLookup(const QString &field, Db::DataSet &list, const QString &keyField, const QString &listField) {
        m_model.setLookup(field, list, keyField, listField);
    }

    // --- Incremental search (db_grid_filter.cpp) ---
    // Typing with no cell editor open looks for the first row, as shown, whose value of the field
    // starts with what was typed so far (any case), and moves the focus there; a pause longer than
    // the desktop's typing interval, Escape or a move starts the text afresh, Backspace takes its
    // last letter back. A letter that would find nothing is not taken. In a grid the user edits,
    // only typing in the field's own column searches; elsewhere typing edits the cell. With no
    // field, the search is in the focused column.
    void setIncrementalSearch(bool on, const QString &field = QString());
    bool incrementalSearch() const { return m_search; }
    QString incrementalSearchText() const { return m_searchText; }

    // --- Bands over the columns (db_grid_bands.cpp) ---
    // Rows of band captions stand above the column captions, each band spanning the shown columns
    // of its fields and of the bands under it. A band with no band under it reaches down to the
    // column captions; a column directly under a band that has bands under it starts right below
    // its band. A top band with no caption and no band under it draws nothing: its columns'
    // captions take the header's whole height.
    void setBands(std::vector<GridBand> bands);
    const std::vector<GridBand> &bands() const { return m_bands; }
    int bandLevels() const;
    // The band's cell in the header's viewport; null when none of its columns is shown or the
    // band draws nothing.
    QRect bandRect(int band) const;
    // The top of a column's own caption in the header: below the bands over it.
    int captionTop(int logical) const;
    // The height of one row of band captions.
    int bandRowHeight() const;

Q_SIGNALS:
    // The focused record or the shown rows changed.
    void focusedRecordChanged();
    // Button `index` of the field's column was clicked; field as the buttons were set.
    void buttonClicked(const QString &field, int index);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void followDataSet(int row);
    void followView(const QModelIndex &current);
    void followRows();
    void enterNewItemRow(int column);
    bool keyOnNewRecord(QKeyEvent *event);
    void paintNewItemRow();
    void sortByHeader(int column);
    QString fieldNameOf(int column) const;
    void toggleGroup(int row);
    void fitColumnsToWidth();
    void fitColumnsLater();
    void updateGeometriesLater();
    void columnResized(int logical, int oldSize, int newSize);

    DataSetModel m_model;
    DbGridRows m_rows{&m_model};
    bool m_filterButtons = false;
    bool m_userArrangement = false;
    bool m_quickCustomization = false;
    bool m_enterMovesToNextCell = false;
    bool m_columnAutoWidth = false;
    bool m_headerAutoHeight = false;
    bool m_fitting = false;    // the grid itself is setting the widths
    bool m_fitPending = false; // a fit waits for the event loop
    bool m_geometriesPending = false; // the header's height waits for the event loop
    QStringList m_notOffered; // fields the quick customization does not list
    bool m_allowInserting = true;
    bool m_allowDeleting = true;
    bool m_allowEditing = true;
    bool m_syncing = false;
    bool m_insertFromNewItemRow = false;         // the pending insert was begun in the new-item row
    std::vector<std::pair<QString, QStringList>> m_columnButtons; // by field, in the order set

    // Footer summaries (db_grid_footer.cpp).
    struct FooterSummary {
        QString fieldName;
        int decimals = 2;
        std::function<void(int, QString &)> onGetText;
        bool count = false;
    };
    int addFooterItem(FooterSummary item);
    void placeFooter();
    // The footer's height at the grid's width: a line that does not fit wraps onto more lines.
    int footerHeight() const;
    // QTableView's own margins (the header's height, the row header's width) with the footer's
    // height added below the rows.
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    std::vector<FooterSummary> m_footerSummaries;
    QWidget *m_footer = nullptr; // owned by the grid's widget tree
    bool m_footerHeld = false;

    bool keySearches(QKeyEvent *event);
    bool m_search = false;
    QString m_searchField;
    QString m_searchText;
    qint64 m_lastSearchKey = 0; // ms since the epoch of the last letter taken

    // Bands (db_grid_bands.cpp).
    int bandLevel(int band) const;
    bool bandHasChildren(int band) const;
    bool bandDrawn(int band) const;
    int bandOfColumn(int logical) const;
    std::vector<GridBand> m_bands;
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
