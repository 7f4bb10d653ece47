#include "edition_grid.h"

#include <report4/common/report_columns.h>

#include <QHeaderView>
#include <QSet>

namespace Report4::Editor {

Platform::Ui::RowEditorKind editorOfField(const QString &field) {
    using Kind = Platform::Ui::RowEditorKind;
    for (const ReportColumn &c : reportWrittenColumns())
        if (field.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.kind == 'D' ? Kind::Date : c.kind == 'S' ? Kind::Text : Kind::Number;
    return Kind::Text;
}

bool isCalculatedField(const QString &field) {
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const ReportColumn &c : reportCalculatedColumns())
            s.insert(QString::fromLatin1(c.name).toUpper());
        return s;
    }();
    return names.contains(field.toUpper());
}

std::vector<EditionRow> rowsFromMap(const Common::F4Map &map, const std::function<const char16_t *(int table)> &gridOfTable,
                                    const std::function<void(EditionRow &row, const Common::TF4_Map &cell)> &overrides,
                                    const std::vector<EditionRow> &taken) {
    QSet<QString> named;
    for (const EditionRow &r : taken)
        named.insert(r.name.toUpper());
    std::vector<EditionRow> rows;
    for (const Common::TF4_Map &cell : map.records()) {
        const QString field = QString::fromUtf16(cell.FieldName);
        const char16_t *grid = gridOfTable(cell.Table);
        const QString name = QStringLiteral("vgr") + field;
        if (field.isEmpty() || !grid || !*grid || named.contains(name.toUpper()))
            continue;
        EditionRow r;
        r.grid = grid;
        r.name = name;
        r.field = field;
        r.editor = editorOfField(field);
        r.focusable = !isCalculatedField(field);
        if (overrides)
            overrides(r, cell);
        named.insert(r.name.toUpper());
        rows.push_back(std::move(r));
    }
    return rows;
}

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

EditionRow categoryRow(const char16_t *grid, const char16_t *parent, const char16_t *name, const char16_t *caption,
                       bool hidden) {
    EditionRow r;
    r.grid = grid;
    r.parent = parent;
    r.name = QString::fromUtf16(name);
    r.caption = QString::fromUtf16(caption);
    r.hidden = hidden;
    r.isCategory = true;
    return r;
}

void addWorkingConditionsCategories(std::vector<EditionRow> &rows, const char16_t *grid) {
    rows.push_back(categoryRow(grid, u"", u"cxCategoryRow105",
                               u"Сведения  о результатах проведенной специальной оценки условий труда* и "
                               u"проведенных обязательных предварительных и периодических медицинских "
                               u"осмотров работников на начало года"));
    rows.push_back(categoryRow(grid, u"cxCategoryRow105", u"vgrT10CategoryRow2",
                               u"Проведение специальной оценки условий труда*"));
    rows.push_back(categoryRow(grid, u"cxCategoryRow105", u"vgrT10CategoryRow1",
                               u"Проведение обязательных предварительных и периодических медицинских осмотров работников"));
}

const char16_t *workingConditionsCategory(int line) { return line == 1 ? u"vgrT10CategoryRow2" : u"vgrT10CategoryRow1"; }

QString workingConditionsCaption(QStringView field) {
    static const std::pair<const char16_t *, const char16_t *> captions[] = {
        {u"ATT_C1", u"Общее количество рабочих мест страхователя"},
        {u"ATT_C2", u"Кол-во рабочих мест, на которых проведена оценка на начало года - Всего"},
        {u"ATT_CL3", u"в т.ч. отнесенных к вредным и опасным условиям труда - 3 класс"},
        {u"ATT_CL4", u"в т.ч. отнесенных к вредным и опасным условиям труда - 4 класс"}};
    for (const auto &[name, caption] : captions)
        if (field == QStringView(name))
            return QString::fromUtf16(caption);
    return {};
}

Platform::Ui::DbVerticalGrid *makeReportGrid(Platform::Db::DataSet &ds, const QString &name, QWidget *parent) {
    auto *g = new Platform::Ui::DbVerticalGrid(ds, parent);
    g->setObjectName(name);
    g->header()->resizeSection(0, 520);
    return g;
}

} // namespace Report4::Editor
