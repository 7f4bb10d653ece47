// The frame of the 2016 checker: its rule ids, the marker and result list of every answer, the
// preamble and the expected contributions of the month ratios.
#include <tests/report4/common/json_report_source.h>

#include <report4/common/report_error.h>
#include <report4/ratios/ratios2016/equal_f4_2016.h>

#include <platform/text/decimal.h>

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace Report4::Common;
using Platform::Text::Decimal;
using Testing::JsonReportSource;

// A report of the third quarter of 2016 with every field the frame and the expected contributions
// read, empty or 0, and the given fields of the report row over them.
QJsonObject report(const char *edit) {
    QJsonObject row{{"YEAR_NUM", 2016}, {"QUART_NUM", 3}, {"TAXTYPE", ""}, {"T1R1C2", "0"}, {"VOKVED", ""},
                    {"VOKVED1", ""}, {"VKPS_NUM", ""}, {"IT_ACC_DT", QJsonValue::Null}};
    for (int n = 1; n <= 3; ++n) {
        row.insert(QStringLiteral("T3P4C%1").arg(n + 3), 0);
        for (const char *line : {"S6_", "S7_", "S8_", "S9_"})
            row.insert(QString::fromLatin1(line) + QString::number(n), 0);
    }
    const QJsonObject base{{"owner", "2016"}, {"edit", row}, {"prev", QJsonObject{{"TAXTYPE_PREV_QUART", ""}}}};
    const QByteArray patch = QByteArrayLiteral(R"({"edit": )") + edit + '}';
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

} // namespace
