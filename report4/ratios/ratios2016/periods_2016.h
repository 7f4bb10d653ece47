#pragma once

#include <report4/common/rule_table.h>

namespace Report4::Common::Periods2016 {

// The one split of the 2016 edition inside its year: from the third quarter of 2016 the report
// has table 6.1 (the contracts), the second OKVED button of table 1 and the ratios of the
// contracts.
inline constexpr Period BeforeQ3_2016 = Period::until(2016, 2); // before the third quarter of 2016
inline constexpr Period FromQ3_2016 = Period::from(2016, 3);    // the third quarter of 2016 or later
// The year the edition serves.
inline constexpr Period Year2016 = Period(2016, 1, 2016, 4);

} // namespace Report4::Common::Periods2016
