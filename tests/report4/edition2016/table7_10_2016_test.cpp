// The 2016 ratios of tables 7 to 10 and section 2, each case a few fields of a report of the third
// quarter of 2016 (every value 0) changed.
#include <tests/report4/common/json_report_source.h>

#include <report4/ratios/ratios2016/equal_f4_2016.h>

#include <platform/text/delphi_format.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

// The frame's fields and every field the ratios of tables 6 to 10 read, 0 or empty.
QJsonObject report(const char *edit, const char *prev = "{}") {
    QJsonObject row{{"id", 14}, {"YEAR_NUM", 2016}, {"QUART_NUM", 3}, {"TAXTYPE", "071"}, {"VOKVED", "85.11"}, {"VOKVED1", ""},
                    {"VKPS_NUM", ""}, {"IS_INV", 0}};
    for (const char *field :
         {"T7R1C1", "T7R3C1", "T7P2C1", "T7R5C1", "T7R6C1", "T7R7C1", "T7P2C3", "T7R9C1", "T7R13C1", "T7R11C1", "T7R16C1",
          "T7R17C61", "T7P8C3", "T7R18C1", "T7P10", "T7R39C1", "T7R19C1", "T7P13", "T7R40C1", "T7R21C1", "T7P11C1",
          "T7R23C1", "T7R24C1", "T7R25C1", "T7P11C3", "T7R27C1", "T7P12C1", "T7R29C1", "T7R30C1", "T7R31C1", "T7P12C3",
          "T7R38C1", "T7P14C3", "T7R34C1", "T7R35C1", "T8P10C4", "T6R3C1", "T6R3C2", "T6R13C1", "T6R13C2", "T6R4C1",
          "T6R4C2", "T6R8C1", "T6R8C2", "T6R14C1", "T6R14C2", "T6R9C1", "T6R9C2", "T6R5C1", "T6R5C2", "T6R6C1", "T6R6C2",
          "T6R10C2", "T6R11C2", "M1", "M2", "M3", "T9P4C3", "M5", "ATT_C1", "ATT_C2", "ATT_CL3", "ATT_CL4", "MED_C1",
          "MED_C2", "T1R6C2", "T1R3C2", "T1R5C2", "C1", "C2", "C3", "I1", "I2", "I3", "T6P1C10", "RATE_DEC", "RATE_INC"})
        row.insert(QString::fromLatin1(field), 0);
    QJsonObject previous{{"TAXTYPE_PREV_QUART", "071"}};
    for (const char *field : {"ID_PREV_F4", "ID_PREV_YEAR", "T7R34C1_PREV_YEAR", "T7R1C1", "T7P2C3", "T7R18C1_PREV_YEAR",
                              "T7P10_PREV_YEAR", "T7R39C1", "T7R19C1", "T7P13_PREV_QUART", "T7R40C1", "T7P11C3", "T7P12C3",
                              "T7R3C1", "T7R5C1", "T7R6C1", "T7R7C1", "T7R21C1", "T7R23C1", "T7R24C1", "T7R25C1", "T7R27C1",
                              "T7R29C1", "T7R30C1", "T7R31C1"})
        previous.insert(QString::fromLatin1(field), 0);
    const QJsonObject base{{"owner", "2016"}, {"edit", row}, {"prev", previous}};
    const QByteArray patch = QByteArrayLiteral(R"({"edit": )") + edit + R"(, "prev": )" + prev + '}';
    return JsonReportSource::patched(base, patch.constData());
}

struct Case {
    int id;
    const char *what;
    const char *edit, *prev;
    const char *message; // "" when the ratio holds
};

// Asks each case's id of a fresh checker, the decimal separator the comma.
void expectMessages(const std::vector<Case> &cases, const char *details = nullptr) {
    Platform::Text::ScopedDecimalSeparator comma(u',');
    for (const Case &c : cases) {
        QJsonObject r = report(c.edit, c.prev);
        if (details) {
            const QJsonObject extra = QJsonDocument::fromJson(details).object();
            for (auto it = extra.begin(); it != extra.end(); ++it)
                r.insert(it.key(), it.value());
        }
        JsonReportSource source(r);
        auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
        QString message;
        checker->GetRuleMessage(c.id, message);
        EXPECT_EQ(message.toStdString(), std::string(c.message)) << c.id << " " << c.what;
        EXPECT_EQ(source.disabledControls(), 0) << c.id << " " << c.what;
    }
}

const char kMonth1[] = "Таблица 7. Неправильное значение Начисленных страховых взносов за 1 месяц ";

// Month 1 of the third quarter: base 100000 of table 6 row 3 column 4, of which 20000 to disabled
// persons (row 4), tariff 0.2 (row 9).
TEST(Tables7To10_2016, AccruedContributionsWithoutUnitsOrContracts) {
    const std::string fail184 = std::string("[1637040]  ") + kMonth1 + "[184,00] плюс-минус 1 руб.";
    const std::vector<Case> cases = {
        {1637040, "E = 184: 185.00 is within the rouble", R"({"C1": 100000, "I1": 20000, "T6P1C10": 0.2, "T7R5C1": 185})", "{}", ""},
        {1637040, "185.01 is not", R"({"C1": 100000, "I1": 20000, "T6P1C10": 0.2, "T7R5C1": 185.01})", "{}", fail184.c_str()},
        {1637040, "the 60 % benefit on the whole base: 120",
         R"({"C1": 100000, "I1": 20000, "T6P1C10": 0.2, "IS_INV": 1, "T7R5C1": 120})", "{}", ""},
        {1637040, "the benefit flag neither 0 nor 1 expects nothing",
         R"({"C1": 100000, "I1": 20000, "T6P1C10": 0.2, "IS_INV": 2, "T7R5C1": 1})", "{}", ""},
        {1637040, "the second quarter has no month-1 ratio",
         R"({"QUART_NUM": 2, "C1": 100000, "T6P1C10": 0.2, "T7R5C1": 999})", "{}", ""},
        {1507041, "from the third quarter the contracts' member asks", R"({"C2": 100000, "T6P1C10": 0.2, "T7R6C1": 999})",
         "{}", ""},
        {150705, "the year since its start, second quarter",
         R"({"QUART_NUM": 2, "T1R3C2": 100000, "T1R5C2": 20000, "T6P1C10": 0.2, "T7P2C3": 290})", "{}",
         "[150705]  Таблица 7. Неправильное значение Начисленных страховых взносов с начала года [184,00] плюс-минус 1 руб."},
        {163705, "the year since its start, third quarter",
         R"({"T1R3C2": 100000, "T1R5C2": 20000, "T6P1C10": 0.2, "T7P2C3": 184})", "{}", ""},
    };
    expectMessages(cases);
}

// The contracts of table 6.1 charge their part at their own tariff from the third quarter on; in
// the second quarter months 2 and 3 leave them out.
TEST(Tables7To10_2016, AccruedContributionsWithContracts) {
    const char *one = R"({"dogov": [{"C1": 30000, "I1": 0, "C2": 30000, "C3": 30000, "FOT_P": 30000, "MIS_ALL_P": 0.5}]})";
    expectMessages({
        {1637040, "own part 140 plus the contract's 150", R"({"C1": 100000, "T6P1C10": 0.2, "T7R5C1": 290})", "{}", ""},
        {1637040, "off by 2", R"({"C1": 100000, "T6P1C10": 0.2, "T7R5C1": 292})", "{}",
         (std::string("[1637040]  ") + kMonth1 + "[290,00] плюс-минус 1 руб.").c_str()},
        {163705, "the year with FOT_P", R"({"T1R3C2": 100000, "T6P1C10": 0.2, "T7P2C3": 290})", "{}", ""},
        {1507041, "quarter 2: month 2 without the contract", R"({"QUART_NUM": 2, "C2": 100000, "T6P1C10": 0.2, "T7R6C1": 290})",
         "{}",
         "[1507041]  Таблица 7. Неправильное значение Начисленных страховых взносов за 2 месяц [200,00] плюс-минус 1 руб."},
        {1507042, "quarter 2: month 3 without the contract", R"({"QUART_NUM": 2, "C3": 100000, "T6P1C10": 0.2, "T7R7C1": 200})",
         "{}", ""},
    }, one);
    // Two contracts: the own part once, from the base less both contracts' totals
    // ((80000 - 45000) + 15000 x 0.6) x 0.2 % = 88, then 30000 x 0.5 % = 150 and
    // (15000 + 5000 x 0.6) x 0.4 % = 72.
    const char *two = R"({"dogov": [{"C1": 30000, "I1": 0, "MIS_ALL_P": 0.5}, {"C1": 20000, "I1": 5000, "MIS_ALL_P": 0.4}]})";
    expectMessages({
        {1637040, "two contracts: 310", R"({"C1": 100000, "I1": 20000, "T6P1C10": 0.2, "T7R5C1": 310})", "{}", ""},
        {1637040, "two contracts: off", R"({"C1": 100000, "I1": 20000, "T6P1C10": 0.2, "T7R5C1": 0})", "{}",
         (std::string("[1637040]  ") + kMonth1 + "[310,00] плюс-минус 1 руб.").c_str()},
    }, two);
}

// With classification units the report's own unit takes the discount, the others their own tariff,
// and the contracts are left out: 100000 x 0.4 % + 10000 x 0.5 % = 450.
TEST(Tables7To10_2016, AccruedContributionsByUnit) {
    const char *units = R"({"decode": [{"OKVED": "85.11", "RATE_MIS": 0.5, "C1": 100000, "I1": 0, "FOT": 100000},
                                       {"OKVED": "01.11", "RATE_MIS": 0.5, "C1": 10000, "I1": 0, "FOT": 10000}],
                            "dogov": [{"C1": 30000, "FOT_P": 30000, "MIS_ALL_P": 0.5}]})";
    expectMessages({
        {1637040, "450", R"({"RATE_DEC": 20, "C1": 100000, "T6P1C10": 0.2, "T7R5C1": 450})", "{}", ""},
        {1637040, "off", R"({"RATE_DEC": 20, "C1": 100000, "T6P1C10": 0.2, "T7R5C1": 0})", "{}",
         (std::string("[1637040]  ") + kMonth1 + "[450,00] плюс-минус 1 руб.").c_str()},
        {163705, "the year by unit", R"({"RATE_DEC": 20, "T7P2C3": 450.5})", "{}", ""},
    }, units);
}

TEST(Tables7To10_2016, Table7GivesItsMessages) {
    const std::vector<Case> cases = {
        {150701, "quarter 1 takes row 19 of the previous period", R"({"QUART_NUM": 1, "T7R1C1": 3})", R"({"T7R34C1_PREV_YEAR": 2.5})",
         "[150701]  Таблица 7. стр.1 гр.3 не равна строке 19 гр.3 за предыд. период (2,5)"},
        {150701, "quarter 3, two blanks before the parenthesis", R"({"T7R1C1": 3})", R"({"T7R1C1": 2.5})",
         "[150701]  Таблица 7. стр.1 гр.3 не равна строке 1 гр.3 за предыд. период  (2,5)"},
        {150701, "one unit apart holds", R"({"T7R1C1": 2.5001})", R"({"T7R1C1": 2.5})", ""},
        {120701, "quarter 1 against row 19 of the previous year", R"({"QUART_NUM": 1, "T7R1C1": 3})",
         R"({"T7R34C1_PREV_YEAR": 2, "T7R1C1": 3})", "[120701]  Таблица 7. стр.1 гр.3  отличается от суммы на конец пр.квартала - 2,00"},
        {150702, "quarter 1: 0.01 is not 0", R"({"QUART_NUM": 1, "T7R3C1": 0.01})", "{}",
         "[150702]  Таблица 7. стр.2 гр.1  в I квартале должна быть равна 0"},
        {150702, "quarter 1: 0 holds", R"({"QUART_NUM": 1, "T7R3C1": 0})", "{}", ""},
        {150702, "quarter 3 against column 3 of the previous period", R"({"T7R3C1": 5})", R"({"T7P2C3": 4})",
         "[150702]  Таблица 7. стр.2 гр.1  отличается от суммы на конец пр.квартала - 4,00"},
        {1129, "no previous report", R"({"T7R3C1": 7})", R"({"ID_PREV_F4": 0})", ""},
        {1129, "the previous opening and its months", R"({"T7R3C1": 7})",
         R"({"ID_PREV_F4": 3, "T7R3C1": 1, "T7R5C1": 2, "T7R6C1": 3, "T7R7C1": 0.5})",
         "[1129]  Таблица 7. стр.2 гр.1  отличается от суммы на конец пр.квартала - 6,50"},
        {1130, "the place of row 15 is named 11", R"({"T7R21C1": 2})", R"({"ID_PREV_F4": 3, "T7R21C1": 1})",
         "[1130]  Таблица 7. стр.11 гр.1  отличается от суммы на конец пр.квартала - 1,00"},
        {1131, "the same text as 1130", R"({"T7R27C1": 2})", R"({"ID_PREV_F4": 3, "T7R31C1": 1})",
         "[1131]  Таблица 7. стр.11 гр.1  отличается от суммы на конец пр.квартала - 1,00"},
        {150707, "row 9 is row 18 less row 8", R"({"T7P14C3": 5, "T7P8C3": 2, "T7R18C1": 3})", "{}", ""},
        {150707, "row 9 off", R"({"T7P14C3": 5, "T7P8C3": 2, "T7R18C1": 3.0001})", "{}",
         "[150707]  Таблица 7. стр.9 гр.3 должна быть равна разнице стр.18 гр. 3 и стр.8 гр. 3"},
        {150707, "row 8 not below row 18", R"({"T7P8C3": 5, "T7R18C1": 1})", "{}", "[150707]  Таблица 7. стр.9 гр.3 должна быть равна 0"},
        {75, "rows 10 and 11 make row 9", R"({"T7R18C1": 3, "T7P10": 1})", "{}",
         "[75]  Таблица 7. стр.9 гр.3 должна быть равна сумме стр.10 и 11 гр.3"},
        {150708, "the same ratio under its own id", R"({"T7R18C1": 3, "T7P10": 1})", "{}",
         "[150708]  Таблица 7. стр.9 гр.3 должна быть равна сумме стр.10 и 11 гр.3"},
        {150709, "row 10 without rows 13 and 15", R"({"T7P10": 5})", "{}",
         "[150709]  Таблица 7. стр.10 гр.3 должна быть равна 0 при равенстве 0 стр.13 гр.3 и стр.15 гр.3"},
        {150709, "row 13 not 0", R"({"T7P10": 5, "T7P13": 1})", "{}", ""},
        {150710, "row 11 without rows 14 and 16", R"({"T7R39C1": 5})", "{}",
         "[150710]  Таблица 7. стр.11 гр.3 должна быть равна 0 при равенстве 0 стр.14 гр.3 и стр.16 гр.3"},
        {76, "no previous year", R"({"T7R19C1": 1})", "{}", ""},
        {76, "against row 9 of the previous year", R"({"T7R19C1": 1})", R"({"ID_PREV_YEAR": 3})",
         "[76]  Таблица 7. стр.10 гр.3 Остаток не равен данным прошлого квартала"},
        {120707, "quarter 3", R"({"T7R19C1": 1})", R"({"T7R19C1": 2})",
         "[120707]  Таблица 7. стр.10 гр.3  отличается от суммы на конец пр.квартала - 2,00"},
        {150711, "quarter 1 against row 9", R"({"QUART_NUM": 1, "T7R19C1": 5})", R"({"T7R18C1_PREV_YEAR": 4})",
         "[150711]  Таблица 7. стр.12 гр.3 должна быть равна стр.9 гр.3 предыдущего расчетного периода ( 4 )"},
        {150711, "quarter 3 against row 12", R"({"T7R19C1": 5})", R"({"T7R19C1": 4.5})",
         "[150711]  Таблица 7. стр.12 гр.3 должна быть равна стр.12 гр.3 предыдущего отчетного периода ( 4,5 )"},
        {150711, "a zero opening in quarter 1", R"({"QUART_NUM": 1})", R"({"T7R18C1_PREV_YEAR": 4})", ""},
        {150711, "a zero opening in quarter 3", "{}", R"({"T7R19C1": 4})", ""},
        {150712, "rows 13 and 14", R"({"T7R19C1": 3, "T7P13": 1, "T7R40C1": 2})", "{}", ""},
        {150713, "quarter 1 against row 10", R"({"QUART_NUM": 1, "T7P13": 1})", R"({"T7P10_PREV_YEAR": 2})",
         "[150713]  Таблица 7. стр.13 гр.3 должна быть равна стр.10 гр.3 за пред.период(2)"},
        {150714, "quarter 3 against row 14", R"({"T7R40C1": 1})", R"({"T7R40C1": 2})",
         "[150714]  Таблица 7. стр.14 гр.3 должна быть равна стр.14 гр.3 за пред.период(2)"},
        {120708, "quarter 1", R"({"QUART_NUM": 1, "T7R21C1": 0.01})", "{}",
         "[120708]  Таблица 7. стр.11 гр.1  в I квартале должна быть равна 0"},
        {120708, "quarter 3", R"({"T7R21C1": 1})", R"({"T7P11C3": 2})",
         "[120708]  Таблица 7. стр.15 гр.1  отличается от суммы на конец пр.квартала - 2,00"},
        {150715, "a zero opening in quarter 1", R"({"QUART_NUM": 1})", R"({"T7P11C3": 2})", ""},
        {150715, "a zero opening in quarter 3", "{}", R"({"T7P11C3": 2})", ""},
        {150715, "any opening in quarter 1", R"({"QUART_NUM": 1, "T7R21C1": 2})", R"({"T7P11C3": 2})",
         "[150715]  Таблица 7. стр.15 гр.1 в I квартале должна быть равна 0"},
        {150715, "quarter 3: exactly", R"({"T7R21C1": 2.0001})", R"({"T7P11C3": 2})",
         "[150715]  Таблица 7. стр.15 гр.1 должна быть равна стр.15 гр.3 предыдущего отчетного периода"},
        {150716, "the opening and the months", R"({"T7P11C3": 3, "T7P11C1": 2, "T7R21C1": 1})", "{}", ""},
        {150717, "exactly", R"({"T7P11C3": 1.0001, "T8P10C4": 1})", "{}",
         "[150717]  Таблица 7. стр.15 гр.3 должна быть равна Т 8. стр.10 гр.4"},
        {712, "within a unit", R"({"T7P11C3": 1.0001, "T8P10C4": 1})", "{}", ""},
        {712, "two units", R"({"T7P11C3": 1.0002, "T8P10C4": 1})", "{}",
         "[712]  Таблица 7. стр.11 гр.3 должна быть равна Таблица 8 стр.10 гр.4"},
        {120711, "quarter 1", R"({"QUART_NUM": 1, "T7R27C1": 1})", "{}",
         "[120711]  Таблица 7. стр.12 гр.1  в I квартале должна быть равна 0"},
        {120711, "quarter 3 against the previous row 16", R"({"T7R27C1": 1})", R"({"T7P12C3": 1.0001})", ""},
        {150718, "a zero opening in quarter 1", R"({"QUART_NUM": 1})", R"({"T7P12C3": 2})", ""},
        {150718, "a zero opening in quarter 3", "{}", R"({"T7P12C3": 2})", ""},
        {150718, "any opening in quarter 1", R"({"QUART_NUM": 1, "T7R27C1": 2})", "{}",
         "[150718]  Таблица 7. стр.16 гр.1 в I квартале должна быть равна 0"},
        {150718, "quarter 3 against row 16", R"({"T7R27C1": 2})", R"({"T7P12C3": 1})",
         "[150718]  Таблица 7. стр.16 гр.1 должна быть равна стр.16 гр.3 предыдущего расчетного периода"},
        {150719, "the double quotes belong to the text", R"({"T7P12C3": 1})", "{}",
         "[150719]  Таблица 7. стр.7 гр.3 должна быть равна сумме стр.16 гр. 1 показатель \"на начало отчетного периода\" + сумма показателей \"за последние три месяца отчетного периода\""},
        {150721, "row 19 is row 8 less row 18", R"({"T7P8C3": 5, "T7P14C3": 2, "T7R34C1": 3.0001})", "{}", ""},
        {150721, "row 18 not below row 8", R"({"T7P8C3": 2, "T7P14C3": 2, "T7R34C1": 0.0001})", "{}",
         "[150721]  Таблица 7. стр.19 гр.3 должна быть равна 0"},
        {711, "arrears above the debt", R"({"T7R35C1": 5, "T7R34C1": 4.5})", "{}",
         "[711]  Таблица 7. стр.16 гр.3 должна быть меньше, либо равна стр.15 гр.3"},
        {150722, "the same with the debt's amount", R"({"T7R35C1": 5, "T7R34C1": 4.5})", "{}",
         "[150722]  Таблица 7 Стр.20 гр.3 значение должно быть меньше или равно 4,5 (Таблица 7 Стр.19 гр.3)"},
        {150723, "rows 8 and 9 against 18 and 19", R"({"T7P8C3": 1, "T7R18C1": 1, "T7P14C3": 1.5})", "{}",
         "[150723]  Таблица 7 Стр.8 + 9 гр.3 не равно Таблица 7 Стр.18 + 19 гр.3"},
    };
    expectMessages(cases);
}

TEST(Tables7To10_2016, Tables8To10GiveTheirMessages) {
    const std::vector<Case> cases = {
        {150801, "days as counts", R"({"T6R3C1": 3, "T6R13C1": 2, "T6R4C1": 2})", "{}",
         "[150801]  Таблица 8. стр.1 гр.3 должна быть больше, либо равна сумме стр.2 и 3 гр.3"},
        {150802, "amounts", R"({"T6R3C2": 3, "T6R13C2": 1, "T6R4C2": 2})", "{}", ""},
        {150806, "amounts", R"({"T6R5C2": 3, "T6R6C2": 3.0001})", "{}",
         "[150806]  Таблица 8. стр.7 гр.4 должна быть больше, либо равна стр.8 гр.4"},
        {150807, "the sum right after the text", R"({"T6R3C2": 1000, "T6R8C2": 500})", "{}",
         "[150807]  Таблица 8 строка 10 графа 4 должна быть равна Таблица 8 сумма строк 1,4,7,9 по графе 41500"},
        {150808, "reference row above the total", R"({"T6R11C2": 1})", "{}",
         "[150808]  Таблица 8. стр.11 гр.4 должна быть меньше, либо равна стр.10 гр.4"},
        {150902, "row 4 above rows 1 and 3", R"({"M1": 3, "M3": 1, "T9P4C3": 5})", "{}",
         "[150902]  Таблица 9. стр.4 гр.3 должна быть больше, либо равна стр. 1+3 гр.3"},
        {150902, "row 4 below them: the test is equality", R"({"M1": 3, "M3": 1, "T9P4C3": 3})", "{}",
         "[150902]  Таблица 9. стр.4 гр.3 должна быть больше, либо равна стр. 1+3 гр.3"},
        {150902, "equal", R"({"M1": 3, "M3": 1, "T9P4C3": 4})", "{}", ""},
        {150901, "fatal cases within the injured", R"({"M1": 1, "M2": 2})", "{}",
         "[150901]  Таблица 9. стр.1 гр.3 должна быть больше, либо равна стр.2 гр.3"},
        {150903, "temporary disability within the injured", R"({"T9P4C3": 1, "M5": 1})", "{}", ""},
        {151001, "assessed above all workplaces", R"({"ATT_C1": 4, "ATT_C2": 5})", "{}",
         "[151001]  Таблица 10. стр.1 гр.3  должна быть больше, либо равна 5,00"},
        {151002, "classes 3 and 4 above the assessed, the text right after the sum",
         R"({"ATT_C2": 5, "ATT_CL3": 3, "ATT_CL4": 3})", "{}",
         "[151002]  Таблица 10. стр.1 гр.4  должна быть больше, либо равна 6,00(т.10 стр.1  сумма гр. 5 и 6)"},
        {151003, "examined above those to examine", R"({"MED_C1": 3, "MED_C2": 4, "T1R6C2": 1})", "{}",
         "[151003]  Таблица 10. стр.2 гр.7  должна быть больше, либо равна 4,00(т.10 стр.2 гр. 8)"},
        {151004, "no harmful work, 3 to examine", R"({"T1R6C2": 0, "MED_C1": 3})", "{}",
         "[151004]  Таблица 10 строка 2 графа 7 должна быть равна 0, так как численность работников, занятых на работах с вредными (или) опасными производственными факторами = 0"},
        {151005, "no harmful work, 3 to examine", R"({"T1R6C2": 0, "MED_C1": 3})", "{}", ""},
        {151004, "5 in harmful work, none to examine", R"({"T1R6C2": 5, "MED_C1": 0})", "{}", ""},
        {151005, "5 in harmful work, none to examine", R"({"T1R6C2": 5, "MED_C1": 0})", "{}",
         "[151005]  Таблица 10 строка 2 графа 7 должна быть больше 0, так как численность работников, занятых на работах с вредными (или) опасными производственными факторами > 0"},
        {151004, "none and none", R"({"T1R6C2": 0, "MED_C1": 0})", "{}", ""},
        {151005, "none and none", R"({"T1R6C2": 0, "MED_C1": 0})", "{}", ""},
        {151004, "5 and 3", R"({"T1R6C2": 5, "MED_C1": 3})", "{}", ""},
        {151005, "5 and 3", R"({"T1R6C2": 5, "MED_C1": 3})", "{}", ""},
    };
    expectMessages(cases);
}

// 120704 by the last character of the KPS number: base 1000 of which 100 to disabled persons,
// tariff 0.2.
TEST(Tables7To10_2016, AccruedByKpsNumber) {
    const char kFails[] = "[120704]  Таблица 7. стр.2 гр.3 не соответствует данным из таблицы 6";
    const std::vector<Case> cases = {
        {120704, "no KPS number", R"({"VKPS_NUM": "   ", "T7P2C3": 50})", "{}", ""},
        {120704, "ending in 5 expects 0: 0.5 holds", R"({"VKPS_NUM": "12345", "T7P2C3": 0.5})", "{}", ""},
        {120704, "ending in 5 expects 0: 2 fails", R"({"VKPS_NUM": "12345", "T7P2C3": 2})", "{}", kFails},
        {120704, "ending in 1: 1.8 + 0.12, a rouble over holds",
         R"({"VKPS_NUM": " 1231 ", "T1R3C2": 1000, "T1R5C2": 100, "T6P1C10": 0.2, "T7P2C3": 2.92})", "{}", ""},
        {120704, "ending in 2: just over a rouble",
         R"({"VKPS_NUM": "12342", "T1R3C2": 1000, "T1R5C2": 100, "T6P1C10": 0.2, "T7P2C3": 2.9201})", "{}", kFails},
        {120704, "ending in 3: the full tariff",
         R"({"VKPS_NUM": "12343", "T1R3C2": 1000, "T1R5C2": 100, "T6P1C10": 0.2, "T7P2C3": 2})", "{}", ""},
    };
    expectMessages(cases);
}

TEST(Tables7To10_2016, Section2WantsTheOkvedOfTheUnits) {
    const char *units = R"({"decode": [{"OKVED": "85.11", "RATE_MIS": 0.2}], "ske": {"2": 0}})";
    expectMessages({
        {30000201, "units and no code", R"({"VOKVED": null})", "{}", "[30000201]  Раздел 2. Поле ОКВЭД должно быть обязательно заполнено."},
        {30000201, "units and a code", "{}", "{}", ""},
        {30000202, "the fund does not list the code", "{}", "{}", "[30000202]  Раздел 2. Поле ОКВЭД должно быть в перечне ОКВЭД СКЕ."},
    }, units);
    expectMessages({
        {30000201, "no units, no code", R"({"VOKVED": ""})", "{}", ""},
        {30000202, "no units", "{}", "{}", ""},
    });
    expectMessages({{30000202, "the fund lists the code", "{}", "{}", ""}},
                   R"({"decode": [{"OKVED": "85.11"}], "ske": {"2": 1}})");
}

// Every ratio of tables 7 to 10 and section 2 has a body, each id once in the edition's list.
TEST(Tables7To10_2016, TheRatiosOfTables7To10HaveBodies) {
    const std::vector<int> ids{1637040, 1507041, 1637042, 1507042, 1637043, 150705, 163705, 120704, 150701, 120701, 150702,
                               1129, 1130, 1131, 150707, 75, 150708, 150709, 76, 120707, 150710, 150711, 150712, 150713,
                               150714, 120708, 150715, 150716, 150717, 712, 120711, 150718, 150719, 150721, 711, 150722,
                               150723, 150801, 150802, 150803, 150804, 150805, 150806, 150807, 150808, 150901, 150902,
                               150903, 151001, 151002, 151003, 151004, 151005, 30000201, 30000202};
    const std::vector<int> &all = TEqualF42016::RuleIds();
    for (int id : ids) {
        EXPECT_TRUE(rules2016().hasBody(id)) << id;
        EXPECT_EQ(std::count(all.begin(), all.end(), id), 1) << id;
    }
}

// Every id of the edition has a body but the seventy the edition leaves open and the thirty-seven
// that read what the 2016 report does not have (the rows of the earlier layout of tables 4 and
// 4.1, and the dates of table 3.1).
TEST(Tables7To10_2016, EveryIdButTheOpenOnesHasABody) {
    std::vector<int> open{150002, 150003, 150004, 150005, 150006, 150106, 150212, 150213, 150219, 153101, 153102, 113, 114,
                          121, 20, 35, 36, 37, 38, 39, 316, 3011, 3012, 3013, 3014, 3015, 3016, 710, 120323, 120313, 120314,
                          120101, 120401, 120402, 120403, 120406, 124101, 124104, 124107, 124108, 124111, 30070001};
    std::vector<int> unread{123101};
    const auto span = [](std::vector<int> &ids, int from, int to) {
        for (int id = from; id <= to; ++id)
            ids.push_back(id);
    };
    span(open, 12040201, 12040208);
    span(open, 12410201, 12410216);
    span(open, 12410301, 12410304);
    span(unread, 12040101, 12040108);
    span(unread, 1204043, 1204046);
    span(unread, 12410101, 12410116);
    span(unread, 12410501, 12410504);
    span(unread, 12410901, 12410904);
    ASSERT_EQ(open.size(), 70u);
    ASSERT_EQ(unread.size(), 37u);

    std::set<int> expected(open.begin(), open.end());
    expected.insert(unread.begin(), unread.end());
    std::set<int> seen, withoutBody;
    for (int id : TEqualF42016::RuleIds()) {
        EXPECT_TRUE(seen.insert(id).second) << id << " twice";
        if (!rules2016().hasBody(id))
            withoutBody.insert(id);
    }
    EXPECT_EQ(seen.size(), 404u);
    EXPECT_EQ(withoutBody, expected);
}

} // namespace
