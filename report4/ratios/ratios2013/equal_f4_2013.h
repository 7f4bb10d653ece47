#pragma once

#include <report4/common/rule_table.h>

#include <vector>

namespace Report4::Common {

// The names under which the frame of the 2013–2014 checkers keeps its values in the context.
namespace Preamble2013 {
inline constexpr const char16_t *TaxTypeText = u"TaxTypeText";
inline constexpr const char16_t *TaxType = u"TaxType";
inline constexpr const char16_t *Okved1 = u"Okved1";
inline constexpr const char16_t *KpsFifth = u"KpsFifth";
inline constexpr const char16_t *ZeroDate = u"ZeroDate";
// Edition C only: the rate ratio 300600 reads.
inline constexpr const char16_t *Rate300600 = u"Rate300600";
} // namespace Preamble2013

// The control ratios of the second to fourth quarters of 2013 (edition B of the 2011 numbering):
// the rows of 2011 as B holds them, then the ratios added from 2012 on. Made per question in mode
// 2 over the 2011–2014 editor, asked and freed; it reads the editor's rows (no cell map), never
// posts a pending edit, and lists read values only for 120011 and 120012.
class TEqualF42012_3kv final : public TTableEqualF4 {
public:
    static const std::vector<int> &RuleIds();

private:
    friend class TCustomEqualF4;
    TEqualF42012_3kv(IReportValueSource &source, int mode);
};

// The control ratios of 2014 and every later year opened in the 2011–2014 editor (edition C): B's
// with the patents ratios and a few more; the patents table is read through its grid's footer.
class TEqualF42014 final : public TTableEqualF4 {
public:
    static const std::vector<int> &RuleIds();

private:
    friend class TCustomEqualF4;
    TEqualF42014(IReportValueSource &source, int mode);
};

// The values every question of B and C reads before its rule is chosen, in this order: the
// tariff code through the report value (as text, and again as a number), the VOKVED1 value, the
// fifth character of a five-character VKPS_NUM and VOKVED; C also keeps the rate 0.2. A missing
// editor row therefore fails every question.
void preamble2013Q2(RuleContext &ctx);
void preamble2014(RuleContext &ctx);

// The rule ids of B and C in table order.
std::vector<int> ruleIds2013Q2();
std::vector<int> ruleIds2014();

// The ids of B and C that have no computation and always answer the empty text.
const std::vector<int> &idsWithoutRule2013();

// The title-page ratios on the tariff and OKVED codes, 120114, 120115, the openings of tables 1
// and 7, the pregnancy cases, the totals of table 6 and 120704, the same in B and C.
void registerTitle2013(EditionRules &rules);
// The month contributions 120141 to 120143 of B, or of C (which computes code 171).
void registerMonths2013(EditionRules &rules, bool withPatents);
// Tables 4 and 4.1 of the reduced tariff: empty unless the tariff code is 061, the parts of a row
// not above it; the same in B and C.
void registerTables4_2013(EditionRules &rules);

// The ratios of C alone: row 8 of table 3, table 10 against the title page, the patents list.
void registerAdditions2014(EditionRules &rules);

// The reduced-tariff tables 4.2 to 4.4; B and C differ in the headcount of 124202 and 124203.
void registerTables42To44_2013(EditionRules &rules, std::uint8_t edition);
// Section 2 of B or C: the OKVED code, table 6 against the classification units, table 7's
// accrued contributions and table 10.
void registerSection2_2013(EditionRules &rules, std::uint8_t edition);

const EditionRules &rules2013Q2();
const EditionRules &rules2014();

} // namespace Report4::Common
