// The 2015 control ratios kept from the 2012-2014 editions: the payer's code and the OKVED code
// of section 1, the debts of table 1, women in table 2, the continuity of table 7 and the patents
// of table 4.3.
#include "equal_f4_2015.h"

#include <report4/ratios/shared_rules/patent_rules.h>

namespace Report4::Common {

using Platform::Text::Decimal;

namespace {

// The ratios 2016 checks alike.
std::vector<SpecialRule> keptFrom2016() {
    return {{120009, ruleAs2016<120009>}, {120011, ruleAs2016<120011>}, {120012, ruleAs2016<120012>}, {120114, ruleAs2016<120114>},
            {120115, ruleAs2016<120115>}, {120121, ruleAs2016<120121>}, {120206, ruleAs2016<120206>}, {120701, ruleAs2016<120701>},
            {120707, ruleAs2016<120707>}, {120708, ruleAs2016<120708>}, {120711, ruleAs2016<120711>}, {120704, ruleAs2016<120704>},
            {144502, ruleAs2016<144502>}, {144503, ruleAs2016<144503>}, {144504, ruleAs2016<144504>}, {144505, ruleAs2016<144505>},
            {144506, ruleAs2016<144506>}, {144507, ruleAs2016<144507>}};
}

} // namespace

void registerRulesKept2015(EditionRules &rules) {
    rules.relate(120011, {QStringLiteral("VOKVED1")});
    rules.relate(120012, {QStringLiteral("VOKVED1")});
    rules.add(keptFrom2016());
    // A month's payment above one rouble on a patent outside that month fails.
    rules.add(patentScanRules(Decimal(1), kPatentTexts2015));
}

} // namespace Report4::Common
