#pragma once

#include <report4/common/rule_table.h>

#include <vector>

namespace Report4::Common::SharedRules {

// Table 5 row 3 against its parts, rows 4 and 5, as the editions from 2011 to 2016 check it: the
// expenses of column 3 each rounded to four places (51 to 53), the recipients of columns 6, 9 and
// 15 as whole numbers (56 to 58, 511 to 513, 516 to 518). Row 3 is at most rows 4 + 5 and at least
// each of them.
std::vector<CompareRule> table5Recipients();

} // namespace Report4::Common::SharedRules
