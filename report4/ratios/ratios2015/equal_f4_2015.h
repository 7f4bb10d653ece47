#pragma once

#include <report4/common/rule_table.h>
#include <report4/ratios/ratios2016/equal_f4_2016.h>

#include <platform/text/decimal.h>

namespace Report4::Common {

// The 2015 preamble leaves the title's values in RuleContext::extra under the names of
// Preamble2016 (TaxTypeText, TaxType, PrevTaxType, Okved1, KpsNum, KpsFifth, ZeroDate; no
// SpecialRate); the quarter and the year are the context's own, VOKVED its okved.

// The contributions expected for month `month` (1 to 3) of the quarter by the report's tariff
// code, at the rates of 2015 (1.5 % of the base for 181 and 191), with the tolerance of their
// comparison: 1 below 200 workers, else the headcount / 200 (at least 1). A headcount that is no
// whole number raises ReportError.
Platform::Text::Decimal expectedContributions2015(RuleContext &ctx, int month, Platform::Text::Decimal &tolerance);

// The 395 control ratios of the 2015 edition. The 2015 editor makes one per question in mode 2
// (Create<TEqualF42015>(source, 2)), asks it and frees it; the 2011-2014 editor may lend it its
// related-rows list too. The rule ids are all there with their frame (the preamble, the marker,
// the result list); an id whose body is not in the edition's ratio tables yet holds.
class TEqualF42015 final : public TTableEqualF4 {
public:
    // The edition's rule ids in table order: the order of the result list and of a batch run.
    static const std::vector<int> &RuleIds();

    // expectedContributions2015 over this checker's report.
    Platform::Text::Decimal CalcMonthContribution(int month, Platform::Text::Decimal &factor);

private:
    friend class TCustomEqualF4;
    TEqualF42015(IReportValueSource &source, int mode);
};

// The body the 2016 edition gives rule `Id`, asked over the 2015 report and map: for the ratios
// whose reads, texts and tolerances the two editions share.
template <int Id>
RuleOutcome ruleAs2016(RuleContext &ctx) {
    return rules2016().evaluate(Id, ctx);
}

struct MonthRule;
// The month contributions of table 1 at the 2015 rates; outside quarter 1 a tariff code other
// than the previous quarter's stores nothing.
const MonthRule &monthRule2015();

// The ratios of tables 5 to 10, of the classification units, section 2 and the month
// contributions of table 1.
void registerTables5To10_2015(EditionRules &rules);

// Registers the rule tables of the 2015 edition.
void registerRules2015(EditionRules &rules);
// The ratios of the 2011 numbering (ids 11 to 1131).
void registerRules2011Numbering2015(EditionRules &rules);
// The ratios kept from the 2012-2014 editions (ids 120009 to 144511).
void registerRulesKept2015(EditionRules &rules);
// The ratios of the title page and of table 1 (ids 150001 to 150128, with 150213 and 150219).
void registerTitleAndTable1_2015(EditionRules &rules);
const EditionRules &rules2015();

} // namespace Report4::Common
