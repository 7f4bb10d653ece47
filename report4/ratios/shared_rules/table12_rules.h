#pragma once

#include <report4/common/rule_table.h>

#include <vector>

namespace Report4::Common::SharedRules {

// "the part is above its total", with the part's and the total's labels.
inline constexpr char16_t kPartAboveTotal[] = u"\"в том числе\" %s больше чем \"всего\" %s";

// A message made of a prefix and a pattern with its arguments.
Msg patternMsg(const char16_t *prefix, const char16_t *pattern, std::vector<MsgArg> args);

// The report has a report of the previous year (ID_PREV_YEAR of the previous period, 1 or more).
Cond hasPrevYearReport();

// The head counts of the title page from 2011 to 2013: the women, disabled and harmful-work
// employees not above the staff as whole numbers (1 to 3); without women (disabled persons),
// their figures in the tables `figureCmp` 0, days and payments as whole numbers, amounts exactly
// (4 to 7).
std::vector<CompareRule> titleStaffRules(Cmp figureCmp);

// Table 1 from 2011 to 2013: with a report of the previous year, the insurer's debt at the start
// is the previous year's end (11); the expenses are table 2's total (123).
CompareRule insurerDebtFromPrevYear();
CompareRule expensesAsTable2();

// The ratios of table 1 that the editions from 2011 to 2016 compute alike: the arrears (row 20)
// within the insurer's debt (row 19), 122; with a report of the previous year, rows 13 and 14
// against its rows 10 and 11, 124 and 125. The message of 122 names row 19 first, or row 20
// (the part) first with `partFirst`.
CompareRule arrearsWithinDebt(bool partFirst = false);
std::vector<CompareRule> debtsFromPrevYear();

// Table 2 in the numbering of 2011 (2011 to 2013): the parts not above their totals (21 to 27),
// the child-care recipients between the larger per-child count and their sum (28 to 210), the
// federal-budget column against table 5 (218 to 223).
std::vector<CompareRule> table2Rules2011Numbering();

// Table 2 without women on the title page: maternity days and lump sums not above 0.0001, 216
// and 217.
std::vector<CompareRule> maternityWithoutWomen();

// Table 1 of the 2012 numbering (2013 to 2016): a part of the debt at the end of the period is 0
// (within 0.0001) when both rows it comes from are exactly 0, 120114 and 120115.
std::vector<CompareRule> zeroDebtParts();

// Table 1: with a report of the previous period (ID_PREV_F4 above 0), the opening part of column 1
// is that report's opening part plus its three months, rounded once (1123 to 1126; 1127 and 1128
// not in quarter 1). The message quotes the expected sum.
std::vector<CompareRule> openingsFromPrevReport();

} // namespace Report4::Common::SharedRules
