#include "new_item_row.h"

#include <platform/db/data_set.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/query_services.h>

#include <QHeaderView>
#include <QKeyEvent>

namespace Refbooks::Books {

using Platform::Db::DataSet;
using Platform::Db::DataSetState;
using Platform::Db::Field;

NewItemRow::NewItemRow(Platform::Ui::DbGrid *grid, QWidget *parent) : QTableWidget(1, 0, parent), m_grid(grid) {
    setObjectName(QStringLiteral("NewItemRow"));
    horizontalHeader()->hide();
    setVerticalHeaderLabels({QStringLiteral("*")});
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setToolTip(QStringLiteral("Новое значение"));
    rebuild();

    QHeaderView *columns = m_grid->horizontalHeader();
    connect(columns, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < columnCount())
            setColumnWidth(column, width);
    });
    // The grid's row numbers and this row's marker share one width, so the cells line up.
    connect(m_grid->verticalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { verticalHeader()->setFixedWidth(m_grid->verticalHeader()->width()); });
    connect(m_grid->dataSetModel(), &QAbstractItemModel::modelReset, this, &NewItemRow::rebuild);
    connect(m_grid->dataSetModel(), &Platform::Ui::DataSetModel::currentRecordChanged, this, [this](int) {
        if (m_grid->dataSet()->state() != DataSetState::Insert)
            m_ownInsert = false;
        fill();
    });
    connect(this, &QTableWidget::itemChanged, this, &NewItemRow::cellChanged);
    setFixedHeight(rowHeight(0) + 2 * frameWidth());
}

void NewItemRow::rebuild() {
    const QSignalBlocker block(this);
    const int columns = m_grid->dataSetModel()->columnCount();
    setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        if (!item(0, c))
            setItem(0, c, new QTableWidgetItem);
        setColumnWidth(c, m_grid->columnWidth(c));
    }
    fill();
}

bool NewItemRow::isInserting() const { return m_ownInsert && m_grid->dataSet()->state() == DataSetState::Insert; }

void NewItemRow::fill() {
    m_filling = true;
    const bool inserting = isInserting();
    for (int c = 0; c < columnCount(); ++c) {
        const Field *f = m_grid->dataSetModel()->fieldOfColumn(c);
        if (QTableWidgetItem *it = item(0, c))
            it->setText(inserting && f ? f->text() : QString());
    }
    m_filling = false;
}

bool NewItemRow::setCellText(int column, const QString &text) {
    Field *f = m_grid->dataSetModel()->fieldOfColumn(column);
    if (!f)
        return false;
    DataSet &ds = *m_grid->dataSet();
    const bool ok = Platform::Ui::RunShowingErrors([&] {
        if (!isInserting()) {
            // The row starts a record of its own; one pending elsewhere is posted first, as a move would.
            ds.Append();
            m_ownInsert = true;
        }
        f->setText(text);
    });
    fill();
    return ok;
}

void NewItemRow::cellChanged(QTableWidgetItem *changed) {
    if (m_filling || !changed)
        return;
    setCellText(changed->column(), changed->text());
}

bool NewItemRow::post() {
    if (!isInserting())
        return false;
    DataSet &ds = *m_grid->dataSet();
    const bool ok = Platform::Ui::RunShowingErrors([&] { ds.Post(); });
    if (ok)
        m_ownInsert = false;
    fill();
    return ok && ds.state() != DataSetState::Insert;
}

void NewItemRow::advance(int column) {
    if (column + 1 < columnCount()) {
        setCurrentCell(0, column + 1);
        return;
    }
    if (post())
        setCurrentCell(0, 0);
}

void NewItemRow::keyPressEvent(QKeyEvent *event) {
    if (state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            advance(currentColumn() < 0 ? 0 : currentColumn());
            return;
        }
        if (event->key() == Qt::Key_Escape && isInserting()) {
            Platform::Ui::RunShowingErrors([this] { m_grid->dataSet()->Cancel(); });
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void NewItemRow::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    const int column = currentColumn();
    QTableWidget::closeEditor(editor, hint);
    // Enter in a cell's editor: the value is in the field now; on to the next cell.
    if (hint == QAbstractItemDelegate::SubmitModelCache && column >= 0)
        advance(column);
}

} // namespace Refbooks::Books
