#pragma once

#include <report4/common/rule_table.h>

namespace Report4::Common {

// The 2015 control ratios of table 2 (with the foreign workers of table 3.1), of table 3, of
// table 4 and of tables 4.1 and 4.2.
void registerTable2_2015(EditionRules &rules);
void registerTable3_2015(EditionRules &rules);
void registerTable4_2015(EditionRules &rules);
void registerTables41And42_2015(EditionRules &rules);

} // namespace Report4::Common
