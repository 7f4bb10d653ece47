#pragma once

#include <report4/common/rule_table.h>

#include <platform/text/decimal.h>

#include <vector>

namespace Report4::Common {

// The scans of the patents list (table 4.3): the kind of activity from 1 to 44, the end not
// before the start, both dates in the report's year, and no payment of month k of the quarter
// above `monthBound` (as currency) on a patent that lies outside that month. The months end on
// their real last day. An empty list passes every scan.
std::vector<RowWalkRule> patentScanRules(const Platform::Text::Decimal &monthBound);

} // namespace Report4::Common
