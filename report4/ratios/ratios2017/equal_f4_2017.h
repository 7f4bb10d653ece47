#pragma once

#include <report4/common/rule_table.h>

#include <memory>

namespace Report4::Common {

// The 79 control ratios of the 2017 edition, used for every report of 2017 and later. The editor
// makes one per question in mode 2 (Create<TEqualF42017>(source, 2)), asks it and frees it.
class TEqualF42017 final : public TTableEqualF4 {
public:
    // The edition's rule ids in table order: the order of the result list and of a batch run.
    static const std::vector<int> &RuleIds();

private:
    friend class TCustomEqualF4;
    TEqualF42017(IReportValueSource &source, int mode);
};

// Registers the rule tables of the 2017 edition.
void registerRules2017(EditionRules &rules);
const EditionRules &rules2017();

} // namespace Report4::Common
