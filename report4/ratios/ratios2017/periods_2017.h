#pragma once

#include <report4/common/rule_table.h>

namespace Report4::Common::Periods2017 {

// The splits of the 2017 edition: its first year and the rows added from the third quarter of
// 2017 on.
inline constexpr Period Q1Y2017 = Period(2017, 1, 2017, 1);            // the first quarter of 2017
inline constexpr Period Q1After2017 = Period::from(2018, 1).onlyQuarters(Period::quarterBit(1)); // a first quarter after 2017
inline constexpr Period BeforeQ3_2017 = Period::until(2017, 2);         // before the third quarter of 2017
inline constexpr Period FromQ3_2017 = Period::from(2017, 3);            // the third quarter of 2017 or later

} // namespace Report4::Common::Periods2017
