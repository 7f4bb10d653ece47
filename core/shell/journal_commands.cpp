#include "journal_commands.h"

#include "main_window.h"

#include <core/util/constants.h>
#include <platform/db/data_set.h>
#include <platform/db/transaction.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QFileInfo>
#include <QLabel>

namespace Core {

QList<int> SelectedRecordIds(const Platform::Ui::DbGrid &grid, const Platform::Db::DataSet &ds) {
    QList<int> ids;
    const Platform::Db::Field *id = ds.findField(QStringLiteral("ID"));
    if (!id || !ds.isActive())
        return ids;
    for (int row : grid.selectedRecords()) {
        const QVariant v = id->valueAt(row);
        if (v.isValid() && !v.isNull())
            ids << v.toInt();
    }
    return ids;
}

QString RecordIdList(const QList<int> &ids) {
    QString list;
    for (int id : ids)
        list += QString::number(id) + RecordSeparator;
    return list;
}

void ShowSelectionCount(int selected) {
    if (frmMainVelgor)
        frmMainVelgor->StatusPanels[2]->setText(selected == 0 ? QString() : QString::number(selected));
}

void OpenEditorOnce(WindowRegistry &windows, WindowKind kind) {
    if (QWidget *open = windows.instance(kind)) {
        if (frmMainVelgor)
            frmMainVelgor->BringToFront(open);
        else
            open->raise();
        return;
    }
    QWidget *editor = windows.create(kind);
    if (!editor)
        return;
    if (editor->objectName().isEmpty())
        editor->setObjectName(windowKindName(kind));
    windows.setInstance(kind, editor);
    if (frmMainVelgor)
        frmMainVelgor->AddChild(editor);
    else
        editor->show();
}

void SetDocumentsToDraft(Platform::Db::Transaction &transaction, const QList<int> &ids) {
    try {
        Platform::Ui::TReadQuery q(QStringLiteral(" select result from pr_set_draft_doc(:IDS, :SEP)"), transaction, false,
                                   false);
        q.query().setParam(QStringLiteral("IDS"), RecordIdList(ids));
        q.query().setParam(QStringLiteral("SEP"), RecordSeparator);
        if (!q.query().execute())
            throw Platform::Db::Error(QString());
    } catch (const std::exception &) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка при изменении статуса!"), QStringLiteral("Внимание"),
                                     Platform::Ui::Mb::IconInformation);
        // Nothing of a failed change stays.
        transaction.rollbackRetaining();
    }
    Platform::Ui::TryCommit(transaction, false);
}

QString ChooseXlsxFile(QWidget *parent, const QString &title, const QString &proposed) {
    QFileDialog dialog(parent, title, QFileInfo(proposed).path(), QStringLiteral("Файлы данных Excel (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(QFileInfo(proposed).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString file = dialog.selectedFiles().first();
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xlsx");
    return file;
}

Platform::Ui::DbGrid *NewJournalGrid(Platform::Db::DataSet &dataSet, QWidget *parent) {
    auto *grid = new Platform::Ui::DbGrid(&dataSet, parent);
    grid->setObjectName(QStringLiteral("grHLTWv"));
    grid->setAllowEditing(false);
    grid->setAllowInserting(false);
    grid->setAllowDeleting(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->horizontalHeader()->setObjectName(QStringLiteral("grHLTWvHeader"));
    grid->horizontalHeader()->setSectionsMovable(true);
    return grid;
}

} // namespace Core
