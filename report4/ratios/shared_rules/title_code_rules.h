#pragma once

#include <report4/common/rule_table.h>

namespace Report4::Common::SharedRules {

// The title-page ratios on the tariff code, given the code as the edition reads it (0 when
// empty or no number: the ratio then stores nothing).
//
// The second part of the code (TAXTYPE2 read as a whole number, -1 when it is none) must be 1
// for the codes 121, 151 and 161 and 2 for 141.
RuleOutcome secondPartOfCode(RuleContext &ctx, int code);
// The OKVED code of article 58 (field VOKVED1) is required for the codes 121 and 151.
RuleOutcome okvedRequired(RuleContext &ctx, int code, const char16_t *message);
// For code 121 a given article 58 code must be one the OKVED classifier flags.
RuleOutcome okvedFlaggedFor121(RuleContext &ctx, int code, const char16_t *message);

} // namespace Report4::Common::SharedRules
