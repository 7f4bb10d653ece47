// A full 2017 check over two fixture reports: a clean one that breaks no ratio, and one with
// ratios broken on purpose against the list of messages reviewed by hand.
#include "fixture_paths.h"

#include <report4/ratios/ratios2017/equal_f4_2017.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace Report4::Common;
using Testing::JsonReportSource;

namespace {

QStringList fullRun(const QJsonObject &report) {
    JsonReportSource source(report);
    auto checker = TCustomEqualF4::Create<TEqualF42017>(source, 2);
    QStringList messages;
    checker->CollectMessages(messages, true);
    EXPECT_EQ(source.disabledControls(), 0);
    return messages;
}

TEST(Golden2017, CleanReportBreaksNoRatio) {
    EXPECT_EQ(fullRun(Testing::cleanReport2017()), QStringList());
}

TEST(Golden2017, BrokenReportGivesTheReviewedMessagesInRuleOrder) {
    QFile expectedFile(Testing::report2017Fixture("broken_q2.expected.txt"));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly)) << "missing " << expectedFile.fileName().toStdString();
    QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(u'\n');
    while (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    ASSERT_FALSE(expected.isEmpty());

    const QStringList actual = fullRun(JsonReportSource::load(Testing::report2017Fixture("broken_q2.json")));
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i + 1;
}

} // namespace
