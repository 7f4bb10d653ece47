// The 2012 checker: its rule list, the frame of every answer, and the ratios of the title page
// and tables 1 to 9 as the reports of 2012 and of the first quarter of 2013 are checked.
#include <tests/report4/common/json_report_source.h>

#include <report4/common/report_error.h>
#include <report4/ratios/ratios2012/equal_f4_2012.h>

#include <platform/text/delphi_format.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

const char *const kPrevFields2012[] = {"ID_PREV_YEAR", "ID_PREV_F4", "INSDEBT_PREV_YEAR", "KRVDEBT_PREV_YEAR", "S1_PREV_QUART", "S2_PREV_QUART", "S3_PREV_QUART", "S4_PREV_QUART", "S124_PREV_QUART", "T1R3C2_PREV_QUART", "T1R5C2_PREV_QUART", "NC_PREV_QUART", "T7R34C1_PREV_YEAR", "T7R18C1_PREV_YEAR", "T1P10_PREV_YEAR", "S2R18_PREV_YEAR", "S2R1", "S2R3", "CH1", "CH2", "CH3", "N0", "N1", "N2", "N3", "NRE0", "NRE1", "NRE2", "S2R13", "S2F0", "S2F1", "S2F2", "S2R16", "S2R21", "RE1", "RE2", "RE3", "S2R27", "S2R29", "S2R30", "S2R26", "T7R3C1", "T7R5C1", "T7R6C1", "T7R7C1", "T7R21C1", "T7R23C1", "T7R24C1", "T7R25C1", "T7R27C1", "T7R29C1", "T7R30C1", "T7R31C1", "T1P2", "T1P3", "T1P5", "T1P6", "S2R19", "T1P13", "S2R20", "S1", "S2", "S3", "S4", "T3P4C3", "S6", "S7", "T1R3C2", "T1R5C2", "NC", "T7R1C1", "T7P2C3", "T7R19C1", "T7P11C3", "T7P12C3"};

// A report of 2012 in the 2011–2014 editor with every row the ratios read 0 (the tariff code
// empty), and the given fields of the report row, the previous period and the rest over them.
QJsonObject report(const char *edit, const char *prev = "{}", int year = 2012, int quarter = 2, const char *more = "{}") {
    QJsonObject row{{"YEAR_NUM", year}, {"QUART_NUM", quarter}, {"TAXTYPE", ""},  {"IT_ACC_DT", QJsonValue()},
                    {"ID", 12},         {"VOKVED", ""},         {"VKPS_NUM", ""}};
    for (const char *field :
         {"T1R1C2",  "T1R2C2",  "T1R4C2",  "T1R5C2",  "T1R6C2",   "S3QCASE4", "S3R4C1",  "S3R5C1",  "S3",       "S2R1",
          "S2R3",    "S2R19",   "S2R20",   "S2R21",   "S2R27",    "N0",       "NRE0",    "S2F0",    "T1P2",     "T1P13",
          "T1P15",   "T2P12C4", "INSDEBT", "INSDELDEBT", "T3P4C3", "T3P4C4",  "T3P4C5",  "T3P4C6",  "S3_1",     "S3_2",
          "S3_3",    "S6_1",    "S7_1",    "CH1",     "S3QCASE",  "S3QCASE2", "S3R1C1",  "S3R2C1",  "S3R1C2",   "S3R2C2",
          "S3R1C3",  "S3R2C3",  "S3R41C1", "S3R4C2",  "S3R41C2",  "S3R4C3",   "S3R41C3", "S3RCP7",  "S3RCP71",  "S3RCP72",
          "T2P7C5",  "S3R71C3", "S3R72C3", "S3R8C3",  "T5P1C5",   "T5P2C5",   "T5P3C5",  "T5P4C5",  "T5P5C5",   "T5P6C5",
          "S1",      "S1_1",    "S1_2",    "S1_3",    "S2",       "S2_1",     "S2_2",    "S2_3",    "S4",       "S4_1",
          "S4_2",    "S4_3",    "T5P3C3",  "T5P4C3",  "T5P5C3",   "T5R3C4",   "T5R31C4", "T5R32C4", "T5R3C6",   "T5R31C6",
          "T5R32C6", "T5R3C10", "T5R31C10", "T5R32C10", "T1R3C2", "T6P2C3",   "T6P2C4",  "NC",      "T6P2C5",   "T7R1C1",
          "T7P8C3",  "T7R18C1", "T7P14C3", "T7R34C1", "T7R19C1",  "T7R35C1",  "T7P11C3", "T8P10C4", "T7R3C1",   "T7R21C1",
          "T7R27C1", "T6R3C1",  "T6R13C1", "T6R4C1",  "T6R3C2",   "T6R13C2",  "T6R4C2",  "T6R8C1",  "T6R14C1",  "T6R9C1",
          "T6R8C2",  "T6R14C2", "T6R9C2",  "T6R5C1",  "T6R6C1",   "T6R6C2",   "T6R5C2",  "M1",      "M2",       "T9P4C3",
          "M5",      "S6",      "S6_2",    "S6_3",    "S7",       "S7_2",     "S7_3",    "CH2",     "CH3",      "S3QCASE3",
          "C1",      "C2",      "C3",      "I1",      "I2",       "I3",       "NC1",     "NC2",     "NC3",      "T6P1C10",
          "RATE_DEC", "RATE_INC", "T7R6C1", "T7R7C1", "T7P2C3",   "T7P12C3"})
        row.insert(QString::fromLatin1(field), 0);
    // The fields of the previous period the ratios read, as the database's procedure gives them.
    QJsonObject previous;
    for (const char *field : kPrevFields2012)
        previous.insert(QString::fromLatin1(field), 0);
    const QJsonObject base{{"owner", "2011"}, {"edit", row}, {"prev", previous}};
    const QByteArray patch = QByteArrayLiteral(R"({"edit": )") + edit + R"(, "prev": )" + prev + '}';
    return JsonReportSource::patched(JsonReportSource::patched(base, patch.constData()), more);
}

QString ask(JsonReportSource &source, int id) {
    auto checker = TCustomEqualF4::Create<TEqualF42012>(source, 2);
    QString message;
    checker->GetRuleMessage(id, message);
    return message;
}

TEST(Checker2012, TheRuleListIsTheEditionsInItsOrder) {
    const std::vector<int> expected = {
        1,      2,      3,      4,      5,      6,      7,      11,     13,     113,    114,    116,    121,    122,
        123,    124,    125,    20,     21,     22,     23,     24,     25,     26,     27,     28,     29,     210,
        216,    217,    218,    219,    220,    221,    222,    223,    31,     32,     33,     34,     35,     36,
        37,     38,     39,     310,    311,    312,    313,    314,    315,    316,    3011,   3012,   3013,   3014,
        3015,   3016,   51,     52,     53,     56,     57,     58,     511,    512,    513,    516,    517,    518,
        65,     66,     67,     68,     69,     71,     74,     75,     76,     710,    711,    712,    81,     82,
        83,     84,     85,     86,     91,     93,     1123,   1124,   1125,   1126,   1127,   1128,   1129,   1130,
        1131,   120004, 120102, 120141, 120142, 120143, 120105, 120107, 120109, 120116, 120117, 120118, 120121, 120206,
        120209, 120317, 120319, 120318, 120320, 120321, 120325, 120324, 120323, 120322, 123101, 120301, 120302, 120303,
        120304, 120305, 120306, 120307, 120308, 120313, 120314, 120602, 120603, 120604, 120608, 120609, 120702, 120704,
        120707, 120708, 120711, 120101, 120605, 120701, 30070002, 30070003, 30070004, 300604, 300616, 300617, 300618,
        300619, 300620, 300621, 300609, 300612};
    EXPECT_EQ(TEqualF42012::RuleIds(), expected);
    // Every id has its rule but the eight without one, which answer the empty text.
    const std::vector<int> none = {20, 75, 113, 114, 121, 710, 3015, 3016};
    for (int id : expected)
        EXPECT_EQ(rules2012().hasBody(id), std::find(none.begin(), none.end(), id) == none.end()) << id;
    JsonReportSource source(report(R"({"T1R1C2": 1, "T1R2C2": 5, "TAXTYPE": "071", "CH1": 5})"));
    for (int id : none) {
        EXPECT_FALSE(rules2012().hasBody(id)) << id;
        EXPECT_EQ(ask(source, id), QString()) << id;
    }
}

TEST(Checker2012, TheFrameStoresKeepsAndRaises) {
    JsonReportSource source(report(R"({"S3R2C1": 4, "TAXTYPE": "071", "S3": 5})", "{}", 2012, 2,
                                   R"({"footers": {"invalid": [7]}})"));
    auto checker = TCustomEqualF4::Create<TEqualF42012>(source, 2);
    QString message;
    checker->GetRuleMessage(22, message);
    const QString failed22 = QStringLiteral("[22]  Таблица 2. \"в том числе\" стр.2 гр.3 больше чем \"всего\" стр.1 гр.3");
    EXPECT_EQ(message, failed22);
    checker->GetRuleMessage(3011, message);
    const QString failed3011 = QStringLiteral("[3011]  Таблица 3.1. Итого выплат по гр.5 должна быть равна Таблица 3 стр.5 гр.3");
    EXPECT_EQ(message, failed3011);
    // With code 41 the list of disabled employees is not compared: the entry keeps its answer.
    source.setField(QStringLiteral("TAXTYPE"), QStringLiteral("041"));
    checker->GetRuleMessage(3011, message);
    EXPECT_EQ(message, QString());
    QStringList kept;
    checker->CollectMessages(kept, false);
    EXPECT_EQ(kept, (QStringList{failed22, failed3011}));
    // An id of the later editions raises after its empty evaluation.
    try {
        checker->GetRuleMessage(300600, message);
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Увязка 300600 не найдена"));
    }
    // A row the editor lacks names itself; Null rows and empty footers read 0.
    JsonReportSource noRow(JsonReportSource::patched(report("{}"), R"({"noRow": ["T1R6C2"]})"));
    try {
        ask(noRow, 3);
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Компонент vgrT1R6C2 не найден"));
    }
    JsonReportSource nulls(report(R"({"S3": null, "S3R1C1": null, "S3R2C1": null, "TAXTYPE": "051"})", "{}", 2012, 2,
                                  R"({"footers": {"invalid": []}})"));
    for (int id : {22, 3011, 6})
        EXPECT_EQ(ask(nulls, id), QString()) << id;
}

struct RatioCase {
    int id;
    const char *what;
    const char *edit;
    const char *prev;
    const char *message; // empty: the ratio holds
    int year = 2012;
    int quarter = 2;
    const char *more = "{}";
};

// Amounts are written with the workstation's separator, here ",".
void runCases(const std::vector<RatioCase> &cases) {
    Platform::Text::ScopedDecimalSeparator comma(QLatin1Char(','));
    for (const RatioCase &c : cases) {
        JsonReportSource source(report(c.edit, c.prev, c.year, c.quarter, c.more));
        const QString got = ask(source, c.id);
        EXPECT_EQ(got, QString::fromUtf8(c.message)) << c.id << ": " << c.what << "\n got: " << got.toStdString();
    }
}

TEST(Checker2012, TitlePageAndTable1) {
    const char staff1[] = "[1]  _Титул. Численность женщин больше \"численность работников\"";
    const char disabled6[] = "[6]  _Титул. Численность работающих инвалидов равна 0. Т.3 стр.5 графа 3 > 0";
    const char disabled7[] = "[7]  _Титул. Численность работающих инвалидов равна 0. Т.6 стр.1 графа 4 > 0";
    const char women120004[] = "[120004]  _Титул. Численность женщин равна 0. Т.2 стр.3 графа 1 > 0";
    const char debt116[] = "[116]  Таблица 1. стр.12 гр.3  отличается от суммы на конец пр.квартала - 1234,57";
    const char zero120118[] = "[120118]  Таблица 1. стр.15 гр.1  в I квартале должна быть равна 0";
    const char payroll13[] = "[13]  Таблица 1. Несоответствие реального начисления расчету по ФОТ";
    const char month1[] = "[120141]  Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов 1 месяца. [1900,00]";
    const char arrears122[] = "[122]  Таблица 1. Задолженность -\"в том числе\" стр.20 гр.3 больше чем \"всего\" стр.19 гр.3";
    runCases({
        {1, "5 women of 4", R"({"T1R1C2": 4, "T1R2C2": 5})", "{}", staff1},
        {1, "5.5 women read 0", R"({"T1R1C2": 4, "T1R2C2": 5.5})", "{}", ""},
        {6, "0.5 to the disabled without any", R"({"S3": 0.5})", "{}", disabled6},
        {7, "0.5 to the disabled without any", R"({"T1R5C2": 0.5})", "{}", disabled7},
        {7, "with a disabled employee", R"({"T1R4C2": 1, "T1R5C2": 0.5})", "{}", ""},
        {120004, "no pregnancy case", R"({"S3QCASE4": 0})", "{}", ""},
        {120004, "a case without women", R"({"S3QCASE4": 1})", "{}", women120004},
        {116, "Q2: the previous quarter's debt, rounded, two blanks", R"({"S2R19": 1})", R"({"S2R19": 1234.5678})", debt116},
        {116, "Q1: the previous year's", R"({"S2R19": 7})", R"({"KRVDEBT_PREV_YEAR": 7, "S2R19": 1})", "", 2012, 1},
        {120118, "Q1: 0.00001 fails", "{}", "{}", zero120118, 2012, 1, R"({"rows": {"vgrS2R21": "0.00001"}})"},
        {120118, "Q2: anything", R"({"S2R21": 5})", "{}", ""},
        {1127, "Q1 skips", R"({"S2R21": 5})", R"({"ID_PREV_F4": 3})", "", 2012, 1},
        {1124, "Q1 compares", R"({"N0": 5})", R"({"ID_PREV_F4": 3, "N0": 1, "N1": 1, "N2": 1, "N3": 1.5})",
         "[1124]  Таблица 1. стр.3 гр.1  отличается от суммы на конец пр.квартала - 4,50", 2012, 1},
        {1124, "without a previous report", R"({"N0": 5})", R"({"N0": 1})", ""},
        {120101, "Q2 against the previous quarter", R"({"S2R1": 10.00004})", R"({"S2R1": 10})", ""},
        {120101, "Q1 against the previous year", R"({"S2R1": 10.5})", R"({"INSDEBT_PREV_YEAR": 10})",
         "[120101]  Таблица 1. стр.1 гр.3. 1 кв. не соответствует значению предыдущего расчетного периода ", 2012, 1},
        {120102, "Q2: the previous total", R"({"S2R3": 100})", R"({"T1P2": 100})", ""},
        {13, "code 32 at the bound", R"({"TAXTYPE": "032", "T3P4C3": 100000, "T1P2": 1901})", "{}", ""},
        {13, "code 32 above it", R"({"TAXTYPE": "032", "T3P4C3": 100000, "T1P2": 1901.01})", "{}", payroll13},
        {122, "arrears above the debt", R"({"INSDELDEBT": 2, "INSDEBT": 1})", "{}", arrears122},
        {120141, "code 32 in 2012 within a rouble", R"({"TAXTYPE": "032", "T3P4C4": 100000, "CH1": 1900.99})", "{}", ""},
        {120141, "code 32 at 1901", R"({"TAXTYPE": "032", "T3P4C4": 100000, "CH1": 1901})", "{}", ""},
        {120141, "code 32 at 1901.01", R"({"TAXTYPE": "032", "T3P4C4": 100000, "CH1": 1901.01})", "{}", month1},
        {120141, "code 32 in 2013 at 2.4 %", R"({"TAXTYPE": "032", "T3P4C4": 100000, "CH1": 2400})", "{}", "", 2013, 1},
        {120141, "code 81 only 0", R"({"TAXTYPE": "081", "CH1": 0.01})", "{}",
         "[120141]  Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов 1 месяца. [0,00]"},
        {120141, "code 91 accredited after April: as 71", R"({"TAXTYPE": "091", "T3P4C4": 1000, "CH1": 29, "IT_ACC_DT": "2012-05-01"})",
         "{}", ""},
        {120141, "code 91 accredited by April 30: as 51", R"({"TAXTYPE": "091", "T3P4C4": 1000, "CH1": 29, "IT_ACC_DT": "2012-04-30"})",
         "{}", "[120141]  Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов 1 месяца. [20,00]"},
        {120141, "code 91 with no date: as 51", R"({"TAXTYPE": "091", "T3P4C4": 1000, "CH1": 20})", "{}", ""},
        {120141, "code 141 less the pharmacy", R"({"TAXTYPE": "141", "T3P4C4": 1000, "S6_1": 1000, "CH1": 0})", "{}", ""},
    });
}

TEST(Checker2012, NoTariffCodeStopsWithoutAnAnswer) {
    for (int id : {13, 120141, 311}) {
        JsonReportSource source(report(R"({"TAXTYPE": "081", "T1P2": 5, "CH1": 5, "S3": 5})"));
        auto checker = TCustomEqualF4::Create<TEqualF42012>(source, 2);
        QString message;
        checker->GetRuleMessage(id, message);
        source.setField(QStringLiteral("TAXTYPE"), QString());
        checker->GetRuleMessage(id, message);
        EXPECT_EQ(message, QString()) << id;
        QStringList kept;
        checker->CollectMessages(kept, false);
        EXPECT_EQ(kept.size(), id == 311 ? 0 : 1) << id; // 311 holds for code 81
    }
}

TEST(Checker2012, Tables2To3) {
    const char part21[] = "[21]  Таблица 2. \"в том числе\" стр.2 гр.1 больше чем \"всего\" стр.1 гр.1";
    const char care28[] = "[28]  Таблица 2. стр.7 гр.1 должна быть меньше, либо равна стр.8 гр.1 + стр.9 гр.1";
    const char zero311[] = "[311]  Таблица 3. стр.5 гр.3 должна быть равна 0 при шифрах 032, 041, 061";
    const char list3011[] = "[3011]  Таблица 3.1. Итого выплат по гр.5 должна быть равна Таблица 3 стр.5 гр.3";
    const char neg310[] = "[310]  Таблица 3. стр.5 гр.3 > 0, численность инвалидов на титульном листе = 0";
    runCases({
        {21, "equal", R"({"S3QCASE": 3, "S3QCASE2": 3})", "{}", ""},
        {21, "part above", R"({"S3QCASE": 3, "S3QCASE2": 4})", "{}", part21},
        {28, "the sum", R"({"S3RCP7": 3, "S3RCP71": 1, "S3RCP72": 2})", "{}", ""},
        {28, "0.0001 above", R"({"S3RCP7": 3.0001, "S3RCP71": 1, "S3RCP72": 2})", "{}", care28},
        {216, "a negative figure", R"({"S3R4C1": -5})", "{}", ""},
        {310, "the absolute value", R"({"S3": -0.01})", "{}", neg310},
        {311, "code 61", R"({"TAXTYPE": "061", "S3": 0.01})", "{}", zero311},
        {311, "code 51", R"({"TAXTYPE": "051", "S3": 5})", "{}", ""},
        {3011, "code 51, no list, nothing paid", R"({"TAXTYPE": "051"})", "{}", "", 2012, 2, R"({"footers": {"invalid": []}})"},
        {3011, "code 51, 1000 against 999.99", R"({"TAXTYPE": "051", "S3": 999.99})", "{}", list3011, 2012, 2,
         R"({"footers": {"invalid": [1000, 0, 0, 0]}})"},
        {3014, "the fourth footer", R"({"TAXTYPE": "051", "S3_3": 5})", "{}", "", 2012, 2, R"({"footers": {"invalid": [0, 0, 0, 5]}})"},
        {36, "equal lines", R"({"S3": 5, "T3P4C3": 5})", "{}", ""},
        {312, "without a previous report", R"({"S1": 5})", R"({"S1_PREV_QUART": 1})", ""},
        {312, "the rest is the previous total", R"({"S1": 5, "S1_1": 1, "S1_2": 1, "S1_3": 1})", R"({"ID_PREV_F4": 2, "S1_PREV_QUART": 2})", ""},
        {316, "the rest differs", R"({"S3": 5})", R"({"ID_PREV_F4": 2, "S3_PREV_QUART": 4.9998})",
         "[316]  Таблица 3. стр.5 гр.3 должна быть равна стр.5 сумма гр.4,5,6 и стр.5 гр.3 пред.периода"},
    });
}

TEST(Checker2012, Tables5To9) {
    const char sum56[] = "[56]  Таблица 5. стр.3 гр.6 должна быть меньше, либо равна суммы стр.4 и 5 гр.6";
    runCases({
        {56, "9 of 4 + 5", R"({"T5R3C4": 9, "T5R31C4": 4, "T5R32C4": 5})", "{}", ""},
        {56, "10 of 4 + 5", R"({"T5R3C4": 10, "T5R31C4": 4, "T5R32C4": 5})", "{}", sum56},
        {57, "2.5 reads 0", R"({"T5R31C4": 2.5})", "{}", ""},
        {65, "the previous quarter's fund", R"({"T1R3C2": 300000, "T6P2C3": 100000})",
         R"({"ID_PREV_F4": 1, "T1R3C2_PREV_QUART": 200000})", ""},
        {65, "0.01 apart", R"({"T1R3C2": 300000, "T6P2C3": 100000})", R"({"ID_PREV_F4": 1, "T1R3C2_PREV_QUART": 200000.01})",
         "[65]  Таблица 6. ФОТ не равен сумме за пр. квартал и текущий"},
        {69, "0.01 without disabled persons", R"({"T1R5C2": 0.01})", "{}",
         "[69]  Таблица 6. Численность инвалидов на титульном листе равна 0. стр.1 гр.4 > 0"},
        {71, "the previous year's debt", R"({"T7R1C1": 1500.50})", R"({"ID_PREV_YEAR": 1, "T7R34C1_PREV_YEAR": 1500.50})", ""},
        {71, "joined without a blank", R"({"T7R1C1": 1})", R"({"ID_PREV_YEAR": 1})",
         "[71]  Таблица 7. стр.1 гр.3Остаток не равен данным прошлого квартала"},
        {76, "joined without a blank", R"({"T7R19C1": 1})", R"({"ID_PREV_YEAR": 1})",
         "[76]  Таблица 7. стр.10 гр.3Остаток не равен данным прошлого квартала"},
        {74, "far below holds", R"({"T7P14C3": 1000})", "{}", ""},
        {74, "above fails", R"({"T7P8C3": 0.0002})", "{}", "[74]  Таблица 7. Разошелся баланс"},
        {1131, "two blanks", R"({"T7R27C1": 1})", R"({"ID_PREV_F4": 1, "T7R27C1": 2})",
         "[1131]  Таблица 7. стр.12 гр.1  отличается от суммы на конец пр.квартала - 2,00"},
        {81, "2.5 reads 0", R"({"T6R3C1": 2, "T6R4C1": 2.5})", "{}", ""},
        {86, "line 8 above line 7", R"({"T6R6C2": 2, "T6R5C2": 1})", "{}",
         "[86]  Таблица 8. стр.7 гр.4 должна быть больше, либо равна стр.8 гр.4"},
        {93, "victims", R"({"T9P4C3": 1, "M5": 2})", "{}", "[93]  Таблица 9. стр.4 гр.3 должна быть больше, либо равна стр.5 гр.3"},
    });
}

TEST(Checker2012, MonthsAndPregnancyCases) {
    const char month2[] = "[120142]  Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов 2 месяца. [%1]";
    const auto m2 = [&](const char *e) { return QString::fromUtf8(month2).arg(QString::fromLatin1(e)).toUtf8(); };
    const QByteArray e0 = m2("0,00"), e20 = m2("20,00"), e1234 = m2("1234,50");
    runCases({
        {120142, "code 32 in 2012", R"({"TAXTYPE": "032", "T3P4C5": 100000, "CH2": 1900})", "{}", ""},
        {120143, "code 32 in 2013 Q1", R"({"TAXTYPE": "032", "T3P4C6": 100000, "CH3": 2400})", "{}", "", 2013, 1},
        {120142, "code 111: 1.00 within a rouble", R"({"TAXTYPE": "111", "CH2": 1})", "{}", ""},
        {120142, "code 111: 1.01", R"({"TAXTYPE": "111", "CH2": 1.01})", "{}", e0.constData()},
        {120142, "code 81: 0.01", R"({"TAXTYPE": "081", "CH2": 0.01})", "{}", e0.constData()},
        {120142, "code 171 in 2013 Q1: 0.0001", R"({"TAXTYPE": "171", "CH2": 0.0001})", "{}", "", 2013, 1},
        {120142, "code 91 on 29 February 2012: as 51", R"({"TAXTYPE": "091", "T3P4C5": 1000, "CH2": 29, "IT_ACC_DT": "2012-02-29"})",
         "{}", e20.constData(), 2012, 1},
        {120142, "code 91 a day later: as 71", R"({"TAXTYPE": "091", "T3P4C5": 1000, "CH2": 29, "IT_ACC_DT": "2012-03-01"})", "{}", "",
         2012, 1},
        {120143, "Q4 uses December", R"({"TAXTYPE": "091", "T3P4C6": 1000, "CH3": 29, "IT_ACC_DT": "2012-12-31"})", "{}",
         "[120143]  Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов 3 месяца. [20,00]", 2012, 4},
        {120142, "E = 1234.5", R"({"TAXTYPE": "071", "T3P4C5": 42568.9655, "CH2": 0})", "{}", e1234.constData()},
        {120142, "code 131 less the ships", R"({"TAXTYPE": "131", "T3P4C5": 1000, "S7_2": 1000})", "{}", ""},
        {120206, "women on the title page", R"({"T1R2C2": 1, "S3QCASE4": 2})", "{}", ""},
        {120206, "cases without women", R"({"S3QCASE4": 2})", "{}",
         "[120206]  При отсутствии женщин число случаев беременности должно равняться 0. Т.2 стр.3 графа 1"},
        {120209, "equal counts", R"({"S3QCASE3": 2, "S3QCASE4": 2})", "{}", ""},
        {120209, "the leading blank", R"({"S3QCASE3": 3, "S3QCASE4": 2})", "{}",
         "[120209]   Т.2 стр.3 графа 1 должна быть больше Т.2 стр.4 графа 1"},
    });
}

TEST(Checker2012, Table3AndTheCertificateDates) {
    const char dates[] = "[123101]  Таблица 3.1 Дата \"Выдачи\" справки ВТЭК не может быть больше даты \"Окончания\"";
    runCases({
        {120301, "0.01 below 0", R"({"S1": -0.01})", "{}", "[120301]  Таблица 3. стр.1 гр.3 должна быть больше, либо равна 0"},
        {120322, "0", R"({"S7": 0})", "{}", ""},
        {120302, "Q1: 100.0001 against 100", R"({"S1": 100.0001, "S1_1": 100})", "{}", "", 2012, 1},
        {120320, "Q1: identical only", R"({"S6": 100.0001, "S6_1": 100})", "{}",
         "[120320]  Таблица 3. стр.6 гр.3 должна быть равна стр.6 сумма гр.4,5,6", 2012, 1},
        {120320, "Q2: within 0.0001", R"({"S6": 100.0001, "S6_1": 100})", "{}", ""},
        {120302, "Q2 adds the previous total", R"({"S1": 150, "S1_1": 100})", R"({"S1": 50})", ""},
        {120302, "Q2 without a previous report", R"({"S1": 150, "S1_1": 100})", "{}",
         "[120302]  Таблица 3. стр.1 гр.3 должна быть равна стр.1 сумма гр.4,5,6 + стр.1 гр.3 пред.периода"},
        {120317, "code 32 shows 32", R"({"TAXTYPE": "032", "S3": 0.01})", "{}",
         "[120317]  Таблица 3. для шифра 32, стр.5 гр.3 должна быть равна 0"},
        {120317, "code 141 may fill row 5", R"({"TAXTYPE": "141", "S3": 5})", "{}", ""},
        {120319, "code 141 may fill row 6", R"({"TAXTYPE": "141", "S6": 5})", "{}", ""},
        {120323, "code 141 may not fill row 7", R"({"TAXTYPE": "141", "S7": 0.01})", "{}",
         "[120323]  Таблица 3. для шифра 141, стр.7 гр.3 должна быть равна 0"},
        {120321, "equal to the base", R"({"S6": 5, "T3P4C3": 5})", "{}", ""},
        {120321, "0.0001 above", R"({"S6": 5.0001, "T3P4C3": 5})", "{}",
         "[120321]  Таблица 3. стр.6 гр.3 должна быть меньше, либо равна стр.4 гр.3"},
        {123101, "equal dates", "{}", "{}", dates, 2012, 2,
         R"({"invalid": [{"MSEDATE": "2012-01-01", "MSEDATEF": "2013-01-01"}, {"MSEDATE": "2012-03-01", "MSEDATEF": "2012-03-01"}]})"},
        {123101, "no end date", "{}", "{}", "", 2012, 2, R"({"invalid": [{"MSEDATE": "2012-03-01", "MSEDATEF": null}]})"},
        {123101, "no rows", "{}", "{}", "", 2012, 2, R"({"invalid": []})"},
    });
    // No code: family C gives no result.
    for (int id : {120317, 120319, 120323}) {
        JsonReportSource source(report(R"({"S3": 1, "S6": 1, "S7": 1})"));
        auto checker = TCustomEqualF4::Create<TEqualF42012>(source, 2);
        QString message;
        checker->GetRuleMessage(id, message);
        QStringList none;
        checker->CollectMessages(none, false);
        EXPECT_TRUE(message.isEmpty() && none.isEmpty()) << id;
    }
    // The walk ends on the first row, also after a failing one.
    JsonReportSource walked(report("{}", "{}", 2012, 2,
                                   R"({"invalid": [{"MSEDATE": "2012-01-01", "MSEDATEF": "2013-01-01"},
                                                   {"MSEDATE": "2012-03-01", "MSEDATEF": "2012-02-01"}]})"));
    EXPECT_EQ(ask(walked, 123101), QString::fromUtf8(dates));
    EXPECT_EQ(walked.currentRow(ReportDataSet::Invalid), 0);
}

TEST(Checker2012, Table6) {
    const char ske604[] =
        "[300604]  Таблица 6. стр.1 гр.3  должна быть равна  сумме по Таблице СКЕ \"Выплаты в пользу работников, всего\"   [0,00]";
    const char units[] = R"({"decode": [{"OKVED": "01.1", "RATE_MIS": 0.2}]})";
    runCases({
        {120608, "0.01 below 0", R"({"NC": -0.01})", "{}", "[120608]  Таблица 6. стр.1 гр.5 должна быть больше, либо равна 0"},
        {120603, "Q1: the quarter's months", R"({"T1R3C2": 30, "C1": 10, "C2": 10, "C3": 10})", "{}", "", 2012, 1},
        {120603, "Q2: the same fails", R"({"T1R3C2": 30, "C1": 10, "C2": 10, "C3": 10})", R"({"T1R3C2": 5})",
         "[120603]  Таблица 6. ФОТ не равен сумме за пр. квартал и текущий"},
        {120609, "Q1: two blanks", R"({"NC": 1})", "{}", "[120609]  Таблица 6. стр.1 гр.5 не равна  стр.2 гр.5", 2012, 1},
        {300604, "without units", R"({"T1R3C2": 5})", "{}", ""},
        {300604, "no sum: 0 holds", R"({"T1R3C2": 0})", "{}", "", 2012, 2, units},
        {300604, "no sum: 0.01 fails", R"({"T1R3C2": 0.01})", "{}", ske604, 2012, 2, units},
        {300612, "one blank after равна", R"({"NC": 2})", "{}",
         "[300612]  Таблица 6. стр.1 гр.5  должна быть равна выплаты в пользу работников на которые не начисляются страх. взносы (из СКЕ)   [1,50]",
         2012, 2, R"({"decode": [{"OKVED": "01.1"}], "ske": {"5": 1.5}})"},
    });
}

TEST(Checker2012, Table7) {
    const char accrued2[] = "[30070002]  Таблица 7. Неправильное значение Начисленных страховых взносов за 2 месяц [200,00]";
    const char kps[] = "[120704]  Таблица 7. стр.2 гр.3 не соответствует данным из таблицы 6";
    runCases({
        {120701, "Q1: the previous year's debt", R"({"T7R1C1": 10})", R"({"T7R34C1_PREV_YEAR": 10, "T7R1C1": 3})", "", 2012, 1},
        {120702, "Q1: 0.01 fails", R"({"T7R3C1": 0.01})", "{}", "[120702]  Таблица 7. стр.2 гр.1  в I квартале должна быть равна 0",
         2012, 1},
        {120708, "Q2 without a previous report", R"({"T7R21C1": 1})", "{}",
         "[120708]  Таблица 7. стр.11 гр.1  отличается от суммы на конец пр.квартала - 0,00"},
        {120711, "Q2: the previous total", R"({"T7R27C1": 7})", R"({"T7P12C3": 7})", ""},
        {120704, "12341 uses 1", R"({"VKPS_NUM": "12341", "T1R3C2": 1000, "T6P1C10": 1, "T7P2C3": 10})", "{}", ""},
        {120704, "\"1234 \" uses 4", R"({"VKPS_NUM": "1234 ", "T1R3C2": 1000, "T6P1C10": 1, "T7P2C3": 10})", "{}", kps},
        {120704, "empty", R"({"VKPS_NUM": "", "T7P2C3": 10})", "{}", ""},
        {30070002, "no units: 201", R"({"C2": 100000, "T6P1C10": 0.2, "T7R6C1": 201})", "{}", ""},
        {30070002, "no units: 201.01", R"({"C2": 100000, "T6P1C10": 0.2, "T7R6C1": 201.01})", "{}", accrued2},
        // 0.2 with a discount of 33 %: 0.13; with an increase of 40 %: 0.28, on the main code only.
        {30070002, "discounted tariff", R"({"VOKVED": "01.1", "RATE_DEC": 33, "T7R6C1": 130})", "{}", "", 2012, 2,
         R"({"decode": [{"OKVED": "01.1", "RATE_MIS": 0.2, "C2": 100000, "I2": 0}]})"},
        {30070003, "increased tariff", R"({"VOKVED": "01.1", "RATE_INC": 40, "T7R7C1": 280})", "{}", "", 2012, 2,
         R"({"decode": [{"OKVED": "01.1", "RATE_MIS": 0.2, "C3": 100000, "I3": 0}]})"},
        {30070003, "another code keeps its tariff", R"({"VOKVED": "01.1", "RATE_INC": 40, "T7R7C1": 200})", "{}", "", 2012, 2,
         R"({"decode": [{"OKVED": "02.1", "RATE_MIS": 0.2, "C3": 100000, "I3": 0}]})"},
        {30070004, "empty codes match", R"({"VOKVED": "", "RATE_DEC": 33, "T7P2C3": 130})", "{}", "", 2012, 2,
         R"({"decode": [{"OKVED": "", "RATE_MIS": 0.2, "FOT": 100000, "FOTINV": 0}]})"},
        {30070004, "disabled persons at 60 %", R"({"T1R3C2": 1000, "T1R5C2": 1000, "T6P1C10": 10, "T7P2C3": 60})", "{}", ""},
    });
    // The walk over the units leaves them past their last row.
    JsonReportSource source(report(R"({"T7R6C1": 0})", "{}", 2012, 2, R"({"decode": [{"OKVED": "1"}, {"OKVED": "2"}]})"));
    ask(source, 30070002);
    EXPECT_EQ(source.currentRow(ReportDataSet::Decode), 2);
}

} // namespace
