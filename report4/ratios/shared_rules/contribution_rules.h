#pragma once

#include <report4/common/rule_table.h>

namespace Report4::Common::SharedRules {

// The texts of the accrued contributions of table 7 (2015 and 2016): the month as %s, the
// expected amount as %f.
inline constexpr char16_t kTable7MonthText[] =
    u"Таблица 7. Неправильное значение Начисленных страховых взносов за %s месяц [%f] плюс-минус 1 руб.";
inline constexpr char16_t kTable7YearText[] =
    u"Таблица 7. Неправильное значение Начисленных страховых взносов с начала года [%f] плюс-минус 1 руб.";

// The accrued contributions since the start of the year (table 7 row 2 column 3) against table 6,
// by the last character of the report's KPS number (blanks trimmed): "1" or "2" charge the
// disabled persons' payments at 60 % of the tariff and the rest in full, "3" charges the whole
// base in full, any other character expects nothing. Within one rouble; an empty number holds.
// The editions from 2011 to 2016 read the same rows.
RuleOutcome accruedByKpsNumber(RuleContext &ctx);

} // namespace Report4::Common::SharedRules
