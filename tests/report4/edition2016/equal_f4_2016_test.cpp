// The frame of the 2016 checker: its rule ids, the marker and result list of every answer, the
// preamble and the expected contributions of the month ratios.
#include <tests/report4/common/json_report_source.h>

#include <report4/common/report_error.h>
#include <report4/ratios/ratios2016/equal_f4_2016.h>

#include <platform/text/decimal.h>
#include <platform/text/delphi_format.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace Report4::Common;
using Platform::Text::Decimal;
using Testing::JsonReportSource;

// A report of the third quarter of 2016 with every field the frame and the expected contributions
// read, empty or 0, and the given fields of the report row over them.
QJsonObject report(const char *edit, const char *prev = "{}") {
    QJsonObject row{{"YEAR_NUM", 2016}, {"QUART_NUM", 3}, {"TAXTYPE", ""}, {"T1R1C2", "0"}, {"VOKVED", ""},
                    {"VOKVED1", ""}, {"VKPS_NUM", ""}, {"IT_ACC_DT", QJsonValue::Null}};
    // The rows and cells the ratios of the title page and tables 1 and 2 read.
    for (const char *field : {"T1R2C2", "TAXTYPE2", "T1R4C2", "T1R5C2", "KRVDEBTC", "T1P8", "T1P18", "INSDEBT",
                              "INSDELDEBT", "T1P15", "S2R21", "T1P151", "T1P16", "S2R27", "T1P161", "S2R19", "S2R32",
                              "T1P10", "T1P13", "S2R18", "S2R20", "S3RCP7", "S3RCP71", "S3RCP72", "T2P7C3", "T2P7C4",
                              "T2P7C5", "S3R71C1", "S3R71C2", "S3R71C3", "S3R72C1", "S3R72C2", "S3R72C3", "S3R4C1",
                              "S3R5C1", "S3QCASE3", "S3QCASE4", "T1R6C2", "MED_C1", "T2P12C4", "S3QCASE", "S3R1C1",
                              "S3R1C2", "S3R1C3", "S3QCASE2", "S3R2C1", "S3R2C2", "S3R2C3", "S3R4C2", "S3R4C3", "S3R41C1",
                              "S3R41C2", "S3R41C3", "S3QCASE5", "S3R9C1", "S3R9C2", "S3QCASE6", "S3R10C1", "S3R10C2",
                              "S3R3C3", "S3R11C3", "T5P3C5", "T5P4C5", "T5P5C5", "T5R5C2", "T5R6C2"})
        row.insert(QString::fromLatin1(field), 0);
    for (int n = 1; n <= 3; ++n) {
        row.insert(QStringLiteral("T3P4C%1").arg(n + 3), 0);
        for (const char *line : {"S6_", "S7_", "S8_", "S9_"})
            row.insert(QString::fromLatin1(line) + QString::number(n), 0);
    }
    for (const char *field : {"S2R1", "INSDEBTC", "S2R3", "CH1", "CH2", "CH3", "N0", "N1", "N2", "N3", "NRE0", "NRE1", "NRE2",
                              "S2R13", "S2F0", "S2F1", "S2F2", "S2R16", "RE1", "RE2", "RE3", "S2R29", "S2R30", "S2R26", "T1P2", "T3P4C3", "S1", "S2",
                              "S3", "S4", "S6", "S7", "S8", "S9", "S1_1", "S1_2", "S1_3", "S2_1", "S2_2", "S2_3", "S4_1",
                              "S4_2", "S4_3"})
        row.insert(QString::fromLatin1(field), 0);
    // The rows and cells the ratios of tables 7 to 10 read.
    for (const char *field :
         {"T7R1C1", "T7R3C1", "T7P2C1", "T7R5C1", "T7R6C1", "T7R7C1", "T7P2C3", "T7P8C3", "T7R18C1", "T7P10", "T7R39C1",
          "T7R19C1", "T7P13", "T7R40C1", "T7R21C1", "T7P11C1", "T7P11C3", "T7R27C1", "T7P12C1", "T7P12C3", "T7P14C3",
          "T7R34C1", "T7R35C1", "T8P10C4", "T6R3C1", "T6R3C2", "T6R13C1", "T6R13C2", "T6R4C1", "T6R4C2", "T6R8C1",
          "T6R8C2", "T6R14C1", "T6R14C2", "T6R9C1", "T6R9C2", "T6R5C1", "T6R5C2", "T6R6C1", "T6R6C2", "T6R10C2", "T6R11C2",
          "M1", "M2", "M3", "T9P4C3", "M5", "ATT_C1", "ATT_C2", "ATT_CL3", "ATT_CL4", "MED_C2", "T1R3C2", "C1", "C2", "C3",
          "I1", "I2", "I3", "T6P1C10", "RATE_DEC", "RATE_INC", "IS_INV"})
        row.insert(QString::fromLatin1(field), 0);
    // The rows and cells of tables 4 to 6.1; the tariff of table 6 above 0, as a report needs it.
    for (const char *field : {"IT_WRK_CNT", "IT2WRK_CNT", "IT_PRF_ALL", "IT2PRF_ALL", "IT_PRF_SPC", "IT2PRF_SPC", "T41P4C3",
                              "T42P4C4", "OKV_S1", "OKV_S2", "t43p3c3", "CUL_SP1", "CUL_SP2", "CUL_SP3", "CUL_SP4", "CUL_S1",
                              "CUL_S2", "CUL_S3", "CUL_S4", "T44P5C3", "T44P5C4", "S8_1", "S8_2", "S8_3", "NC_T1R3C2", "NC", "NC1",
                              "NC2", "NC3", "NC1_C1", "NC2_C2", "NC3_C3", "T1R3C2", "C1", "C2", "C3", "I1", "I2", "I3", "RATE_DEC",
                              "RATE_INC", "IS_BUDJET"})
        row.insert(QString::fromLatin1(field), 0);
    for (const char *group : {"T5P1C", "T5P2C", "T5P3C", "T5P4C", "T5P5C", "T5P7C", "T5R1C", "T5R2C", "T5R3C", "T5R31C", "T5R32C"})
        for (int column = 3; column <= 20; ++column)
            row.insert(QString::fromLatin1(group) + QString::number(column), 0);
    row.insert(QStringLiteral("T5R5C"), 0);
    row.insert(QStringLiteral("RATE_MIS"), 0.2);
    row.insert(QStringLiteral("IT_ACC_NM"), QJsonValue::Null);
    QJsonObject previous{{"TAXTYPE_PREV_QUART", ""}};
    for (const char *field : {"NC_T1R3C2_PREV_QUART", "NC_PREV_QUART", "T1R3C2_PREV_QUART", "T1R5C2_PREV_QUART"})
        previous.insert(QString::fromLatin1(field), 0);
    for (const char *field : {"ID_PREV_F4", "ID_PREV_YEAR", "S2R1", "INSDEBT_PREV_YEAR", "T1P2", "T1P3", "T1P5", "T1P6",
                              "KRVDEBT_PREV_YEAR", "T1P10_PREV_YEAR", "S2R18_PREV_YEAR", "S2R19", "T1P13", "S2R20", "T1P15",
                              "T1P16", "S2R3", "CH1", "CH2", "CH3", "N0", "N1", "N2", "N3", "NRE0", "NRE1", "NRE2", "S2R13",
                              "S2F0", "S2F1", "S2F2", "S2R16", "S2R21", "RE1", "RE2", "RE3", "S2R27", "S2R29", "S2R30", "S2R26",
                              "S1", "S2", "S4", "S124_PREV_QUART", "S6", "S7", "S8", "S9", "S1_PREV_QUART", "S2_PREV_QUART",
                              "S4_PREV_QUART", "T7R34C1_PREV_YEAR", "T7R1C1", "T7P2C3", "T7R18C1_PREV_YEAR", "T7P10_PREV_YEAR",
                              "T7R39C1", "T7R19C1", "T7P13_PREV_QUART", "T7R40C1", "T7P11C3", "T7P12C3", "T7R3C1", "T7R5C1",
                              "T7R6C1", "T7R7C1", "T7R21C1", "T7R23C1", "T7R24C1", "T7R25C1", "T7R27C1", "T7R29C1", "T7R30C1",
                              "T7R31C1"})
        previous.insert(QString::fromLatin1(field), 0);
    const QJsonObject base{{"owner", "2016"}, {"edit", row}, {"prev", previous}};
    const QByteArray patch = QByteArrayLiteral(R"({"edit": )") + edit + R"(, "prev": )" + prev + '}';
    return JsonReportSource::patched(base, patch.constData());
}

TEST(Checker2016, TheRuleIdsAreTheEditionsInTheirOrder) {
    const std::vector<int> expected{
        150001, 150002, 150003, 150004, 150005, 150006, 150007, 150008, 150009, 150101, 150102, 1501041,
        1501042, 1501043, 150105, 150106, 150107, 150109, 150112, 150113, 150114, 150115, 150116, 150117,
        150118, 150119, 150120, 150121, 150122, 150123, 150124, 150125, 150126, 150127, 150128, 150201,
        150202, 150203, 150204, 150205, 150206, 150207, 150208, 150209, 150210, 150211, 150212, 150213,
        150214, 150215, 150216, 150217, 150218, 150219, 150220, 150221, 150222, 150223, 150224, 150225,
        150226, 150227, 150228, 150229, 150230, 150231, 150301, 150302, 150303, 150304, 150305, 150306,
        150307, 150308, 150309, 150310, 150311, 150312, 150313, 150314, 150315, 150316, 150317, 150318,
        150319, 150320, 150321, 150322, 150323, 150324, 150325, 150326, 150327, 150328, 153101, 153102,
        1504011, 1504012, 1504013, 1504014, 1504015, 1504016, 150402, 150403, 150404, 1504051, 1504052,
        1504061, 1504062, 1504071, 1504072, 1504081, 1504082, 150409, 150410, 1504111, 1504112, 1541011,
        1541012, 1541021, 1541022, 154103, 154104, 154105, 1542011, 1542012, 1542013, 1542014, 1542015,
        1542016, 1542017, 1542018, 154202, 154203, 154204, 1542051, 1542052, 1542053, 1542054, 154206,
        154208, 150504, 150505, 150509, 150510, 150514, 150515, 150519, 150520, 150521, 150522, 150523,
        150524, 150525, 150526, 150527, 150528, 150529, 150530, 150531, 150532, 150708, 150709, 150710,
        150711, 150712, 150713, 150714, 150715, 150716, 150717, 150718, 150719, 150721, 150722, 150723,
        150807, 150808, 150902, 11, 13, 113, 114, 121, 122, 124, 125, 20, 216, 217, 219, 220, 221, 222, 31,
        32, 33, 34, 35, 36, 37, 38, 39, 310, 311, 312, 313, 314, 315, 316, 3011, 3012, 3013, 3014, 3015,
        3016, 51, 52, 53, 56, 57, 58, 511, 512, 513, 516, 517, 518, 150607, 163611, 163612, 163613, 163614,
        163615, 163616, 150608, 150701, 150707, 75, 76, 710, 711, 712, 150801, 150802, 150803, 150804,
        150805, 150806, 150901, 150903, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 120121,
        120206, 120323, 123101, 120313, 120314, 160602, 160612, 160613, 150602, 150603, 150605, 150610,
        150611, 150702, 120704, 120707, 120708, 120711, 120101, 150606, 120701, 120009, 120011, 120012,
        120114, 120115, 120401, 120402, 120403, 1204043, 1204044, 1204045, 1204046, 120406, 124101,
        12410101, 12410102, 12410103, 12410104, 12410105, 12410106, 12410107, 12410108, 12410109, 12410110,
        12410111, 12410112, 12410113, 12410114, 12410115, 12410116, 12040101, 12040102, 12040103, 12040104,
        12040105, 12040106, 12040107, 12040108, 12040201, 12040202, 12040203, 12040204, 12040205, 12040206,
        12040207, 12040208, 12410201, 12410202, 12410203, 12410204, 12410205, 12410206, 12410207, 12410208,
        12410209, 12410210, 12410211, 12410212, 12410213, 12410214, 12410215, 12410216, 12410301, 12410302,
        12410303, 12410304, 124104, 12410501, 12410502, 12410503, 12410504, 124107, 124108, 12410901,
        12410902, 12410903, 12410904, 124111, 12421101, 12421102, 12421103, 12421104, 154207, 144500,
        144501, 144502, 144503, 144504, 144505, 144506, 144507, 144508, 144509, 144510, 144511, 30000201,
        151001, 151002, 151003, 151004, 151005, 30000202, 150604, 150609, 150612, 150616, 150617, 150618,
        150619, 150620, 150621, 300600, 30060002, 30060001, 150705, 163705, 1637040, 1507041, 1637042,
        1507042, 1637043, 30070001
    };
    EXPECT_EQ(TEqualF42016::RuleIds(), expected);
    JsonReportSource source(report(R"({"YEAR_NUM": 2016, "QUART_NUM": 3, "TAXTYPE": "071"})"));
    auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
    // Every id answers (no body yet: it holds) and stores its answer; a run over all adds nothing.
    QStringList collected;
    checker->CollectMessages(collected, true);
    EXPECT_TRUE(collected.isEmpty());
}

TEST(Checker2016, AnIdOutsideTheTableRaisesWithTheId) {
    JsonReportSource source(report(R"({"YEAR_NUM": 2016, "QUART_NUM": 3})"));
    auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
    QString message;
    try {
        checker->GetRuleMessage(0, message);
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Увязка 0 не найдена"));
    }
    EXPECT_TRUE(message.isEmpty());
}

TEST(Checker2016, APendingValueIsPostedBeforeAnyRuleReads) {
    QJsonObject r = report("{}");
    r.insert(QStringLiteral("pending"), QJsonObject{{QStringLiteral("T1R1C2"), 7}});
    JsonReportSource source(r);
    ASSERT_TRUE(source.isEditing());
    auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
    QString message;
    checker->GetRuleMessage(150122, message);
    EXPECT_FALSE(source.isEditing());
    EXPECT_EQ(source.fieldValue(ReportDataSet::Edit, u"T1R1C2").toInt(), 7);
}

TEST(Checker2016, ExpectedContributionsFollowTheTariffCodeAndTheHeadcount) {
    const struct {
        const char *what;
        const char *edit;
        int month;
        Decimal amount, tolerance;
    } cases[] = {
        {"150 workers: tolerance 1", R"({"T1R1C2": "150", "TAXTYPE": "181", "T3P4C5": 1000})", 2, Decimal(15), Decimal(1)},
        {"450 workers: tolerance 2,25", R"({"T1R1C2": "450", "TAXTYPE": "181", "T3P4C5": 1000})", 2, Decimal(15),
         Decimal::fromScaled(225, 2)},
        {"tariff 91 without accreditation date: 0.02", R"({"T1R1C2": "10", "TAXTYPE": "091", "T3P4C4": 1000, "IT_ACC_DT": null})",
         1, Decimal(20), Decimal(1)},
        {"tariff 91 accredited after the quarter: 0.029",
         R"({"T1R1C2": "10", "TAXTYPE": "091", "T3P4C4": 1000, "IT_ACC_DT": "2016-12-01"})", 1, Decimal(29), Decimal(1)},
        {"tariff 71 with foreigners", R"({"T1R1C2": "10", "TAXTYPE": "071", "T3P4C6": 1000, "S9_3": 100})", 3,
         Decimal::fromScaled(2790, 2), Decimal(1)},
        {"tariff 141 less its row 5", R"({"T1R1C2": "10", "TAXTYPE": "141", "T3P4C4": 1000, "S6_1": 500, "S9_1": 0})", 1,
         Decimal::fromScaled(145, 1), Decimal(1)},
        {"tariff 81 expects nothing", R"({"T1R1C2": "10", "TAXTYPE": "081", "T3P4C4": 1000})", 1, Decimal(0), Decimal(1)},
        {"tariff text 0", R"({"T1R1C2": "10", "TAXTYPE": "0", "T3P4C4": 1000})", 1, Decimal(0), Decimal(1)},
        {"tariff empty", R"({"T1R1C2": "10", "TAXTYPE": "", "T3P4C4": 1000})", 1, Decimal(0), Decimal(1)},
    };
    for (const auto &c : cases) {
        JsonReportSource source(report(c.edit));
        auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
        Decimal tolerance;
        const Decimal amount = checker->ExpectedContributions(0, c.month, tolerance);
        EXPECT_EQ(amount, c.amount) << c.what << ": " << amount.toString().toStdString();
        EXPECT_EQ(tolerance, c.tolerance) << c.what << ": " << tolerance.toString().toStdString();
    }
}

TEST(Checker2016, AHeadcountWithAFractionRaises) {
    JsonReportSource source(report(R"({"YEAR_NUM": 2016, "QUART_NUM": 3, "T1R1C2": "1,5", "TAXTYPE": "181"})"));
    auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
    Decimal tolerance;
    EXPECT_THROW(checker->ExpectedContributions(0, 1, tolerance), ReportError);
}

// The ratios of the title page, section 1 and tables 1 and 2, each case a few fields of the
// frame's report (every value 0, tariff code empty) changed.
TEST(Checker2016, TitleAndTables1And2GiveTheirMessages) {
    const struct {
        int id;
        const char *what;
        const char *edit;
        const char *message; // "" when the ratio holds
    } cases[] = {
        {150001, "women above the headcount", R"({"T1R1C2": "9", "T1R2C2": "10"})",
         "[150001]  _Титул. Численность женщин больше \"среднесписочная численность работников\""},
        {150001, "as many women as workers", R"({"T1R1C2": "9", "T1R2C2": "9"})", ""},
        {150001, "empty headcount counts 0", R"({"T1R1C2": "", "T1R2C2": "1"})",
         "[150001]  _Титул. Численность женщин больше \"среднесписочная численность работников\""},
        {150007, "disabled payments without disabled workers", R"({"T1R5C2": 0.01})",
         "[150007]  Численность работающих инвалидов равна 0. Т.6 стр.4 графа 3 должна быть равна 0"},
        {150007, "disabled workers counted", R"({"T1R4C2": 1, "T1R5C2": 100})", ""},
        {150008, "medical checks without hazardous work: a leading blank", R"({"MED_C1": 3})",
         "[150008]   Численность работающих, занятых на работах с вредными и (или) опасными производственными факторами равна 0. Т.10 стр.2 графа 7 > 0"},
        {150008, "hazardous work counted", R"({"MED_C1": 3, "T1R6C2": 2})", ""},
        {120009, "tariff 0 stores nothing", R"({"TAXTYPE": "0", "TAXTYPE2": "x"})", ""},
        {120009, "\"01\" for 121", R"({"TAXTYPE": "121", "TAXTYPE2": "01"})", ""},
        {120009, "\"1\" reads as 1", R"({"TAXTYPE": "151", "TAXTYPE2": "1"})", ""},
        {120009, "no number reads -1", R"({"TAXTYPE": "161", "TAXTYPE2": "a"})",
         "[120009]  Титул. Показатель 2-я часть шифра не соответствует значению 01"},
        {120009, "141 wants 2", R"({"TAXTYPE": "141", "TAXTYPE2": "01"})",
         "[120009]  Титул. Показатель 2-я часть шифра не соответствует значению 02"},
        {120009, "another code", R"({"TAXTYPE": "071", "TAXTYPE2": "a"})", ""},
        {150009, "\"01\" for 121", R"({"TAXTYPE": "121", "TAXTYPE2": "01"})", ""},
        {150009, "\"1\" is not the text \"01\"", R"({"TAXTYPE": "121", "TAXTYPE2": "1"})",
         "[150009]  Показатель «шифр страхователя, 2 я часть» должна быть равна 01 при шифре  1-й части равном 121,151,161"},
        {150009, "141", R"({"TAXTYPE": "141", "TAXTYPE2": "01"})",
         "[150009]  Показатель «шифр страхователя, 2 я часть» должна быть равна 02 при шифре  1-й части равном 141"},
        {150009, "tariff 0 holds", R"({"TAXTYPE": "0", "TAXTYPE2": ""})", ""},
        {120011, "article 58 code missing for 151", R"({"TAXTYPE": "151", "VOKVED1": null})",
         "[120011]  Раздел 1. Не заполнен обязательный показатель < Код по ОКВЭД (статья 58)>"},
        {120011, "article 58 code given", R"({"TAXTYPE": "121", "VOKVED1": "85.11"})", ""},
        {120011, "tariff 0 stores nothing", R"({"TAXTYPE": "", "VOKVED1": ""})", ""},
        {120011, "not required for 141", R"({"TAXTYPE": "141", "VOKVED1": ""})", ""},
        {120012, "an unflagged code for 121", R"({"TAXTYPE": "121", "VOKVED1": "85.11"})",
         "[120012]  Раздел 1. -Код по ОКВЭД (статья 58)- не принадлежит множеству кодов, перечисленных в примечании к таблице 4.1 для шифра 121"},
        {120012, "no code for 121", R"({"TAXTYPE": "121", "VOKVED1": null})", ""},
        {120012, "another tariff", R"({"TAXTYPE": "151", "VOKVED1": "85.11"})", ""},
        {120012, "tariff 0 stores nothing", R"({"TAXTYPE": "0", "VOKVED1": "85.11"})", ""},
        {150117, "a tab between the halves", R"({"S2R19": 10, "T1P13": 4, "S2R20": 5})",
         "[150117]  Таблица 1 строка 12 графа 3 не равна\tТаблица 1 сумма строк 13 и 14 по графе 3"},
        {150117, "within one unit", R"({"S2R19": 100.0001, "T1P13": 40, "S2R20": 60})", ""},
        {150117, "two units", R"({"S2R19": 100.0002, "T1P13": 40, "S2R20": 60})",
         "[150117]  Таблица 1 строка 12 графа 3 не равна\tТаблица 1 сумма строк 13 и 14 по графе 3"},
        {150125, "a tab between the halves", R"({"T1P18": 5, "S2R32": 4})",
         "[150125]  Таблица 1 строка 18 графа 3 не равно\tТаблица 1 сумма строк 12, 15, 16, 17 по графе 3"},
        {150125, "the four rows", R"({"T1P18": 10, "S2R19": 1, "S2R32": 2, "T1P15": 3, "T1P16": 4})", ""},
        {150128, "rows 8 and 9 against 18 and 19", R"({"KRVDEBTC": 1, "T1P8": 2, "T1P18": 3, "INSDEBT": 0.0002})",
         "[150128]  Показатель Таблица 1 сумма строк 8 и 9 по графе 3 не равен Таблица 1 сумма строк 18 и 19 по графе 3"},
        {150121, "opening plus the months", R"({"T1P15": 3, "S2R21": 1, "T1P151": 2})", ""},
        {150121, "off by 0.01", R"({"T1P15": 3.01, "S2R21": 1, "T1P151": 2})",
         "[150121]  Таблица 1 строка 15 графа 3 не равно Табл.1 строка 15 графа 1, показатель «на начало отчетного периода» + сумма показателей «за последние три месяца отчетного периода»"},
        {150124, "off by 0.0002", R"({"T1P16": 2.0002, "S2R27": 1, "T1P161": 1})",
         "[150124]  Таблица 1 строка 16 графа 3 не равно Табл.1 строка 16 графа 1, показатель «на начало отчетного периода» + сумма показателей «за последние три месяца отчетного периода»"},
        {150122, "table 1 row 15 against table 2 row 15", R"({"T1P15": 7, "T2P12C4": 7})", ""},
        {150122, "table 2 short", R"({"T1P15": 7, "T2P12C4": 6})",
         "[150122]  Таблица 1 строка 15 графа 3 не равно Табл.2 строка 15 графа 4"},
        {150127, "equal debts", R"({"INSDEBT": 5, "INSDELDEBT": 5})", ""},
        {150127, "arrears above the debt", R"({"INSDEBT": 5, "INSDELDEBT": 5.01})",
         "[150127]  Показатель Таблица 1 строка 20 графа 3 больше Таблица 1 строка 19 графа 3"},
        {122, "equal debts", R"({"INSDEBT": 5, "INSDELDEBT": 5})", ""},
        {122, "arrears above the debt", R"({"INSDEBT": 5, "INSDELDEBT": 6})",
         "[122]  Таблица 1. Задолженность -\"в том числе\" стр.19 гр.3 больше чем \"всего\" стр.20 гр.3"},
        {120114, "excess of expenses without its sources", R"({"T1P10": 0.01})",
         "[120114]  Таблица 1. стр.10 гр.3  должна быть равна 0 так как равны 0 стр.13 гр.3  и стр.15 гр.3 "},
        {120114, "row 15 not 0", R"({"T1P10": 0.01, "T1P15": 1})", ""},
        {120115, "overpaid without its sources", R"({"S2R18": 1})",
         "[120115]  Таблица 1. стр.11 гр.3  должна быть равна 0 так как равны 0 стр.14 гр.3  и стр.16 гр.3 "},
        {150114, "not even a unit", R"({"T1P10": 0.0001})",
         "[150114]  Показатель Таблица 1 строка 10 графа 3 не равен 0 , хотя т.1 стр.13 и стр.15 гр.3 равны нулю"},
        {150115, "row 14 not 0", R"({"S2R18": 1, "S2R20": 1})", ""},
        {150113, "rows 10 and 11 make row 9", R"({"T1P10": 1, "S2R18": 2, "KRVDEBTC": 3})", ""},
        {150113, "no unit of tolerance", R"({"T1P10": 1, "S2R18": 2, "KRVDEBTC": 3.0001})",
         "[150113]  Показатель Таблица 1 строка 9 графа 3 не равен Таблица 1 сумма строк 10 и 11 по графе 3"},
        {150112, "the fund owes the difference", R"({"T1P18": 5, "T1P8": 2, "KRVDEBTC": 3})", ""},
        {150112, "no unit of tolerance", R"({"T1P18": 5, "T1P8": 2, "KRVDEBTC": 3.0001})",
         "[150112]  Показатель Таблица 1 строка 9 графа 3 не равен Таблица 1 строка 18 графа 3 – таблица 1 строка 8 графа 3"},
        {150112, "the fund owes nothing", R"({"T1P18": 2, "T1P8": 5, "KRVDEBTC": 0.0001})",
         "[150112]  Показатель Таблица 1 строка 9 графа 3 не равен 0"},
        {150126, "the insurer owes the difference", R"({"T1P8": 5, "T1P18": 2, "INSDEBT": 3})", ""},
        {150126, "the insurer owes nothing", R"({"T1P8": 2, "T1P18": 5, "INSDEBT": 3})",
         "[150126]  Показатель Таблица 1 строка 19 графа 3 не равен 0"},
        {13, "tariff 0 stores nothing", R"({"TAXTYPE": "0", "T1P2": 5})", ""},
        {13, "tariff 131 has no rate: one unit holds", R"({"TAXTYPE": "131", "T1P2": 0.0001})", ""},
        {13, "tariff 131 has no rate", R"({"TAXTYPE": "131", "T1P2": 0.0002})",
         "[13]  Таблица 1. Несоответствие реального начисления расчету по ФОТ"},
        {13, "tariff 71: 2.9 % of 1000 plus a rouble, and a unit", R"({"TAXTYPE": "071", "T3P4C3": 1000, "T1P2": 30.0001})", ""},
        {13, "tariff 71: two units over", R"({"TAXTYPE": "071", "T3P4C3": 1000, "T1P2": 30.0002})",
         "[13]  Таблица 1. Несоответствие реального начисления расчету по ФОТ"},
        {150203, "part-time share above its row", R"({"S3R2C1": 3, "S3R1C1": 2})",
         "[150203]  Таблица 2. \"в том числе\" стр.2 гр.3 больше чем \"всего\" стр.1 гр.3"},
        {150218, "part-time share within its row", R"({"S3R41C3": 2, "S3R4C3": 2})", ""},
        {150209, "foreign cases as counts", R"({"S3QCASE6": 2, "S3QCASE5": 1})",
         "[150209]  Т. 2 стр. 4 гр. 1 должна быть меньше чем Т. 2 стр. 3 гр. 1"},
        {150211, "foreign expenses", R"({"S3R10C2": 10.5, "S3R9C2": 10.5})", ""},
        {150220, "recipients above their parts", R"({"S3RCP7": 3, "S3RCP71": 1, "S3RCP72": 1})",
         "[150220]  Таблица 2. стр.9 гр.1 должна быть меньше, либо равна стр.10 гр.1 + стр.11 гр.1"},
        {150221, "a part above the whole", R"({"S3RCP7": 1, "S3RCP71": 2})",
         "[150221]  Таблица 2. стр.9 гр.1 должна быть больше, либо равна стр.10 гр.1"},
        {150224, "expenses equal to their parts", R"({"T2P7C4": 3, "S3R71C2": 1, "S3R72C2": 2})", ""},
        {150226, "one unit off is off", R"({"T2P7C5": 100.0001, "T5P3C5": 100})",
         "[150226]  Таблица 2 стр.9 гр.5 должна быть равна Таблица 5 стр.3 гр.5"},
        {150229, "equal", R"({"S3R3C3": 100.5, "T5R5C2": 100.5})", ""},
        {150231, "one unit off is off", R"({"S3R11C3": 5.0001, "T5R6C2": 5})",
         "[150231]  Таблица 2 строка 13 графа 5 должна быть равна Таблица 5 строка 7 графа 5"},
        {150230, "row 13 without row 12", R"({"S3R11C3": 5})",
         "[150230]  Таблица 2 строка 13 графа 5 должна быть равна 0 при равенстве Таблица 2 строка 12 графа 5 0"},
        {150230, "row 12 not 0", R"({"S3R3C3": 1, "S3R11C3": 5})", ""},
        {216, "pregnancy days without women", R"({"S3R4C1": 0.0002})",
         "[216]  Таблица 2. стр.3 гр.3 > 0, численность женщин на титульном листе = 0"},
        {216, "within the unit", R"({"S3R4C1": 0.0001})", ""},
        {217, "women counted", R"({"T1R2C2": "1", "S3R5C1": 2})", ""},
        {120206, "pregnancy cases without women", R"({"S3QCASE4": 1})",
         "[120206]  При отсутствии женщин число случаев беременности должно равняться 0. Т.2 стр.3 графа 1"},
        {150215, "part-time cases above all: a leading blank", R"({"S3QCASE3": 2, "S3QCASE4": 1})",
         "[150215]   Т.2 стр.5 графа 1 число случаев должна быть больше Т.2 стр.6 графа 1 число случаев"},
    };
    for (const auto &c : cases) {
        JsonReportSource source(report(c.edit));
        auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
        QString message;
        checker->GetRuleMessage(c.id, message);
        EXPECT_EQ(message.toStdString(), std::string(c.message)) << c.id << " " << c.what;
    }
}

// Every ratio of the title page, section 1 and tables 1 to 3.1 has a body, except 123101, which
// reads dates this edition's list of foreigners does not have.
TEST(Checker2016, TheRatiosOfTheTitleAndTables1To31HaveBodies) {
    const std::vector<int> ids{
        120009, 150009, 120011, 120012, 150001, 150007, 150008, 150101, 150102, 150105, 150107, 150109, 120121, 150116,
        150118, 150119, 150120, 150123, 1123, 1124, 1125, 1126, 1127, 1128, 11, 124, 125, 1501041, 1501042, 1501043,
        150117, 150113, 150112, 150126, 150128, 150121, 150124, 150125, 150122, 120114, 120115, 150114, 150115, 150127,
        122, 13, 150202, 150203, 150204, 150205, 150216, 150217, 150218, 150209, 150210, 150211, 150220, 150221, 150222,
        150223, 150224, 150225, 150226, 150227, 150228, 150229, 150230, 150231, 216, 217, 120206, 150215, 150301, 150303,
        150305, 150307, 150313, 150317, 150321, 150325, 150302, 150304, 150306, 150308, 150315, 150319, 150323, 150327,
        31, 32, 33, 34, 312, 313, 314, 315, 150309, 150310, 150311, 150312, 150316, 150320, 150324, 150328, 150314,
        150318, 150322, 310, 311, 150326, 150206, 150207, 150208};
    for (int id : ids)
        EXPECT_TRUE(rules2016().hasBody(id)) << id;
    EXPECT_FALSE(rules2016().hasBody(123101));
}

// 120012 holds for a code the classifier flags and relates the article 58 row.
TEST(Checker2016, AFlaggedArticle58CodeHoldsForTariff121) {
    QJsonObject r = report(R"({"TAXTYPE": "121", "VOKVED1": "85.11"})");
    r.insert(QStringLiteral("okvedFlagged"), QJsonArray{QStringLiteral("85.11")});
    JsonReportSource source(r);
    auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
    QString message;
    checker->GetRuleMessage(120012, message);
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_TRUE(source.relatedRows()->contains(QStringLiteral("VOKVED1")));
}

// Tariff code 0 leaves 13, 120009 and 120011 without storing: the entry keeps its earlier text.
TEST(Checker2016, TariffZeroKeepsTheEarlierAnswer) {
    JsonReportSource source(report(R"({"TAXTYPE": "151", "TAXTYPE2": "x", "VOKVED1": null, "T1P2": 1})"));
    auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
    QString message;
    for (int id : {13, 120009, 120011}) {
        checker->GetRuleMessage(id, message);
        ASSERT_FALSE(message.isEmpty()) << id;
    }
    source.setField(QStringLiteral("TAXTYPE"), QStringLiteral("0"));
    for (int id : {13, 120009, 120011}) {
        checker->GetRuleMessage(id, message);
        EXPECT_TRUE(message.isEmpty()) << id;
    }
    QStringList collected;
    checker->CollectMessages(collected, false);
    ASSERT_EQ(collected.size(), 3);
    EXPECT_TRUE(collected[0].startsWith(QStringLiteral("[13]")));
    EXPECT_TRUE(collected[1].startsWith(QStringLiteral("[120009]")));
    EXPECT_TRUE(collected[2].startsWith(QStringLiteral("[120011]")));
    // 120011 names the article 58 code among the rows it relates to.
    EXPECT_TRUE(source.relatedRows()->contains(QStringLiteral("VOKVED1")));
}

// The opening values of table 1 against the previous period, in the third quarter unless the
// case says otherwise; the decimal separator is the comma.
TEST(Checker2016, TheOpeningValuesOfTable1FollowThePreviousPeriod) {
    Platform::Text::ScopedDecimalSeparator comma(u',');
    const struct {
        int id;
        const char *what;
        const char *edit, *prev;
        const char *message;
    } cases[] = {
        {150101, "one unit apart holds", R"({"S2R1": 100.0001})", R"({"S2R1": 100})", ""},
        {150101, "two units apart", R"({"S2R1": 100.0002})", R"({"S2R1": 100})",
         "[150101]  Таблица 1. стр.1 гр.3. Не совпадает с предыдущим отчетным периодом 100"},
        {150101, "quarter 1 takes row 19 of the previous year", R"({"QUART_NUM": 1, "S2R1": 5})", R"({"INSDEBT_PREV_YEAR": 4.5})",
         "[150101]  Таблица 1. стр.1 гр.3. 1 кв. не соответствует значению предыдущего расчетного периода 4,5"},
        {150102, "quarter 1: 0.00005 is 0", R"({"QUART_NUM": 1, "S2R3": "0,00005"})", "{}", ""},
        {150102, "quarter 1: 0.0002 is not", R"({"QUART_NUM": 1, "S2R3": "0,0002"})", "{}",
         "[150102]  Таблица 1. стр.2 гр.1. Не нулевое значение для первого квартала "},
        {150102, "the cell caption and the previous amount", R"({"S2R3": 1000})", R"({"T1P2": 1500.5})",
         "[150102]  Таблица 1 строка 2 графа на нач Не совпадает с предыдущим отчетным периодом 1500,5"},
        {150105, "quarter 1", R"({"QUART_NUM": 1, "N0": 1})", "{}", "[150105]  Таблица 1. стр.3 гр.1  в I квартале должна быть равна 0"},
        {150109, "the previous column 3 with two decimals", R"({"S2F0": 1})", R"({"T1P6": 2.5})",
         "[150109]  Таблица 1. стр.6 гр.1  отличается от суммы на конец пр.квартала - 2,50"},
        {120121, "quarter 1", R"({"QUART_NUM": 1, "S2R27": 0.01})", "{}", "[120121]  Таблица 1. стр.16 гр.1  в I квартале должна быть равна 0"},
        {120121, "quarter 3 never", R"({"S2R27": 0.01})", "{}", ""},
        {150116, "quarter 1: row 9 of the previous year in brackets", R"({"QUART_NUM": 1, "S2R19": 1})", R"({"KRVDEBT_PREV_YEAR": 2})",
         "[150116]  Таблица 1. стр.12 гр.3 несовпадение с предыдущим расчетным периодом [2]"},
        {150118, "quarter 1 takes row 10", R"({"QUART_NUM": 1, "T1P13": 3})", R"({"T1P10_PREV_YEAR": 3})", ""},
        {150119, "quarter 3 takes row 14", R"({"S2R20": 3})", R"({"S2R20": 2})",
         "[150119]  Таблица 1 строка 14 графа 3 должна быть равна Таблица 1 строка 14 графа 3 за предыдущий расчётный период - 2"},
        {150120, "quarter 1", R"({"QUART_NUM": 1, "S2R21": 1})", "{}", "[150120]  Таблица 1 строка 15 графа 1 должна быть равна 0"},
        {150123, "quarter 3", R"({"S2R27": 1})", R"({"T1P16": 1})", ""},
        {1123, "no previous report", R"({"S2R3": 7})", "{}", ""},
        {1123, "the previous opening and its months", R"({"S2R3": 7})", R"({"ID_PREV_F4": 12, "S2R3": 1, "CH1": 2, "CH2": 3, "CH3": 0.5})",
         "[1123]  Таблица 1. стр.2 гр.1  отличается от суммы на конец пр.квартала - 6,50"},
        {1128, "quarter 1 never", R"({"QUART_NUM": 1, "S2R27": 7})", R"({"ID_PREV_F4": 12})", ""},
        {1127, "quarter 3", R"({"S2R21": 6.5})", R"({"ID_PREV_F4": 12, "S2R21": 1, "RE1": 2, "RE2": 3})",
         "[1127]  Таблица 1. стр.15 гр.1  отличается от суммы на конец пр.квартала - 6,00"},
        {1501041, "quarter 3 after a tariff change stores nothing", R"({"TAXTYPE": "071", "T1R1C2": "10", "CH1": 40})",
         R"({"TAXTYPE_PREV_QUART": "081"})", ""},
        {1501041, "more than a rouble off", R"({"TAXTYPE": "071", "T1R1C2": "10", "T3P4C4": 1000, "CH1": 31})",
         R"({"TAXTYPE_PREV_QUART": "071"})",
         "[1501041]  Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов 1 месяца. [29,00]  плюс-минус 1 руб."},
        {1501041, "within a rouble", R"({"TAXTYPE": "071", "T1R1C2": "10", "T3P4C4": 1000, "CH1": 30})",
         R"({"TAXTYPE_PREV_QUART": "071"})", ""},
        {1501042, "quarter 1, tariff 121 expects 0", R"({"QUART_NUM": 1, "TAXTYPE": "121", "T1R1C2": "10", "CH2": 5})",
         R"({"TAXTYPE_PREV_QUART": "071"})", "[1501042]  Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов 2 месяца. [0,00] "},
        {11, "no previous year", R"({"S2R1": 1})", R"({"ID_PREV_YEAR": ""})", ""},
        {11, "against row 19", R"({"S2R1": 1})", R"({"ID_PREV_YEAR": 3})", "[11]  Таблица 1. стр.1 гр.3 Остаток не равен данным прошлого квартала"},
        {124, "no previous year", R"({"T1P13": 1})", "{}", ""},
        {124, "against row 10 of the previous year", R"({"T1P13": 1})", R"({"ID_PREV_YEAR": 3})",
         "[124]  Таблица 1. Задолженность -стр.13 гр.3 должна быть равна стр.10 гр.3 конец прошлого года"},
        {125, "equal", R"({"S2R20": 1})", R"({"ID_PREV_YEAR": 3, "S2R18_PREV_YEAR": 1})", ""},
    };
    for (const auto &c : cases) {
        JsonReportSource source(report(c.edit, c.prev));
        auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
        QString message;
        checker->GetRuleMessage(c.id, message);
        EXPECT_EQ(message.toStdString(), std::string(c.message)) << c.id << " " << c.what;
    }
}

// The previous amount of 150102 is written with the system's decimal separator.
TEST(Checker2016, ThePreviousAmountFollowsTheDecimalSeparator) {
    for (const auto &[separator, amount] : {std::pair{u',', "1500,5"}, {u'.', "1500.5"}}) {
        Platform::Text::ScopedDecimalSeparator scoped(separator);
        JsonReportSource source(report(R"({"S2R3": 1000})", R"({"T1P2": 1500.5})"));
        auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
        QString message;
        checker->GetRuleMessage(150102, message);
        EXPECT_EQ(message.toStdString(),
                  "[150102]  Таблица 1 строка 2 графа на нач Не совпадает с предыдущим отчетным периодом " + std::string(amount));
    }
}

// The ratios of tables 3 and 3.1 in the third quarter unless the case says otherwise. "inost"
// gives the foreigners' list (absent: closed).
TEST(Checker2016, Tables3And31GiveTheirMessages) {
    const struct {
        int id;
        const char *what;
        const char *edit, *prev;
        const char *inost; // nullptr: the list is closed
        const char *message;
    } cases[] = {
        {150301, "0 holds", R"({"S1": 0})", "{}", nullptr, ""},
        {150325, "-0.01 reports", R"({"S9": -0.01})", "{}", nullptr, "[150325]  Таблица 3. стр.8 гр.3 должна быть больше, либо равна 0"},
        {150307, "-0.01 reports", R"({"T3P4C3": -0.01})", "{}", nullptr, "[150307]  Таблица 3. стр.4 гр.3 должна быть больше, либо равна 0"},
        {150302, "quarter 1: one unit holds", R"({"QUART_NUM": 1, "S1": 300, "S1_1": 100, "S1_2": 100, "S1_3": 100.0001})", "{}",
         nullptr, ""},
        {150302, "quarter 1: two units report", R"({"QUART_NUM": 1, "S1": 300, "S1_1": 100, "S1_2": 100, "S1_3": 100.0002})", "{}",
         nullptr, "[150302]  Таблица 3. стр.1 гр.3 должна быть равна стр.1 сумма гр.4,5,6"},
        {150302, "quarter 3 adds the previous column 3", R"({"S1": 400, "S1_1": 100, "S1_2": 100, "S1_3": 100})", R"({"S1": 100})",
         nullptr, ""},
        {150315, "the message names row 6", R"({"S6": 1})", "{}", nullptr,
         "[150315]  Таблица 3. стр.5 гр.3 должна быть равна стр.5 сумма гр.4,5,6 и стр.6 гр.3 пред.периода"},
        {150327, "no unit of tolerance", R"({"QUART_NUM": 1, "S9": 100.0001, "S9_1": 100})", "{}", nullptr,
         "[150327]  Таблица 3. стр.8 гр.3 должна быть равна стр.8 сумма граф 4, 5, 6"},
        {31, "column 3 covers the months", R"({"S1": 2, "S1_1": 1, "S1_2": 1.0001})", "{}", nullptr,
         "[31]  Таблица 3. стр.1 гр.3 должна быть больше, либо равна стр.1 сумма гр.4,5,6"},
        {312, "no previous report", R"({"S1": 5})", "{}", nullptr, ""},
        {312, "with a previous report", R"({"S1": 5, "S1_1": 1})", R"({"ID_PREV_F4": 4, "S1_PREV_QUART": 3})", nullptr,
         "[312]  Таблица 3. стр.1 гр.3 должна быть равна стр.1 сумма гр.4,5,6 и стр.1 гр.3 пред.периода"},
        {315, "the base carried over", R"({"T3P4C3": 5, "T3P4C4": 1})", R"({"ID_PREV_F4": 4, "S124_PREV_QUART": 4})", nullptr, ""},
        {150309, "the base of 1000, 100 and 50", R"({"S1": 1000, "S2": 100, "S4": 50, "T3P4C3": 850})", "{}", nullptr, ""},
        {150309, "no tolerance", R"({"S1": 1000, "S2": 100, "S4": 50, "T3P4C3": 850.0001})", "{}", nullptr,
         "[150309]  Таблица 3. стр.4 гр.3 должна быть равна  сумма стр.1,2,3 гр.3"},
        {150309, "the sum of rows 1 to 3 is no base", R"({"S1": 1000, "S2": 100, "S4": 50, "T3P4C3": 1150})", "{}", nullptr,
         "[150309]  Таблица 3. стр.4 гр.3 должна быть равна  сумма стр.1,2,3 гр.3"},
        // Added as decimals, kopecks leave no residue of binary fractions: a correct base holds.
        {150309, "kopecks leave no residue", R"({"S1": 1000.30, "S2": 100.10, "S4": 50.10, "T3P4C3": 850.10})", "{}", nullptr, ""},
        {150312, "month 3", R"({"S1_3": 10, "T3P4C6": 9})", "{}", nullptr,
         "[150312]  Таблица 3. стр.4 гр.6 должна быть равна  сумма стр.1,2,3 гр.6"},
        {150316, "pharmacies above the base", R"({"S6": 2, "T3P4C3": 1})", "{}", nullptr,
         "[150316]  Таблица 3. стр.5 гр.3 должна быть меньше, либо равна стр.4 гр.3"},
        {150314, "tariff 141 may fill row 5", R"({"TAXTYPE": "141", "S6": 5})", "{}", nullptr, ""},
        {150314, "tariff 121 may not", R"({"TAXTYPE": "121", "S6": 5})", "{}", nullptr,
         "[150314]  Таблица 3. для шифра 121, стр.5 гр.3 должна быть равна 0"},
        {150314, "tariff 0 stores nothing", R"({"TAXTYPE": "0", "S6": 5})", "{}", nullptr, ""},
        {150318, "in every quarter", R"({"TAXTYPE": "071", "S7": 1})", "{}", nullptr,
         "[150318]  Таблица 3. для шифра 71, стр.6 гр.3 должна быть равна 0"},
        {150322, "quarter 3 holds", R"({"TAXTYPE": "071", "S8": 1})", "{}", nullptr, ""},
        {150322, "quarter 1", R"({"QUART_NUM": 1, "TAXTYPE": "071", "S8": 1})", "{}", nullptr,
         "[150322]  Таблица 3. для шифра 71, стр.7 гр.3 должна быть равна 0"},
        {310, "disabled payments without disabled workers", R"({"S3": 0.0002})", "{}", nullptr,
         "[310]  Таблица 3. стр.5 гр.3 > 0, численность работающих инвалидов = 0"},
        {311, "tariff 32", R"({"TAXTYPE": "032", "S3": 1})", "{}", nullptr,
         "[311]  Таблица 3. стр.5 гр.3 должна быть равна 0 при шифрах 032, 041, 061"},
        {311, "tariff 0 stores nothing", R"({"TAXTYPE": "", "S3": 1})", "{}", nullptr, ""},
        {150326, "an open empty list", R"({"S9": 1})", "{}", "[]", "[150326]  Таблица 3. стр.8 гр.3 должна быть равна 0"},
        {150326, "a closed list", R"({"S9": 1})", "{}", nullptr, ""},
        {150326, "a foreigner listed", R"({"S9": 1})", "{}", R"([{"LNAME": "Иванов"}])", ""},
        {150206, "an open empty list", R"({"S3QCASE5": 2})", "{}", "[]",
         "[150206]  Таблица 3.1 Численность иностранных граждан или лиц без гражданства равна 0. Т. 2 стр. 3 гр. 1 > 0"},
        {150206, "a closed list", R"({"S3QCASE5": 2})", "{}", nullptr, ""},
        {150208, "expenses", R"({"S3R9C2": 0.01})", "{}", "[]",
         "[150208]  Таблица 3.1 Численность иностранных граждан или лиц без гражданства равна 0. Т. 2 стр. 3 гр. 4 > 0"},
    };
    for (const auto &c : cases) {
        QJsonObject r = report(c.edit, c.prev);
        if (c.inost)
            r.insert(QStringLiteral("inost"), QJsonDocument::fromJson(c.inost).array());
        JsonReportSource source(r);
        auto checker = TCustomEqualF4::Create<TEqualF42016>(source, 2);
        QString message;
        checker->GetRuleMessage(c.id, message);
        EXPECT_EQ(message.toStdString(), std::string(c.message)) << c.id << " " << c.what;
    }
}

} // namespace
