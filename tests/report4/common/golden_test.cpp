// A full check of each edition over its fixture reports: a clean one that breaks no ratio, and
// one with ratios broken on purpose against the list of messages reviewed by hand. One body over
// a table of (checker, fixtures); each edition adds its row.
#include "fixture_paths.h"

#include <report4/ratios/ratios2011/equal_f4_2011.h>
#include <report4/ratios/ratios2012/equal_f4_2012.h>
#include <report4/ratios/ratios2013/equal_f4_2013.h>
#include <report4/ratios/ratios2015/equal_f4_2015.h>
#include <report4/ratios/ratios2016/equal_f4_2016.h>
#include <report4/ratios/ratios2017/equal_f4_2017.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace Report4::Common;
using Testing::JsonReportSource;

namespace {

struct GoldenEdition {
    const char *name;
    std::unique_ptr<TCustomEqualF4> (*make)(IReportValueSource &source);
    const char *folder; // under tests/fixtures
    const char *clean;
    const char *broken;
    const char *expected;
};

const GoldenEdition kEditions[] = {
    {"2017", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42017>(s, 2); },
     "report4_2017", "clean_q2.json", "broken_q2.json", "broken_q2.expected.txt"},
    {"2016", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42016>(s, 2); },
     "report4_2016", "clean_q3.json", "broken_q3.json", "broken_q3.expected.txt"},
    {"2015", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42015>(s, 2); },
     "report4_2015", "clean_q2.json", "broken_q2.json", "broken_q2.expected.txt"},
    {"2011", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF4>(s, 2); },
     "report4_2011", "clean_q2.json", "broken_q2.json", "broken_q2.expected.txt"},
    {"2012", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42012>(s, 2); },
     "report4_2011", "clean_2012q2.json", "broken_2012q2.json", "broken_2012q2.expected.txt"},
    {"2013Q3", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42012_3kv>(s, 2); },
     "report4_2011", "clean_2013q3.json", "broken_2013q3.json", "broken_2013q3.expected.txt"},
    {"2014Q2", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42014>(s, 2); },
     "report4_2011", "clean_2014q2.json", "broken_2014q2.json", "broken_2014q2.expected.txt"},
};

QString fixture(const GoldenEdition &e, const char *file) {
    return QStringLiteral(VELGOR_FIXTURES_DIR "/") + QString::fromLatin1(e.folder) + u'/' + QString::fromLatin1(file);
}

QStringList fullRun(const GoldenEdition &e, const QJsonObject &report) {
    JsonReportSource source(report);
    auto checker = e.make(source);
    QStringList messages;
    checker->CollectMessages(messages, true);
    EXPECT_EQ(source.disabledControls(), 0);
    return messages;
}

class Golden : public ::testing::TestWithParam<GoldenEdition> {};

TEST_P(Golden, CleanReportBreaksNoRatio) {
    EXPECT_EQ(fullRun(GetParam(), JsonReportSource::load(fixture(GetParam(), GetParam().clean))), QStringList());
}

TEST_P(Golden, BrokenReportGivesTheReviewedMessagesInRuleOrder) {
    QFile expectedFile(fixture(GetParam(), GetParam().expected));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly)) << "missing " << expectedFile.fileName().toStdString();
    QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(u'\n');
    while (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    ASSERT_FALSE(expected.isEmpty());

    const QStringList actual = fullRun(GetParam(), JsonReportSource::load(fixture(GetParam(), GetParam().broken)));
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Editions, Golden, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<GoldenEdition> &info) { return std::string("Edition") + info.param.name; });

} // namespace
