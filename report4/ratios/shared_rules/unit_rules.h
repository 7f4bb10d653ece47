#pragma once

#include <report4/common/rule_table.h>

#include <array>
#include <vector>

namespace Report4::Common {

// A payment of the report against the fund's figure of a kind for the report's OKVED code
// (S(kind)), equal as currency within 0.0001. Without classification units it holds without
// asking the fund. The message: prefix + "%s должна быть равна %s   [%f]" with the place, the
// text and the fund's figure.
struct UnitPayment {
    int id;
    const char16_t *field;
    int kind;
    const char16_t *place;
    const char16_t *text;
};
std::vector<CompareRule> unitPaymentRules(const char16_t *prefix, std::initializer_list<UnitPayment> members);

// Table 6 (2015 and 2016): its nine payments against the fund's figure of a kind for the
// report's OKVED code (S(3) to S(11)), equal as currency within 0.0001, each edition giving the
// places of its own layout in the order of the kinds. Without classification units they hold
// without asking the fund. The message: "Таблица 6. " + "%s должна быть равна %s   [%f]" with
// the place, the text and the fund's figure.
std::vector<CompareRule> table6UnitPaymentRules(const std::array<const char16_t *, 9> &places);

// The texts of the tariff against the classification units: for an insurer not financed from
// the budget, the report's tariff against the fund's base tariff (S(12)), formatted with the
// report's tariff as the compared and the fund's as the expected value; for one financed from
// it, every unit's tariff the report's or 0.2. An edition without `budgetTariff` does not ask
// about the budget and always compares with the fund's tariff.
struct UnitTariffTexts {
    Msg fundTariff;
    const char16_t *budgetTariff = nullptr;
};
// The rule: without units it holds; for an insurer not financed from the budget it asks the
// fund's tariff (S(12)) and whether the fund knows the OKVED code (S(2)), once each, and holds
// while either is 0.0001 or less. The budget walk goes over the units from the first row, stops
// at the first unit with another tariff and puts the units back on the row that was current,
// also after an error.
RuleOutcome checkTariffAgainstUnits(RuleContext &ctx, const UnitTariffTexts &texts);
// The texts of table 6 (2014 to 2016), the fund's tariff not quoted.
extern const UnitTariffTexts kTable6TariffTexts;

} // namespace Report4::Common
