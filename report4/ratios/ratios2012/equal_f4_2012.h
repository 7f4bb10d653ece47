#pragma once

#include <report4/common/rule_table.h>

#include <vector>

namespace Report4::Common {

// The control ratios of the 2012 edition, used by the editor of 2011 to 2014 for the reports of
// 2012 and of the first quarter of 2013. Made per question in mode 2 over the editor
// (Create<TEqualF42012>(source, 2)), asked and freed. It reads the editor's rows and the footer
// sums of the disabled employees' grid (no cell map), never posts a pending edit and lists
// nothing in the editor's related rows.
class TEqualF42012 final : public TTableEqualF4 {
public:
    // The edition's rule ids in table order: the order of the result list and of a batch run.
    static const std::vector<int> &RuleIds();

private:
    friend class TCustomEqualF4;
    TEqualF42012(IReportValueSource &source, int mode);
};

// The ratios of the title page and table 1, of tables 2, 3 and 3.1, and of tables 5 to 9 of the
// 2012 edition.
void registerTitleAndTable1_2012(EditionRules &rules);
void registerTables2To3_2012(EditionRules &rules);
void registerTables5To9_2012(EditionRules &rules);
// The ratios of the 2012 numbering: months 2 and 3, pregnancy cases, tables 3, 3.1, 6 and 7.
void registerRules2012Numbering(EditionRules &rules);

// Registers the rule tables of the 2012 edition.
void registerRules2012(EditionRules &rules);
const EditionRules &rules2012();

} // namespace Report4::Common
