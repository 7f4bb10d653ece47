// The frame every rule runs in: prefix, store, unknown ids, missing rows, silent exits, posting a
// pending edit first, and the batch run; and the getters the rules read through.
#include "fixture_paths.h"

#include <report4/ratios/ratios2017/equal_f4_2017.h>
#include <report4/common/report_error.h>

#include <gtest/gtest.h>

using namespace Report4::Common;
using Testing::JsonReportSource;

namespace {

struct FrameCase {
    const char *what;
    const char *patch;
    std::vector<int> asked;      // asked in this order
    const char *error;           // the exception text of the last question, or nullptr
    std::vector<const char *> listed; // CollectMessages(runAll false) afterwards
};

std::ostream &operator<<(std::ostream &os, const FrameCase &c) {
    return os << c.what;
}

class CheckerFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(CheckerFrame, StoresAndListsAsTheFrameSays) {
    const FrameCase &c = GetParam();
    JsonReportSource source(JsonReportSource::patched(Testing::cleanReport2017(), c.patch));
    auto checker = TCustomEqualF4::Create<TEqualF42017>(source, 2);
    QString message;
    for (std::size_t i = 0; i < c.asked.size(); ++i) {
        const bool last = i + 1 == c.asked.size();
        if (last && c.error) {
            try {
                checker->GetRuleMessage(c.asked[i], message);
                FAIL() << "no exception";
            } catch (const ReportError &e) {
                EXPECT_EQ(e.message().toStdString(), std::string(c.error));
            }
        } else {
            checker->GetRuleMessage(c.asked[i], message);
        }
    }
    QStringList listed;
    checker->CollectMessages(listed, false);
    QStringList expected;
    for (const char *m : c.listed)
        expected << QString::fromUtf8(m);
    EXPECT_EQ(listed, expected);
}

const FrameCase kFrameCases[] = {
    {"a fresh checker lists nothing", R"({"edit": {"M2": 9}})", {}, nullptr, {}},
    {"a broken ratio gets the bracketed id and two blanks", R"({"edit": {"M2": 9}})", {170401}, nullptr,
     {"[170401]  Таблица 4 строка 2 графа 3 должна быть меньше, либо равна строка 1 графа 3 (5)"}},
    {"results are listed in table order, not in the order asked", R"({"edit": {"M2": 9, "RATE_MIS": 0}})",
     {170401, 170102}, nullptr,
     {"[170102]  Таблица 1. строка 5 должна быть больше 0",
      "[170401]  Таблица 4 строка 2 графа 3 должна быть меньше, либо равна строка 1 графа 3 (5)"}},
    {"an id of another edition raises and changes nothing", R"({"edit": {"M2": 9}})", {170401, 150101},
     "Увязка 150101 не найдена",
     {"[170401]  Таблица 4 строка 2 графа 3 должна быть меньше, либо равна строка 1 графа 3 (5)"}},
    {"a row the editor lacks raises", R"({"noRow": ["T1R5C2"]})", {170120}, "Компонент vgrT1R5C2 не найден", {}},
    {"a component that is no data row counts as 0", R"({"components": ["vgrT1R4C2"], "edit": {"T1R4C2": 5}})",
     {170003}, nullptr, {"[170003]  Численность работающих инвалидов равна 0. Т.1 стр.4 графа 3 должна быть равна 0"}},
    {"a silent exit stores the empty text", R"({"decode": [], "edit": {"VOKVED": null}})", {170001}, nullptr, {}},
    {"a cell the map lacks is the data layer's problem, not the map's", R"({"edit": {"MED_C1": null}})", {170503},
     nullptr, {"[170503]  Таблица 5 строка 2 графа 7 должна быть больше, либо равна строка 2 графа 8 (1)"}},
};
INSTANTIATE_TEST_SUITE_P(Frame, CheckerFrame, ::testing::ValuesIn(kFrameCases));

TEST(CheckerFrame2017, AskingAgainAfterACorrectionClearsTheResult) {
    JsonReportSource source(JsonReportSource::patched(Testing::cleanReport2017(), R"({"edit": {"M2": 9}})"));
    auto checker = TCustomEqualF4::Create<TEqualF42017>(source, 2);
    QString message;
    checker->GetRuleMessage(170401, message);
    EXPECT_FALSE(message.isEmpty());
    source.setField(QStringLiteral("M2"), 5);
    checker->GetRuleMessage(170401, message);
    EXPECT_TRUE(message.isEmpty());
    QStringList listed;
    checker->CollectMessages(listed, false);
    EXPECT_TRUE(listed.isEmpty());
}

TEST(CheckerFrame2017, APendingEditIsPostedBeforeAnyValueIsRead) {
    // The tariff cell is read from the report row, which sees the typed value only once posted.
    JsonReportSource source(JsonReportSource::patched(Testing::cleanReport2017(), R"({"pending": {"T6P1C10": 0.5}})"));
    auto checker = TCustomEqualF4::Create<TEqualF42017>(source, 2);
    QString message;
    checker->GetRuleMessage(170101, message);
    EXPECT_EQ(source.postCount(), 1);
    EXPECT_TRUE(message.startsWith(u"[170101]  "));
    checker->GetRuleMessage(170102, message);
    EXPECT_EQ(source.postCount(), 1);
}

TEST(CheckerFrame2017, CreateAttachesTheOwnersRelatedRowsAndPatents) {
    struct Case { const char *patch; bool related; bool patents; };
    const Case cases[] = {
        {R"({"owner": "2017"})", true, false},
        {R"({"owner": "2011", "patent": []})", true, true},
        {R"({"owner": "2016"})", false, false},
        {R"({"owner": "none"})", false, false},
    };
    for (const auto &c : cases) {
        JsonReportSource source(JsonReportSource::patched(Testing::cleanReport2017(), c.patch));
        auto checker = TCustomEqualF4::Create<TEqualF42017>(source, 2);
        EXPECT_EQ(checker->relatedRows() != nullptr, c.related) << c.patch;
        EXPECT_EQ(checker->hasPatents(), c.patents) << c.patch;
    }
}

TEST(CheckerFrame2017, WalksLeaveTheDataSetsWhereThePartSays) {
    JsonReportSource source(JsonReportSource::patched(Testing::cleanReport2017(),
        R"({"edit": {"IS_BUDJET": 1}, "decode": [{"RATE_MIS": 0.2, "C1": 50000, "I1": 10000, "OKVED": "85.11"},
                                                {"RATE_MIS": 0.2, "C1": 50000, "I1": 10000, "OKVED": "85.11"}],
            "dogov": [{"FOT_P": 1}, {"FOT_P": 2}, {"FOT_P": 3}]})"));
    auto checker = TCustomEqualF4::Create<TEqualF42017>(source, 2);
    QString message;
    source.setCurrentRow(ReportDataSet::Decode, 1);
    checker->GetRuleMessage(175501, message);
    EXPECT_EQ(source.currentRow(ReportDataSet::Decode), 1); // put back
    checker->GetRuleMessage(1702041, message);
    EXPECT_EQ(message, QString());
    EXPECT_EQ(source.currentRow(ReportDataSet::Decode), 2); // after the last row
    source.setCurrentRow(ReportDataSet::Dogov, 2);
    checker->GetRuleMessage(171102, message);
    EXPECT_EQ(source.currentRow(ReportDataSet::Dogov), 0); // on the first row
    EXPECT_EQ(source.disabledControls(), 0);
}

TEST(CheckerGetters, VgrnPrefixFollowsThePeriodAndTheExactName) {
    struct Case { int year; int quarter; const char *field; const char *row; };
    const Case cases[] = {
        {2017, 2, "T4P3C3", "vgrnT4P3C3"}, {2013, 1, "T4P3C3", "vgrT4P3C3"}, {2013, 2, "T4P3C3", "vgrnT4P3C3"},
        {2017, 2, "T43P3C3", "vgrT43P3C3"}, {2017, 2, "t43p3c3", "vgrnt43p3c3"}, {2017, 2, "IT_WRK_CNT", "vgrnIT_WRK_CNT"},
        {2017, 2, "NC", "vgrNC"}, {2014, 1, "IOO_C", "vgrnIOO_C"}, {2014, 1, "CUL_SP4", "vgrnCUL_SP4"},
        {2014, 1, "T44P5C4", "vgrnT44P5C4"}, {2014, 1, "IT2PRF_SPC", "vgrnIT2PRF_SPC"}, {2014, 1, "IOO_C9", "vgrIOO_C9"},
        {2014, 1, "", "vgr"}, {2014, 1, "ioo_c", "vgrioo_c"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rowPrefixFor(QString::fromLatin1(c.field), c.year, c.quarter) + QString::fromLatin1(c.field),
                  QString::fromLatin1(c.row)) << c.year << " " << c.quarter << " " << c.field;

    JsonReportSource source(JsonReportSource::patched(Testing::cleanReport2017(),
        R"({"rows": {"vgrnT4P3C3": 5, "vgrT4P3C3": 7, "vgrNULLROW": null}, "components": ["vgrT61"]})"));
    auto checker = TCustomEqualF4::Create<TEqualF42017>(source, 2);
    EXPECT_EQ(checker->GetValue(ReportDataSet::Edit, u"T4P3C3").toInt(), 5);
    // A name too long for the row name's buffer is asked for whole.
    const QString longName(70, u'X');
    try {
        checker->GetValue(ReportDataSet::Edit, longName);
        ADD_FAILURE() << "a missing row is no value";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), u"Компонент vgr" + longName + u" не найден");
    }
    EXPECT_EQ(checker->GetRowValue(u"vgrNULLROW"), QVariant(0));
    EXPECT_FALSE(checker->GetRowValue(u"vgrT61").isValid());
    EXPECT_EQ(checker->GetFieldValue(ReportDataSet::Edit, u"INC_DATE"), QVariant(0));
    EXPECT_THROW(checker->GetFieldValue(ReportDataSet::Prev, u"NO_SUCH_FIELD"), ReportError);
}

} // namespace

// The frame as the older editions use it: a rule may leave without storing anything, and rules
// read grid footers and previous-period fields by name.
namespace {

int g_pass = 0;

RuleOutcome leavesOnSecondPass(RuleContext &) {
    return ++g_pass == 1 ? RuleOutcome{QStringLiteral("первый")} : RuleOutcome{QString(), false};
}

const EditionRules &olderEdition() {
    static const EditionRules rules = [] {
        EditionRules r;
        r.ruleIds = {11, 12};
        r.add(std::vector<SpecialRule>{{11, leavesOnSecondPass}, {99, leavesOnSecondPass}});
        r.add(std::vector<CompareRule>{
            {.id = 12, .lhs = {Summary(ReportDataSet::InOst, 1)}, .rhs = {PF(u"T7R1C1")},
             .messages = {{.form = Form::F5, .a = u"итог", .b = u"прошлый"}}},
        });
        return r;
    }();
    return rules;
}

class OlderEditionChecker final : public TTableEqualF4 {
    friend class Report4::Common::TCustomEqualF4;
    OlderEditionChecker(IReportValueSource &source, int mode) : TTableEqualF4(source, mode, olderEdition()) {}
};

TEST(TableChecker, LeavingWithoutStoringKeepsTheEarlierResult) {
    g_pass = 0;
    JsonReportSource source(JsonReportSource::patched(Testing::cleanReport2017(),
        R"({"inost": [], "footers": {"inost": [1, 499.99]}})"));
    auto checker = TCustomEqualF4::Create<OlderEditionChecker>(source, 2);
    QString message;
    checker->GetRuleMessage(11, message);
    EXPECT_EQ(message, u"[11]  первый"_qs);
    checker->GetRuleMessage(11, message);
    EXPECT_EQ(message, QString());
    checker->GetRuleMessage(99, message); // not in the table, but nothing is stored: no error
    checker->GetRuleMessage(12, message);
    EXPECT_EQ(message, u"[12]  итог должна быть равна прошлый"_qs);
    QStringList listed;
    checker->CollectMessages(listed, false);
    EXPECT_EQ(listed, QStringList({u"[11]  первый"_qs, u"[12]  итог должна быть равна прошлый"_qs}));
}

} // namespace
