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

// The 2015 rules with a probe in place of rule 150001's body: it answers what the test asks of
// the frame.
class ProbeChecker final : public TTableEqualF4 {
    friend class Report4::Common::TCustomEqualF4;
    ProbeChecker(IReportValueSource &source, int mode, const EditionRules &rules) : TTableEqualF4(source, mode, rules) {}
};

EditionRules probed(RuleOutcome (*probe)(RuleContext &)) {
    EditionRules rules;
    registerRules2015(rules);
    rules.add(std::vector<SpecialRule>{{150001, probe}});
    return rules;
}

QString ask(const EditionRules &rules, JsonReportSource &source) {
    auto checker = TCustomEqualF4::Create<ProbeChecker>(source, 2, rules);
    QString message;
    checker->GetRuleMessage(150001, message);
    return message;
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
    JsonReportSource source(report(R"({"TAXTYPE": "071"})"));
    auto checker = TCustomEqualF4::Create<TEqualF42015>(source, 2);
    // Every id without a body answers that it holds and stores its answer; the list then holds
    // nothing to collect. (The ids with a body read their tables, which this report lacks.)
    for (int id : TEqualF42015::RuleIds()) {
        if (rules2015().hasBody(id))
            continue;
        QString message = QStringLiteral("старое");
        checker->GetRuleMessage(id, message);
        EXPECT_TRUE(message.isEmpty()) << id;
    }
    QStringList collected;
    checker->CollectMessages(collected, false);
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
        EXPECT_EQ(ask(rules, source).toStdString(), std::string("[150001]  ") + c.expected) << c.edit;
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
    EXPECT_EQ(ask(rules, source), QStringLiteral("[150001]  42|Компонент vgrT43P3C3 не найден"));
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
