#pragma once

#include <report4/common/rule_table.h>

#include <platform/text/decimal.h>

#include <array>
#include <vector>

namespace Report4::Common {

// The texts of the patents list as an edition numbers it (table 4.5 in 2014, table 4.3 from
// 2015 on): the scans' messages, the prefix of the totals' messages, the places of the payments
// row of table 3 (columns 3 to 6) the totals are compared with, and the two texts on the tariff
// code 171.
struct PatentTexts {
    const char16_t *kind, *dates, *year;
    std::array<const char16_t *, 3> month;
    const char16_t *totalsPrefix;
    std::array<const char16_t *, 4> table3Places;
    const char16_t *patentsNotFor171, *patentsFor171;
};
extern const PatentTexts kPatentTexts2014;
extern const PatentTexts kPatentTexts2015;

// The scans of the patents list: the kind of activity from 1 to 44, the end not before the
// start, both dates in the report's year, and no payment of month k of the quarter above
// `monthBound` (as currency) on a patent that lies outside that month. The months end on their
// real last day. An empty list passes every scan.
std::vector<RowWalkRule> patentScanRules(const Platform::Text::Decimal &monthBound, const PatentTexts &texts);

// The totals of the patents grid's footer (S, S1 to S3) against the payments row of table 3
// (S8, S8_1 to S8_3) within 0.0001; in the first quarter a tariff code other than 171 has no
// patents, and code 171 has some in every quarter (the list's record count, a closed list
// counting none).
std::vector<CompareRule> patentTotalRules(const PatentTexts &texts);

} // namespace Report4::Common
