// The 2016 ratios of tables 4 to 6.1, each case the clean report of the third quarter of 2016
// (tariff 071) with a few values changed.
#include <tests/report4/common/json_report_source.h>

#include <report4/ratios/ratios2016/equal_f4_2016.h>

#include <gtest/gtest.h>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

const QJsonObject &cleanReport() {
    static const QJsonObject report = JsonReportSource::load(QStringLiteral(VELGOR_FIXTURES_DIR "/report4_2016/clean_q3.json"));
    return report;
}

struct Case {
    int id;
    const char *what;
    // Merged into the clean report: "edit", "prev", "patent", "dogov", ... A JSON number with a
    // fraction is a currency amount of four places; a value of more places is given as its text.
    const char *patch;
    const char *message; // "" when the ratio holds
};

void expectMessages(const Case *begin, const Case *end) {
    for (const Case *c = begin; c != end; ++c) {
        JsonReportSource source(JsonReportSource::patched(cleanReport(), c->patch));
        auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
        QString message;
        checker->GetRuleMessage(c->id, message);
        EXPECT_EQ(message.toStdString(), std::string(c->message)) << c->id << " " << c->what;
        EXPECT_EQ(source.disabledControls(), 0) << c->id << " " << c->what;
    }
}

#define T4A "[150402]  Таблица 4 Стр.1 гр.3 - Значение должно быть больше или равно 7 для шифра 091 и если дата записи в реестре аккредитованных организаций раньше 01.10.2015"
#define T4B "[150403]  Таблица 4 Стр.1 гр.4 - Значение должно быть больше или равно 7 для шифра 091 и если дата записи в реестре аккредитованных организаций позже 01.10.2015"

TEST(Tables4_2016, TheReducedTariffTablesGiveTheirMessages) {
    const Case cases[] = {
        {150402, "an empty entry date lies before the cut-off", R"({"edit": {"TAXTYPE": "091", "IT_WRK_CNT": 5}})", T4A},
        {1504051, "an empty entry date: income of the previous year", R"({"edit": {"TAXTYPE": "091"}})",
         "[1504051]  Таблица 4 стр.2 гр.3 значение должно быть больше 0 при шифре 091 и если дата записи в реестре аккредитованных организаций раньше 01.10.2015"},
        {150403, "an empty entry date: the rule from the cut-off does not apply", R"({"edit": {"TAXTYPE": "091", "IT2WRK_CNT": 5}})", ""},
        {150403, "entered on 01.10.2015 exactly", R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2015-10-01", "IT2WRK_CNT": 5}})", T4B},
        {150402, "entered on 01.10.2015: the rule before does not apply",
         R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2015-10-01", "IT_WRK_CNT": 5}})", ""},
        {150402, "entered on 30.09.2015", R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2015-09-30", "IT_WRK_CNT": 5}})", T4A},
        {150402, "another tariff", R"({"edit": {"IT_WRK_CNT": 5}})", ""},
        {150404, "12 and 12", R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2015-10-01", "IT2WRK_CNT": 12, "T1R1C2": "12"}})", ""},
        {150404, "a headcount that is no whole number reads 0",
         R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2015-10-01", "IT2WRK_CNT": 12, "T1R1C2": "12,5"}})",
         "[150404]  Таблица 4 Стр.1 гр.4 - Значение должно быть равно среднесписочной численности работников для шифра 091 и если дата записи в реестре аккредитованных организаций позже 01.10.2015"},
        {1504011, "the code's digits, then the place", R"({"edit": {"TAXTYPE": "01", "IT_WRK_CNT": 1}})",
         "[1504011]  Таблица 4   для шифра 01 стр.1 гр.3 должна быть равна 0"},
        {1504011, "within the unit", R"({"edit": {"TAXTYPE": "01", "IT_WRK_CNT": 0.0001}})", ""},
        {1504071, "income counted above all income", R"({"edit": {"IT_PRF_ALL": 10, "IT_PRF_SPC": 10.0001}})",
         "[1504071]  Таблица 4  стр.2 гр.3 должна быть больше, либо равна стр.3 гр.3"},
        {1504081, "33.3333 of 1 in 3", R"({"edit": {"IT_PRF_ALL": 3, "IT_PRF_SPC": 1, "T41P4C3": 33.3333}})", ""},
        {1504081, "33.33 of 1 in 3", R"({"edit": {"IT_PRF_ALL": 3, "IT_PRF_SPC": 1, "T41P4C3": 33.33}})",
         "[1504081]  Таблица 4 Стр.4 гр.3 - Значение должно быть равно  33,3333( Таблица 4 Стр.3 гр.3 / Таблица 4 Стр.2 гр.3)* 100"},
        {1504082, "a row 2 of 0 reads no share", R"({"edit": {"IT2PRF_ALL": 0, "IT2PRF_SPC": 1, "T42P4C4": 50}})", ""},
        {1504082, "a negative row 2 reads no share", R"({"edit": {"IT2PRF_ALL": -5, "IT2PRF_SPC": 1, "T42P4C4": 50}})", ""},
        {1504111, "only the number filled: the message begins with the comma", R"({"edit": {"IT_ACC_NM": "7"}})",
         "[1504111]  , Таблица 4 Стр.5 гр.4 - Значение не должно быть заполнено"},
        {1504111, "both filled", R"({"edit": {"IT_ACC_DT": "2015-11-01", "IT_ACC_NM": "7"}})",
         "[1504111]  Таблица 4 Стр.5 гр.3 - Значение не должно быть заполнено, Таблица 4 Стр.5 гр.4 - Значение не должно быть заполнено"},
        {1504111, "tariff 91", R"({"edit": {"TAXTYPE": "091", "IT_ACC_NM": "7"}})", ""},
        {1504112, "tariff 91 with an empty number", R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2015-11-01", "IT_ACC_NM": ""}})",
         "[1504112]  , Таблица 4 Стр.5 гр.4 - Значение должно быть заполнено"},
        {1504112, "tariff 91 with both", R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2015-11-01", "IT_ACC_NM": "7"}})", ""},
        {12421101, "a date for another tariff", R"({"edit": {"IT_ACC_DT": "2015-11-01"}})",
         "[12421101]  Таблица 4 Стр.5 гр.4 не должна быть заполнена при шифре 071"},
        {12421101, "tariff 0", R"({"edit": {"TAXTYPE": "0", "IT_ACC_DT": "2015-11-01"}})", ""},
        {12421102, "tariff 91 without a date", R"({"edit": {"TAXTYPE": "091"}})",
         "[12421102]  Таблица 4 Стр.5 гр.4 при шифре 091 поле обязательно к заполенению  "},
        {12421104, "a number for another tariff", R"({"edit": {"IT_ACC_NM": "7"}})",
         "[12421104]  Таблица 4 Стр.5 гр.5 не должна быть заполнена при шифре 071"},
        {1541011, "0.00005 is no exact zero", R"({"edit": {"TAXTYPE": "01", "OKV_S1": "0.00005"}})",
         "[1541011]  Таблица 4.1   для шифра 01 стр.1 гр.3 должна быть равна 0"},
        {1542011, "0.00005 lies within the unit", R"({"edit": {"TAXTYPE": "01", "CUL_SP1": "0.00005"}})", ""},
        {1541021, "0.0001 does not exceed the unit", R"({"edit": {"TAXTYPE": "121", "OKV_S1": 0.0001}})",
         "[1541021]  Таблица 4.1  стр.1 гр.3 должна быть больше 0 при шифре  равном 121"},
        {1541021, "0.0002 does", R"({"edit": {"TAXTYPE": "121", "OKV_S1": 0.0002}})", ""},
        {154104, "half of row 1", R"({"edit": {"OKV_S1": 200, "OKV_S2": 100, "t43p3c3": 50}})", ""},
        {154105, "69.99995 rounds to 70", R"({"edit": {"TAXTYPE": "121", "t43p3c3": "69.99995"}})", ""},
        {154203, "100.00005 against 100", R"({"edit": {"CUL_SP1": 100, "CUL_SP2": 100, "CUL_SP4": "0.00005"}})", ""},
        {154203, "100.01 against 100", R"({"edit": {"CUL_SP1": 100, "CUL_SP2": 60, "CUL_SP3": 40.01}})",
         "[154203]  Таблица 4.2. стр.1 гр.3  должна быть больше, либо равна 100,01"},
        {1542051, "quarter 4", R"({"edit": {"QUART_NUM": 4, "CUL_S1": 5}})", ""},
        {1542051, "quarter 3", R"({"edit": {"CUL_S1": 5}})",
         "[1542051]  Таблица 4.2  стр.1 гр.4  должна быть равна 0 так как отчет не за 4 квартал"},
        {154208, "rows 2 to 4 over row 1", R"({"edit": {"CUL_S1": 200, "CUL_S2": 50, "CUL_S3": 25, "CUL_S4": 25, "T44P5C4": 50.0002}})",
         "[154208]  Таблица 4.2 Стр.5 гр.4 - Значение должно быть равно  50( Таблица 4.2 Стр.2+3+4 гр.4 / Таблица 4.2 Стр.1 гр.4)* 100"},
        {154202, "tariff 151 without income", R"({"edit": {"TAXTYPE": "151"}})",
         "[154202]  Таблица 4.2  стр.1 гр.3 должна быть больше 0 при шифре  равном 151"},
    };
    expectMessages(std::begin(cases), std::end(cases));
}

TEST(Tables4_2016, ThePatentsPassTheirScans) {
    const Case cases[] = {
        {144509, "quarter 1: a patent from February with month-1 payments",
         R"({"edit": {"QUART_NUM": 1}, "patent": [{"ID_WPAT": 1, "PATDATE": "2016-02-01", "PATDATEF": "2016-12-31", "S1": 10, "S2": 0, "S3": 0}]})",
         "[144509]  Таблица 4.3 За месяц 1 не должно быть данных."},
        {144509, "quarter 1: the same without them",
         R"({"edit": {"QUART_NUM": 1}, "patent": [{"ID_WPAT": 1, "PATDATE": "2016-02-01", "PATDATEF": "2016-12-31", "S1": 0, "S2": 0, "S3": 0}]})",
         ""},
        // February 2016 has 29 days: a patent from its last day lies inside month 2.
        {144510, "quarter 1: a patent from 29.02.2016",
         R"({"edit": {"QUART_NUM": 1}, "patent": [{"ID_WPAT": 1, "PATDATE": "2016-02-29", "PATDATEF": "2016-12-31", "S1": 0, "S2": 10, "S3": 0}]})",
         ""},
        {144510, "quarter 1: a patent from 01.03.2016",
         R"({"edit": {"QUART_NUM": 1}, "patent": [{"ID_WPAT": 1, "PATDATE": "2016-03-01", "PATDATEF": "2016-12-31", "S1": 0, "S2": 10, "S3": 0}]})",
         "[144510]  Таблица 4.3 За месяц 2 не должно быть данных."},
        {144511, "a payment of 0.0001 is within the bound",
         R"({"patent": [{"ID_WPAT": 1, "PATDATE": "2016-07-01", "PATDATEF": "2016-08-31", "S1": 0, "S2": 0, "S3": 0.0001}]})", ""},
        {144500, "two bad patents give one message",
         R"({"patent": [{"ID_WPAT": 0, "PATDATE": "2016-07-01", "PATDATEF": "2016-09-30"}, {"ID_WPAT": 45, "PATDATE": "2016-07-01", "PATDATEF": "2016-09-30"}]})",
         "[144500]  Таблица 4.3 Есть записи с неверно указанным видом предпринимательской деятельности."},
        {144500, "no patents", R"({"patent": []})", ""},
        {144501, "ends before it starts", R"({"patent": [{"ID_WPAT": 1, "PATDATE": "2016-08-01", "PATDATEF": "2016-07-31"}]})",
         "[144501]  Таблица 4.3 Дата начала не может быть больше даты окончания."},
        {144508, "ends in the next year", R"({"patent": [{"ID_WPAT": 1, "PATDATE": "2016-08-01", "PATDATEF": "2017-01-31"}]})",
         "[144508]  Таблица 4.3 Даты должны принадлежать расчетному периоду."},
        {144502, "the total of column 6 is row 7", R"({"edit": {"S8": 10}, "patent": [{"S": 10}], "footers": {"patent": [10, 0, 0, 0]}})", ""},
        {144502, "the total of column 6 is not", R"({"patent": [{"S": 10}], "footers": {"patent": [10, 0, 0, 0]}})",
         "[144502]  Таблица 4.3. Итого выплат по гр.6 должна быть равна Таблица 3 стр.7 гр.3"},
        {144506, "quarter 2 with patents and tariff 01", R"({"edit": {"QUART_NUM": 2, "TAXTYPE": "01"}, "patent": [{"ID_WPAT": 1}]})", ""},
        {144506, "quarter 1 with patents and tariff 01", R"({"edit": {"QUART_NUM": 1, "TAXTYPE": "01"}, "patent": [{"ID_WPAT": 1}]})",
         "[144506]  Таблица 4.3. Для шифра страхователя <> 171 записи по патенту не должны присутствовать."},
        {144507, "tariff 171 without patents", R"({"edit": {"TAXTYPE": "171"}, "patent": []})",
         "[144507]  Таблица 4.3. Для шифра страхователя 171 должны присутствовать записи по патенту."},
        {144507, "tariff 171 with a patent", R"({"edit": {"TAXTYPE": "171"}, "patent": [{"ID_WPAT": 1}]})", ""},
    };
    expectMessages(std::begin(cases), std::end(cases));
}

TEST(Tables5To61_2016, TheBudgetBenefitsAndAccidentInsuranceGiveTheirMessages) {
    const Case cases[] = {
        {56, "5 recipients and 2 + 2", R"({"edit": {"T5R3C4": 5, "T5R31C4": 2, "T5R32C4": 2}})",
         "[56]  Таблица 5. стр.3 гр.6 должна быть меньше, либо равна суммы стр.4 и 5 гр.6"},
        {56, "5 recipients and 2 + 3", R"({"edit": {"T5R3C4": 5, "T5R31C4": 2, "T5R32C4": 3}})", ""},
        {150504, "3 + 4 days", R"({"edit": {"T5P3C4": 7, "T5P4C4": 3, "T5P5C4": 4}})", ""},
        // Added as decimals, the kopecks leave no residue of binary fractions.
        {150505, "1000.01 + 2.59 against 1002.60", R"({"edit": {"T5P3C5": 1002.60, "T5P4C5": 1000.01, "T5P5C5": 2.59}})", ""},
        {150505, "one kopeck apart", R"({"edit": {"T5P3C5": 1002.61, "T5P4C5": 1000.01, "T5P5C5": 2.59}})",
         "[150505]  Таблица 5. стр.3 гр.5 должна быть равна сумме стр.4 и 5 гр.5"},
        {150524, "two blanks before the column", R"({"edit": {"T5P7C8": 1}})",
         "[150524]  Таблица 5. стр.8 гр.8 должна быть равна сумме стр.1, 2, 3  гр.8"},
        {150201, "1000 against 1000.00005", R"({"edit": {"S3R1C3": 1000, "T5P1C5": "1000.00005"}})", ""},
        {150201, "1000 against 1000.0002", R"({"edit": {"S3R1C3": 1000, "T5P1C5": 1000.0002}})",
         "[150201]  Таблица 2. стр.1 гр.5 должна быть равна Таблица 5 стр.1 гр.5"},
        {150214, "1000.00004 against 1000", R"({"edit": {"S3R4C3": "1000.00004", "T5P2C5": 1000}})", ""},
        {150214, "1000.0001 against 1000", R"({"edit": {"S3R4C3": 1000.0001, "T5P2C5": 1000}})",
         "[150214]  Таблица 2. стр.5 гр.5 не равно Табл. 5 стр.2 гр.5"},
        {160613, "quarter 1 reads no previous period",
         R"({"edit": {"QUART_NUM": 1, "NC_T1R3C2": 60, "NC1_C1": 10, "NC2_C2": 20, "NC3_C3": 30}, "prev": {"NC_T1R3C2_PREV_QUART": 100}})", ""},
        {160613, "quarter 2: 100 + 10 + 20 + 30",
         R"({"edit": {"QUART_NUM": 2, "NC_T1R3C2": 160, "NC1_C1": 10, "NC2_C2": 20, "NC3_C3": 30}, "prev": {"NC_T1R3C2_PREV_QUART": 100}})", ""},
        {160613, "quarter 2: 150 against 160",
         R"({"edit": {"QUART_NUM": 2, "NC_T1R3C2": 150, "NC1_C1": 10, "NC2_C2": 20, "NC3_C3": 30}, "prev": {"NC_T1R3C2_PREV_QUART": 100}})",
         "[160613]  Таблица 6. стр. 1. гр.3 не равна Таблица 6 сумма по строке 1 граф 4,5,6+ стр.1 гр.3 за пред. период 160"},
        {150611, "quarter 1", R"({"edit": {"QUART_NUM": 1, "NC": 5}})",
         "[150611]  Таблица 6. стр.2 гр.3 не равна  Таблица 6 сумма по строке 2 граф 4,5,6"},
        {150608, "no disabled workers and 1500.50 paid", R"({"edit": {"T1R5C2": 1500.50}})",
         "[150608]   Численность работающих инвалидов равна 0. стр.4 гр.3 > 0"},
        {150608, "no disabled workers and nothing paid", R"({"edit": {"T1R5C2": 0}})", ""},
        {150608, "one disabled worker", R"({"edit": {"T1R4C2": 1, "T1R5C2": 1500.50}})", ""},
        {160602, "tariff 0", R"({"edit": {"RATE_MIS": 0}})", "[160602]  Таблица 6. стр.5 гр.3 должна быть больше 0"},
        {150605, "a negative row 4", R"({"edit": {"T1R5C2": -0.01}})", "[150605]  Таблица 6. стр.4 гр.3 должна быть больше, либо равна 0"},
        {150604, "no units: the fund is not asked", R"({"edit": {"T1R3C2": 5}, "ske": {"3": 50}})", ""},
        {150604, "the units' payments", R"({"edit": {"T1R3C2": 5}, "decode": [{"RATE_MIS": 0.2}], "ske": {"3": 50}})",
         "[150604]  Таблица 6. стр.3 гр.3  должна быть равна  сумме по Таблице СКЕ \"Выплаты в пользу работников, всего\"   [50,00]"},
        {150612, "no leading blank", R"({"edit": {"NC": 5}, "decode": [{"RATE_MIS": 0.2}], "ske": {"5": 5.0001}})", ""},
        {300600, "no units", R"({"edit": {"RATE_MIS": 1.2}, "ske": {"2": 1, "12": 0.4}})", ""},
        {300600, "against the fund's tariff", R"({"edit": {"RATE_MIS": 1.2}, "decode": [{"RATE_MIS": 1.2}], "ske": {"2": 1, "12": 0.4}})",
         "[300600]  Таблица 6. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ"},
        {300600, "the fund does not know the code", R"({"edit": {"RATE_MIS": 1.2}, "decode": [{"RATE_MIS": 1.2}], "ske": {"2": 0, "12": 0.4}})", ""},
        {300600, "budget insurer: units at 1.2 and 0.2",
         R"({"edit": {"RATE_MIS": 1.2, "IS_BUDJET": 1}, "decode": [{"RATE_MIS": 1.2}, {"RATE_MIS": 0.2}]})", ""},
        {300600, "budget insurer: a unit at 0.8",
         R"({"edit": {"RATE_MIS": 1.2, "IS_BUDJET": 1}, "decode": [{"RATE_MIS": 1.2}, {"RATE_MIS": 0.8}]})",
         "[300600]  Таблица 6. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ или 0,2"},
        {30060001, "the code not among the units and no discount", R"({"decode": [{"RATE_MIS": 0.2}], "ske": {"2": 0, "13": 0}})", ""},
        {30060001, "the code not among the units and a discount of 10", R"({"decode": [{"RATE_MIS": 0.2}], "ske": {"2": 0, "13": 10}})",
         "[30060001]  Показатель -Скидка к страховому тарифу- из таблицы СКЕ должен равняться 0"},
        {30060001, "the units' discount", R"({"edit": {"RATE_DEC": 5}, "decode": [{"RATE_MIS": 0.2}], "ske": {"2": 1, "13": 10}})",
         "[30060001]  Таблица 6. Скидка должна быть равна показателю Скидка к страховому тарифу из таблицы СКЕ"},
        {30060002, "the units' surcharge", R"({"decode": [{"RATE_MIS": 0.2}], "ske": {"2": 1, "14": 10}})",
         "[30060002]  Таблица 6. строка 7  должна быть равна показателю Надбавка к страховому тарифу из таблицы СКЕ   [10,00]"},
    };
    expectMessages(std::begin(cases), std::end(cases));
}

// Where a failing walk leaves its data set: the patents on their first row, the units of the
// budget walk on the row that was current.
TEST(Tables4To61_2016, AFailingWalkLeavesItsDataSetWhereTheRuleSays) {
    const struct {
        int id;
        ReportDataSet dataSet;
        const char *patch;
        int rowBefore, rowAfter;
    } cases[] = {
        {144500, ReportDataSet::Patent, R"({"patent": [{"ID_WPAT": 1}, {"ID_WPAT": 50}, {"ID_WPAT": 2}]})", 2, 0},
        {300600, ReportDataSet::Decode,
         R"({"edit": {"RATE_MIS": 1.2, "IS_BUDJET": 1}, "decode": [{"RATE_MIS": 1.2}, {"RATE_MIS": 0.8}, {"RATE_MIS": 0.2}]})", 2, 2},
    };
    for (const auto &c : cases) {
        JsonReportSource source(JsonReportSource::patched(cleanReport(), c.patch));
        source.setCurrentRow(c.dataSet, c.rowBefore);
        auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
        QString message;
        checker->GetRuleMessage(c.id, message);
        EXPECT_FALSE(message.isEmpty()) << c.id;
        EXPECT_EQ(source.currentRow(c.dataSet), c.rowAfter) << c.id;
    }
}

TEST(Tables5To61_2016, TheContractsCountFromTheThirdQuarterOf2016) {
    const Case cases[] = {
        {163611, "quarter 2 holds whatever the contracts", R"({"edit": {"QUART_NUM": 2, "T1R3C2": 1000}, "dogov": [{"FOT_P": 5000}]})", ""},
        {163611, "quarter 3: the total equal to row 3", R"({"edit": {"T1R3C2": 1000}, "dogov": [{"FOT_P": 600}, {"FOT_P": 400}]})", ""},
        {163611, "quarter 3: one kopeck above", R"({"edit": {"T1R3C2": 1000}, "dogov": [{"FOT_P": 600}, {"FOT_P": 400.01}]})",
         "[163611]  Таблица 6.1 сумма всех строк по графе 6  должна быть меньше, либо равна Таблица 6 строка 3 графа 3 [1000,00]"},
        // The rows are summed: a footer drawn with a thousands separator does not hide the excess.
        {163611, "a footer text with a thousands separator",
         R"({"edit": {"T1R3C2": 1000}, "dogov": [{"FOT_P": 1000.01}], "footers": {"dogov": ["1 000,01"]}})",
         "[163611]  Таблица 6.1 сумма всех строк по графе 6  должна быть меньше, либо равна Таблица 6 строка 3 графа 3 [1000,00]"},
        {163611, "no contracts", R"({"dogov": []})", ""},
        {163616, "the disabled persons' part", R"({"edit": {"T1R5C2": 10}, "dogov": [{"FOTINV_P": 10.01}]})",
         "[163616]  Таблица 6.1 сумма всех строк по графе 7  должна быть меньше, либо равна Таблица 6 строка 4 графа 3 [10,00]"},
        {163613, "100 against 100.01", R"({"dogov": [{"C1": 100, "I1": 100.01}]})",
         "[163613]  Таблица 6.1 Выплаты работникам 1 мес. не могут быть меньше выплатам работающих инвалидов 1 мес."},
        {163613, "100 against 100", R"({"dogov": [{"C1": 100, "I1": 100}]})", ""},
        {163613, "quarter 2 holds", R"({"edit": {"QUART_NUM": 2}, "dogov": [{"C1": 100, "I1": 100.01}]})", ""},
        {163612, "2017 counts too", R"({"edit": {"YEAR_NUM": 2017, "QUART_NUM": 1}, "dogov": [{"FOT_P": 1, "FOTINV_P": 2}]})",
         "[163612]  Таблица 6.1 Численность работников не может быть меньше работающих инвалидов"},
    };
    expectMessages(std::begin(cases), std::end(cases));
}

// Every id of tables 4 to 6.1 has a body, but the families of the earlier layout of tables 4 and
// 4.1: they read rows the 2016 editor does not have.
TEST(Tables4To61_2016, EveryRatioButTheEarlierLayoutHasABody) {
    std::vector<int> ids{1504011, 1504012, 1504013, 1504014, 1504015, 1504016, 150402, 150403, 150404, 1504051, 1504052,
                         1504061, 1504062, 1504071, 1504072, 1504081, 1504082, 150409, 150410, 1504111, 1504112, 12421101,
                         12421102, 12421103, 12421104, 1541011, 1541012, 1541021, 1541022, 154103, 154104, 154105, 1542011,
                         1542012, 1542013, 1542014, 1542015, 1542016, 1542017, 1542018, 154202, 154203, 154204, 1542051,
                         1542052, 1542053, 1542054, 154206, 154208, 154207, 144500, 144501, 144502, 144503, 144504, 144505,
                         144506, 144507, 144508, 144509, 144510, 144511, 51, 52, 53, 56, 57, 58, 511, 512, 513, 516, 517,
                         518, 150201, 150214, 219, 220, 221, 222, 150604, 150609, 150612, 150616, 150617, 150618, 150619,
                         150620, 150621, 300600, 30060001, 30060002, 160602, 160612, 150610, 150602, 150605, 150607,
                         160613, 150611, 150603, 150606, 150608, 163611, 163612, 163613, 163614, 163615, 163616};
    for (int id = 150504; id <= 150532; ++id)
        if (id != 150506 && id != 150507 && id != 150508 && id != 150511 && id != 150512 && id != 150513 && id != 150516
            && id != 150517 && id != 150518)
            ids.push_back(id);
    const std::vector<int> &all = TEqualF42016::RuleIds();
    for (int id : ids) {
        EXPECT_TRUE(rules2016().hasBody(id)) << id;
        EXPECT_NE(std::find(all.begin(), all.end(), id), all.end()) << id;
    }
    for (int id : {12040101, 12040108, 1204043, 1204046, 12410101, 12410116, 12410501, 12410504, 12410901, 12410904}) {
        EXPECT_FALSE(rules2016().hasBody(id)) << id;
        EXPECT_NE(std::find(all.begin(), all.end(), id), all.end()) << id;
    }
}

} // namespace
