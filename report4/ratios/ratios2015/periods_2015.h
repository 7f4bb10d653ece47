#pragma once

#include <report4/common/rule_table.h>

namespace Report4::Common::Periods2015 {

// The year the 2015 edition serves; it has no split inside the year.
inline constexpr Period Year2015 = Period(2015, 1, 2015, 4);

} // namespace Report4::Common::Periods2015
