// The 2015 ratios of tables 2, 3, 4, 4.1 and 4.2, each case a small report of the second quarter
// of 2015 (tariff 071, one foreign worker, everything else 0) with a few values changed.
#include <tests/report4/common/json_report_source.h>

#include <report4/ratios/ratios2015/equal_f4_2015.h>

#include <QJsonArray>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

const char *const kZeroFields[] = {
    // table 2
    "S3QCASE", "S3R1C1", "S3R1C2", "S3R1C3", "S3QCASE2", "S3R2C1", "S3R2C2", "S3R2C3", "S3QCASE5", "S3R9C1", "S3R9C2",
    "S3QCASE6", "S3R10C1", "S3R10C2", "S3R4C1", "S3R4C2", "S3R4C3", "S3R41C1", "S3R41C2", "S3R41C3", "S3QCASE4",
    "S3QCASE3", "S3RCP7", "S3RCP71", "S3RCP72", "T2P7C3", "T2P7C4", "T2P7C5", "S3R71C1", "S3R71C2", "S3R71C3", "S3R72C1",
    "S3R72C2", "S3R72C3", "S3R3C3", "S3R11C3", "S3R8C3",
    // table 5, column 5
    "T5P1C5", "T5P2C5", "T5P3C5", "T5P4C5", "T5P5C5", "T5R5C2", "T5R6C2", "T5P6C5",
    // table 4, 4.1 and 4.2
    "IT_WRK_CNT", "IT2WRK_CNT", "IT_PRF_ALL", "IT2PRF_ALL", "IT_PRF_SPC", "IT2PRF_SPC", "T41P4C3", "T42P4C4", "OKV_S1",
    "OKV_S2", "t43p3c3", "CUL_SP1", "CUL_SP2", "CUL_SP3", "CUL_SP4", "CUL_S1", "CUL_S2", "CUL_S3", "CUL_S4", "T44P5C3",
    "T44P5C4"};
// Table 3: column 3 of each row and its months.
const char *const kTable3Rows[] = {"S1", "S2", "S4", "S6", "S7", "S8", "S9"};

const QJsonObject &cleanReport() {
    static const QJsonObject report = [] {
        QJsonObject row{{"YEAR_NUM", 2015}, {"QUART_NUM", 2},  {"TAXTYPE", "071"}, {"T1R1C2", "0"},
                        {"T1R2C2", "0"},    {"VOKVED", ""},    {"VOKVED1", ""},    {"VKPS_NUM", ""},
                        {"IT_ACC_DT", QJsonValue::Null},       {"IT_ACC_NM", ""}};
        for (const char *f : kZeroFields)
            row.insert(QString::fromLatin1(f), 0);
        for (const char *f : kTable3Rows) {
            row.insert(QString::fromLatin1(f), 0);
            for (int m = 1; m <= 3; ++m)
                row.insert(QStringLiteral("%1_%2").arg(QString::fromLatin1(f)).arg(m), 0);
        }
        for (int c = 3; c <= 6; ++c)
            row.insert(QStringLiteral("T3P4C%1").arg(c), 0);
        const QJsonObject prev{{"TAXTYPE_PREV_QUART", "071"}, {"S1", 0}, {"S2", 0}, {"S4", 0}, {"S124_PREV_QUART", 0},
                               {"S6", 0}, {"S7", 0}, {"S8", 0}, {"S9", 0}};
        return QJsonObject{{"owner", "2015"}, {"edit", row}, {"prev", prev},
                           {"inost", QJsonArray{QJsonObject{{"FIRST_NAME", "Иван"}}}}};
    }();
    return report;
}

struct Case {
    int id;
    const char *what;
    const char *patch; // merged into the clean report; a value of more than four places as its text
    const char *message; // "" when the ratio holds
};

void expectMessages(const Case *begin, const Case *end) {
    for (const Case *c = begin; c != end; ++c) {
        JsonReportSource source(JsonReportSource::patched(cleanReport(), c->patch));
        auto checker = TCustomEqualF4::Create<TEqualF42015>(source, 2);
        QString message;
        checker->GetRuleMessage(c->id, message);
        EXPECT_EQ(message.toStdString(), std::string(c->message)) << c->id << " " << c->what;
    }
}

#define FOREIGN(col) "Таблица 3.1 Численность иностранных граждан или лиц без гражданства равна 0. Т. 2 стр. 3 гр. " col " > 0"

TEST(Table2_2015, BenefitsPartsForeignersAndTable5) {
    const Case cases[] = {
        {150206, "2 cases, an open empty list", R"({"edit": {"S3QCASE5": 2}, "inost": []})", "[150206]  " FOREIGN("1")},
        {150206, "2 cases, one foreign worker", R"({"edit": {"S3QCASE5": 2}})", ""},
        {150206, "2 cases, the list closed", R"({"edit": {"S3QCASE5": 2}, "inost": [], "closed": ["inost"]})", ""},
        {150206, "0.5 cases read as 0", R"({"edit": {"S3QCASE5": 0.5}, "inost": []})", ""},
        {150207, "0.01 days are above 0", R"({"edit": {"S3R9C1": 0.01}, "inost": []})", "[150207]  " FOREIGN("3")},
        {150209, "rows 4 and 3 equal", R"({"edit": {"S3QCASE5": 2, "S3QCASE6": 2}})", ""},
        {150209, "row 4 above row 3", R"({"edit": {"S3QCASE5": 2, "S3QCASE6": 3}})",
         "[150209]  Т. 2 стр. 4 гр. 1 должна быть меньше чем Т. 2 стр. 3 гр. 1"},
        {150212, "a case without women", R"({"edit": {"S3QCASE4": 1}})",
         "[150212]  _Титул. Численность женщин равна 0. Т.2 стр.5 графа 1 > 0"},
        {150212, "no case", R"({"edit": {"S3QCASE4": 0}})", ""},
        {150212, "\"2.5\" cases read as 0", R"({"edit": {"S3QCASE4": "2.5"}})", ""},
        {150212, "a case with women", R"({"edit": {"S3QCASE4": 1, "T1R2C2": "3"}})", ""},
        {150214, "100.0001 against 100", R"({"edit": {"S3R4C3": 100.0001, "T5P2C5": 100}})",
         "[150214]  Таблица 2. стр.5 гр.5 не равно Табл. 5 стр.2 гр.5"},
        {150215, "the message's own leading blank", R"({"edit": {"S3QCASE3": 2, "S3QCASE4": 1, "T1R2C2": "1"}})",
         "[150215]   Т.2 стр.5 графа 1 число случаев должна быть больше Т.2 стр.6 графа 1 число случаев"},
        {150202, "part above its total", R"({"edit": {"S3QCASE": 1, "S3QCASE2": 2}})",
         "[150202]  Таблица 2. \"в том числе\" стр.2 гр.1 больше чем \"всего\" стр.1 гр.1"},
        {150220, "recipients within rows 10 and 11", R"({"edit": {"S3RCP7": 3, "S3RCP71": 1, "S3RCP72": 2}})", ""},
        {150220, "recipients above rows 10 and 11", R"({"edit": {"S3RCP7": 3.0001, "S3RCP71": 1, "S3RCP72": 2}})",
         "[150220]  Таблица 2. стр.9 гр.1 должна быть меньше, либо равна стр.10 гр.1 + стр.11 гр.1"},
        {150229, "row 12 against table 5 row 7", R"({"edit": {"S3R3C3": 10, "T5R5C2": 10}})", ""},
        {150229, "row 12 apart from table 5 row 7", R"({"edit": {"S3R3C3": 10, "T5R5C2": 9}})",
         "[150229]  Таблица 2 стр.12 гр.5 должна быть равна Таблица 5 стр.7 гр.5"},
        {150230, "row 13 without row 12", R"({"edit": {"S3R11C3": 5, "T5R6C2": 5}})",
         "[150230]  Таблица 2 строка 13 графа 5 должна быть равна 0 при равенстве Таблица 2 строка 12 графа 5 0"},
        {150230, "row 12 not 0", R"({"edit": {"S3R3C3": 1, "S3R11C3": 5}})", ""},
        {150231, "row 13 against table 5 row 8", R"({"edit": {"S3R11C3": 5}})",
         "[150231]  Таблица 2 строка 13 графа 5 должна быть равна Таблица 5 строка 8 графа 5"},
        {150201, "within 0.0001", R"({"edit": {"S3R1C3": 100.0001, "T5P1C5": 100}})", ""},
        {150232, "row 14 against table 5 row 6", R"({"edit": {"S3R8C3": 100.0002, "T5P6C5": 100}})",
         "[150232]  Таблица 2. стр.14 гр.5 должна быть равна Таблица 5 стр.6 гр.5"},
    };
    expectMessages(std::begin(cases), std::end(cases));
}

#define SUM_Q1 "[150302]  Таблица 3. стр.1 гр.3 должна быть равна стр.1 сумма гр.4,5,6"
#define SUM_Q2 SUM_Q1 " + стр.1 гр.3 пред.периода"

TEST(Table3_2015, TheBaseItsMonthsAndTheTariffRows) {
    const Case cases[] = {
        {150302, "quarter 1, one ten-thousandth apart",
         R"({"edit": {"QUART_NUM": 1, "S1": 300, "S1_1": 100, "S1_2": 100, "S1_3": 100.0001}})", ""},
        {150302, "quarter 1, two apart", R"({"edit": {"QUART_NUM": 1, "S1": 300, "S1_1": 100, "S1_2": 100, "S1_3": 100.0002}})",
         SUM_Q1},
        {150302, "quarter 1 ignores the previous report",
         R"({"edit": {"QUART_NUM": 1, "S1": 300, "S1_1": 100, "S1_2": 100, "S1_3": 100}, "prev": {"S1": 50}})", ""},
        {150302, "quarter 2 adds the previous report",
         R"({"edit": {"S1": 350, "S1_1": 100, "S1_2": 100, "S1_3": 100}, "prev": {"S1": 50}})", ""},
        {150302, "quarter 2 without the previous value", R"({"edit": {"S1": 300, "S1_1": 100, "S1_2": 100, "S1_3": 100}, "prev": {"S1": 50}})",
         SUM_Q2},
        {150302, "quarter 2, no previous report", R"({"edit": {"S1": 300, "S1_1": 100, "S1_2": 100, "S1_3": 100}, "prev": {"S1": null}})",
         ""},
        {150323, "row 7 one ten-thousandth apart", R"({"edit": {"QUART_NUM": 1, "S8": 300.0001, "S8_1": 100, "S8_2": 100, "S8_3": 100}})",
         ""},
        {150327, "row 8 one ten-thousandth apart", R"({"edit": {"QUART_NUM": 1, "S9": 300.0001, "S9_1": 100, "S9_2": 100, "S9_3": 100}})",
         "[150327]  Таблица 3. стр.8 гр.3 должна быть равна стр.8 сумма граф 4, 5, 6"},
        {150309, "the fifth decimal", R"({"edit": {"T3P4C3": "100.00001", "S1": 100}})",
         "[150309]  Таблица 3. стр.4 гр.3 должна быть равна  сумма стр.1,2,3 гр.3"},
        {150312, "row 4 is row 1 less rows 2 and 3", R"({"edit": {"T3P4C6": 70.5, "S1_3": 100.5, "S2_3": 10, "S4_3": 20}})", ""},
        {150312, "the fifth decimal", R"({"edit": {"T3P4C6": 70.5, "S1_3": "100.50001", "S2_3": 10, "S4_3": 20}})",
         "[150312]  Таблица 3. стр.4 гр.6 должна быть равна  сумма стр.1,2,3 гр.6"},
        {150314, "tariff 141 may fill row 5", R"({"edit": {"TAXTYPE": "141", "S6": 5}})", ""},
        {150314, "tariff 051: the code without its zero", R"({"edit": {"TAXTYPE": "051", "S6": 0.01}})",
         "[150314]  Таблица 3. для шифра 51, стр.5 гр.3 должна быть равна 0"},
        {150314, "no tariff", R"({"edit": {"TAXTYPE": "0", "S6": 5}})", ""},
        {150322, "quarter 1", R"({"edit": {"QUART_NUM": 1, "S8": 5}})", "[150322]  Таблица 3. для шифра 71, стр.7 гр.3 должна быть равна 0"},
        {150322, "quarter 2", R"({"edit": {"S8": 5}})", ""},
        {150322, "quarter 4", R"({"edit": {"QUART_NUM": 4, "S8": 5}})", ""},
        {150326, "foreigners' payments, an open empty list", R"({"edit": {"S9": 100}, "inost": []})",
         "[150326]  Таблица 3. стр.8 гр.3 должна быть равна 0"},
        {150326, "no foreigners' payments", R"({"edit": {"S9": 0}, "inost": []})", ""},
        {150326, "the list closed", R"({"edit": {"S9": 100}, "inost": [], "closed": ["inost"]})", ""},
        {150301, "a negative row 1", R"({"edit": {"S1": -0.01}})", "[150301]  Таблица 3. стр.1 гр.3 должна быть больше, либо равна 0"},
        {150301, "an empty row 1", R"({"edit": {"S1": ""}})", ""},
        {150327, "the working period's first quarter, whatever the row says",
         R"({"edit": {"S9": 300, "S9_1": 100, "S9_2": 100, "S9_3": 100}, "prev": {"S9": 50}, "period": {"year": 2015, "quarter": 1}})", ""},
        {150327, "the working period's second quarter",
         R"({"edit": {"QUART_NUM": 1, "S9": 300, "S9_1": 100, "S9_2": 100, "S9_3": 100}, "prev": {"S9": 50}, "period": {"year": 2015, "quarter": 2}})",
         "[150327]  Таблица 3. стр.8 гр.3 должна быть равна стр.8 гр 3. за предыдущий отчётный период + сумма граф 4, 5, 6"},
        {150328, "row 8 above the base", R"({"edit": {"S9": 10.0001, "T3P4C3": 10}})",
         "[150328]  Таблица 3. стр.8 гр.3 должна быть меньше, либо равна стр.4 гр.3"},
    };
    expectMessages(std::begin(cases), std::end(cases));
}

#define BEFORE(text) text " и если дата записи в реестре аккредитованных организаций раньше 01.10.2014"
#define FROM(text) text " и если дата записи в реестре аккредитованных организаций позже 01.10.2014"

TEST(Table4_2015, TheReducedTariffOf091) {
    const Case cases[] = {
        {1504011, "0.00005 lies within the unit", R"({"edit": {"IT_WRK_CNT": "0.00005"}})", ""},
        {1504011, "1 for tariff 071", R"({"edit": {"IT_WRK_CNT": 1}})", "[1504011]  Таблица 4   для шифра 071 стр.1 гр.3 должна быть равна 0"},
        {1504011, "tariff 091 fills the table", R"({"edit": {"TAXTYPE": "091", "IT_WRK_CNT": 1}})", ""},
        {150402, "an empty entry date lies before the cut-off", R"({"edit": {"TAXTYPE": "091", "IT_WRK_CNT": 5}})",
         "[150402]  " BEFORE("Таблица 4 Стр.1 гр.3 - Значение должно быть больше или равно 7 для шифра 091")},
        {150402, "the cut-off follows the working year, whatever the row says",
         R"({"edit": {"YEAR_NUM": 2016, "TAXTYPE": "091", "IT_ACC_DT": "2014-12-01", "IT_WRK_CNT": 5}, "period": {"year": 2015, "quarter": 2}})",
         ""},
        {150403, "the cut-off follows the working year, whatever the row says",
         R"({"edit": {"YEAR_NUM": 2016, "TAXTYPE": "091", "IT_ACC_DT": "2014-12-01", "IT2WRK_CNT": 5}, "period": {"year": 2015, "quarter": 2}})",
         "[150403]  " FROM("Таблица 4 Стр.1 гр.4 - Значение должно быть больше или равно 7 для шифра 091")},
        {150403, "an empty entry date", R"({"edit": {"TAXTYPE": "091", "IT2WRK_CNT": 5}})", ""},
        {150403, "entered on 01.10.2014", R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2014-10-01", "IT2WRK_CNT": 5}})",
         "[150403]  " FROM("Таблица 4 Стр.1 гр.4 - Значение должно быть больше или равно 7 для шифра 091")},
        {150402, "entered on 01.10.2014", R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2014-10-01", "IT_WRK_CNT": 5}})", ""},
        {1504061, "entered on 01.10.2014", R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2014-10-01"}})",
         "[1504061]  " FROM("Таблица 4 стр.2 гр.4 значение должно быть больше 0 при шифре 091")},
        {1504051, "entered on 01.10.2014", R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2014-10-01"}})", ""},
        {150404, "12 and 12", R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2014-10-01", "IT2WRK_CNT": 12, "T1R1C2": "12"}})", ""},
        {150404, "a headcount with a fraction reads 0",
         R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2014-10-01", "IT2WRK_CNT": 12.5, "T1R1C2": "12"}})",
         "[150404]  " FROM("Таблица 4 Стр.1 гр.4 - Значение должно быть равно численности работников для шифра 091")},
        {1504071, "income counted above all income", R"({"edit": {"IT_PRF_ALL": 10, "IT_PRF_SPC": 10.0001}})",
         "[1504071]  Таблица 4  стр.2 гр.3 должна быть больше, либо равна стр.3 гр.3"},
        {1504081, "no income: no share", R"({"edit": {"IT_PRF_SPC": 1, "T41P4C3": 50}})", ""},
        {1504081, "33.3333 of 1 in 3", R"({"edit": {"IT_PRF_ALL": 3, "IT_PRF_SPC": 1, "T41P4C3": 33.3333}})", ""},
        {1504081, "33.33 of 1 in 3", R"({"edit": {"IT_PRF_ALL": 3, "IT_PRF_SPC": 1, "T41P4C3": 33.33}})",
         "[1504081]  Таблица 4 Стр.4 гр.3 - Значение должно быть равно  33,3333( Таблица 4 Стр.3 гр.3 / Таблица 4 Стр.2 гр.3)* 100"},
        {1504111, "only the number filled", R"({"edit": {"IT_ACC_NM": "7"}})",
         "[1504111]  , Таблица 4 Стр.5 гр.4 - Значение не должно быть заполнено"},
        {1504112, "tariff 091 without an entry", R"({"edit": {"TAXTYPE": "091"}})",
         "[1504112]  Таблица 4 Стр.5 гр.3 - Значение должно быть заполнено, Таблица 4 Стр.5 гр.4 - Значение должно быть заполнено"},
        {12421101, "a date for tariff 071", R"({"edit": {"IT_ACC_DT": "2014-11-01"}})",
         "[12421101]  Таблица 4 Стр.5 гр.4 не должна быть заполнена при шифре 071"},
        {12421101, "tariff 0", R"({"edit": {"TAXTYPE": "0", "IT_ACC_DT": "2014-11-01"}})", ""},
        {12421104, "tariff 0", R"({"edit": {"TAXTYPE": "0", "IT_ACC_NM": "7"}})", ""},
        {12421104, "a number for tariff 071", R"({"edit": {"IT_ACC_NM": "7"}})",
         "[12421104]  Таблица 4 Стр.5 гр.5 не должна быть заполнена при шифре 071"},
        // The earlier table 4 of organisations of disabled persons has no rows in this editor.
        {12040201, "no body", R"({"edit": {"TAXTYPE": "091"}})", ""},
        {1204043, "no body", R"({"edit": {}})", ""},
        {12040101, "no body", R"({"edit": {}})", ""},
    };
    expectMessages(std::begin(cases), std::end(cases));
}

TEST(Tables41And42_2015, TheReducedTariffsOf121And151) {
    const Case cases[] = {
        {1541011, "0.00001 is no zero", R"({"edit": {"OKV_S1": "0.00001"}})",
         "[1541011]  Таблица 4.1   для шифра 071 стр.1 гр.3 должна быть равна 0"},
        {1542011, "0.00001 lies within the unit", R"({"edit": {"CUL_SP1": "0.00001"}})", ""},
        {1541021, "0.0001 is not above the unit", R"({"edit": {"TAXTYPE": "121", "OKV_S1": 0.0001}})",
         "[1541021]  Таблица 4.1  стр.1 гр.3 должна быть больше 0 при шифре  равном 121"},
        {1541021, "0.0002", R"({"edit": {"TAXTYPE": "121", "OKV_S1": 0.0002}})", ""},
        {154105, "69.99996 rounds to 70", R"({"edit": {"TAXTYPE": "121", "t43p3c3": "69.99996"}})", ""},
        {154105, "69.9999", R"({"edit": {"TAXTYPE": "121", "t43p3c3": 69.9999}})",
         "[154105]  Таблица 4.1 Стр.3 гр.3 - Значение должно быть больше или равно 70 для шифра 121"},
        {154203, "0.0001 over the total", R"({"edit": {"CUL_SP1": 100, "CUL_SP2": 100.0001}})", ""},
        {154203, "0.0002 over the total", R"({"edit": {"CUL_SP1": 100, "CUL_SP2": 100.0002}})",
         "[154203]  Таблица 4.2. стр.1 гр.3  должна быть больше, либо равна 100,00"},
        {1542051, "quarter 4", R"({"edit": {"QUART_NUM": 4, "CUL_S1": 1}})", ""},
        {1542051, "quarter 1", R"({"edit": {"QUART_NUM": 1, "CUL_S1": 1}})",
         "[1542051]  Таблица 4.2  стр.1 гр.4  должна быть равна 0 так как отчет не за 4 квартал"},
        {1542051, "quarter 3", R"({"edit": {"QUART_NUM": 3, "CUL_S1": 1}})",
         "[1542051]  Таблица 4.2  стр.1 гр.4  должна быть равна 0 так как отчет не за 4 квартал"},
        {1542051, "the working period's quarter, whatever the row says",
         R"({"edit": {"QUART_NUM": 4, "CUL_S1": 1}, "period": {"year": 2015, "quarter": 2}})",
         "[1542051]  Таблица 4.2  стр.1 гр.4  должна быть равна 0 так как отчет не за 4 квартал"},
        {154206, "the share right", R"({"edit": {"CUL_SP1": 10, "CUL_SP2": 7, "T44P5C3": 70}})", ""},
        {154206, "the share wrong, 70 without decimals", R"({"edit": {"CUL_SP1": 10, "CUL_SP2": 7, "T44P5C3": 60}})",
         "[154206]  Таблица 4.2 Стр.5 гр.3 - Значение должно быть равно  70( Таблица 4.2 Стр.2+3+4 гр.3 / Таблица 4.2 Стр.1 гр.3)* 100"},
        {154207, "below 70 for 151", R"({"edit": {"TAXTYPE": "151", "CUL_SP1": 1, "T44P5C3": 69}})",
         "[154207]  Таблица 4.2 Стр.5 гр.3 - Значение должно быть больше или равно 70 для шифра 151"},
        // The earlier table 4.1 has no rows in this editor.
        {12410201, "no body", R"({"edit": {}})", ""},
        {12410101, "no body", R"({"edit": {}})", ""},
        {12410501, "no body", R"({"edit": {}})", ""},
    };
    expectMessages(std::begin(cases), std::end(cases));
}

// Every id of tables 2 to 4.2 has a body, but the earlier tables' whose rows the editor lacks and
// those that always hold.
TEST(Tables2To42_2015, EveryIdButTheEarlierTablesHasABody) {
    std::vector<int> without;
    for (int id : TEqualF42015::RuleIds()) {
        const bool ours = (id >= 150201 && id <= 150328) || (id >= 1504011 && id <= 1504112) || (id >= 1541011 && id <= 1542054) || (id >= 154103 && id <= 154208) ||
                          (id >= 12040101 && id <= 12410904) || (id >= 1204043 && id <= 1204046) ||
                          (id >= 12421101 && id <= 12421104) || id == 153101 || id == 153102;
        if (ours && id != 150213 && id != 150219 && !rules2015().hasBody(id))
            without.push_back(id);
    }
    std::vector<int> expected{153101, 153102, 1204043, 1204044, 1204045, 1204046};
    for (int id = 12410101; id <= 12410116; ++id)
        expected.push_back(id);
    for (int id = 12040101; id <= 12040108; ++id)
        expected.push_back(id);
    for (int id = 12040201; id <= 12040208; ++id)
        expected.push_back(id);
    for (int id = 12410201; id <= 12410216; ++id)
        expected.push_back(id);
    for (int id : {12410301, 12410302, 12410303, 12410304, 12410501, 12410502, 12410503, 12410504, 12410901, 12410902, 12410903, 12410904})
        expected.push_back(id);
    std::sort(without.begin(), without.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(without, expected);
}

} // namespace
