#pragma once

#include "window_registry.h"

#include <QList>
#include <QString>

class QWidget;

namespace Platform::Db {
class DataSet;
class Transaction;
} // namespace Platform::Db
namespace Platform::Ui {
class DbGrid;
}

// Commands the list windows of documents (the benefit journal, the certificate journal) share.
// Main thread only.
namespace Core {

// The ID column's values of the grid's selected records, the first selected first; null ids
// are left out.
QList<int> SelectedRecordIds(const Platform::Ui::DbGrid &grid, const Platform::Db::DataSet &dataSet);
// The selected ids, each followed by the record separator.
QString RecordIdList(const QList<int> &ids);
// Panel 2 of the main window's status bar: empty for none, else the number selected.
void ShowSelectionCount(int selected);
// Brings the open window of the kind to the front, or creates it through the registry, records
// it and puts it into the main window (shown on its own without one). Nothing when the kind is
// not registered.
void OpenEditorOnce(WindowRegistry &windows, WindowKind kind);
// The documents back to draft (pr_set_draft_doc with the id list and the separator) in the
// transaction: a failure shows "Ошибка при изменении статуса!" and undoes what it did; the
// transaction is committed retaining either way.
void SetDocumentsToDraft(Platform::Db::Transaction &transaction, const QList<int> &ids);
// The .xlsx file a journal is written to: the save dialog with the title over the proposed
// path; ".xlsx" is added to a name without an extension; empty when cancelled.
QString ChooseXlsxFile(QWidget *parent, const QString &title, const QString &proposed);
// The journal's read-only grid "grHLTWv" over the data set: whole rows, several selectable, the
// columns movable.
Platform::Ui::DbGrid *NewJournalGrid(Platform::Db::DataSet &dataSet, QWidget *parent);

} // namespace Core
