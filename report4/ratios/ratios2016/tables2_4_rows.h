#pragma once

// The ratios of tables 2, 3, 3.1, 4, 4.1 and 4.2 that the 2015 and 2016 editions word alike.
// Each edition registers them under its own cell map, so a cell row reads that edition's field.
#include <report4/common/rule_table.h>

#include <cstdint>
#include <vector>

namespace Report4::Common::BenefitTables {

// Which period a rule's quarter or year reads: the report row's own (QUART_NUM, YEAR_NUM) or the
// one the program works in (ReportQuarter, ReportYear).
enum class PeriodOf : std::uint8_t { ReportRow, WorkingPeriod };

// The quarter of that period is one of the set (Period::quarterBit of each).
Cond quarterIn(PeriodOf period, std::uint8_t quarters);

// Where rows 12 and 13 of table 2 column 5 are held against table 5 column 5: the editions number
// the rows of table 5 apart from its row 6 on (rows 9 to 11 go to its rows 3 to 5 in both).
struct Table5Rows {
    int row12;
    const char16_t *row12Place; // the place of that row in the message of 150229
    int row13;
};

// Table 2: parts against totals, the foreign workers' row 4 against row 3, the child-care rows,
// rows 9 to 13 against table 5, row 13 against row 12 and the cases of row 6 against row 5.
std::vector<CompareRule> table2(const Table5Rows &table5);
// Table 2 column 5 against table 5 column 5 in the editor rows' values, within 0.0001.
CompareRule table2EqualsTable5(int id, const char16_t *table2Field, const char16_t *table5Field, const char16_t *place,
                               const char16_t *place5);
// Table 2 row 5 column 5 against table 5 row 2, and row 1 against table 5 row 1.
std::vector<CompareRule> table2Against5();
// Table 3 (ids 150301 to 150328): no negative rows, column 3 against the months, the base, the
// rows limited to some tariff codes, the foreigners' payments. `quarterOfRow8` is the quarter
// 150327 tells the first quarter by.
std::vector<CompareRule> table3(PeriodOf quarterOfRow8);
// Foreign workers in table 2 row 3 need foreigners in table 3.1.
std::vector<CompareRule> table31();
// Table 4; `headcountText` is the text of 150404, which names the headcount in each edition's words,
// and the accreditation cut-off is 1 October of the year before the year of `cutoffYear`.
std::vector<CompareRule> table4(const char16_t *headcountText, PeriodOf cutoffYear);
std::vector<CompareRule> table41();
// Table 4.2; its column 4 is filled only in the fourth quarter of `quarterOf`.
std::vector<CompareRule> table42(PeriodOf quarterOf);
// The shares of tables 4, 4.1 and 4.2 and the register entry of table 4.
std::vector<SpecialRule> shareAndEntryRules();

} // namespace Report4::Common::BenefitTables
