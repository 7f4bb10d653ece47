#include <platform/db/numeric.h>

#include <gtest/gtest.h>

using Platform::Db::Numeric;

namespace {

TEST(Numeric, ParsesRoundsAndPrintsExactly) {
    struct Case {
        const char *text;
        int scale;
        const char *expected;
    };
    const Case cases[] = {
        {"12,5", 2, "12.50"},         {"-0.005", 2, "-0.01"},      {"0.004", 2, "0.00"},
        {" 123456789012.34 ", 2, "123456789012.34"}, {"-9223372036854775808", 0, "-9223372036854775808"},
        {"1.23456", 4, "1.2346"},     {"7", 0, "7"},
    };
    for (const Case &c : cases) {
        Numeric n, r;
        ASSERT_TRUE(Numeric::fromString(QString::fromUtf8(c.text), &n)) << c.text;
        ASSERT_TRUE(n.rescaled(c.scale, &r)) << c.text;
        EXPECT_EQ(r.toString(), QString::fromUtf8(c.expected)) << c.text;
    }
    Numeric n;
    for (const char *bad : {"", "1.2.3", "abc", "9223372036854775808", "1e5"})
        EXPECT_FALSE(Numeric::fromString(QString::fromUtf8(bad), &n)) << bad;
    EXPECT_FALSE((Numeric{9223372036854775807LL, 0}.rescaled(2, &n)));
}

TEST(Numeric, DoublesRoundOnTheirShortestDecimalForm) {
    Numeric n;
    ASSERT_TRUE(Numeric::fromDouble(1.005, 2, &n));
    EXPECT_EQ(n.toString(), QStringLiteral("1.01"));
    ASSERT_TRUE(Numeric::fromDouble(-2.675, 2, &n));
    EXPECT_EQ(n.toString(), QStringLiteral("-2.68"));
    ASSERT_TRUE(Numeric::fromDouble(0.1 + 0.2, 2, &n));
    EXPECT_EQ(n.toString(), QStringLiteral("0.30"));
    EXPECT_EQ((Numeric{1250, 2}), (Numeric{125, 1}));
}

} // namespace
