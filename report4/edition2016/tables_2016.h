#pragma once

#include <report4/editor/checker_choice.h>
#include <report4/editor/edition_commands.h>
#include <report4/editor/edition_grid.h>
#include <report4/editor/row_checks.h>

#include <vector>

namespace Report4::Edition2016 {

// The grids of the editor window by name.
inline constexpr char16_t kTitleGrid[] = u"vgr4KRVTitul";
inline constexpr char16_t kTable1Grid[] = u"vgrInsurePayments";
inline constexpr char16_t kTable2Grid[] = u"vgrBenefitPayments";
inline constexpr char16_t kTable3Grid[] = u"vgrCalculation";
inline constexpr char16_t kTable4Grid[] = u"vgrTable42_2012";
inline constexpr char16_t kTable41Grid[] = u"vgrTable43_2012";
inline constexpr char16_t kTable42Grid[] = u"vgrTable44_2012";
inline constexpr char16_t kTable5Grid[] = u"vgrTable5";
// The one-row grids above the detail grids of tables 3.1, 4.3 and 6.1 (rows vgrT31, vgrT43, vgrT61).
inline constexpr char16_t kInOstDataGrid[] = u"vgrInOstData";
inline constexpr char16_t kPatentDataGrid[] = u"vgrPatentData";
inline constexpr char16_t kDogovDataGrid[] = u"vgrDogovData";

// The grids of section I, of section II, and every report-row grid of the window in creation order.
const std::vector<const char16_t *> &sectionIGrids2016();
const std::vector<const char16_t *> &sectionIIGrids2016();
const std::vector<const char16_t *> &allGrids2016();

// The control ratios a changed row is offered, in order, with their rows.
const std::vector<Editor::RuleRows> &ruleRows2016();
// The rows of the contributions ratio of month `month` (1 to 3) for a tariff code: the tariff
// code's row, the month's accrued contributions and the rows of the expected amount's terms;
// none for a code outside the edition's list (the ratio is then not offered).
QStringList monthRuleRows2016(int tariffCode, int month);
// The 2016 edition's checker, map and rule rows, for the reports of 2016.
Editor::CheckerEntry checkerEntry2016();

// The rows of the editor's vertical grids: the title page, table 1's OKVED code, then every cell
// of the 2016 cell map as a row of its table's grid in map order.
const std::vector<Editor::EditionRow> &editorRows2016();
// The text of the field's row in the period, as the editor shows it; empty for a field without a row.
QString rowCaption2016(const QString &field, int year, int quarter, const QString &displayLabel = {});

// The tariff codes of the title's first part, in list order.
const QStringList &taxTypeCodes2016();

// The editor's command table: the print templates, the spreadsheet template and the designer
// password before the third quarter of 2016 and from it (the passwords have no delivered value);
// the foreigners and the contracts reopened for the print; the foreigners, the patents and (from
// the third quarter) the contracts of the spreadsheet print, the foreigners and patents posted
// and the foreigners reopened for the report before it; the payment orders of table 1
// (dsPayment11, "1.", line 16) and of table 7 (dsPayment72, "7.", line 12).
const Editor::CommandTable &commandTable2016();

} // namespace Report4::Edition2016
