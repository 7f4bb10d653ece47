#pragma once

#include <report4/common/rule_table.h>

#include <vector>

namespace Report4::Common::SharedRules {

// Table 10 row 2 column 7 (MED_C1, the workers sent to medical examinations) follows the title
// page's employees in harmful and dangerous work (T1R6C2), both as amounts rounded to four
// places: without such employees (none above 0.0001) no examinations, `noneId`; with some, some
// examinations, `someId`. Each message is its text.
std::vector<CompareRule> medicalExamRules(int noneId, const char16_t *noneText, int someId, const char16_t *someText);

} // namespace Report4::Common::SharedRules
