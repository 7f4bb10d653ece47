#pragma once

#include <report4/common/rule_table.h>

#include <platform/text/decimal.h>

#include <vector>

namespace Report4::Common {

// How a tariff code charges the contributions of a month: `rate` on the base of table 3 row 4
// less the foreigners' line (S9_n, charged at the rule's foreign rate) and less a further line
// of table 3 when `deducted` names one ("S7_"); a code without foreigners apart charges the whole
// base. With `laterRate` set, that rate applies while the entry in the register of accredited
// organisations (IT_ACC_DT; Null: the zero date) lies after the end of the quarter.
struct MonthRate {
    int code = 0;
    Platform::Text::Decimal rate;
    const char16_t *deducted = nullptr;
    bool foreignApart = true;
    Platform::Text::Decimal laterRate;
};

// An edition's month rule: its rate table, the codes whose month contributions must be 0, and
// when the rule leaves without storing anything (`leave`, none: never).
struct MonthRule {
    std::vector<MonthRate> rates;
    Platform::Text::Decimal foreignRate;
    std::vector<int> zeroCodes;
    bool (*leave)(RuleContext &) = nullptr;
};

// The contributions expected for month `month` (1 to 3) of the quarter by the report's tariff
// code, rounded half away from zero to four places, with the tolerance of their comparison: 1
// below 200 workers, else the headcount / 200 (at least 1). A headcount that is no whole number
// raises ReportError. A code outside the table expects 0.
Platform::Text::Decimal expectedMonthContributions(RuleContext &ctx, int month, Platform::Text::Decimal &tolerance,
                                                   const MonthRule &rule);

// Table 1 row 2: the accrued contributions of month `month` (CH1 to CH3) against the expected
// ones within the tolerance, or 0 within 0.0001 for the zero codes.
RuleOutcome checkMonthContributions(RuleContext &ctx, int month, const MonthRule &rule);

} // namespace Report4::Common
