#pragma once

#include <report4/common/rule_table.h>

#include <vector>

namespace Report4::Common::SharedRules {

// Table 5 row 3 against its parts, rows 4 and 5, as the editions from 2011 to 2016 check it: the
// expenses of column 3 each rounded to four places (51 to 53), the recipients of columns 6, 9 and
// 15 as whole numbers (56 to 58, 511 to 513, 516 to 518). Row 3 is at most rows 4 + 5 and at least
// each of them.
std::vector<CompareRule> table5Recipients();

// A total of table 5 equal to the sum of its rows, added in the order given: whole numbers for
// the recipients and days (Compare::Count), expenses rounded to four places once summed
// (Compare::Rounded4Exact). The message: "Таблица 5. " + "%s должна быть равна %s".
struct Table5Sum {
    int id;
    Compare mode;
    const char16_t *total;
    Expr parts;
    const char16_t *place, *partsPlace;
};
std::vector<CompareRule> table5Sums(std::initializer_list<Table5Sum> sums);

} // namespace Report4::Common::SharedRules
