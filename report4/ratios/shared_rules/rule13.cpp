#include "rule13.h"

#include <report4/common/rule_values.h>

#include <platform/text/delphi_text.h>

#include <algorithm>

namespace Report4::Common::SharedRules {

using Platform::Text::Decimal;

const TariffRates kPayrollRates2011 = {{{32, 41, 61}, 19}, {{51, 91, 101}, 20}, {{71, 111}, 29}};

Decimal payrollBound(RuleContext &ctx, const TariffRates &rates) {
    const int code = Platform::Text::StrToIntDef(ctx.text(V(u"TAXTYPE")), 0);
    for (const TariffRate &r : rates)
        if (std::find(r.codes.begin(), r.codes.end(), code) != r.codes.end())
            return ctx.value(V(u"T3P4C3")) * Decimal::fromScaled(r.thousandths, 3) + Decimal(1);
    return {};
}

Cond noTariffCode() { return Is(V(u"TAXTYPE"), Cmp::Eq, K(0), Compare::Count); }

CompareRule payrollRule(int id, ValueFn bound, std::vector<Cond> exit) {
    return {.id = id, .lhs = {V(u"T1P2")}, .cmp = Cmp::Le, .rhs = {Fn(bound)}, .mode = Compare::Rounded4Tolerant,
            .messages = {{.a = u"Таблица 1. Несоответствие реального начисления расчету по ФОТ"}},
            .stop = std::move(exit)};
}

} // namespace Report4::Common::SharedRules
