// The 2017 control ratios, group by group, on the clean fixture report with a few values
// changed per case.
#include "fixture_paths.h"

#include <report4/ratios/ratios2017/equal_f4_2017.h>
#include <report4/common/report_error.h>

#include <gtest/gtest.h>

using namespace Report4::Common;
using Testing::JsonReportSource;

namespace {

struct RuleCase {
    const char *what;
    int id;
    const char *patch; // merged into the clean report
    const char *message; // "" when the ratio holds or does not apply
};

std::ostream &operator<<(std::ostream &os, const RuleCase &c) {
    return os << c.id << " " << c.what;
}

class Rules2017 : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rules2017, GivesTheMessageOfThePart) {
    const RuleCase &c = GetParam();
    JsonReportSource source(JsonReportSource::patched(Testing::cleanReport2017(), c.patch));
    auto checker = TCustomEqualF4::Create<TEqualF42017>(source, 2);
    QString message;
    checker->GetRuleMessage(c.id, message);
    EXPECT_EQ(message.toStdString(), std::string(c.message));
    EXPECT_EQ(source.disabledControls(), 0);
}

const RuleCase kTitleAndTable1[] = {
    {"no classification rows: silent however wrong", 170001, R"({"decode": [], "edit": {"VOKVED": null}})", ""},
    {"no classification rows", 170002, R"({"decode": [], "ske": {"2": 0}})", ""},
    {"no classification rows", 170111, R"({"decode": [], "ske": {"5": 1}})", ""},
    {"no classification rows", 170114, R"({"decode": [], "ske": {"3": 1}})", ""},
    {"no classification rows", 170117, R"({"decode": [], "ske": {"8": 1}})", ""},
    {"no classification rows", 170122, R"({"decode": [], "ske": {"4": 1}})", ""},
    {"no classification rows", 170125, R"({"decode": [], "ske": {"11": 1}})", ""},
    {"no classification rows", 175501, R"({"decode": [], "ske": {"12": 0.3}})", ""},
    {"no classification rows", 175502, R"({"decode": [], "ske": {"13": 5}})", ""},
    {"no classification rows", 175503, R"({"decode": [], "ske": {"14": 5}})", ""},
    {"empty OKVED with classification rows", 170001, R"({"edit": {"VOKVED": null}})",
     "[170001]  Поле ОКВЭД должно быть обязательно заполнено."},
    {"OKVED outside the fund's list", 170002, R"({"ske": {"2": 0}})", "[170002]  Поле ОКВЭД должно быть в перечне ОКВЭД СКЕ."},
    {"disabled payments without disabled workers", 170003, R"({"edit": {"T1R4C2": 0}})",
     "[170003]  Численность работающих инвалидов равна 0. Т.1 стр.4 графа 3 должна быть равна 0"},
    {"disabled workers counted: silent", 170003, R"({"edit": {"T1R4C2": 2, "T1R5C2": 1}})", ""},
    {"medical checks without hazardous work", 170004, R"({"edit": {"T1R6C2": 0}})",
     "[170004]   Численность работающих, занятых на работах с вредными и (или) опасными производственными факторами равна 0. Т.5 стр.2 графа 7 > 0"},
    {"no medical checks: silent", 170004, R"({"edit": {"T1R6C2": 0, "MED_C1": 0}})", ""},
    {"tariff with a discount rounds to two decimals", 170101, R"({"edit": {"RATE_MIS": 0.5, "RATE_DEC": 20, "T6P1C10": 0.4}})", ""},
    {"tariff row not matching", 170101, R"({"edit": {"RATE_INC": 10}})",
     "[170101]  Таблица 1 строка 9  должна быть равна Таблица 1 строка 5 * (1 – Таблица 1 строка 6 / 100 + Таблица 1 строка 7 / 100) (   [0,22])"},
    {"zero tariff", 170102, R"({"edit": {"RATE_MIS": 0}})", "[170102]  Таблица 1. строка 5 должна быть больше 0"},
    {"first quarter: square brackets, no previous period", 170104, R"({"edit": {"QUART_NUM": 1}})",
     "[170104]  Таблица 1 строка 1 графа 3 не равна Таблица 1 сумма по строке 1 граф 4,5,6 [315000]"},
    {"first quarter: parentheses", 170110, R"({"edit": {"QUART_NUM": 1}})",
     "[170110]  Таблица 1 строка 2 графа 3 не равна  Таблица 1 сумма по строке 2 граф 4,5,6 (15000)"},
    {"first quarter", 170113, R"({"edit": {"QUART_NUM": 1}})",
     "[170113]  Таблица 1 строка 3 графа 3 не равна Таблица 1 сумма по строке 3 граф 4,5,6(300000)"},
    {"first quarter", 170119, R"({"edit": {"QUART_NUM": 1}})",
     "[170119]  Таблица 1 строка 4 графа 3 не равно Таблица 1 сумма по строке 4 граф 4,5,6(60000)"},
    {"within 0.0001 holds", 170105, R"({"edit": {"NC": 30000.0001}})", ""},
    {"0.0002 apart fails", 170105, R"({"edit": {"NC": 30000.0002}})",
     "[170105]  Таблица 1 строка 1 графа 3  должна быть равна Таблица 1 сумма строк 2,3 по графе 3 (   [630000,00])"},
    {"payments against the fund's total", 170114, R"({"ske": {"3": 500000}})",
     "[170114]  Таблица 1 строка 3 графа 3  должна быть равна  сумме по Таблице СКЕ \"Выплаты в пользу работников, всего\"(   [500000,00])"},
    {"disabled payments against the fund's month 2", 170124, R"({"ske": {"10": 19999.5}})",
     "[170124]  Таблица 1 строка 4 графа 5  должна быть равна  сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 2-й месяц\"(   [19999,50])"},
    {"disabled payments above all payments", 170120, R"({"edit": {"T1R5C2": 600000.01}})",
     "[170120]  Таблица 1 строка 4 графа 3 должна быть меньше, либо равна строка 3 графа 3"},
    {"disabled payments without disabled workers", 170121, R"({"edit": {"T1R4C2": 0}})",
     "[170121]   Численность работающих инвалидов равна 0. строка 4 графа 3 > 0"},
    {"negative payments", 170112, R"({"edit": {"T1R3C2": -0.01}})",
     "[170112]  Таблица 1 строка 3 графа 3 должна быть больше, либо равна 0"},
};
INSTANTIATE_TEST_SUITE_P(TitleAndTable1, Rules2017, ::testing::ValuesIn(kTitleAndTable1));

const RuleCase kContracts[] = {
    {"no contracts", 171101, R"({"dogov": []})", ""},
    {"contract totals are summed from the rows, whatever the grid shows", 171101,
     R"({"dogov": [{"FOT_P": 300000}, {"FOT_P": 300000.01}], "footers": {"dogov": ["0"]}})",
     "[171101]  Таблица 1.1 сумма всех строк по графе 6  должна быть меньше, либо равна Таблица 1 строка 3 графа 3( [600000,00])"},
    {"a total with thousands is still a number", 171106, R"({"dogov": [{"FOTINV_P": 120000.01}]})",
     "[171106]  Таблица 1.1 сумма всех строк по графе 7  должна быть меньше, либо равна Таблица 1 строка 4 графа 3( [120000,00])"},
    {"one kopeck more for disabled persons", 171103, R"({"dogov": [{"C1": 100, "I1": 100.01}]})",
     "[171103]  Таблица 1.1 Выплаты работникам 1 мес. не могут быть меньше выплатам работающих инвалидов 1 мес."},
    {"equal amounts hold", 171103, R"({"dogov": [{"C1": 100, "I1": 100}]})", ""},
    {"the second row breaks it", 171102, R"({"dogov": [{"FOT_P": 5, "FOTINV_P": 1}, {"FOT_P": 1, "FOTINV_P": 2}]})",
     "[171102]  Таблица 1.1 Численность работников не может быть меньше работающих инвалидов"},
    {"a closed data set is opened", 171105, R"({"closed": ["dogov"], "dogov": [{"C3": 1, "I3": 2}]})",
     "[171105]  Таблица 1.1 Выплаты работникам 3 мес. не могут быть меньше выплатам работающих инвалидов 3 мес."},
};
INSTANTIATE_TEST_SUITE_P(Contracts, Rules2017, ::testing::ValuesIn(kContracts));

const RuleCase kContributions[] = {
    {"classification units: exactly 1 above holds", 1702041, R"({"edit": {"T7R5C1": 185}})", ""},
    {"classification units: 1.01 above fails", 1702041, R"({"edit": {"T7R5C1": 185.01}})",
     "[1702041]  Таблица 2. Неправильное значение Начисленных страховых взносов за 1 месяц [184,00] плюс-минус 1 руб."},
    {"1.01 below fails", 1702043, R"({"edit": {"T7R7C1": 182.99}})",
     "[1702043]  Таблица 2. Неправильное значение Начисленных страховых взносов за 3 месяц [184,00] плюс-минус 1 руб."},
    {"own OKVED takes the discount, rounded", 1702042,
     R"({"edit": {"RATE_DEC": 20, "I2": 0, "T7R6C1": 400}, "decode": [{"OKVED": "85.11", "RATE_MIS": 0.5, "C2": 100000, "I2": 0}]})", ""},
    {"another OKVED keeps its own tariff", 1702042,
     R"({"edit": {"RATE_DEC": 20, "I2": 0, "T7R6C1": 400}, "decode": [{"OKVED": "01.11", "RATE_MIS": 0.5, "C2": 100000, "I2": 0}]})",
     "[1702042]  Таблица 2. Неправильное значение Начисленных страховых взносов за 2 месяц [500,00] плюс-минус 1 руб."},
    {"no units, no contracts", 1702041, R"({"decode": [], "dogov": []})", ""},
    {"no units, no contracts, benefit on everything", 1702041, R"({"decode": [], "dogov": [], "edit": {"IS_INV": 1}})",
     "[1702041]  Таблица 2. Неправильное значение Начисленных страховых взносов за 1 месяц [120,00] плюс-минус 1 руб."},
    {"benefit flag neither 0 nor 1 expects nothing", 1702041, R"({"decode": [], "dogov": [], "edit": {"IS_INV": 2}})",
     "[1702041]  Таблица 2. Неправильное значение Начисленных страховых взносов за 1 месяц [0,00] плюс-минус 1 руб."},
    {"contracts without units: own part plus each contract at its tariff", 1702041,
     R"({"decode": [], "edit": {"I1": 0, "T7R5C1": 290}, "dogov": [{"C1": 30000, "I1": 0, "MIS_ALL_P": 0.5}]})", ""},
    {"contracts without units: two contracts", 1702041,
     R"({"decode": [], "edit": {"I1": 0}, "dogov": [{"C1": 30000, "MIS_ALL_P": 0.5}, {"C1": 10000, "MIS_ALL_P": 1}]})",
     "[1702041]  Таблица 2. Неправильное значение Начисленных страховых взносов за 1 месяц [370,00] плюс-минус 1 руб."},
    {"contracts play no part since the start of the year", 170205,
     R"({"decode": [], "dogov": [{"FOT_P": 600000, "MIS_ALL_P": 9}]})", ""},
    {"since the start of the year, units", 170205, R"({"edit": {"T7P2C3": 1102.99}})",
     "[170205]  Таблица 2. Неправильное значение Начисленных страховых взносов с начала года [1104,00] плюс-минус 1 руб."},
};
INSTANTIATE_TEST_SUITE_P(Contributions, Rules2017, ::testing::ValuesIn(kContributions));

const RuleCase kTable2[] = {
    {"first quarter of 2017: against row 19 of last year", 170201,
     R"({"edit": {"QUART_NUM": 1}, "prev": {"T7R34C1_PREV_YEAR": 400}})",
     "[170201]  Таблица 2 строка 1 графа 3 не равна Таблице 7 строке 19 графе 3 за предыдыдущий период период (400)"},
    {"first quarter after 2017", 170201, R"({"edit": {"QUART_NUM": 1, "YEAR_NUM": 2018}, "prev": {"T7R34C1_PREV_YEAR": 400}})",
     "[170201]  Таблица 2 строка 1 графа 3 не равна строке 19 графе 3 за предыдыдущий период период (400)"},
    {"first quarter demands 0 at the start", 170202, R"({"edit": {"QUART_NUM": 1}})",
     "[170202]  Таблица 2 строка 2 графа 1  в I квартале должна быть равна 0"},
    {"first quarter, 0 at the start", 170202, R"({"edit": {"QUART_NUM": 1, "T7R3C1": 0}})", ""},
    {"first quarter demands 0 at the start", 170215, R"({"edit": {"QUART_NUM": 1}})",
     "[170215]  Таблица 2 строка 15 графа 1 в I квартале должна быть равна 0"},
    {"first quarter demands 0 at the start, exactly", 170218, R"({"edit": {"QUART_NUM": 1, "T7R27C1": 0.0001}})",
     "[170218]  Таблица 2 строка 16 графа 1 в I квартале должна быть равна 0"},
    {"second quarter compares with the previous column 3", 170218, R"({"prev": {"T7P12C3": 5}})",
     "[170218]  Таблица 2 стрстрока 16 графа 1 должна быть равна строка 16 графа 3 за предыдущий отчетный период (5)"},
    {"from the third quarter row 1 column 4 counts", 170206, R"({"edit": {"QUART_NUM": 3, "T7R41C1": 10}})",
     "[170206]  Таблица 2 строка 8 графа 3  должна быть равна Таблица 2 сумма строк 1…7 по графе 3 (   [1614,00])"},
    {"before the third quarter it does not", 170206, R"({"edit": {"T7R41C1": 10}})", ""},
    {"row 8 at least row 18, row 9 zero", 170207, R"({"edit": {"T7P8C3": 2000, "T7R18C1": 0}})", ""},
    {"row 8 at least row 18, row 9 not zero", 170207, R"({"edit": {"T7P8C3": 2000, "T7R18C1": 0.0001}})",
     "[170207]  Таблица 2 строка 9 графа 3 должна быть равна 0"},
    {"100 against 150 with 50", 170207, R"({"edit": {"T7P8C3": 100, "T7P14C3": 150, "T7R18C1": 50}})", ""},
    {"100 against 150 with 49", 170207, R"({"edit": {"T7P8C3": 100, "T7P14C3": 150, "T7R18C1": 49}})",
     "[170207]  Таблица 2 строка 9 графа 3 должна быть равна разнице строка 18 графа 3 и строка 8 графа 3(   [50,00])"},
    {"exact sums fail by 0.0001", 170208, R"({"edit": {"T7R39C1": 0.0001}})",
     "[170208]  Таблица 2 строка 9 графа 3 должна быть равна сумма строк 10 и 11 по графе 3 (   [96,00])"},
    {"silent when row 10 is 0", 170209, R"({"edit": {"T7P10": 0, "T7P11C3": 0}})", ""},
    {"row 10 without rows 13 and 15", 170209, R"({"edit": {"T7P11C3": 0}})",
     "[170209]  Таблица 2 строка 10 графа 3 должна быть равна 0 при равенстве 0 строки 13 графы 3 и строки 15 графы 3"},
    {"silent when row 12 is exactly 0", 170211, R"({"prev": {"T7R19C1": 7}})", ""},
    {"row 12 against the previous period", 170211, R"({"edit": {"T7R19C1": 7, "T7P13": 7}, "prev": {"T7R19C1": 6}})",
     "[170211]  Таблица 2 строка 12 графа 3 должна быть равна строка 12 графа 3 предыдущего отчетного периода ( 6 )"},
    {"first quarter of 2017", 170213, R"({"edit": {"QUART_NUM": 1, "T7P13": 3}, "prev": {"T7P10_PREV_YEAR": 2}})",
     "[170213]  Таблица 2 строка 13 графа 3 должна быть равна Таблица 7 строка 10 графа 3 за предыдущий период(2)"},
    {"first quarter after 2017", 170214, R"({"edit": {"QUART_NUM": 1, "YEAR_NUM": 2019, "T7R40C1": 3}})",
     "[170214]  Таблица 2 строка 14 графа 3 должна быть равна строка 11 графа 3 за предыдущий период(0)"},
    {"row 15 against table 3", 170217, R"({"edit": {"T8P10C4": 699}})",
     "[170217]  Таблица 2 строка 15 графа 3  должна быть равна Таблица 3 строка 10 графа 4 (   [699,00])"},
    {"from the third quarter row 14.1 joins", 170220, R"({"edit": {"QUART_NUM": 3, "T7R42C1": 5}})",
     "[170220]  Таблица 2 стрстрока 18 графа 3 должна быть равна сумме строк 12,14.1,15,16,17 по графе 3 (1705)"},
    {"row 18 below row 8", 170221, R"({"edit": {"T7P14C3": 1600, "T7R34C1": 3}})",
     "[170221]  Таблица 2 строка 19 графа 3  должна быть равна разнице строка 8 графа 3 и строка 18 графа 3 (   [4,00])"},
};
INSTANTIATE_TEST_SUITE_P(Table2, Rules2017, ::testing::ValuesIn(kTable2));

const RuleCase kTables3To5[] = {
    {"counts: 3 against 2 + 2", 170301, R"({"edit": {"T6R13C1": 2}})",
     "[170301]  Таблица 3 строка 1 графа 3 должна быть больше, либо равна сумме строк 2 и 3 по графе 3 (4)"},
    {"a count with a fraction reads as 0", 170301, R"({"edit": {"T6R3C1": 4.5}})",
     "[170301]  Таблица 3 строка 1 графа 3 должна быть больше, либо равна сумме строк 2 и 3 по графе 3 (3)"},
    {"a count given as text", 170303, R"({"edit": {"T6R8C1": "032"}})", ""},
    {"1000.50 against 600.25 + 400.25", 170304, R"({"edit": {"T6R8C2": 1000.50, "T6R14C2": 600.25, "T6R9C2": 400.25}})", ""},
    {"one kopeck short", 170304, R"({"edit": {"T6R8C2": 1000.49, "T6R14C2": 600.25, "T6R9C2": 400.25}})",
     "[170304]  Таблица 3 строка 4 графа 4 должна быть больше, либо равна сумме строк 5 и 6 по графе 4 (1000,5)"},
    {"amount as text with a comma", 170306, R"({"edit": {"T6R5C2": "12,5", "T6R6C2": 12.51}})",
     "[170306]  Таблица 3 строка 7 графа 4 должна быть больше, либо равна строка 8 графа 4 (12,51)"},
    {"row 4 of table 4", 170402, R"({"edit": {"T9P4C3": 7}})",
     "[170402]  Таблица 4 строка 4 графа 3  должна быть равна Таблица 4 сумма строк 1,3 по графе 3 (   [6,00])"},
    {"attestation", 170501, R"({"edit": {"ATT_C2": 6}})",
     "[170501]  Таблица 5 строка 1 графа 3 должна быть больше, либо равна строка 1 графа 4 (6)"},
    {"medical checks", 170503, R"({"edit": {"MED_C2": 3}})",
     "[170503]  Таблица 5 строка 2 графа 7 должна быть больше, либо равна строка 2 графа 8 (3)"},
    {"hazardous work without checks", 170505, R"({"edit": {"MED_C1": 0, "MED_C2": 0}})",
     "[170505]  Таблица 5 строка 2 графа 7 должна быть больше 0, так как численность работников, занятых на работах с вредными (или) опасными производственными факторами > 0"},
};
INSTANTIATE_TEST_SUITE_P(Tables3To5, Rules2017, ::testing::ValuesIn(kTables3To5));

const RuleCase kTariff[] = {
    {"budget unit: every row the report's tariff or 0.2", 175501,
     R"({"edit": {"IS_BUDJET": 1}, "decode": [{"RATE_MIS": 0.2}, {"RATE_MIS": 0.2}]})", ""},
    {"budget unit: one row with another tariff", 175501,
     R"({"edit": {"IS_BUDJET": 1, "RATE_MIS": 0.3, "T6P1C10": 0.3}, "decode": [{"RATE_MIS": 0.3}, {"RATE_MIS": 0.2}, {"RATE_MIS": 0.4}]})",
     "[175501]  Таблица 1. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ или 0,2"},
    {"tariff against the fund's", 175501, R"({"ske": {"12": 0.3}})",
     "[175501]  Таблица 1. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ (0,3)"},
    {"fund's tariff unknown: silent", 175501, R"({"ske": {"12": 0.0001}})", ""},
    {"discount against the fund's", 175502, R"({"ske": {"13": 5}})",
     "[175502]  Таблица 1. Скидка должна быть равна показателю Скидка к страховому тарифу из таблицы СКЕ( 5)"},
    {"OKVED not in the list: the fund's discount must be 0", 175502, R"({"ske": {"2": 0.0001, "13": 5}})",
     "[175502]  Показатель -Скидка к страховому тарифу- из таблицы СКЕ должен равняться 0"},
    {"surcharge against the fund's", 175503, R"({"ske": {"14": 1.5}})",
     "[175503]  Таблица 1. строка 7  должна быть равна показателю Надбавка к страховому тарифу из таблицы СКЕ (   [1,50])"},
    {"OKVED not in the list, no surcharge", 175503, R"({"ske": {"2": 0}})", ""},
};
INSTANTIATE_TEST_SUITE_P(Tariff, Rules2017, ::testing::ValuesIn(kTariff));

TEST(Rules2017Table, SeventyNineIdsInTableOrderEachWithARule) {
    const std::vector<int> expected = {
        170001, 170002, 170003, 170004, 170101, 170102, 170103, 170104, 170105, 170106, 170107, 170108,
        170109, 170110, 170111, 170112, 170113, 170114, 170115, 170116, 170117, 170118, 170119, 170120,
        170121, 170122, 170123, 170124, 170125, 171101, 171102, 171103, 171104, 171105, 171106, 170201,
        170202, 170203, 1702041, 1702042, 1702043, 170205, 170206, 170207, 170208, 170209, 170210, 170211,
        170212, 170213, 170214, 170215, 170216, 170217, 170218, 170219, 170220, 170221, 170222, 170223,
        170301, 170302, 170303, 170304, 170305, 170306, 170307, 170308, 170401, 170402, 170403, 170501,
        170502, 170503, 170504, 170505, 175501, 175502, 175503,
    };
    EXPECT_EQ(TEqualF42017::RuleIds(), expected);
    for (int id : TEqualF42017::RuleIds())
        EXPECT_TRUE(rules2017().hasBody(id)) << id;
    EXPECT_FALSE(rules2017().hasBody(170204));
}

TEST(Rules2017Table, AnIdOutsideTheTableRaises) {
    JsonReportSource source(Testing::cleanReport2017());
    auto checker = TCustomEqualF4::Create<TEqualF42017>(source, 2);
    QString message;
    for (int id : {170204, 150001}) {
        try {
            checker->GetRuleMessage(id, message);
            FAIL() << id;
        } catch (const ReportError &e) {
            EXPECT_EQ(e.message(), u"Увязка " + QString::number(id) + u" не найдена");
        }
    }
}

} // namespace
