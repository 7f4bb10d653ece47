#pragma once

#include <report4/editor/edition_editor.h>
#include <report4/editor/edition_grid.h>

#include <QList>
#include <QStringList>

#include <initializer_list>

#include <vector>

namespace Report4::Edition2011 {

// The periods in which the layouts of the editor differ. A report of a year before 2011 keeps
// the default layout: every row and tab that is not hidden by default.
namespace Periods2011 {
inline constexpr Common::Period Before2011 = Common::Period::until(2010, 4);
inline constexpr Common::Period Year2011 = Common::Period(2011, 1, 2011, 4);
inline constexpr Common::Period Year2012ToQ1_2013 = Common::Period(2012, 1, 2013, 1);
inline constexpr Common::Period From2012 = Common::Period::from(2012, 1);
inline constexpr Common::Period FromQ2_2013 = Common::Period::from(2013, 2);
inline constexpr Common::Period From2014 = Common::Period::from(2014, 1);
// The years of the edition's own layouts (the lookups of the title are opened from 2012).
inline constexpr Common::Period Years2011To2014 = Common::Period(2011, 1, 2014, 4);
} // namespace Periods2011

// The vertical grids of the window, in page order.
inline constexpr const char16_t *kGrids2011[] = {
    u"vgr4KRVTitul",    u"vgrInsurePayments", u"vgrBenefitPayments", u"vgrCalculation",  u"vgrTable4",
    u"vgrTable41",      u"vgrTable4_2012",    u"vgrTable41_2012",    u"vgrTable42_2012", u"vgrTable43_2012",
    u"vgrTable44_2012", u"vgrTable5",         u"vgrT6",              u"vgrT7",           u"vgrT8",
    u"vgrT9",           u"vgrT10"};

// The rows of the 17 grids in display order, with their categories, editors, read-only and hidden
// rows, the rows shown in a period only and the captions of the period.
const std::vector<Editor::EditionRow> &editorRows2011();

// Rows of a grid written as the row table writes them ("*" read-only, "(h)" hidden, "n:" a row
// named "vgrn" + field), with the names, editors and captions the table gives its rows.
std::vector<Editor::EditionRow> entryRows2011(const char16_t *grid, std::initializer_list<const char *> entries);

// A row or category hidden in a period, over the visibility the row table gives it.
struct PeriodHide {
    const char16_t *row;
    Common::Period hiddenIn;
};
const std::vector<PeriodHide> &periodHides2011();

// A tab of a page control hidden in a period (indexes count hidden tabs too).
struct TabHide {
    const char16_t *pages; // pgSection1, pgSection2
    int index;
    Common::Period hiddenIn;
};
const std::vector<TabHide> &tabHides2011();

// The items of a list-choice row in the period: TAXTYPE's fifteen codes and the empty item, with
// "171" before the empty item from the second quarter of 2013; TAXTYPE2 and TAXTYPE3.
QList<Platform::Ui::RowItem> listItems2011(const QString &field, int year, int quarter);
QStringList listFields2011();

// The code rows and the number of digits their editors take.
struct CodeDigits {
    const char16_t *field;
    int digits;
};
const std::vector<CodeDigits> &codeDigits2011();

// The OKVED rows: the title's code (first edition of the classifier), and the codes of table 1
// and table 6 of the later layout, each with the ratios run after its buttons in their period.
std::vector<Editor::OkvedRow> okvedRows2011();

// The report fields whose rows the later layout names "vgrn" + field (tables 4 to 4.4).
const QStringList &vgrnFields2011();
// The row that shows a field the edit-time control named: "vgrn" + field for those fields in the
// period from the second quarter of 2013, else "vgr" + field.
QString rowOfRelatedField(const QString &field, int year, int quarter);

// The rows on which Enter posts the report row without the title checks and re-checks the row.
inline constexpr const char16_t *kEnterRows2011[] = {u"vgrT1R6C2",    u"vgrINSDELDEBT", u"vgrT2P12C5", u"vgrIT_ACC_NM",
                                                     u"vgrNC3",       u"vgrT7R35C1",    u"vgrT6R10C2", u"vgrM5",
                                                     u"vgrS3_3",      u"vgrMED_C2"};

} // namespace Report4::Edition2011
