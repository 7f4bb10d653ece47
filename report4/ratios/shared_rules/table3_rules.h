#pragma once

#include <report4/common/rule_table.h>

#include <vector>

namespace Report4::Common::SharedRules {

// A row of table 3: the field of column 3 (since the start of the year), of its three months,
// and the text messages name it by.
struct Table3Row {
    const char16_t *total, *m1, *m2, *m3, *text;
};

// The rows 1 to 4 of table 3 as the editions from 2011 to 2016 name them: payments, sums not
// subject to contributions, sums above the limit, the base.
inline constexpr Table3Row kTable3Payments{u"S1", u"S1_1", u"S1_2", u"S1_3", u"стр.1 гр.3"};
inline constexpr Table3Row kTable3Exempt{u"S2", u"S2_1", u"S2_2", u"S2_3", u"стр.2 гр.3"};
inline constexpr Table3Row kTable3AboveLimit{u"S4", u"S4_1", u"S4_2", u"S4_3", u"стр.3 гр.3"};
inline constexpr Table3Row kTable3Base{u"T3P4C3", u"T3P4C4", u"T3P4C5", u"T3P4C6", u"стр.4 гр.3"};

// "Таблица 3. " + the form with its two texts.
Msg table3Msg(Form form, const char16_t *a, const char16_t *b);

// Rows 1 to 4: column 3 covers the months (31 to 34) and, with a previous report, less the
// months is the previous quarter's column 3 (312 to 315).
std::vector<CompareRule> table3CoversAndCarried(const Cond &hasPrevReport);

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
