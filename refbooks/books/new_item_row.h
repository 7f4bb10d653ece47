#pragma once

#include <QTableWidget>

namespace Platform::Ui {
class DbGrid;
}

namespace Refbooks::Books {

// The new-item row of a grid edited in place: one empty line above the grid, with the grid's
// columns, in which a new record is typed. The first value typed appends a record to the grid's
// data set and every value goes into its field through the field's own text conversion (a value
// the field refuses is reported and the cell shows the field again). Enter in a cell moves to the
// next one and, in the last cell, posts the record; Escape cancels it. Once the data set leaves
// insert state, however that happens, the row is empty again.
//
// Limits: the row follows the grid's column widths, not a reordering of its columns.
class NewItemRow : public QTableWidget {
    Q_OBJECT
public:
    explicit NewItemRow(Platform::Ui::DbGrid *grid, QWidget *parent = nullptr);

    // Puts text into the cell of column as if typed there; false when the field refused it.
    bool setCellText(int column, const QString &text);
    // Posts the record begun in the row; false when there is none or the post failed (the
    // failure has been shown, the record stays in the row).
    bool post();
    // Whether the data set's pending insert was begun in this row.
    bool isInserting() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void rebuild();
    void fill();
    void cellChanged(QTableWidgetItem *item);
    void advance(int column);

    Platform::Ui::DbGrid *m_grid; // not owned
    bool m_filling = false;
    bool m_ownInsert = false;
};

} // namespace Refbooks::Books
