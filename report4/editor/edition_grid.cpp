#include "edition_grid.h"

namespace Report4::Editor {

void buildGrids(const std::vector<EditionRow> &rows, const QHash<QString, Platform::Ui::DbVerticalGrid *> &grids,
                int year, int quarter, const Platform::Ui::RowStyle &readOnlyStyle) {
    for (const EditionRow &r : rows) {
        Platform::Ui::DbVerticalGrid *grid = grids.value(QString::fromUtf16(r.grid));
        if (!grid)
            continue;
        const QString parent = QString::fromUtf16(r.parent);
        QString caption = r.caption;
        if (!r.periodCaption.isEmpty() && r.captionPeriod.holds(year, quarter))
            caption = r.periodCaption;
        if (r.isCategory) {
            grid->addCategory(r.name, caption, parent);
        } else {
            if (caption.isEmpty()) {
                const Platform::Db::Field *f = r.field.isEmpty() ? nullptr : grid->dataSet().findField(r.field);
                caption = f ? f->displayLabel() : r.field;
                if (caption.compare(r.field, Qt::CaseInsensitive) == 0 && !r.fallbackCaption.isEmpty())
                    caption = r.fallbackCaption;
            }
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
