#include "title_code_rules.h"

#include <report4/common/rule_values.h>

#include <platform/text/delphi_text.h>

namespace Report4::Common::SharedRules {

using Platform::Text::StrToIntDef;

RuleOutcome secondPartOfCode(RuleContext &ctx, int code) {
    if (code == 0)
        return {QString(), false};
    int expected = 0;
    if (code == 121 || code == 151 || code == 161)
        expected = 1;
    else if (code == 141)
        expected = 2;
    else
        return {};
    if (StrToIntDef(ctx.text(V(u"TAXTYPE2")), -1) == expected)
        return {};
    return {expected == 1 ? QStringLiteral("Титул. Показатель 2-я часть шифра не соответствует значению 01")
                          : QStringLiteral("Титул. Показатель 2-я часть шифра не соответствует значению 02")};
}

RuleOutcome okvedRequired(RuleContext &ctx, int code, const char16_t *message) {
    if (code == 0)
        return {QString(), false};
    if (code != 121 && code != 151)
        return {};
    if (!textOf(ctx.source.fieldValue(ReportDataSet::Edit, u"VOKVED1")).isEmpty())
        return {};
    return {QString::fromUtf16(message)};
}

RuleOutcome okvedFlaggedFor121(RuleContext &ctx, int code, const char16_t *message) {
    if (code == 0)
        return {QString(), false};
    const QString okved = textOf(ctx.source.fieldValue(ReportDataSet::Edit, u"VOKVED1"));
    if (code != 121 || okved.isEmpty() || ctx.source.okvedFlagged(okved) != 0)
        return {};
    return {QString::fromUtf16(message)};
}

} // namespace Report4::Common::SharedRules
