// The 2015 ratios of tables 5 to 10, the classification units, section 2 and the month
// contributions of table 1, each case a few fields of a report of the second quarter of 2015
// (every value 0, tariff 071 in both quarters) changed.
#include <tests/report4/common/json_report_source.h>

#include <report4/ratios/ratios2015/equal_f4_2015.h>

#include <platform/text/delphi_format.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

QJsonObject report(const char *patch) {
    QJsonObject row{{"id", 15}, {"YEAR_NUM", 2015}, {"QUART_NUM", 2}, {"TAXTYPE", "071"}, {"VOKVED", "85.11"},
                    {"VOKVED1", ""}, {"VKPS_NUM", ""}, {"IS_INV", 0}, {"IS_BUDJET", 0}, {"T1R1C2", "0"},
                    {"IT_ACC_DT", QJsonValue::Null}};
    for (const char *field :
         {"T5P3C4", "T5P4C4", "T5P5C4", "T5P3C5", "T5P4C5", "T5P5C5", "T5P7C3", "T5P1C3", "T5P2C3", "T5P3C3", "T5P6C3", "T5R5C",
          "T1R3C2", "T1R5C2", "T1R4C2", "NC", "RATE_MIS", "RATE_DEC", "RATE_INC", "T6P1C10", "T6P2C3", "C1", "C2", "C3", "I1",
          "I2", "I3", "NC1", "NC2", "NC3", "T7R1C1", "T7R3C1", "T7R5C1", "T7R6C1", "T7R7C1", "T7P2C3", "T7P8C3", "T7R18C1",
          "T7P10", "T7R39C1", "T7R19C1", "T7P13", "T7R40C1", "T7R21C1", "T7P11C1", "T7P11C3", "T7R27C1", "T7P12C1", "T7P12C3",
          "T7P14C3", "T7R34C1", "T7R35C1", "T8P10C4", "T6R3C2", "T6R8C2", "T6R5C2", "T6R10C2", "T6R11C2", "M1", "M2", "M3",
          "T9P4C3", "M5", "ATT_C1", "ATT_C2", "ATT_CL3", "ATT_CL4", "MED_C1", "MED_C2", "T1R6C2", "CH1", "CH2", "CH3"})
        row.insert(QString::fromLatin1(field), 0);
    // Table 5: rows 1 to 9 by their two namings, every column.
    for (int r = 1; r <= 7; ++r)
        for (int c = 3; c <= 20; ++c)
            row.insert(QStringLiteral("T5P%1C%2").arg(r).arg(c), 0);
    for (int r : {1, 2, 3, 4, 5, 6, 31, 32})
        for (int c = 2; c <= 20; ++c)
            row.insert(QStringLiteral("T5R%1C%2").arg(r).arg(c), 0);
    for (int n = 1; n <= 3; ++n) {
        row.insert(QStringLiteral("T3P4C%1").arg(n + 3), 0);
        for (const char *line : {"S6_", "S7_", "S8_", "S9_"})
            row.insert(QString::fromLatin1(line) + QString::number(n), 0);
    }
    QJsonObject previous{{"TAXTYPE_PREV_QUART", "071"}};
    for (const char *field : {"ID_PREV_F4", "ID_PREV_YEAR", "T1R3C2_PREV_QUART", "T1R5C2", "NC", "T7R1C1", "T7P2C3",
                              "T7R18C1_PREV_YEAR", "T7P10_PREV_YEAR", "T7R39C1", "T7P13_PREV_QUART", "T7R40C1", "T7P11C3",
                              "T7P12C3", "T7R34C1_PREV_YEAR"})
        previous.insert(QString::fromLatin1(field), 0);
    const QJsonObject base{{"owner", "2015"}, {"edit", row}, {"prev", previous}};
    return JsonReportSource::patched(base, patch);
}

struct Case {
    int id;
    const char *what;
    // Merged into the report: "edit", "prev", "decode", "ske". A value of more than four places
    // is given as its text.
    const char *patch;
    const char *message; // "" when the ratio holds
};

void expectMessages(std::initializer_list<Case> cases) {
    Platform::Text::ScopedDecimalSeparator comma(u',');
    for (const Case &c : cases) {
        JsonReportSource source(report(c.patch));
        auto checker = TCustomEqualF4::Create<TEqualF42015>(source, 2);
        QString message;
        checker->GetRuleMessage(c.id, message);
        EXPECT_EQ(message.toStdString(), std::string(c.message)) << c.id << " " << c.what;
        EXPECT_EQ(source.disabledControls(), 0) << c.id << " " << c.what;
    }
}

#define UNIT R"("decode": [{"OKVED": "85.11", "RATE_MIS": 0.2}])"

TEST(Tables5And6_2015, TheTotalsAndTheUnitsGiveTheirMessages) {
    expectMessages({
        {150505, "kopeck sums agree: 1000.01 + 2.59", R"({"edit": {"T5P3C5": 1002.6, "T5P4C5": 1000.01, "T5P5C5": 2.59}})", ""},
        {150505, "a kopeck off", R"({"edit": {"T5P3C5": 1002.61, "T5P4C5": 1000.01, "T5P5C5": 2.59}})",
         "[150505]  Таблица 5. стр.3 гр.5 должна быть равна сумме стр.4 и 5 гр.5"},
        {150521, "a count with a fraction reads 0", R"({"edit": {"T5P7C3": 10, "T5P1C3": 2.5, "T5P2C3": 10}})", ""},
        {150521, "row 7 counts", R"({"edit": {"T5P7C3": 3, "T5P1C3": 1}})",
         "[150521]  Таблица 5. стр.9 гр.3 должна быть равна сумме стр.1, 2, 3, 6, 7 гр.3"},
        {150524, "two blanks before the column", R"({"edit": {"T5P7C8": 1}})",
         "[150524]  Таблица 5. стр.9 гр.8 должна быть равна сумме стр.1, 2, 3, 6  гр.8"},
        {150603, "quarter 1: row 2 alone", R"({"edit": {"QUART_NUM": 1, "T1R3C2": 1500, "T6P2C3": 1000}, "prev": {"T1R3C2_PREV_QUART": 500}})",
         "[150603]  Таблица 6. стр. 1. гр.3 не равна стр.2 гр 3."},
        {150603, "quarter 2: 1000.00 + 500.00 against 1500.0001",
         R"({"edit": {"T1R3C2": 1500.0001, "T6P2C3": 500}, "prev": {"T1R3C2_PREV_QUART": 1000}})", ""},
        {150603, "quarter 2: 1500.0002", R"({"edit": {"T1R3C2": 1500.0002, "T6P2C3": 500}, "prev": {"T1R3C2_PREV_QUART": 1000}})",
         "[150603]  Таблица 6. стр. 1. гр.3 не равна стр.2 гр 3.+ стр.1 гр.3 за пред. период"},
        {150602, "-0.00005 rounds to 0", R"({"edit": {"T1R3C2": "-0.00005"}})", ""},
        {150602, "-0.0001", R"({"edit": {"T1R3C2": -0.0001}})", "[150602]  Таблица 6. стр.1 гр.3 должна быть больше, либо равна 0"},
        {150605, "any negative value", R"({"edit": {"T1R3C2": -0.0001}})",
         "[150605]  Таблица 6. стр.1 гр.3 должна быть больше, либо равна 0"},
        {150610, "column 5", R"({"edit": {"NC": -1}})", "[150610]  Таблица 6. стр.1 гр.5 должна быть больше, либо равна 0"},
        {150606, "quarter 2 with the previous column 4", R"({"edit": {"T1R5C2": 30, "I1": 10}, "prev": {"T1R5C2": 20}})", ""},
        {150611, "quarter 1", R"({"edit": {"QUART_NUM": 1, "NC": 5}})", "[150611]  Таблица 6. стр.1 гр.5 не равна  стр.2 гр.5"},
        {150607, "column 4 above column 3", R"({"edit": {"T1R5C2": 2, "T1R3C2": 1}})",
         "[150607]  Таблица 6. стр.1 гр.4 должна быть меньше, либо равна стр.1 гр.3"},
        {150608, "no disabled persons, 1500 paid to them", R"({"edit": {"T1R5C2": 1500}})",
         "[150608]  Таблица 6. Численность инвалидов на титульном листе равна 0. стр.1 гр.4 > 0"},
        // Read as an amount: kopecks no longer make the payment pass as 0.
        {150608, "1500.50 fails too", R"({"edit": {"T1R5C2": 1500.5}})",
         "[150608]  Таблица 6. Численность инвалидов на титульном листе равна 0. стр.1 гр.4 > 0"},
        {150608, "with disabled persons", R"({"edit": {"T1R5C2": 1500.5, "T1R4C2": 2}})", ""},
        {150604, "no units: the register is not asked", R"({"edit": {"T1R3C2": 5}, "ske": {"3": 50}})", ""},
        {150604, "12345.6788 against 12345.6789", R"({"edit": {"T1R3C2": 12345.6788}, "ske": {"3": 12345.6789}, )" UNIT "}", ""},
        {150604, "12345.67", R"({"edit": {"T1R3C2": 12345.67}, "ske": {"3": 12345.6789}, )" UNIT "}",
         "[150604]  Таблица 6. стр.1 гр.3  должна быть равна  сумме по Таблице СКЕ \"Выплаты в пользу работников, всего\"   [12345,68]"},
        {150621, "no register data: any value fails", R"({"edit": {"I3": 1}, )" UNIT "}",
         "[150621]  Таблица 6. стр.5 гр.4  должна быть равна  сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 3-й месяц\"   [0,00]"},
        {300600, "no units", R"({"edit": {"RATE_MIS": 1.2}, "ske": {"2": 1, "12": 0.4}})", ""},
        {300600, "against the register's tariff", R"({"edit": {"RATE_MIS": 1.2}, "ske": {"2": 1, "12": 0.4}, )" UNIT "}",
         "[300600]  Таблица 6. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ"},
        {300600, "budget insurer: units at 1.2 and 0.2",
         R"({"edit": {"RATE_MIS": 1.2, "IS_BUDJET": 1}, "decode": [{"RATE_MIS": 1.2}, {"RATE_MIS": 0.2}]})", ""},
        {300600, "budget insurer: a unit at 0.8",
         R"({"edit": {"RATE_MIS": 1.2, "IS_BUDJET": 1}, "decode": [{"RATE_MIS": 1.2}, {"RATE_MIS": 0.8}]})",
         "[300600]  Таблица 6. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ или 0,2"},
        {30060001, "the code in the register, the discounts agree", R"({"edit": {"RATE_DEC": 10}, "ske": {"2": 1, "13": 10}, )" UNIT "}", ""},
        {30060001, "the code not in the register, a discount of 10", R"({"ske": {"2": 0, "13": 10}, )" UNIT "}",
         "[30060001]  Показатель -Скидка к страховому тарифу- из таблицы СКЕ должен равняться 0"},
        {30060002, "column 9 against the register's increase", R"({"ske": {"2": 1, "14": 10}, )" UNIT "}",
         "[30060002]  Таблица 6. гр.9  должна быть равна показателю Надбавка к страховому тарифу из таблицы СКЕ   [10,00]"},
        {30000201, "no units: no code needed", R"({"edit": {"VOKVED": ""}})", ""},
        {30000201, "units without the code", R"({"edit": {"VOKVED": ""}, )" UNIT "}",
         "[30000201]  Раздел 2. Поле ОКВЭД должно быть обязательно заполнено."},
        {30000202, "no units", R"({"ske": {"2": 0}})", ""},
        {30000202, "the code not in the register", R"({"ske": {"2": 0}, )" UNIT "}",
         "[30000202]  Раздел 2. Поле ОКВЭД должно быть в перечне ОКВЭД СКЕ."},
    });
}

// The budget walk puts the units back on the row that was current.
TEST(Tables5And6_2015, TheBudgetWalkKeepsTheCurrentUnit) {
    for (const char *units : {R"([{"RATE_MIS": 1.2}, {"RATE_MIS": 0.2}, {"RATE_MIS": 1.2}])",
                              R"([{"RATE_MIS": 1.2}, {"RATE_MIS": 0.8}, {"RATE_MIS": 0.2}])"}) {
        JsonReportSource source(report((std::string(R"({"edit": {"RATE_MIS": 1.2, "IS_BUDJET": 1}, "decode": )") + units + "}").c_str()));
        source.setCurrentRow(ReportDataSet::Decode, 2);
        auto checker = TCustomEqualF4::Create<TEqualF42015>(source, 2);
        QString message;
        checker->GetRuleMessage(300600, message);
        EXPECT_EQ(source.currentRow(ReportDataSet::Decode), 2) << units;
    }
}

#define YEAR_TEXT "Таблица 7. Неправильное значение Начисленных страховых взносов с начала года "
#define TWO_UNITS                                                                                                          \
    R"("decode": [{"OKVED": "85.11", "RATE_MIS": 0.7, "FOT": 100000, "FOTINV": 0}, )"                                    \
    R"({"OKVED": "01.1", "RATE_MIS": 0.2, "FOT": 50000, "FOTINV": 0}])"

TEST(Table7_2015, TheAccrualsCarryOversAndDifferences) {
    expectMessages({
        {150705, "no units: A = 460, 460.90 within the rouble",
         R"({"edit": {"T1R3C2": 100000, "T1R5C2": 20000, "T6P1C10": 0.5, "T7P2C3": 460.9}})", ""},
        {150705, "461.01 is not", R"({"edit": {"T1R3C2": 100000, "T1R5C2": 20000, "T6P1C10": 0.5, "T7P2C3": 461.01}})",
         "[150705]  " YEAR_TEXT "[460,00] плюс-минус 1 руб."},
        {150705, "two units: 630 + 100", R"({"edit": {"RATE_DEC": 10, "T7P2C3": 730}, )" TWO_UNITS "}", ""},
        {150705, "two units: off by 2", R"({"edit": {"RATE_DEC": 10, "T7P2C3": 732}, )" TWO_UNITS "}",
         "[150705]  " YEAR_TEXT "[730,00] плюс-минус 1 руб."},
        {1507041, "month 2 from the \"2 мес\" cell", R"({"edit": {"C2": 100000, "T6P1C10": 0.2, "T7R6C1": 202}})",
         "[1507041]  Таблица 7. Неправильное значение Начисленных страховых взносов за 2 месяц [200,00] плюс-минус 1 руб."},
        {1507042, "month 3", R"({"edit": {"C3": 100000, "T6P1C10": 0.2, "T7R7C1": 198}})",
         "[1507042]  Таблица 7. Неправильное значение Начисленных страховых взносов за 3 месяц [200,00] плюс-минус 1 руб."},
        {1507042, "month 3 within the rouble", R"({"edit": {"C3": 100000, "T6P1C10": 0.2, "T7R7C1": 200.5}})", ""},
        {150701, "quarter 1 against the previous row 19",
         R"({"edit": {"QUART_NUM": 1, "T7R1C1": 10}, "prev": {"T7R34C1_PREV_YEAR": 12.5}})",
         "[150701]  Таблица 7. стр.1 гр.3 не равна строке 19 гр.3 за предыд. период (12,5)"},
        {150701, "quarter 2 against the previous row 1", R"({"edit": {"T7R1C1": 11}, "prev": {"T7R1C1": 10}})",
         "[150701]  Таблица 7. стр.1 гр.3 не равна строке 1 гр.3 за предыд. период  (10)"},
        {150711, "row 12 against the previous row 9", R"({"edit": {"T7R19C1": 4}, "prev": {"T7R18C1_PREV_YEAR": 5}})",
         "[150711]  Таблица 7. стр.12 гр.3 должна быть равна стр.9 гр.3 предыд.периода ( 5 )"},
        {150713, "quarter 1 of 2015 holds", R"({"edit": {"QUART_NUM": 1, "T7P13": 5}})", ""},
        {150714, "quarter 1 of 2015 holds", R"({"edit": {"QUART_NUM": 1, "T7R40C1": 5}})", ""},
        {150713, "quarter 1 of 2016 against the previous row 10", R"({"edit": {"YEAR_NUM": 2016, "QUART_NUM": 1, "T7P13": 5}})",
         "[150713]  Таблица 7. стр.13 гр.3 должна быть равна стр.10 гр.3 за пред.период(0)"},
        {150714, "quarter 2 against the previous row 14", R"({"edit": {"T7R40C1": 5}, "prev": {"T7R40C1": 4}})",
         "[150714]  Таблица 7. стр.14 гр.3 должна быть равна стр.14 гр.3 за пред.период(4)"},
        {150715, "0 holds whatever the previous row 15", R"({"prev": {"T7P11C3": 7}})", ""},
        {150715, "5 in quarter 1", R"({"edit": {"QUART_NUM": 1, "T7R21C1": 5}})",
         "[150715]  Таблица 7. стр.15 гр.1 в I квартале должна быть равна 0"},
        {150715, "5 in quarter 2 against 4", R"({"edit": {"T7R21C1": 5}, "prev": {"T7P11C3": 4}})",
         "[150715]  Таблица 7. стр.15 гр.1 должна быть равна стр.15 гр.3 предыдущего расчетного периода"},
        {150707, "150 - 100 = 50", R"({"edit": {"T7P8C3": 100, "T7P14C3": 150, "T7R18C1": 50}})", ""},
        {150707, "50.0001: no tolerance", R"({"edit": {"T7P8C3": 100, "T7P14C3": 150, "T7R18C1": 50.0001}})",
         "[150707]  Таблица 7. стр.9 гр.3 должна быть равна разнице стр.18 гр. 3 и стр.8 гр. 3"},
        {150721, "50.0001 within the unit", R"({"edit": {"T7P8C3": 150, "T7P14C3": 100, "T7R34C1": 50.0001}})", ""},
        {150721, "50.0002", R"({"edit": {"T7P8C3": 150, "T7P14C3": 100, "T7R34C1": 50.0002}})",
         "[150721]  Таблица 7. стр.19 гр.3 должна быть равна разнице стр.8 гр. 3 и стр.18 гр. 3"},
        {150722, "row 20 above row 19", R"({"edit": {"T7R35C1": 10, "T7R34C1": 9.99}})",
         "[150722]  Таблица 7 Стр.20 гр.3 значение должно быть меньше или равно 9,99 (Таблица 7 Стр.19 гр.3)"},
    });
}

#define MONTH_TEXT(n) "Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов " n " месяца. "

TEST(Tables1And8To10_2015, TheMonthsAndTheRowsGiveTheirMessages) {
    expectMessages({
        // Tariff 071 at 2.9 %: 50000 gives 1450.
        {1501042, "1451.00 within the rouble", R"({"edit": {"T3P4C5": 50000, "CH2": 1451}})", ""},
        {1501042, "1451.01", R"({"edit": {"T3P4C5": 50000, "CH2": 1451.01}})",
         "[1501042]  " MONTH_TEXT("2") "[1450,00]  плюс-минус 1 руб."},
        {1501041, "250 workers: 1.25 apart", R"({"edit": {"T1R1C2": "250", "T3P4C4": 50000, "CH1": 1451.25}})", ""},
        {1501041, "250 workers: 1.2501 apart", R"({"edit": {"T1R1C2": "250", "T3P4C4": 50000, "CH1": 1451.2501}})",
         "[1501041]  " MONTH_TEXT("1") "[1450,00]  плюс-минус 1,25 руб."},
        {1501041, "quarter 2 after 071 became 091: nothing", R"({"edit": {"TAXTYPE": "091", "CH1": 5}})", ""},
        {1501042, "month 2 is checked after the change", R"({"edit": {"TAXTYPE": "091", "CH2": 5}})",
         "[1501042]  " MONTH_TEXT("2") "[0,00]  плюс-минус 1 руб."},
        {1501043, "code 121 expects 0", R"({"edit": {"TAXTYPE": "121", "CH3": 0.0002}})", "[1501043]  " MONTH_TEXT("3") "[0,00] "},
        {1501043, "code 121 within 0.0001", R"({"edit": {"TAXTYPE": "121", "CH3": 0.0001}})", ""},
        {150807, "row 10 below the sum", R"({"edit": {"T6R3C2": 100, "T8P10C4": 90}})",
         "[150807]  Таблица 8. стр.10 гр.4 должна быть меньше, либо равна стр.1+4+7+10 гр.4"},
        {150807, "row 10 the sum", R"({"edit": {"T6R3C2": 60, "T6R10C2": 40, "T8P10C4": 100}})", ""},
        {150902, "6 against 3 + 2", R"({"edit": {"M1": 3, "M3": 2, "T9P4C3": 6}})",
         "[150902]  Таблица 9. стр.4 гр.3 должна быть больше, либо равна стр. 1+3 гр.3"},
        {150902, "5 against 3 + 2", R"({"edit": {"M1": 3, "M3": 2, "T9P4C3": 5}})", ""},
        {151002, "3 + 4 above 6", R"({"edit": {"ATT_CL3": 3, "ATT_CL4": 4, "ATT_C2": 6}})",
         "[151002]  Таблица 10. стр.1 гр.4  должна быть больше, либо равна 7,00(т.10 стр.1  сумма гр. 5 и 6)"},
        {151005, "harmful work, nobody to examine", R"({"edit": {"T1R6C2": 10}})",
         "[151005]  Таблица 10 строка 2 графа 7 должна быть больше 0, так как _Титул.Занятых на вредных и опасных производствах > 0"},
        {151004, "nobody in harmful work, nobody to examine", "{}", ""},
        {151005, "nobody in harmful work, nobody to examine", "{}", ""},
        {151004, "examinations without harmful work", R"({"edit": {"MED_C1": 3}})",
         "[151004]  Таблица 10 строка 2 графа 7 должна быть равна 0, так как _Титул.Занятых на вредных и опасных производствах = 0"},
    });
}

// Every id of these tables has a body; 30070001 has none and holds.
TEST(Checker2015, TheRulesOfTables5To10HaveTheirBodies) {
    const EditionRules &rules = rules2015();
    for (int id : {150504, 150505, 150509, 150510, 150514, 150515, 150519, 150520, 150521, 150522, 150523, 150524, 150525,
                   150526, 150527, 150528, 150529, 150530, 150531, 150532, 150602, 150603, 150604, 150605, 150606, 150607,
                   150608, 150609, 150610, 150611, 150612, 150616, 150617, 150618, 150619, 150620, 150621, 300600, 30060001,
                   30060002, 30000201, 30000202, 150701, 150702, 150705, 1507041, 1507042, 150707, 150708, 150709, 150710,
                   150711, 150712, 150713, 150714, 150715, 150716, 150717, 150718, 150719, 150721, 150722, 150723, 1501041,
                   1501042, 1501043, 150801, 150802, 150803, 150804, 150805, 150806, 150807, 150808, 150901, 150902, 150903,
                   151001, 151002, 151003, 151004, 151005})
        EXPECT_TRUE(rules.hasBody(id)) << id;
    EXPECT_FALSE(rules.hasBody(30070001));
}

} // namespace

namespace {

// The ids without a body: the sixty-two that never had a branch, and 123101 with the families
// the edition's tables leave open; every id listed once.
TEST(Checker2015, OnlyTheIdsWithoutABranchAndTheOpenFamiliesAreBodiless) {
    std::vector<int> noBranch{150106, 153101, 153102, 113, 114, 121, 20, 35, 36, 37, 38, 39, 316, 710, 120323, 120313, 120314,
                              120101, 120401, 120402, 120403, 120406, 124101, 124104, 124107, 124108, 124111, 30070001};
    for (int id = 3011; id <= 3016; ++id)
        noBranch.push_back(id);
    for (int id = 12040201; id <= 12040208; ++id)
        noBranch.push_back(id);
    for (int id = 12410201; id <= 12410216; ++id)
        noBranch.push_back(id);
    for (int id = 12410301; id <= 12410304; ++id)
        noBranch.push_back(id);
    ASSERT_EQ(noBranch.size(), 62u);
    std::vector<int> open{123101};
    const std::pair<int, int> families[] = {{1204043, 1204046}, {12040101, 12040108}, {12410101, 12410116},
                                            {12410501, 12410504}, {12410901, 12410904}};
    for (const auto &[first, last] : families)
        for (int id = first; id <= last; ++id)
            open.push_back(id);
    std::vector<int> ids = TEqualF42015::RuleIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id listed twice";
    std::vector<int> bodiless, expected = noBranch;
    expected.insert(expected.end(), open.begin(), open.end());
    std::sort(expected.begin(), expected.end());
    for (int id : ids)
        if (!rules2015().hasBody(id))
            bodiless.push_back(id);
    EXPECT_EQ(bodiless, expected);
}

} // namespace
