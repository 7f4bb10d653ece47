#pragma once

#include <report4/common/rule_table.h>

#include <platform/text/decimal.h>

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

// Rows of the 2012 numbering the checkers of 2013 and 2014 hold as well: the openings of table 1
// (with or without the 2011 row 116), the pregnancy cases of the title page and table 2, the
// totals of table 6 (the payroll total may not lie below `payrollBound`) and the openings of table 7.
std::vector<CompareRule> table1OpeningRules2012(bool withDebt116);
std::vector<CompareRule> pregnancyCaseRules2012();
std::vector<CompareRule> table6TotalRules2012(const Platform::Text::Decimal &payrollBound);
std::vector<CompareRule> table7OpeningRules2012();
// Table 3: the totals not negative and against their months (rows 6 and 7 in the first quarter
// compared in `rows67Q1Mode`), rows 6 and 7 only under their own codes and within the base, and
// row 5 only under its codes when `withRow5Codes`.
std::vector<CompareRule> table3Rules2012(bool withRow5Codes, Compare rows67Q1Mode);
// Table 6 against the sums of the classification units (300604 to 300621), for a report with a
// breakdown by OKVED code.
std::vector<CompareRule> table6UnitRules2012();
// The accrued contributions of table 7 (30070002 to 30070004) recomputed from the tariff of
// table 6, or of each classification unit: the disabled persons' part at 60 % (with
// `benefitFlag`, the whole base at 60 % when the report's IS_INV is set), no contracts, the
// running total rounded after each unit.
std::vector<ContributionRule> table7ContributionRules2012(bool benefitFlag);

// Registers the rule tables of the 2012 edition.
void registerRules2012(EditionRules &rules);
const EditionRules &rules2012();

} // namespace Report4::Common
