#pragma once

#include <report4/common/rule_table.h>

#include <platform/text/decimal.h>

#include <memory>

namespace Report4::Common {

// The names under which the 2016 preamble leaves its values in RuleContext::extra.
namespace Preamble2016 {
inline constexpr char16_t TaxTypeText[] = u"taxTypeText"; // value("TAXTYPE") as text
inline constexpr char16_t TaxType[] = u"taxType";         // the same as an integer, 0 when no number
inline constexpr char16_t PrevTaxType[] = u"prevTaxType"; // the previous quarter's code, 0 when no number
inline constexpr char16_t Okved1[] = u"okved1";           // VOKVED1, empty when Null
inline constexpr char16_t KpsNum[] = u"kpsNum";           // VKPS_NUM
inline constexpr char16_t KpsFifth[] = u"kpsFifth";       // its fifth character when it has five
inline constexpr char16_t ZeroDate[] = u"zeroDate";       // 30.12.1899, used in place of a Null date
inline constexpr char16_t SpecialRate[] = u"specialRate"; // 0.2
} // namespace Preamble2016

struct MonthRule;
// The month rule of the edition: its rates by tariff code and its exit outside quarter 1.
const MonthRule &monthRule2016();

// The contributions expected for month `month` (1 to 3) of the quarter by the report's tariff
// code, with the tolerance of their comparison: 1 below 200 workers, else the headcount / 200 (at
// least 1). A headcount that is no whole number raises ReportError. Tariff codes outside the
// edition's list expect 0.
Platform::Text::Decimal expectedContributions2016(RuleContext &ctx, int month, Platform::Text::Decimal &tolerance);
// The title's values the preambles of 2015 and 2016 leave in RuleContext::extra under the names
// of Preamble2016 (all but SpecialRate), and the report's VOKVED as the context's okved.
void titlePreamble(RuleContext &ctx);

// The 404 control ratios of the 2016 edition. The editor makes one per question in mode 2
// (Create<TEqualF42016>(source, 2)), asks it and frees it. The rule ids are all there with their
// frame (the preamble, the marker, the result list); an id whose body is not in the edition's
// ratio tables yet holds.
class TEqualF42016 final : public TTableEqualF4 {
public:
    // The edition's rule ids in table order: the order of the result list and of a batch run.
    static const std::vector<int> &RuleIds();

    // expectedContributions2016 over this checker's report. The tariff code argument is not read:
    // the report's own code is.
    Platform::Text::Decimal ExpectedContributions(int tariffCode, int month, Platform::Text::Decimal &tolerance);

private:
    friend class TCustomEqualF4;
    TEqualF42016(IReportValueSource &source, int mode);
};

// The ratios of the title page, section 1 and tables 1 and 2.
void registerTitleAndTables12_2016(EditionRules &rules);
// The ratios of tables 3 and 3.1.
void registerTables3And31_2016(EditionRules &rules);
// The ratios of tables 4, 4.1, 4.2 and 4.3.
void registerTables4_2016(EditionRules &rules);
// The ratios of table 5, table 2 against table 5, and tables 6 and 6.1.
void registerTables5To61_2016(EditionRules &rules);
// The ratios of tables 7 to 10 and section 2.
void registerTables7To10_2016(EditionRules &rules);

// The 2016 rows of the given ids, for an edition that keeps them as they stand: of table 5 and
// tables 6 and 6.1, and of tables 7 to 10 and section 2.
std::vector<CompareRule> tables5To61Rows2016(std::initializer_list<int> ids);
std::vector<CompareRule> tables7To10Rows2016(std::initializer_list<int> ids);

// Registers the rule tables of the 2016 edition.
void registerRules2016(EditionRules &rules);
const EditionRules &rules2016();

} // namespace Report4::Common
