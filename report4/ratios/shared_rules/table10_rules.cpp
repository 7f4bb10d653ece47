#include "table10_rules.h"

namespace Report4::Common::SharedRules {

std::vector<CompareRule> medicalExamRules(int noneId, const char16_t *noneText, int someId, const char16_t *someText) {
    const Operand hazardousWorkers = V(u"T1R6C2");
    const Platform::Text::Decimal unit = Platform::Text::Decimal::fromScaled(1, 4);
    return {
        {.id = noneId, .silent = {Is(hazardousWorkers, Cmp::Ge, K(unit), Compare::Rounded4Exact)}, .lhs = {V(u"MED_C1")},
         .cmp = Cmp::Le, .rhs = {K(unit)}, .mode = Compare::Rounded4Exact, .messages = {MsgText(noneText)}},
        {.id = someId, .silent = {Is(hazardousWorkers, Cmp::Le, K(unit), Compare::Rounded4Exact)}, .lhs = {V(u"MED_C1")},
         .cmp = Cmp::Ge, .rhs = {K(unit)}, .mode = Compare::Rounded4Exact, .messages = {MsgText(someText)}},
    };
}

} // namespace Report4::Common::SharedRules
