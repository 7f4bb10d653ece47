#include "contribution_rules.h"

#include <report4/common/rule_values.h>

namespace Report4::Common::SharedRules {

using Platform::Text::Decimal;

RuleOutcome accruedByKpsNumber(RuleContext &ctx) {
    const QString kps = textOf(ctx.source.fieldValue(ReportDataSet::Edit, u"VKPS_NUM")).trimmed();
    if (kps.isEmpty())
        return {};
    const QChar last = kps.back();
    const Decimal hundred(100);
    const Decimal base = ctx.value(V(u"T1R3C2"));
    const Decimal disabled = ctx.value(V(u"T1R5C2"));
    const Decimal tariff = ctx.value(V(u"T6P1C10"));
    Decimal expected;
    if (last == u'1' || last == u'2')
        expected = (base - disabled) * tariff / hundred + disabled * (tariff * Decimal::fromScaled(6, 1)) / hundred;
    else if (last == u'3')
        expected = base * tariff / hundred;
    expected = expected.roundedHalfEven(4);
    if (compareValues(ctx.value(V(u"T7P2C3")), Cmp::Eq, expected, Compare::Rouble))
        return {};
    return {QStringLiteral("Таблица 7. стр.2 гр.3 не соответствует данным из таблицы 6")};
}

} // namespace Report4::Common::SharedRules
