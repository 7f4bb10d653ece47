// The frame of the 2015 checker: its rule ids, the answer of an id it lacks, the values its
// preamble reads, the value names of the later table 4 and the expected contributions of a month.
#include <tests/report4/common/json_report_source.h>

#include <report4/common/report_error.h>
#include <report4/ratios/ratios2015/equal_f4_2015.h>

#include <platform/text/decimal.h>

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace Report4::Common;
using Platform::Text::Decimal;
using Testing::JsonReportSource;

// A report of the second quarter of 2015 with the fields the frame and the expected contributions
// read, and the given fields of the report row over them.
QJsonObject report(const char *edit, const char *more = "") {
    QJsonObject row{{"YEAR_NUM", 2015}, {"QUART_NUM", 2}, {"TAXTYPE", ""},   {"T1R1C2", "0"},
                    {"VOKVED", ""},     {"VOKVED1", ""},  {"VKPS_NUM", ""}, {"IT_ACC_DT", QJsonValue::Null}};
    for (int n = 1; n <= 3; ++n) {
        row.insert(QStringLiteral("T3P4C%1").arg(n + 3), 0);
        for (const char *line : {"S6_", "S7_", "S8_", "S9_"})
            row.insert(QString::fromLatin1(line) + QString::number(n), 0);
    }
    const QJsonObject base{{"owner", "2015"}, {"edit", row}, {"prev", QJsonObject{{"TAXTYPE_PREV_QUART", ""}}}};
    const QByteArray patch = QByteArrayLiteral(R"({"edit": )") + edit + more + '}';
    return JsonReportSource::patched(base, patch.constData());
}

// The 2015 rules with a probe as the body of rule 123101, which has none: it answers what the
// test asks of the frame.
class ProbeChecker final : public TTableEqualF4 {
    friend class Report4::Common::TCustomEqualF4;
    ProbeChecker(IReportValueSource &source, int mode, const EditionRules &rules) : TTableEqualF4(source, mode, rules) {}
};

EditionRules probed(RuleOutcome (*probe)(RuleContext &)) {
    EditionRules rules;
    registerRules2015(rules);
    rules.add(std::vector<SpecialRule>{{123101, probe}});
    return rules;
}

QString ask(const EditionRules &rules, JsonReportSource &source) {
    auto checker = TCustomEqualF4::Create<ProbeChecker>(source, 2, rules);
    QString message;
    checker->GetRuleMessage(123101, message);
    return message;
}

// The frame's report with every row and previous-period field the ratios read, 0, and the given
// fields of the report row and of the previous period over them.
QJsonObject fullReport(const char *edit, const char *prev = "{}", const char *rest = "") {
    QJsonObject base = report("{}");
    QJsonObject row = base.value(u"edit").toObject();
    for (const char *field :
         {"S2R1", "T1P2", "T3P4C3", "INSDEBT", "INSDELDEBT", "T1P13", "S2R20", "S2R3", "N0", "NRE0", "S2F0", "S2R21", "S2R27",
          "T1R2C2", "S3R4C1", "S3R5C1", "S3R4C3", "T5P2C5", "T2P7C5", "T5P3C5", "S3R71C3", "T5P4C5", "S3R72C3", "T5P5C5",
          "S1", "S1_1", "S1_2", "S1_3", "S2", "S2_1", "S2_2", "S2_3", "S4", "S4_1", "S4_2", "S4_3", "T1R4C2", "S3", "T5P3C3",
          "T5P4C3", "T5P5C3", "T5R3C4", "T5R31C4", "T5R32C4", "T5R3C6", "T5R31C6", "T5R32C6", "T5R3C10", "T5R31C10",
          "T5R32C10", "T1R3C2", "T6P2C3", "T1R5C2", "T6P2C4", "NC", "T6P2C5", "T7R18C1", "T7R39C1", "T7P10", "T7R19C1",
          "T7R35C1", "T7R34C1", "T7P11C3", "T8P10C4", "T7R3C1", "T7R21C1", "T7R27C1", "TAXTYPE2", "T1P10", "T1P15", "S2R18",
          "T1P16", "S3QCASE4", "T7R1C1", "T6P1C10", "T7P2C3", "S8", "T1R6C2", "MED_C1", "T1P8", "KRVDEBTC", "S2R19",
          "T1P18", "T2P12C4", "T1P151", "T1P161", "S2R32", "INSDEBTC",
          // tables 2 to 4.2
          "S3QCASE", "S3R1C1", "S3R1C2", "S3R1C3", "S3QCASE2", "S3R2C1", "S3R2C2", "S3R2C3", "S3QCASE5", "S3R9C1", "S3R9C2",
          "S3QCASE6", "S3R10C1", "S3R10C2", "S3R4C2", "S3R41C1", "S3R41C2", "S3R41C3", "S3QCASE3", "S3RCP7", "S3RCP71",
          "S3RCP72", "T2P7C3", "T2P7C4", "S3R71C1", "S3R71C2", "S3R72C1", "S3R72C2", "S3R3C3", "S3R11C3", "S3R8C3", "T5P1C5",
          "T5R5C2", "T5R6C2", "T5P6C5", "T3P4C4", "T3P4C5", "T3P4C6", "S6", "S6_1", "S6_2", "S6_3", "S7", "S7_1", "S7_2", "S7_3",
          "S8_1", "S8_2", "S8_3", "S9", "IT_WRK_CNT", "IT2WRK_CNT", "IT_PRF_ALL", "IT2PRF_ALL", "IT_PRF_SPC", "IT2PRF_SPC",
          "T41P4C3", "T42P4C4", "OKV_S1", "OKV_S2", "t43p3c3", "CUL_SP1", "CUL_SP2", "CUL_SP3", "CUL_SP4", "CUL_S1", "CUL_S2",
          "CUL_S3", "CUL_S4", "T44P5C3", "T44P5C4"})
        row.insert(QString::fromLatin1(field), 0);
    // Tables 5 to 10 and the months of table 1.
    for (const char *field :
         {"T5P3C4", "T5P4C4", "T5P5C4", "T5P7C3", "T5P1C3", "T5P2C3", "T5P6C3", "T5R5C", "RATE_MIS", "RATE_DEC", "RATE_INC",
          "C1", "C2", "C3", "I1", "I2", "I3", "NC1", "NC2", "NC3", "T7R5C1", "T7R6C1", "T7R7C1", "T7P8C3", "T7P13", "T7R40C1",
          "T7P11C1", "T7P12C1", "T7P12C3", "T7P14C3", "T6R3C2", "T6R8C2", "T6R5C2", "T6R10C2", "T6R11C2", "T6R3C1", "T6R13C1",
          "T6R13C2", "T6R4C1", "T6R4C2", "T6R8C1", "T6R14C1", "T6R14C2", "T6R9C1", "T6R9C2", "T6R5C1", "T6R6C1", "T6R6C2", "M1",
          "M2", "M3", "T9P4C3", "M5", "ATT_C1", "ATT_C2", "ATT_CL3", "ATT_CL4", "MED_C2", "CH1", "CH2", "CH3", "IS_INV",
          "IS_BUDJET"})
        row.insert(QString::fromLatin1(field), 0);
    for (int r = 1; r <= 7; ++r)
        for (int c = 3; c <= 20; ++c)
            row.insert(QStringLiteral("T5P%1C%2").arg(r).arg(c), 0);
    for (int r : {1, 2, 3, 4, 5, 6, 31, 32})
        for (int c = 2; c <= 20; ++c)
            row.insert(QStringLiteral("T5R%1C%2").arg(r).arg(c), 0);
    row.insert(u"IT_ACC_NM", "");
    QJsonObject previous = base.value(u"prev").toObject();
    for (const char *field :
         {"ID_PREV_F4", "ID_PREV_YEAR", "INSDEBT_PREV_YEAR", "T1P10_PREV_YEAR", "S2R18_PREV_YEAR", "S2R3", "CH1", "CH2",
          "CH3", "N0", "N1", "N2", "N3", "NRE0", "NRE1", "NRE2", "S2R13", "S2F0", "S2F1", "S2F2", "S2R16", "S2R21", "RE1", "RE2",
          "RE3", "S2R27", "S2R29", "S2R30", "S2R26", "S1_PREV_QUART", "S2_PREV_QUART", "S4_PREV_QUART", "S124_PREV_QUART",
          "T1R3C2_PREV_QUART", "T1R5C2_PREV_QUART", "NC_PREV_QUART", "T7R18C1_PREV_YEAR", "T7R3C1", "T7R5C1", "T7R6C1",
          "T7R7C1", "T7R21C1", "T7R23C1", "T7R24C1", "T7R25C1", "T7R27C1", "T7R29C1", "T7R30C1", "T7R31C1",
          "T7R34C1_PREV_YEAR", "T7R1C1", "T7R19C1", "T7P12C3", "T7P11C3", "S2R1", "T1P2", "T1P3", "T1P5", "T1P6",
          "KRVDEBT_PREV_YEAR", "S2R19", "T1P13", "S2R20", "T1P15", "T1P16", "S1", "S2", "S4", "S6", "S7", "S8", "S9", "T1R5C2", "NC", "T7P2C3",
          "T7P10_PREV_YEAR", "T7R39C1", "T7P13_PREV_QUART", "T7R40C1"})
        previous.insert(QString::fromLatin1(field), 0);
    base.insert(u"edit", row);
    base.insert(u"prev", previous);
    const QByteArray patch = QByteArrayLiteral(R"({"edit": )") + edit + R"(, "prev": )" + prev + rest + '}';
    return JsonReportSource::patched(base, patch.constData());
}

TEST(Checker2015, TheRuleIdsAreTheEditionsInTheirOrder) {
    const std::vector<int> expected{
        150001, 150002, 150003, 150004, 150005, 150006, 150007, 150008, 150009, 150101, 150102, 1501041,
        1501042, 1501043, 150105, 150106, 150107, 150109, 150112, 150113, 150114, 150115, 150116, 150117,
        150118, 150119, 150120, 150121, 150122, 150123, 150124, 150125, 150126, 150127, 150128, 150201,
        150202, 150203, 150204, 150205, 150206, 150207, 150208, 150209, 150210, 150211, 150212, 150213,
        150214, 150215, 150216, 150217, 150218, 150219, 150220, 150221, 150222, 150223, 150224, 150225,
        150226, 150227, 150228, 150229, 150230, 150231, 150232, 150301, 150302, 150303, 150304, 150305,
        150306, 150307, 150308, 150309, 150310, 150311, 150312, 150313, 150314, 150315, 150316, 150317,
        150318, 150319, 150320, 150321, 150322, 150323, 150324, 150325, 150326, 150327, 150328, 153101,
        153102, 1504011, 1504012, 1504013, 1504014, 1504015, 1504016, 150402, 150403, 150404, 1504051,
        1504052, 1504061, 1504062, 1504071, 1504072, 1504081, 1504082, 150409, 150410, 1504111, 1504112,
        1541011, 1541012, 1541021, 1541022, 154103, 154104, 154105, 1542011, 1542012, 1542013, 1542014,
        1542015, 1542016, 1542017, 1542018, 154202, 154203, 154204, 1542051, 1542052, 1542053, 1542054,
        154206, 154208, 150504, 150505, 150509, 150510, 150514, 150515, 150519, 150520, 150521, 150522,
        150523, 150524, 150525, 150526, 150527, 150528, 150529, 150530, 150531, 150532, 150708, 150709,
        150710, 150711, 150712, 150713, 150714, 150715, 150716, 150717, 150718, 150719, 150721, 150722,
        150723, 150807, 150808, 150902, 11, 13, 113, 114, 121, 122, 124, 125, 20, 216, 217, 219, 220, 221,
        222, 31, 32, 33, 34, 35, 36, 37, 38, 39, 310, 311, 312, 313, 314, 315, 316, 3011, 3012, 3013, 3014,
        3015, 3016, 51, 52, 53, 56, 57, 58, 511, 512, 513, 516, 517, 518, 65, 150607, 67, 68, 150608,
        150701, 150707, 75, 76, 710, 711, 712, 150801, 150802, 150803, 150804, 150805, 150806, 150901,
        150903, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 120121, 120206, 120323, 123101,
        120313, 120314, 150602, 150603, 150605, 150610, 150611, 150702, 120704, 120707, 120708, 120711,
        120101, 150606, 120701, 120009, 120011, 120012, 120114, 120115, 120401, 120402, 120403, 1204043,
        1204044, 1204045, 1204046, 120406, 124101, 12410101, 12410102, 12410103, 12410104, 12410105,
        12410106, 12410107, 12410108, 12410109, 12410110, 12410111, 12410112, 12410113, 12410114,
        12410115, 12410116, 12040101, 12040102, 12040103, 12040104, 12040105, 12040106, 12040107,
        12040108, 12040201, 12040202, 12040203, 12040204, 12040205, 12040206, 12040207, 12040208,
        12410201, 12410202, 12410203, 12410204, 12410205, 12410206, 12410207, 12410208, 12410209,
        12410210, 12410211, 12410212, 12410213, 12410214, 12410215, 12410216, 12410301, 12410302,
        12410303, 12410304, 124104, 12410501, 12410502, 12410503, 12410504, 124107, 124108, 12410901,
        12410902, 12410903, 12410904, 124111, 12421101, 12421102, 12421103, 12421104, 154207, 144500,
        144501, 144502, 144503, 144504, 144505, 144506, 144507, 144508, 144509, 144510, 144511, 30000201,
        151001, 151002, 151003, 151004, 151005, 30000202, 150604, 150609, 150612, 150616, 150617, 150618,
        150619, 150620, 150621, 300600, 30060002, 30060001, 150705, 1507041, 1507042, 30070001
    };
    ASSERT_EQ(expected.size(), 395u);
    EXPECT_EQ(TEqualF42015::RuleIds(), expected);
    JsonReportSource source(fullReport(R"({"TAXTYPE": "071"})"));
    auto checker = TCustomEqualF4::Create<TEqualF42015>(source, 2);
    // Every id answers (an id without a body holds) and stores its answer; on a report of zeros a
    // run over all adds nothing.
    QStringList collected;
    checker->CollectMessages(collected, true);
    EXPECT_TRUE(collected.isEmpty());
}

TEST(Checker2015, AnIdOutsideTheListRaisesWithTheId) {
    JsonReportSource source(report("{}"));
    auto checker = TCustomEqualF4::Create<TEqualF42015>(source, 2);
    QString message = QStringLiteral("старое");
    try {
        checker->GetRuleMessage(999, message);
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Увязка 999 не найдена"));
    }
    EXPECT_TRUE(message.isEmpty());
}

TEST(Checker2015, ThePreambleReadsTheTitlesCodes) {
    const EditionRules rules = probed([](RuleContext &ctx) {
        const auto x = [&ctx](const char16_t *name) { return ctx.extra.value(QString::fromUtf16(name)).toString(); };
        namespace Pre = Preamble2016;
        return RuleOutcome{QStringList{QString::number(ctx.quarter), QString::number(ctx.year), x(Pre::TaxTypeText),
                                       x(Pre::TaxType), x(Pre::Okved1), x(Pre::KpsNum), x(Pre::KpsFifth), ctx.okved,
                                       ctx.extra.value(QString::fromUtf16(Pre::ZeroDate)).toDate().toString(u"dd.MM.yyyy"),
                                       QString::number(ctx.extra.contains(QString::fromUtf16(Pre::SpecialRate)))}
                               .join(u'|')};
    });
    const struct {
        const char *edit;
        const char *expected;
    } cases[] = {
        {R"({"VKPS_NUM": "1234", "TAXTYPE": "081"})", "2|2015|081|81||1234|||30.12.1899|0"},
        {R"({"VKPS_NUM": "12345", "TAXTYPE": "1x1"})", "2|2015|1x1|0||12345|5||30.12.1899|0"},
        {R"({"VKPS_NUM": "123456", "VOKVED1": "01.11", "VOKVED": "02.20", "QUART_NUM": 4})",
         "4|2015||0|01.11|123456||02.20|30.12.1899|0"},
        {R"({"VOKVED1": null, "VKPS_NUM": null})", "2|2015||0||||" "|30.12.1899|0"},
    };
    for (const auto &c : cases) {
        JsonReportSource source(report(c.edit));
        EXPECT_EQ(ask(rules, source).toStdString(), std::string("[123101]  ") + c.expected) << c.edit;
    }
}

// The later table 4 names its rows "vgrn" + field, compared as written: "t43p3c3" is one of them,
// "T43P3C3" is not.
TEST(Checker2015, TheNamesOfTheLaterTable4AreComparedAsWritten) {
    const EditionRules rules = probed([](RuleContext &ctx) {
        QString answer = ctx.checker.GetValue(ReportDataSet::Edit, u"t43p3c3").toString();
        try {
            ctx.checker.GetValue(ReportDataSet::Edit, u"T43P3C3");
        } catch (const ReportError &e) {
            answer += u'|' + e.message();
        }
        return RuleOutcome{answer};
    });
    JsonReportSource source(report("{}", R"(, "rows": {"vgrnt43p3c3": 42})"));
    EXPECT_EQ(ask(rules, source), QStringLiteral("[123101]  42|Компонент vgrT43P3C3 не найден"));
}

TEST(Checker2015, TheMonthsContributionsFollowThe2015Rates) {
    const struct {
        const char *what;
        const char *edit;
        int month;
        Decimal amount, factor;
    } cases[] = {
        {"199 workers: factor 1", R"({"T1R1C2": "199", "TAXTYPE": "181", "T3P4C5": 1000})", 2, Decimal(15), Decimal(1)},
        {"250 workers: factor 1,25", R"({"T1R1C2": "250", "TAXTYPE": "191", "T3P4C4": 1000})", 1, Decimal(15),
         Decimal::fromScaled(125, 2)},
        {"333 workers: factor 1,665", R"({"T1R1C2": "333", "TAXTYPE": "051", "T3P4C6": 1000, "S9_3": 100})", 3,
         Decimal::fromScaled(1980, 2), Decimal::fromScaled(1665, 3)},
        {"tariff 91 without accreditation date: 0.02", R"({"T1R1C2": "10", "TAXTYPE": "091", "T3P4C4": 1000})", 1,
         Decimal(20), Decimal(1)},
        {"tariff 91 accredited after the quarter: 0.029",
         R"({"T1R1C2": "10", "TAXTYPE": "091", "T3P4C4": 1000, "IT_ACC_DT": "2015-07-01"})", 1, Decimal(29), Decimal(1)},
        {"tariff 201 is not the 2015 edition's", R"({"T1R1C2": "10", "TAXTYPE": "201", "T3P4C4": 1000})", 1, Decimal(0),
         Decimal(1)},
        {"tariff 171 less its row 7", R"({"T1R1C2": "10", "TAXTYPE": "171", "T3P4C4": 1000, "S8_1": 500})", 1,
         Decimal::fromScaled(145, 1), Decimal(1)},
    };
    for (const auto &c : cases) {
        JsonReportSource source(report(c.edit));
        auto checker = TCustomEqualF4::Create<TEqualF42015>(source, 2);
        Decimal factor;
        const Decimal amount = checker->CalcMonthContribution(c.month, factor);
        EXPECT_EQ(amount, c.amount) << c.what << ": " << amount.toString().toStdString();
        EXPECT_EQ(factor, c.factor) << c.what << ": " << factor.toString().toStdString();
    }
}

} // namespace

// The ratios of the 2011 numbering, each case a few fields of the frame's report (second quarter,
// every value 0, tariff code empty) and of the previous period changed.
TEST(Checker2015, TheRatiosOfThe2011NumberingGiveTheirMessages) {
    const char *prevReport = R"({"ID_PREV_F4": 1, "S2R3": 1, "CH1": 2, "CH2": 3, "CH3": 4, "RE1": 1,
                                           "T7R27C1": 1, "T7R29C1": 1, "T1R3C2_PREV_QUART": 60, "S1_PREV_QUART": 4})";
    const char *prevYear = R"({"ID_PREV_YEAR": 1, "INSDEBT_PREV_YEAR": 5, "T7R18C1_PREV_YEAR": 7})";
    const struct {
        int id;
        const char *what;
        const char *edit;
        const char *more;
        const char *message; // "" when the ratio holds
    } cases[] = {
        {13, "a code without a rate: one unit holds", R"({"TAXTYPE": "081", "T1P2": 0.0001})", "", ""},
        {13, "a code without a rate", R"({"TAXTYPE": "081", "T1P2": 0.0002})", "",
         "[13]  Таблица 1. Несоответствие реального начисления расчету по ФОТ"},
        {13, "2.9 % of the base plus a rouble", R"({"TAXTYPE": "071", "T3P4C3": 100000, "T1P2": 2901})", "", ""},
        {13, "two units above", R"({"TAXTYPE": "071", "T3P4C3": 100000, "T1P2": 2901.0002})", "",
         "[13]  Таблица 1. Несоответствие реального начисления расчету по ФОТ"},
        {13, "tariff 0", R"({"TAXTYPE": "0", "T1P2": 5})", "", ""},
        {11, "the debt of the previous period", R"({"S2R1": 5.0001})", prevYear, ""},
        {11, "off the previous period", R"({"S2R1": 5.0002})", prevYear,
         "[11]  Таблица 1. стр.1 гр.3 Остаток не равен данным прошлого квартала"},
        {11, "no report of the previous year", R"({"S2R1": 5})", "", ""},
        {122, "rounded to the debt", R"({"INSDEBT": 10, "INSDELDEBT": 10.00004})", "", ""},
        {122, "arrears above the debt", R"({"INSDEBT": 10, "INSDELDEBT": 10.0002})", "",
         "[122]  Таблица 1. Задолженность -\"в том числе\" стр.20 гр.3 больше чем \"всего\" стр.19 гр.3"},
        {1123, "one unit from the previous report", R"({"S2R3": 10.0001})", prevReport, ""},
        {1123, "two units", R"({"S2R3": 10.0002})", prevReport,
         "[1123]  Таблица 1. стр.2 гр.1  отличается от суммы на конец пр.квартала - 10,00"},
        {1127, "after quarter 1", R"({"S2R21": 2})", prevReport,
         "[1127]  Таблица 1. стр.15 гр.1  отличается от суммы на конец пр.квартала - 1,00"},
        {1127, "quarter 1 skips", R"({"S2R21": 2, "QUART_NUM": 1})", prevReport, ""},
        {1123, "no previous report", R"({"S2R3": 3})", "", ""},
        {216, "a negative value", R"({"S3R4C1": -5})", "", ""},
        {217, "without women", R"({"S3R5C1": 0.0002})", "",
         "[217]  Таблица 2. стр.5 гр.3 > 0, численность женщин на титульном листе = 0"},
        {219, "one unit apart", R"({"S3R4C3": 1, "T5P2C5": 1.0001})", "", ""},
        {222, "two units apart", R"({"S3R72C3": 1, "T5P5C5": 1.0002})", "",
         "[222]  Таблица 2. стр.9 гр.5 должна быть равна Таблица 5 стр.5 гр.5"},
        {31, "the months above the period", R"({"S1": 5, "S1_1": 2, "S1_2": 2, "S1_3": 2})", "",
         "[31]  Таблица 3. стр.1 гр.3 должна быть больше, либо равна стр.1 сумма гр.4,5,6"},
        {312, "the months and the previous period", R"({"S1": 10, "S1_1": 1, "S1_2": 2, "S1_3": 3})", prevReport, ""},
        {312, "off the previous period", R"({"S1": 10.01, "S1_1": 1, "S1_2": 2, "S1_3": 3})", prevReport,
         "[312]  Таблица 3. стр.1 гр.3 должна быть равна стр.1 сумма гр.4,5,6 и стр.1 гр.3 пред.периода"},
        {310, "a negative value", R"({"S3": -5})", "",
         "[310]  Таблица 3. стр.5 гр.3 > 0, численность инвалидов на титульном листе = 0"},
        {310, "disabled persons counted", R"({"S3": 5, "T1R4C2": 1})", "", ""},
        {311, "a code that bears none", R"({"S3": 1, "T1R4C2": 1, "TAXTYPE": "032"})", "",
         "[311]  Таблица 3. стр.5 гр.3 должна быть равна 0 при шифрах 032, 041, 061"},
        {311, "another code", R"({"S3": 1, "T1R4C2": 1, "TAXTYPE": "051"})", "", ""},
        {51, "expenses above their parts", R"({"T5P3C3": 3.0001, "T5P4C3": 1, "T5P5C3": 2})", "",
         "[51]  Таблица 5. стр.3 гр.3 должна быть меньше, либо равна суммы стр.4 и 5 гр.3"},
        {56, "\"2.5\" counts 0", R"({"T5R3C4": "2.5"})", "", ""},
        {57, "\"2.5\" counts 0", R"({"T5R3C4": "2", "T5R31C4": "2.5"})", "", ""},
        {57, "a part above row 3", R"({"T5R3C4": "2", "T5R31C4": "3"})", "",
         "[57]  Таблица 5. стр.3 гр.6 должна быть больше, либо равна стр.4 гр.6"},
        {65, "the fund less the quarter", R"({"T1R3C2": 100, "T6P2C3": 40})", prevReport, ""},
        {65, "off the previous period", R"({"T1R3C2": 100.01, "T6P2C3": 40})", prevReport,
         "[65]  Таблица 6. ФОТ не равен сумме за пр. квартал и текущий"},
        {75, "exactly, no unit", R"({"T7R18C1": 100.0001, "T7R39C1": 60, "T7P10": 40})", "",
         "[75]  Таблица 7. стр.9 гр.3 должна быть равна сумме стр.10 и 11 гр.3"},
        {76, "off the previous year", R"({"T7R19C1": 8})", prevYear,
         "[76]  Таблица 7. стр.10 гр.3 Остаток не равен данным прошлого квартала"},
        {711, "row 16 above row 15", R"({"T7R35C1": 1.0001, "T7R34C1": 1})", "",
         "[711]  Таблица 7. стр.16 гр.3 должна быть меньше, либо равна стр.15 гр.3"},
        {712, "table 8 apart", R"({"T7P11C3": 1.0002, "T8P10C4": 1})", "",
         "[712]  Таблица 7. стр.11 гр.3 должна быть равна Таблица 8 стр.10 гр.4"},
        {1131, "row 12 of table 7", R"({"T7R27C1": 1})", prevReport,
         "[1131]  Таблица 7. стр.12 гр.1  отличается от суммы на конец пр.квартала - 2,00"},
        {1131, "in quarter 1 too", R"({"T7R27C1": 1, "QUART_NUM": 1})", prevReport,
         "[1131]  Таблица 7. стр.12 гр.1  отличается от суммы на конец пр.квартала - 2,00"},
    };
    for (const auto &c : cases) {
        JsonReportSource source(fullReport(c.edit, *c.more ? c.more : "{}"));
        auto checker = TCustomEqualF4::Create<TEqualF42015>(source, 2);
        QString message;
        checker->GetRuleMessage(c.id, message);
        EXPECT_EQ(message.toStdString(), std::string(c.message)) << c.id << " " << c.what;
    }
}

// The ratios kept from the 2012-2014 editions, each case a few fields of the report, of the
// previous period and of the patents list over the report of zeros (second quarter).
TEST(Checker2015, TheRatiosKeptFromThe2012To2014EditionsGiveTheirMessages) {
    const char *noPatents = R"(, "patent": [])";
    const auto patent = [](const char *id, const char *from, const char *to, const char *s1 = "0", const char *s2 = "0") -> QByteArray {
        return QByteArray(R"(, "patent": [{"ID_WPAT": )") + id + R"(, "PATDATE": )" + from + R"(, "PATDATEF": )" + to +
               R"(, "S1": )" + s1 + R"(, "S2": )" + s2 + R"(, "S3": 0}])";
    };
    const QByteArray kind0 = patent("0", "\"2015-04-01\"", "\"2015-12-31\""),
                     kind45 = patent("45", "\"2015-04-01\"", "\"2015-12-31\""),
                     kind44 = patent("44", "\"2015-04-01\"", "\"2015-12-31\""),
                     sameDay = patent("1", "\"2015-04-01\"", "\"2015-04-01\""),
                     noEnd = patent("1", "\"2015-04-01\"", "null"),
                     nextYear = patent("1", "\"2015-04-01\"", "\"2016-03-31\""),
                     fromFeb1 = patent("1", "\"2015-02-01\"", "\"2015-12-31\"", "1"),
                     fromFeb101 = patent("1", "\"2015-02-01\"", "\"2015-12-31\"", "1.01"),
                     fromJan15 = patent("1", "\"2015-01-15\"", "\"2015-12-31\"", "50"),
                     fromMar1 = patent("1", "\"2015-03-01\"", "\"2015-12-31\"", "0", "5"),
                     fromFeb28 = patent("1", "\"2015-02-28\"", "\"2015-12-31\"", "0", "5");
    const struct {
        int id;
        const char *what;
        const char *edit;
        const char *prev;
        const char *rest;
        const char *message; // "" when the ratio holds
    } cases[] = {
        {120009, "\"1\" reads as 1", R"({"TAXTYPE": "121", "TAXTYPE2": "1"})", "{}", "", ""},
        {120009, "an empty second part", R"({"TAXTYPE": "121", "TAXTYPE2": ""})", "{}", "",
         "[120009]  Титул. Показатель 2-я часть шифра не соответствует значению 01"},
        {120011, "no article 58 code", R"({"TAXTYPE": "151", "VOKVED1": null})", "{}", "",
         "[120011]  Раздел 1. Не заполнен обязательный показатель < Код по ОКВЭД (статья 58)>"},
        {120011, "an empty article 58 code", R"({"TAXTYPE": "151", "VOKVED1": ""})", "{}", "",
         "[120011]  Раздел 1. Не заполнен обязательный показатель < Код по ОКВЭД (статья 58)>"},
        {120011, "any text", R"({"TAXTYPE": "151", "VOKVED1": "что угодно"})", "{}", "", ""},
        {120012, "an empty code asks nothing", R"({"TAXTYPE": "121", "VOKVED1": ""})", "{}", "", ""},
        {120012, "an unflagged code", R"({"TAXTYPE": "121", "VOKVED1": "85.11"})", "{}", "",
         "[120012]  Раздел 1. -Код по ОКВЭД (статья 58)- не принадлежит множеству кодов, перечисленных в примечании к таблице 4.1 для шифра 121"},
        {120114, "row 10 without its sources", R"({"T1P10": 0.0002})", "{}", "",
         "[120114]  Таблица 1. стр.10 гр.3  должна быть равна 0 так как равны 0 стр.13 гр.3  и стр.15 гр.3 "},
        {120121, "row 16 opening after quarter 1", R"({"S2R27": 5})", "{}", "", ""},
        {120121, "row 16 opening in quarter 1", R"({"S2R27": 5, "QUART_NUM": 1})", "{}", "",
         "[120121]  Таблица 1. стр.16 гр.1  в I квартале должна быть равна 0"},
        {120206, "pregnancy cases without women", R"({"S3QCASE4": 1})", "{}", "",
         "[120206]  При отсутствии женщин число случаев беременности должно равняться 0. Т.2 стр.3 графа 1"},
        {120701, "the previous quarter's row 1", R"({"T7R1C1": 5})", R"({"T7R1C1": 4.5})", "",
         "[120701]  Таблица 7. стр.1 гр.3  отличается от суммы на конец пр.квартала - 4,50"},
        {120701, "quarter 1: the previous year's row 15", R"({"T7R1C1": 5, "QUART_NUM": 1})", R"({"T7R34C1_PREV_YEAR": 5})", "", ""},
        {120708, "quarter 1: 0", R"({"T7R21C1": 0.0001, "QUART_NUM": 1})", "{}", "",
         "[120708]  Таблица 7. стр.11 гр.1  в I квартале должна быть равна 0"},
        {120708, "the previous period's row 15", R"({"T7R21C1": 3})", R"({"T7P11C3": 3})", "", ""},
        {120704, "exactly one rouble", R"({"VKPS_NUM": " 12343 ", "T1R3C2": 1000, "T6P1C10": 2.9, "T7P2C3": 30})", "{}", "", ""},
        {120704, "above one rouble", R"({"VKPS_NUM": "12343", "T1R3C2": 1000, "T6P1C10": 2.9, "T7P2C3": 30.0001})", "{}", "",
         "[120704]  Таблица 7. стр.2 гр.3 не соответствует данным из таблицы 6"},
        {120704, "a code ending in 4 expects 0", R"({"VKPS_NUM": "12344", "T1R3C2": 1000, "T6P1C10": 2.9, "T7P2C3": 1.0001})",
         "{}", "", "[120704]  Таблица 7. стр.2 гр.3 не соответствует данным из таблицы 6"},
        {144500, "kind 0", "{}", "{}", kind0.constData(),
         "[144500]  Таблица 4.3 Есть записи с неверно указанным видом предпринимательской деятельности."},
        {144500, "kind 45", "{}", "{}", kind45.constData(),
         "[144500]  Таблица 4.3 Есть записи с неверно указанным видом предпринимательской деятельности."},
        {144500, "kind 44", "{}", "{}", kind44.constData(), ""},
        {144501, "equal dates", "{}", "{}", sameDay.constData(), ""},
        {144501, "an empty end", "{}", "{}", noEnd.constData(), "[144501]  Таблица 4.3 Дата начала не может быть больше даты окончания."},
        {144508, "an empty end", "{}", "{}", noEnd.constData(), "[144508]  Таблица 4.3 Даты должны принадлежать расчетному периоду."},
        {144508, "the next year", "{}", "{}", nextYear.constData(), "[144508]  Таблица 4.3 Даты должны принадлежать расчетному периоду."},
        {144506, "patents in quarter 2", R"({"TAXTYPE": "071"})", "{}", kind44.constData(), ""},
        {144506, "patents in quarter 1", R"({"TAXTYPE": "071", "QUART_NUM": 1})", "{}", kind44.constData(),
         "[144506]  Таблица 4.3. Для шифра страхователя <> 171 записи по патенту не должны присутствовать."},
        {144507, "171 without patents", R"({"TAXTYPE": "171"})", "{}", noPatents,
         "[144507]  Таблица 4.3. Для шифра страхователя 171 должны присутствовать записи по патенту."},
        {144509, "one rouble outside the month", R"({"QUART_NUM": 1})", "{}", fromFeb1.constData(), ""},
        {144509, "above one rouble", R"({"QUART_NUM": 1})", "{}", fromFeb101.constData(),
         "[144509]  Таблица 4.3 За месяц 1 не должно быть данных."},
        {144509, "from the 15th of the month", R"({"QUART_NUM": 1})", "{}", fromJan15.constData(), ""},
        {144510, "from March", R"({"QUART_NUM": 1})", "{}", fromMar1.constData(),
         "[144510]  Таблица 4.3 За месяц 2 не должно быть данных."},
        {144510, "from the 28th of February", R"({"QUART_NUM": 1})", "{}", fromFeb28.constData(), ""},
    };
    for (const auto &c : cases) {
        JsonReportSource source(fullReport(c.edit, c.prev, c.rest));
        auto checker = TCustomEqualF4::Create<TEqualF42015>(source, 2);
        QString message;
        checker->GetRuleMessage(c.id, message);
        EXPECT_EQ(message.toStdString(), std::string(c.message)) << c.id << " " << c.what;
    }
}

// The ratios of the title page and of table 1, each case a few fields of the report and of the
// previous period over the report of zeros (second quarter).
TEST(Checker2015, TheTitleAndTable1GiveTheirMessages) {
    const struct {
        int id;
        const char *what;
        const char *edit;
        const char *prev;
        const char *message; // "" when the ratio holds
    } cases[] = {
        {150001, "more women than workers", R"({"T1R1C2": "9", "T1R2C2": "10"})", "{}",
         "[150001]  _Титул. Численность женщин больше \"численность работников\""},
        {150001, "as many", R"({"T1R1C2": "10", "T1R2C2": "10"})", "{}", ""},
        {150001, "\"9.5\" reads 0", R"({"T1R1C2": "9", "T1R2C2": "9.5"})", "{}", ""},
        {150003, "harmful work above the staff", R"({"T1R1C2": "1", "T1R6C2": "2"})", "{}",
         "[150003]  _Титул. Численность занятых на вредных производствах больше \"численность работников\""},
        {150004, "women on the title page", R"({"T1R2C2": "1", "S3QCASE4": 3})", "{}", ""},
        {150004, "-1 is not 0", R"({"S3QCASE4": -1})", "{}", "[150004]  _Титул. Численность женщин равна 0. Т.2 стр.5 графа 1 > 0"},
        {150005, "days without women", R"({"S3R4C1": 2})", "{}", "[150005]  _Титул. Численность женщин равна 0. Т.2 стр.5 графа 3 > 0"},
        {150213, "the same check", R"({"S3R4C1": 2})", "{}", "[150213]  _Титул. Численность женщин равна 0. Т.2 стр.5 графа 3 > 0"},
        {150006, "lump sums without women", R"({"S3R5C1": 2})", "{}", "[150006]  _Титул. Численность женщин равна 0. Т.2 стр.7 графа 3 > 0"},
        {150219, "the same check", R"({"S3R5C1": 2})", "{}", "[150219]  _Титул. Численность женщин равна 0. Т.2 стр.7 графа 3 > 0"},
        {150007, "payments without disabled workers", R"({"T1R5C2": 0.01})", "{}",
         "[150007]  _Титул. Численность работающих инвалидов равна 0. Т.6 стр.1 графа 4 > 0"},
        {150008, "checks without harmful work", R"({"MED_C1": 1})", "{}",
         "[150008]  _Титул. Численность занятых на работах с вредными и (или) опасными производственными факторами равна 0. Т.10 стр.2 графа 7 > 0"},
        {150008, "harmful work counted", R"({"MED_C1": 1, "T1R6C2": "3"})", "{}", ""},
        {150009, "\"1\" is not \"01\"", R"({"TAXTYPE": "121", "TAXTYPE2": "1"})", "{}",
         "[150009]  Показатель «шифр страхователя, 2 я часть» должна быть равна 01 при шифре  1-й части равном 121,151,161"},
        {150101, "quarter 1: the previous year's end", R"({"QUART_NUM": 1, "S2R1": 1500})", R"({"INSDEBT_PREV_YEAR": 1500.5})",
         "[150101]  Таблица 1. стр.1 гр.3. 1 кв. не соответствует значению предыдущего расчетного периода 1500,5"},
        {150101, "quarter 2: the previous report's row 1", R"({"S2R1": 1500})", R"({"S2R1": 1500.5})",
         "[150101]  Таблица 1. стр.1 гр.3. Не совпадает с предыдущим отчетным периодом 1500,5"},
        {150105, "two decimals", R"({"N0": 1500})", R"({"T1P3": 1500.5})",
         "[150105]  Таблица 1. стр.3 гр.1  отличается от суммы на конец пр.квартала - 1500,50"},
        {150102, "the cell's caption", R"({"S2R3": 1})", "{}",
         "[150102]  Таблица 1 строка 2 графа на нач Не совпадает с предыдущим отчетным периодом 0"},
        {150112, "no tolerance", R"({"T1P18": 100, "KRVDEBTC": 100.0001})", "{}",
         "[150112]  Показатель Таблица 1 строка 9 графа 3 не равен Таблица 1 строка 18 графа 3 – таблица 1 строка 8 графа 3"},
        {150112, "the difference", R"({"T1P18": 100, "KRVDEBTC": 100})", "{}", ""},
        {150112, "the fund owes nothing", R"({"T1P8": 5, "KRVDEBTC": 1})", "{}",
         "[150112]  Показатель Таблица 1 строка 9 графа 3 не равен 0"},
        {150117, "a tab", R"({"S2R19": 1})", "{}",
         "[150117]  Таблица 1 строка 12 графа 3 не равна\tТаблица 1 сумма строк 13 и 14 по графе 3"},
        {150127, "equal debts", R"({"INSDEBT": 5, "INSDELDEBT": 5})", "{}", ""},
        {150127, "0.01 more", R"({"INSDEBT": 5, "INSDELDEBT": 5.01})", "{}",
         "[150127]  Показатель Таблица 1 строка 20 графа 3 больше Таблица 1 строка 19 графа 3"},
        {150128, "one ten-thousandth", R"({"KRVDEBTC": 1, "T1P8": 2, "T1P18": 3, "INSDEBT": 0.0001})", "{}", ""},
        {150128, "two", R"({"KRVDEBTC": 1, "T1P8": 2, "T1P18": 3, "INSDEBT": 0.0002})", "{}",
         "[150128]  Показатель Таблица 1 сумма строк 8 и 9 по графе 3 не равен Таблица 1 сумма строк 18 и 19 по графе 3"},
    };
    for (const auto &c : cases) {
        JsonReportSource source(fullReport(c.edit, c.prev));
        auto checker = TCustomEqualF4::Create<TEqualF42015>(source, 2);
        QString message;
        checker->GetRuleMessage(c.id, message);
        EXPECT_EQ(message.toStdString(), std::string(c.message)) << c.id << " " << c.what;
    }
}

// Every ratio of the 2011 numbering, of those kept from 2012-2014 and of the title page and
// table 1 has a body; 123101 has none (this edition's list of foreigners has no dates of a
// disability certificate).
TEST(Checker2015, TheRatiosOfTheTitleTable1AndTheEarlierNumberingsHaveBodies) {
    const int withBodies[] = {
        11, 13, 122, 124, 125, 1123, 1124, 1125, 1126, 1127, 1128, 216, 217, 219, 220, 221, 222, 31, 32, 33, 34, 312, 313, 314,
        315, 310, 311, 51, 52, 53, 56, 57, 58, 511, 512, 513, 516, 517, 518, 65, 67, 68, 75, 76, 711, 712, 1129, 1130, 1131,
        120009, 120011, 120012, 120114, 120115, 120121, 120206, 120701, 120707, 120708, 120711, 120704, 144500, 144501,
        144502, 144503, 144504, 144505, 144506, 144507, 144508, 144509, 144510, 144511, 150001, 150002, 150003, 150004,
        150005, 150006, 150007, 150008, 150009, 150213, 150219, 150101, 150102, 150105, 150107, 150109, 150112, 150113,
        150114, 150115, 150116, 150117, 150118, 150119, 150120, 150121, 150122, 150123, 150124, 150125, 150126, 150127,
        150128};
    for (int id : withBodies)
        EXPECT_TRUE(rules2015().hasBody(id)) << id;
    EXPECT_FALSE(rules2015().hasBody(123101));
}
