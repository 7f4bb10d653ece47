// The 2015 control ratios kept from the 2012-2014 editions: the payer's code and the OKVED code
// of section 1, the debts of table 1, women in table 2, the continuity of table 7 and the patents
// of table 4.3.
#include "equal_f4_2015.h"

#include <report4/ratios/shared_rules/patent_rules.h>

namespace Report4::Common {

using Platform::Text::Decimal;

namespace {

// The 2016 edition checks these ratios with the same reads, texts and tolerances, through its own
// cells of the same names; 2015 asks its bodies, over the 2015 report and map.
template <int Id>
RuleOutcome as2016(RuleContext &ctx) {
    return rules2016().evaluate(Id, ctx);
}

std::vector<SpecialRule> keptFrom2016() {
    return {{120009, as2016<120009>}, {120011, as2016<120011>}, {120012, as2016<120012>}, {120114, as2016<120114>},
            {120115, as2016<120115>}, {120121, as2016<120121>}, {120206, as2016<120206>}, {120701, as2016<120701>},
            {120707, as2016<120707>}, {120708, as2016<120708>}, {120711, as2016<120711>}, {120704, as2016<120704>},
            {144502, as2016<144502>}, {144503, as2016<144503>}, {144504, as2016<144504>}, {144505, as2016<144505>},
            {144506, as2016<144506>}, {144507, as2016<144507>}};
}

} // namespace

void registerRulesKept2015(EditionRules &rules) {
    rules.relate(120011, {QStringLiteral("VOKVED1")});
    rules.relate(120012, {QStringLiteral("VOKVED1")});
    rules.add(keptFrom2016());
    // A month's payment above one rouble on a patent outside that month fails.
    rules.add(patentScanRules(Decimal(1)));
}

} // namespace Report4::Common
