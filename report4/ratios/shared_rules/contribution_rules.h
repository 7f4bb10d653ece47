#pragma once

#include <report4/common/rule_table.h>

namespace Report4::Common::SharedRules {

// The accrued contributions since the start of the year (table 7 row 2 column 3) against table 6,
// by the last character of the report's KPS number (blanks trimmed): "1" or "2" charge the
// disabled persons' payments at 60 % of the tariff and the rest in full, "3" charges the whole
// base in full, any other character expects nothing. Within one rouble; an empty number holds.
// The editions from 2011 to 2016 read the same rows.
RuleOutcome accruedByKpsNumber(RuleContext &ctx);

} // namespace Report4::Common::SharedRules
