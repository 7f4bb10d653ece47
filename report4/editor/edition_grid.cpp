#include "edition_grid.h"

namespace Report4::Editor {

QString rowCaption(const EditionRow &r, int year, int quarter, const QString &displayLabel) {
    QString caption = r.caption;
    if (!r.periodCaption.isEmpty() && r.captionPeriod.holds(year, quarter))
        caption = r.periodCaption;
    if (!caption.isEmpty() || r.isCategory)
        return caption;
    caption = displayLabel.isEmpty() ? r.field : displayLabel;
    if (caption.compare(r.field, Qt::CaseInsensitive) == 0 && !r.fallbackCaption.isEmpty())
        caption = r.fallbackCaption;
    return caption;
}

const EditionRow *rowOfField(const std::vector<EditionRow> &rows, QStringView field) {
    for (const EditionRow &r : rows)
        if (!r.isCategory && !r.field.isEmpty() && QStringView(r.field).compare(field, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

void buildGrids(const std::vector<EditionRow> &rows, const QHash<QString, Platform::Ui::DbVerticalGrid *> &grids,
                int year, int quarter, const Platform::Ui::RowStyle &readOnlyStyle) {
    for (const EditionRow &r : rows) {
        Platform::Ui::DbVerticalGrid *grid = grids.value(QString::fromUtf16(r.grid));
        if (!grid)
            continue;
        const QString parent = QString::fromUtf16(r.parent);
        if (r.isCategory) {
            grid->addCategory(r.name, rowCaption(r, year, quarter), parent);
        } else {
            const Platform::Db::Field *f = r.field.isEmpty() ? nullptr : grid->dataSet().findField(r.field);
            const QString caption = rowCaption(r, year, quarter, f ? f->displayLabel() : QString());
            grid->addRow(r.name, r.field, caption, parent);
            grid->setRowEditor(r.name, r.editor);
            if (!r.focusable) {
                grid->setRowFocusable(r.name, false);
                grid->setRowStyle(r.name, readOnlyStyle);
            }
        }
        grid->setRowVisible(r.name, !r.hidden && r.shown.holds(year, quarter));
    }
}

} // namespace Report4::Editor
