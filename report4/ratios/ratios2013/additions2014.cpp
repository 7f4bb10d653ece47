// The ratios edition C holds and B does not: row 8 of table 3 (the payments under the patent
// system of taxation), table 10 against the title page, and the patents list of table 4.5.
#include "equal_f4_2013.h"

#include <report4/ratios/shared_rules/patent_rules.h>
#include <report4/ratios/shared_rules/rule13.h>
#include <report4/ratios/shared_rules/table10_rules.h>
#include <report4/ratios/shared_rules/table12_rules.h>
#include <report4/ratios/shared_rules/table3_rules.h>

namespace Report4::Common {

namespace {

const SharedRules::Table3Row kPatentPayments{u"S8", u"S8_1", u"S8_2", u"S8_3", u"стр.8 гр.3"};

std::vector<CompareRule> patentPaymentsOfTable3() {
    std::vector<CompareRule> rules = SharedRules::table3YearTotal(
        140302, kPatentPayments, Compare::Rounded4, u"стр.8 сумма гр.4,5,6", Compare::Rounded4, PF(u"S8"),
        u"стр.8 сумма гр.4,5,6 и стр.8 гр.3 пред.периода");
    rules.push_back(SharedRules::table3NotNegative(140300, kPatentPayments));
    // Only tariff code 171 reports patent payments in the first quarter; no code stores nothing.
    rules.push_back({.id = 140301, .when = {InPeriod(Period::Q1), Is(V(u"TAXTYPE"), Cmp::Ne, K(171), Compare::Count)},
                     .lhs = {V(u"S8")}, .rhs = {K(0)}, .mode = Compare::Exact,
                     .messages = {SharedRules::patternMsg(u"Таблица 3. ", u"для шифра %s, %s должна быть равна 0",
                                                          {ArgValue(V(u"TAXTYPE"), MsgArg::As::AmountText), ArgText(u"стр.8 гр.3")})},
                     .stop = {SharedRules::noTariffCode()}});
    rules.push_back({.id = 140303, .lhs = {V(u"S8")}, .cmp = Cmp::Le, .rhs = {V(u"T3P4C3")}, .mode = Compare::Exact,
                     .messages = {SharedRules::table3Msg(Form::F3, u"стр.8 гр.3", u"стр.4 гр.3")}});
    return rules;
}

} // namespace

void registerAdditions2014(EditionRules &rules) {
    rules.add(patentPaymentsOfTable3());
    rules.add(SharedRules::medicalExamRules(
        141000, u"Таблица 10 строка 2 графа 7 должна быть равна 0, так как _Титул.Занятых на вредных и опасных производствах = 0",
        141001, u"Таблица 10 строка 2 графа 7 должна быть больше 0, так как _Титул.Занятых на вредных и опасных производствах > 0"));
    rules.add(patentTotalRules(kPatentTexts2014));
    // A month's payment above 0.0001 on a patent outside that month fails.
    rules.add(patentScanRules(Platform::Text::Decimal::fromScaled(1, 4), kPatentTexts2014));
}

} // namespace Report4::Common
