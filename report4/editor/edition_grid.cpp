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
            grid->appendCategory(r.name, rowCaption(r, year, quarter), parent);
        } else {
            const Platform::Db::Field *f = r.field.isEmpty() ? nullptr : grid->dataSet().findField(r.field);
            const QString caption = rowCaption(r, year, quarter, f ? f->displayLabel() : QString());
            grid->appendRow(r.name, r.field, caption, parent);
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

std::vector<std::pair<QString, QString>> accidentInsuranceLineCaptions() {
    const QString base = QStringLiteral("1. Всего (сумма строк 2+3)");
    const QString free = QStringLiteral("2. Выплаты в пользу работников, на которые не начисляются страх. взносы");
    const QString paid = QStringLiteral("3. Выплаты в пользу работников");
    const QString disabled = QStringLiteral("4. Выплаты в пользу работающих инвалидов");
    const QString accrued = QStringLiteral("2. Начисленные страховые взносы");
    const auto month = [](const QString &line, int m) -> QString { return line + QStringLiteral(", %1-й месяц").arg(m); };
    return {
        {QStringLiteral("NC_T1R3C2"), base},
        {QStringLiteral("NC1_C1"), month(base, 1)},
        {QStringLiteral("NC2_C2"), month(base, 2)},
        {QStringLiteral("NC3_C3"), month(base, 3)},
        {QStringLiteral("NC"), free},
        {QStringLiteral("NC1"), month(free, 1)},
        {QStringLiteral("NC2"), month(free, 2)},
        {QStringLiteral("NC3"), month(free, 3)},
        {QStringLiteral("T1R3C2"), paid},
        {QStringLiteral("C1"), month(paid, 1)},
        {QStringLiteral("C2"), month(paid, 2)},
        {QStringLiteral("C3"), month(paid, 3)},
        {QStringLiteral("T1R5C2"), disabled},
        {QStringLiteral("I1"), month(disabled, 1)},
        {QStringLiteral("I2"), month(disabled, 2)},
        {QStringLiteral("I3"), month(disabled, 3)},
        {QStringLiteral("RATE_MIS"), QStringLiteral("5. Основной страховой тариф")},
        {QStringLiteral("RATE_DEC"), QStringLiteral("6. Скидка к страховому тарифу")},
        {QStringLiteral("RATE_INC"), QStringLiteral("7. Надбавка к страховому тарифу")},
        {QStringLiteral("INC_DATE"), QStringLiteral("8. Дата установления")},
        {QStringLiteral("T6P1C10"),
         QStringLiteral("9. Тариф с учетом скидки и надбавки: строка 5 * (1 – строка 6 / 100 + строка 7 / 100)")},
        {QStringLiteral("T7P2C3"), accrued},
        {QStringLiteral("T7R3C1"), accrued + QStringLiteral(": на начало отчетного периода")},
        {QStringLiteral("T7P2C1"), accrued + QStringLiteral(": за последние три месяца отчетного периода")},
        {QStringLiteral("T7R5C1"), month(accrued, 1)},
        {QStringLiteral("T7R6C1"), month(accrued, 2)},
        {QStringLiteral("T7R7C1"), month(accrued, 3)},
        {QStringLiteral("T7R18C1"), QStringLiteral("9. Разница строк 18 и 8 по графе 3 (сумма строк 10 и 11)")},
        {QStringLiteral("T7R19C1"), QStringLiteral("12. Сумма строк 13 и 14 по графе 3")},
        {QStringLiteral("T7R34C1"), QStringLiteral("19. Разница строк 8 и 18 по графе 3")},
        {QStringLiteral("T8P10C4"), QStringLiteral("10. Сумма строк 1, 4, 7, 9 по графе 4")},
        {QStringLiteral("T9P4C3"), QStringLiteral("4. Сумма строк 1 и 3 по графе 3")},
    };
}

Platform::Ui::DbVerticalGrid *makeReportGrid(Platform::Db::DataSet &ds, const QString &name, QWidget *parent) {
    auto *g = new Platform::Ui::DbVerticalGrid(ds, parent);
    g->setObjectName(name);
    g->header()->resizeSection(0, 520);
    return g;
}

} // namespace Report4::Editor
