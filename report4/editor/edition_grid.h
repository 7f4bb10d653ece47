#pragma once

#include <report4/common/map_f4.h>
#include <report4/common/rule_table.h>

#include <platform/ui/vertical_grid.h>

#include <QHash>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace Report4::Editor {

// One row of an edition editor's vertical grids, as data: the grid it belongs to, its category,
// its name ("vgr"/"vgrn" + field), its field of the report row, its caption (empty: the field's
// display label) and a second caption for another period, when it is shown, how it is edited and
// whether it can be focused. A category is a row with `category` set to true; an unbound row has
// no field.
struct EditionRow {
    const char16_t *grid = u"";
    const char16_t *parent = u""; // the category it stands under; empty at the top
    QString name;
    QString field;
    QString caption;
    Common::Period shown = Common::Period::Always;
    bool hidden = false; // never shown
    Platform::Ui::RowEditorKind editor = Platform::Ui::RowEditorKind::Text;
    bool focusable = true;
    bool isCategory = false;
    QString fallbackCaption; // shown when the field has no display label of its own
    QString periodCaption; // used instead of caption where captionPeriod holds
    Common::Period captionPeriod = Common::Period::Always;
};

// The caption the row shows in the period: its period caption where that period holds, else its
// caption; a row without one shows the field's display label (displayLabel, empty when the field
// has none), and its fallback caption where the label is only the field's name. The editor and
// the print of an edition take their row texts from here.
QString rowCaption(const EditionRow &row, int year, int quarter, const QString &displayLabel = {});
// The row of the table over the field (case-insensitive); null when none.
const EditionRow *rowOfField(const std::vector<EditionRow> &rows, QStringView field);

// How a field of the report row is edited: dates by a date editor, texts by a text editor,
// everything else by a number editor (fields the report does not write: text).
Platform::Ui::RowEditorKind editorOfField(const QString &field);
// Whether the report row computes the field (its row cannot be focused).
bool isCalculatedField(const QString &field);

// A row for every cell of the edition's cell map, in map order: named "vgr" + field, in the grid
// gridOfTable gives the cell's table (an empty name: the cell has no row), edited as its field
// is, not focusable where the field is computed. Cells without a field, and cells whose row is
// already among `taken`, get none. overrides then gives each row what the edition sets apart
// (its caption, category, period, an unbound row).
std::vector<EditionRow> rowsFromMap(const Common::F4Map &map, const std::function<const char16_t *(int table)> &gridOfTable,
                                    const std::function<void(EditionRow &row, const Common::TF4_Map &cell)> &overrides,
                                    const std::vector<EditionRow> &taken = {});

// A category row of a grid: its name, its caption and the category it stands under.
EditionRow categoryRow(const char16_t *grid, const char16_t *parent, const char16_t *name, const char16_t *caption,
                       bool hidden = false);
// The categories of the table of working conditions, the same in every edition that has it: its
// heading cxCategoryRow105 and its two parts vgrT10CategoryRow2 (the assessment, the cells of its
// line 1) and vgrT10CategoryRow1 (the medical examinations, line 2), appended to the rows.
void addWorkingConditionsCategories(std::vector<EditionRow> &rows, const char16_t *grid);
// The category a cell of the table of working conditions stands under, by its line.
const char16_t *workingConditionsCategory(int line);
// The caption the form gives a cell of the table of working conditions; empty for the others.
QString workingConditionsCaption(QStringView field);
// The line texts of the accident-insurance tables whose fields two editions share (2017's tables
// 1 to 4, 2016's tables 6 to 9): the codes' lines, the lines the control ratios name by their
// content, and the sums they check. A line's month cells add the month to its text.
std::vector<std::pair<QString, QString>> accidentInsuranceLineCaptions();
// A vertical grid over the report row as the edition editors show it: its name, the caption
// column 520 wide.
Platform::Ui::DbVerticalGrid *makeReportGrid(Platform::Db::DataSet &ds, const QString &name, QWidget *parent);

// Puts every row of the table into its grid (grids found by name; rows of another grid are
// skipped), in table order, with the caption, visibility and editor of the reporting period.
// Rows that cannot be focused get the read-only style.
void buildGrids(const std::vector<EditionRow> &rows, const QHash<QString, Platform::Ui::DbVerticalGrid *> &grids,
                int year, int quarter, const Platform::Ui::RowStyle &readOnlyStyle);

} // namespace Report4::Editor
