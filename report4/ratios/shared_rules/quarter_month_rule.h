#pragma once

#include <report4/common/rule_table.h>

#include <platform/text/decimal.h>

#include <vector>

namespace Report4::Common::SharedRules {

// How the contributions of a month of the quarter (table 1 row 2, CH1 to CH3) are expected, by
// the first part of the tariff code, from the month's base (T3P4C4 to T3P4C6) and the disabled
// persons' part of it (S3_1 to S3_3). The disabled persons' rate r is `disabledRate` up to the year before
// `disabledRateFrom`, and `laterDisabledRate` from that year on.
struct MonthTariffs {
    std::vector<int> disabledRateCodes;  // base × r
    std::vector<int> reducedCodes;       // (base − S3_1) × 0.02 + S3_1 × 0.019; from `plainReducedFrom` base × 0.02
    int plainReducedFrom = 0;
    std::vector<int> fullCodes;          // (base − S3_1) × 0.029 + S3_1 × r
    std::vector<int> itCodes;            // full while IT_ACC_DT lies after the month's last day, else reduced
    int shipCode = 0;                    // full, less the ships' crews (S7_n)
    int pharmacyCode = 0;                // full, less the pharmacy payments (S6_n)
    int patentCode = 0;                  // full, less the payments under the patent tax system (S8_n)
    // Month 1 after the first quarter holds when the previous quarter's code (TAXTYPE_PREV_QUART)
    // is another one.
    bool month1NeedsSameCode = false;
    std::vector<int> exactCodes;         // expect 0 within 0.0001; every other code within 1
    Platform::Text::Decimal disabledRate;
    Platform::Text::Decimal laterDisabledRate;
    int disabledRateFrom = 0;
};

// The tariffs of 2012 and the first quarter of 2013.
extern const MonthTariffs kMonthTariffs2012;
// The tariffs of the second to fourth quarters of 2013, and of 2014 on (with the patent code).
extern const MonthTariffs kMonthTariffs2013;
extern const MonthTariffs kMonthTariffs2014;

// The accrued contributions of month `month` (1 to 3) against the expected amount E, computed
// from the values as read and rounded once to four places (half to even); the IT register's date
// is compared with the month's real last day. Without a tariff code the rule stops and stores
// nothing. Fails with "Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов <month>
// месяца. [E]".
RuleOutcome checkQuarterMonth(RuleContext &ctx, int month, const MonthTariffs &rule);
template <const MonthTariffs &Rule, int Month>
RuleOutcome quarterMonthContributions(RuleContext &ctx) {
    return checkQuarterMonth(ctx, Month, Rule);
}

} // namespace Report4::Common::SharedRules
