// The ratios of section 2 of B and C: the section's OKVED code and table 6 against the
// classification units, the tariff, discount and surcharge against the main unit, the accrued
// contributions of table 7, and the counts of table 10. Most of them hold without units.
#include "equal_f4_2013.h"

#include <report4/ratios/ratios2011/equal_f4_2011.h>
#include <report4/ratios/ratios2012/equal_f4_2012.h>
#include <report4/ratios/ratios2016/equal_f4_2016.h>
#include <report4/ratios/shared_rules/unit_rules.h>

#include <algorithm>
#include <stdexcept>

namespace Report4::Common {

namespace E = Editions2011;

namespace {

const char16_t kTable6[] = u"Таблица 6. ";

// The tariff of B against the main unit's, whatever the insurer's budget financing.
const UnitTariffTexts kTariffTexts2013{
    MsgOf(Form::F1, kTable6, u"гр.6 ", u"показателю основного страхового тарифа из таблицы СКЕ"), nullptr};

// The first row of an id's alternatives: the one that compares with the main unit.
void setFirstMessage(std::vector<CompareRule> &rows, int id, Msg message) {
    const auto it = std::find_if(rows.begin(), rows.end(), [id](const CompareRule &r) { return r.id == id; });
    if (it == rows.end())
        throw std::logic_error("no row of rule " + std::to_string(id));
    it->messages = {std::move(message)};
}

// The discount and the surcharge against the main unit's while the units know the OKVED code,
// else the units' figure must be 0: 2016's rows, with C's discount text as 2016's and the
// place and figure named as "%s должна быть равна %s   [%f]" in the other texts.
std::vector<CompareRule> rateRows(std::uint8_t edition) {
    std::vector<CompareRule> rows = tables5To61Rows2016({30060001, 30060002});
    if (edition != E::C)
        setFirstMessage(rows, 30060001, MsgOf(Form::F1, kTable6, u"гр.7 ", u"показателю Скидка к страховому тарифу из таблицы СКЕ"));
    setFirstMessage(rows, 30060002, MsgOf(Form::F1, kTable6, u"гр.9 ", u"показателю Надбавка к страховому тарифу из таблицы СКЕ"));
    return rows;
}

// Table 10: a count not above the one it is part of, within 0.0001; the message shows the
// greater value.
std::vector<CompareRule> table10Rows() {
    const struct {
        int id;
        Operand whole;
        Expr part;
        const char16_t *place;
    } rows[] = {
        {301001, V(u"ATT_C1"), {V(u"ATT_C2")}, u"стр.1 гр.3 "},
        {301002, V(u"ATT_C2"), {V(u"ATT_CL3"), V(u"ATT_CL4")}, u"стр.1 гр.4 "},
        {301003, V(u"MED_C1"), {V(u"MED_C2")}, u"стр.2 гр.7 "},
    };
    std::vector<CompareRule> rules;
    for (const auto &r : rows)
        rules.push_back({.id = r.id, .lhs = {r.whole}, .cmp = Cmp::Ge, .rhs = r.part, .mode = Compare::Rounded4Tolerant,
                         .messages = {{.form = Form::Pattern, .prefix = u"Таблица 10. ",
                                       .pattern = u"%s должна быть больше, либо равна %f",
                                       .args = {ArgText(r.place), ArgExpected()}}}});
    return rules;
}

RuleOutcome tariff2013(RuleContext &ctx) { return checkTariffAgainstUnits(ctx, kTariffTexts2013); }
RuleOutcome tariff2014(RuleContext &ctx) { return checkTariffAgainstUnits(ctx, kTable6TariffTexts); }

} // namespace

void registerSection2_2013(EditionRules &rules, std::uint8_t edition) {
    const bool c = edition == E::C;
    rules.add(tables7To10Rows2016({30000201, 30000202}));
    rules.add(table6UnitRules2012());
    rules.add(rateRows(edition));
    rules.add(std::vector<SpecialRule>{{300600, c ? tariff2014 : tariff2013}});
    rules.add(table7ContributionRules2012(c));
    rules.add(table10Rows());
}

} // namespace Report4::Common
