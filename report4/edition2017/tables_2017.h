#pragma once

#include <report4/editor/checker_choice.h>
#include <report4/editor/edition_commands.h>
#include <report4/editor/edition_grid.h>
#include <report4/editor/row_checks.h>

#include <vector>

namespace Report4::Edition2017 {

// The grids of the editor window by name.
inline constexpr char16_t kTitleGrid[] = u"vgr4KRVTitul";
inline constexpr char16_t kDogovDataGrid[] = u"vgrDogovData";   // the row of table 1.1 below the contracts
inline constexpr char16_t kDecodeDataGrid[] = u"vgrDecodeData"; // the row of the classification units

// The 79 control ratios of the edition with their rows.
const std::vector<Editor::RuleRows> &ruleRows2017();
// The 2017 edition's checker, map and rule rows, for every report of 2017 and later.
Editor::CheckerEntry checkerEntry2017();

// The rows of the editor's vertical grids: the title page, then every cell of the edition's cell
// map as a row of its table's grid in map order (table 1 vgrT6, 2 vgrT7, 3 vgrT8, 4 vgrT9,
// 5 vgrT10, the rows of tables 1.1 and of the classification units below their detail grids).
const std::vector<Editor::EditionRow> &editorRows2017();
// The text of the field's row in the period, as the editor shows it (the print takes the same);
// empty for a field without a row. displayLabel: the field's label in the report's data set.
QString rowCaption2017(const QString &field, int year, int quarter, const QString &displayLabel = {});

// The editor's command table: the print templates, the spreadsheet template and the designer
// password of the first half of 2017 against its second half and every later year; the contracts
// reopened for the print; the report row, the foreigners, the patents and the contracts of the
// spreadsheet print; the payment orders of table 2 (dsPayment72, ".", table 7 line 12).
const Editor::CommandTable &commandTable2017();
// The table's row of the period.
Editor::PeriodCommands periodCommands2017(int year, int quarter);

} // namespace Report4::Edition2017
