#pragma once

#include <report4/common/rule_table.h>

namespace Report4::Common {

// A share cell against its quotient: E = numerator / denominator * 100, rounded half to even to
// four places; the share, unrounded, must lie within 0.0001 of E. A denominator of 0 or less holds
// without reading the share. The message is `before` + E as amount text + `after`.
struct ShareCheck {
    Operand denominator;
    Expr numerator;
    Operand share;
    const char16_t *before = u"";
    const char16_t *after = u"";
};
RuleOutcome checkShare(RuleContext &ctx, const ShareCheck &check);

// Two fields of the report row that must both be filled (`filled`) or both be empty: a date that
// may be Null and a text that may be Null or empty. The message is built in two steps: the date's
// text when the date breaks the rule, then ", " + the text's own when the text breaks it, so a
// message about the text alone begins with the comma.
struct FilledPair {
    const char16_t *dateField = u"";
    const char16_t *textField = u"";
    bool filled = true;
    const char16_t *dateMessage = u"";
    const char16_t *textMessage = u"";
};
RuleOutcome checkFilledPair(RuleContext &ctx, const FilledPair &pair);

} // namespace Report4::Common
