#pragma once

#include <report4/editor/checker_choice.h>
#include <report4/editor/edition_commands.h>
#include <report4/editor/edition_grid.h>
#include <report4/editor/row_checks.h>

#include <QStringList>

#include <vector>

namespace Report4::Edition2015 {

// The grids of the editor window by name.
inline constexpr char16_t kTitleGrid[] = u"vgr4KRVTitul";
inline constexpr char16_t kTable1Grid[] = u"vgrInsurePayments";
inline constexpr char16_t kTable2Grid[] = u"vgrBenefitPayments";
inline constexpr char16_t kTable3Grid[] = u"vgrCalculation";
inline constexpr char16_t kTable4Grid[] = u"vgrTable42_2012";
inline constexpr char16_t kTable41Grid[] = u"vgrTable43_2012";
inline constexpr char16_t kTable42Grid[] = u"vgrTable44_2012";
inline constexpr char16_t kTable5Grid[] = u"vgrTable5";
// The one-row grids above the foreign workers of table 3.1 (row vgrT31) and the patents of table
// 4.3 (row vgrT43), which stand for their whole tables in the control ratios.
inline constexpr char16_t kInOstDataGrid[] = u"cxDBVerticalGrid2";
inline constexpr char16_t kPatentDataGrid[] = u"cxDBVerticalGrid1";

// The grids of section I, of section II, and every report-row grid of the window in creation order.
const std::vector<const char16_t *> &sectionIGrids2015();
const std::vector<const char16_t *> &sectionIIGrids2015();
const std::vector<const char16_t *> &allGrids2015();

// The rows of the editor's vertical grids: those of the 2011-2014 editor's later layout in the
// grids this edition keeps, its own tables 2, 3 and 7, the additions to tables 5 and 8, and the
// rows of tables 3.1 and 4.3. Rows of tables 1 to 9 are captioned by their place in the 2015
// cell map.
const std::vector<Editor::EditionRow> &editorRows2015();
// The text of the field's row, as the editor shows it; empty for a field without a row.
QString rowCaption2015(const QString &field, const QString &displayLabel = {});

// The tariff codes of the title's first part, in list order (no empty item).
const QStringList &taxTypeCodes2015();

// The control ratios a changed row is offered, in order, with the places of their rows.
const std::vector<Editor::RuleRows> &ruleRows2015();
// The rows of the contributions ratio of month `month` (1 to 3) for a tariff code; none for a
// code outside the edition's list (the ratio is then not offered).
QStringList monthRuleRows2015(int tariffCode, int month);
// The 2015 edition's checker, map and rule rows, for the reports of 2015.
Editor::CheckerEntry checkerEntry2015();

// The editor's command table: the 2015 print templates, the spreadsheet template and the designer
// password (no delivered value); the payment orders of table 1 (dsPayment11, "1.", line 16) and of
// table 7 (dsPayment72, "7.", line 12).
const Editor::CommandTable &commandTable2015();

} // namespace Report4::Edition2015
