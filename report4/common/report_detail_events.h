#pragma once

#include <report4/common/map_f4.h>

#include <core/shell/window_registry.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <span>

namespace Core {
class TDM;
}
namespace Platform::Db {
class DataSet;
class Field;
} // namespace Platform::Db

// The handlers of the open report's detail data sets (disabled employees, foreign workers,
// patents, payment orders, classification units, contracts): the parent report of each row, the
// grid's position kept across a post, typed dates and amounts, the question before a delete, the
// payment orders' commit and the report row's figures re-read, and the re-check of the editor rows
// that depend on the table in every open edition editor.
namespace Report4 {

// The record number saved before a post and restored after it: one for the disabled employees
// and both kinds of payment orders, one for the patents.
extern int DetailRecNo;
extern int PatentRecNo;

// One cell of the printed form as a cell map finds it.
struct ReportCell {
    int table;
    int row;
    const char16_t *column;
};

// The editor rows of the cells in the edition's map, in order.
QStringList editorRowNames(Common::MapEdition edition, std::span<const ReportCell> cells);

// The editor rows that the foreign workers, the classification units and the contracts re-check
// after a post or a delete, per edition editor (frEditF4_2015, frEditF4_2016, frEditF4_2017);
// empty when that editor is not notified. Each list is resolved through its edition's map once.
enum class DetailTable { InOst, Decode, Dogov };
const QStringList &detailCheckRows(DetailTable table, Core::WindowKind editor);

// A date typed into a grid cell as dd.mm.yyyy (d.m.yyyy also), whatever the machine's locale;
// null when the text is no date.
QDate parseTypedDate(const QString &text);
// Whether the text is the date mask left empty ("  .  .    ").
bool isEmptyDateMask(const QString &text);

// The OnSetText handlers: dates of the disabled employees (the empty mask clears), dates of the
// payment orders (the empty mask is refused), amounts of the payment orders. A text that does not
// convert shows its message and keeps the field's value.
void setDateText(Platform::Db::Field &field, const QString &text, bool emptyClears);
void setAmountText(Platform::Db::Field &field, const QString &text);

// Moves to a saved record number (1: the first record) while the data set is open.
void returnToRecord(Platform::Db::DataSet &dataSet, int recNo);

// Sets the handlers on the module's detail data sets.
void setupDetailEvents(Core::TDM &dm);

} // namespace Report4
