#pragma once

#include <report4/common/rule_table.h>

#include <cstdint>
#include <memory>

namespace Report4::Common {

// The checkers that share the ratios of the 2011 numbering: the 2011 edition (A), the second to
// fourth quarters of 2013 (B) and 2014 on (C). A rule row names the editions that hold it.
namespace Editions2011 {
inline constexpr std::uint8_t A = 1;
inline constexpr std::uint8_t B = 2;
inline constexpr std::uint8_t C = 4;
inline constexpr std::uint8_t All = A | B | C;
} // namespace Editions2011

// The 100 control ratios of the 2011 edition, used by the editor of 2011 to 2014 for the reports
// of 2011 and by the whole-window check of every editor. Made per question in mode 2 over the
// editor (Create<TEqualF4>(source, 2)), asked and freed. It reads the editor's rows (no cell
// map) and never posts a pending edit; with the 2011–2014 or the 2015 editor as owner it lists
// in the editor's related rows the values each ratio reads, before it reads them.
class TEqualF4 final : public TTableEqualF4 {
public:
    // The edition's rule ids in table order: the order of the result list and of a batch run.
    static const std::vector<int> &RuleIds();

private:
    friend class TCustomEqualF4;
    TEqualF4(IReportValueSource &source, int mode);
};

// The ratios of the title page and tables 1 and 2 of the 2011 numbering, as edition `edition`
// (one of Editions2011) holds them; only edition A lists the values it reads.
void registerTitleAndTables12_2011(EditionRules &rules, std::uint8_t edition);
// The ratios of table 3 and the list of disabled employees (3.1), and of table 5.
void registerTable3And5_2011(EditionRules &rules, std::uint8_t edition);
// The ratios of the accident-insurance tables 6 to 9 and of the start-of-period amounts.
void registerTables6To9_2011(EditionRules &rules, std::uint8_t edition);

// Registers the rule tables of the 2011 edition.
void registerRules2011(EditionRules &rules);
const EditionRules &rules2011();

} // namespace Report4::Common
