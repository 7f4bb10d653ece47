#include <platform/text/string_routines.h>

#include <gtest/gtest.h>

namespace {

using namespace Platform::Text;

struct DateCase {
    const char *in;
    const char *out;
};

TEST(StringRoutines, ReorderDateTakesFixedPositions) {
    const DateCase cases[] = {
        {"05.03.2016", "2016-03-05"},
        {"2016-03-05", "2016-03-05"}, // no "." in it: unchanged
        {"5.3.2016", "16-.2-5."},     // no leading zeros: the positions still count
        {"", ""},
        {"1.2", "--1."},       // shorter than a date: the missing parts are empty
    };
    for (const DateCase &c : cases) {
        QString s = QString::fromLatin1(c.in);
        ReorderDate(s, QLatin1Char('.'), QLatin1Char('-'));
        EXPECT_EQ(s, QString::fromLatin1(c.out)) << c.in;
    }
}

TEST(StringRoutines, ReplaceAllNeverSearchesReplacedText) {
    EXPECT_EQ(ReplaceAll(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("y")), QStringLiteral("abc"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("a.b.c"), QStringLiteral("."), QStringLiteral("..")),
              QStringLiteral("a..b..c"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("Aa"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("Ab"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("abc"), QString(), QStringLiteral("y")), QStringLiteral("abc"));
}

TEST(StringRoutines, ReplaceCharChangesEveryOccurrence) {
    QString s = QStringLiteral("1.5.7");
    ReplaceChar(s, QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(s, QStringLiteral("1,5,7"));
}

} // namespace
