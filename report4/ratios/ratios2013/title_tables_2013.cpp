// The ratios of the 2012 numbering that the checkers of 2013 and 2014 hold and the 2012 checker
// does not (the title page on the tariff and OKVED codes, the parts of the end-of-period debt),
// and table 7 against table 6, on the functions the other editions share.
#include "equal_f4_2013.h"

#include <report4/ratios/ratios2012/equal_f4_2012.h>
#include <report4/ratios/shared_rules/contribution_rules.h>
#include <report4/ratios/shared_rules/quarter_month_rule.h>
#include <report4/ratios/shared_rules/table12_rules.h>
#include <report4/ratios/shared_rules/title_code_rules.h>

namespace Report4::Common {

namespace {

int tariffCode(RuleContext &ctx) { return ctx.extra.value(QString::fromUtf16(Preamble2013::TaxType)).toInt(); }

RuleOutcome rule120009(RuleContext &ctx) { return SharedRules::secondPartOfCode(ctx, tariffCode(ctx)); }

RuleOutcome rule120011(RuleContext &ctx) {
    return SharedRules::okvedRequired(ctx, tariffCode(ctx),
                                      u"Раздел 1. Не заполнен обязательный показатель -Код по ОКВЭД (статья 58)-");
}

RuleOutcome rule120012(RuleContext &ctx) {
    return SharedRules::okvedFlaggedFor121(
        ctx, tariffCode(ctx),
        u"Раздел 1. -Код по ОКВЭД (статья 58)- не принадлежит множеству кодов, перечисленных в примечании к таблице 4.3 для шифра 121");
}

} // namespace

void registerTitle2013(EditionRules &rules) {
    rules.add(std::vector<SpecialRule>{{120009, rule120009},
                                       {120011, rule120011},
                                       {120012, rule120012},
                                       {120704, SharedRules::accruedByKpsNumber}});
    rules.add(SharedRules::zeroDebtParts());
    rules.add(table1OpeningRules2012(false));
    rules.add(pregnancyCaseRules2012());
    // The payroll total since the start of the year may lie 0.0001 below 0.
    rules.add(table6TotalRules2012(-Platform::Text::Decimal::fromScaled(1, 4)));
    rules.add(table7OpeningRules2012());
    rules.add(table3Rules2012(false, Compare::Rounded4));
}

void registerMonths2013(EditionRules &rules, bool withPatents) {
    using namespace SharedRules;
    if (withPatents)
        rules.add(std::vector<SpecialRule>{{120141, quarterMonthContributions<kMonthTariffs2014, 1>},
                                           {120142, quarterMonthContributions<kMonthTariffs2014, 2>},
                                           {120143, quarterMonthContributions<kMonthTariffs2014, 3>}});
    else
        rules.add(std::vector<SpecialRule>{{120141, quarterMonthContributions<kMonthTariffs2013, 1>},
                                           {120142, quarterMonthContributions<kMonthTariffs2013, 2>},
                                           {120143, quarterMonthContributions<kMonthTariffs2013, 3>}});
}

} // namespace Report4::Common
