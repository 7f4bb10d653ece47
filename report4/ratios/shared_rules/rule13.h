#pragma once

#include <report4/common/rule_table.h>

#include <platform/text/decimal.h>

#include <cstdint>
#include <vector>

namespace Report4::Common::SharedRules {

// A contribution rate (in thousandths) and the tariff codes (the first part, as a number) it
// applies to.
struct TariffRate {
    std::vector<int> codes;
    std::int64_t thousandths = 0;
};
using TariffRates = std::vector<TariffRate>;

// The rates of the wage-fund check from 2011 to 2016: 1.9 % for 32, 41 and 61, 2 % for 51, 91
// and 101, 2.9 % for 71 and 111; no rate for any other code.
extern const TariffRates kPayrollRates2011;

// The most the accrued contributions may be: the base since the start of the period (T3P4C3)
// at the rate of the report's tariff code (TAXTYPE) plus one rouble, rounded to 0.0001; 0 for a
// code without a rate.
Platform::Text::Decimal payrollBound(RuleContext &ctx, const TariffRates &rates);
template <const TariffRates &Rates>
Platform::Text::Decimal payrollBoundOf(RuleContext &ctx) {
    return payrollBound(ctx, Rates);
}

// The tariff code of the report is 0 (empty or no number).
Cond noTariffCode();

// The accrued contributions of table 1 (T1P2) against the wage fund: they may exceed `bound`
// by 0.0001 at most, both kept to four decimals. Any of `exit` that holds ends the rule at once
// without storing, before anything else is read.
CompareRule payrollRule(int id, ValueFn bound, std::vector<Cond> exit);

} // namespace Report4::Common::SharedRules
