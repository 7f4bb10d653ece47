#pragma once

#include <report4/common/rule_table.h>

#include <vector>

namespace Report4::Common::SharedRules {

// A row of table 3: the field of column 3 (since the start of the year), of its three months,
// and the text messages name it by.
struct Table3Row {
    const char16_t *total, *m1, *m2, *m3, *text;
};

// Column 3 is not negative, as read: "Таблица 3. " + "<text> должна быть больше, либо равна 0".
CompareRule table3NotNegative(int id, const Table3Row &r);

// Column 3 is not below its months, each rounded to four decimals: "<text> должна быть больше,
// либо равна <sumText>".
CompareRule table3CoversMonths(int id, const Table3Row &r, const char16_t *sumText);

// With a previous report, column 3 less its months, as read, is `previous` within 0.0001:
// "<text> должна быть равна <sumText>".
CompareRule table3CarriedFromPrevious(int id, const Table3Row &r, const Cond &hasPrevReport, const char16_t *previous,
                                      const char16_t *sumText);

// Column 3 is its months in the first quarter, and its months plus `previous` (the previous
// period's column 3) later, added first and rounded once: the two alternatives, with the first
// quarter's mode and texts and the later ones.
std::vector<CompareRule> table3YearTotal(int id, const Table3Row &r, Compare q1Mode, const char16_t *q1SumText,
                                         Compare laterMode, const Operand &previous, const char16_t *laterSumText);

// The codes 032, 041 and 061 have no disabled persons' line: table 3 row 5 is 0 within 0.0001
// for them, 311; no tariff code stops the rule without storing.
CompareRule disabledPaymentsForCodes();

} // namespace Report4::Common::SharedRules
