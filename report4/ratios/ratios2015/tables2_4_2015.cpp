// The 2015 control ratios of tables 2, 3, 4, 4.1 and 4.2. They are worded as the 2016 edition's and
// read the 2015 cells; 2015 adds the pregnancy cases without women and row 14 of table 2.
#include "tables2_4_2015.h"

#include <report4/ratios/ratios2016/tables2_4_rows.h>

namespace Report4::Common {

namespace {

// Rows 12 and 13 of table 2 go to rows 7 and 8 of table 5, one further down than in 2016.
constexpr BenefitTables::Table5Rows kTable5Rows2015{.row12 = 7, .row12Place = u"Таблица 5 стр.7 гр.5", .row13 = 8};

std::vector<CompareRule> table2Of2015() {
    return {
        {.id = 150212, .when = {Is(V(u"S3QCASE4"), Cmp::Gt, K(0), Compare::Count)}, .lhs = {V(u"T1R2C2")}, .cmp = Cmp::Gt,
         .rhs = {K(0)}, .mode = Compare::Count,
         .messages = {{.form = Form::Pattern, .pattern = u"%s Численность %s равна 0. %s > 0",
                       .args = {ArgText(u"_Титул."), ArgText(u"женщин"), ArgText(u"Т.2 стр.5 графа 1")}}}},
        BenefitTables::table2EqualsTable5(150232, u"S3R8C3", u"T5P6C5", u"стр.14 гр.5", u"Таблица 5 стр.6 гр.5"),
    };
}

} // namespace

void registerTable2_2015(EditionRules &rules) {
    rules.add(BenefitTables::table2(kTable5Rows2015));
    rules.add(BenefitTables::table2Against5());
    rules.add(BenefitTables::table31());
    rules.add(table2Of2015());
}

// Row 8 tells the first quarter by the period the program works in.
void registerTable3_2015(EditionRules &rules) { rules.add(BenefitTables::table3(BenefitTables::PeriodOf::WorkingPeriod)); }

// Table 4, its accreditation cut-off in the year before the one the program works in, and the
// shares of tables 4, 4.1 and 4.2 with the register entry of table 4. The ratios
// of the earlier table 4 of organisations of disabled persons (1204043 to 1204046, 12040101 to
// 12040108) read rows the 2015 editor does not have and nothing asks for them: they hold.
void registerTable4_2015(EditionRules &rules) {
    rules.add(BenefitTables::table4(u"Таблица 4 Стр.1 гр.4 - Значение должно быть равно численности работников для шифра 091 и "
                                    u"если дата записи в реестре аккредитованных организаций позже ",
                                    BenefitTables::PeriodOf::WorkingPeriod));
    rules.add(BenefitTables::shareAndEntryRules());
}

// Tables 4.1 and 4.2, column 4 of table 4.2 filled in the fourth quarter the program works in. The ratios of the earlier table 4.1 (12410101 to 12410116, 12410501 to
// 12410504, 12410901 to 12410904) read rows the 2015 editor does not have: they hold.
void registerTables41And42_2015(EditionRules &rules) {
    rules.add(BenefitTables::table41());
    rules.add(BenefitTables::table42(BenefitTables::PeriodOf::WorkingPeriod));
}

} // namespace Report4::Common
