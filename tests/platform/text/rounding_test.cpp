#include <platform/text/rounding.h>

#include <gtest/gtest.h>

using namespace Platform::Text;

namespace {

struct HalfUpCase { double x; std::int64_t expected; };

TEST(Rounding, RoundHalfUpJudgesFourDecimals) {
    const HalfUpCase cases[] = {
        {2.5, 3}, {-2.5, -2}, {-2.5001, -3}, {2.49994, 2}, {2.49995, 3},
        {0.0, 0}, {-0.4, 0}, {1.99996, 2}, {-1.00005, -1}, {-1.00006, -1}, {-1.50015, -2},
        {123456789.5, 123456790}, {0.49995, 1}, {0.49985, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfUp(c.x), c.expected) << c.x;
}

TEST(Rounding, RoundToDigitsUsesTheDecimalProduct) {
    EXPECT_DOUBLE_EQ(RoundToDigits(2, 1.005), 1.01);
    EXPECT_DOUBLE_EQ(RoundToDigits(2, 2.675), 2.68);
    EXPECT_DOUBLE_EQ(RoundToDigits(2, -2.675), -2.67);
    EXPECT_DOUBLE_EQ(RoundToDigits(0, 7.5), 8.0);
    EXPECT_DOUBLE_EQ(RoundToDigits(3, 0.0004999), 0.0);
    EXPECT_DOUBLE_EQ(RoundToDigits(1, 12345.65), 12345.7);
}

TEST(Rounding, RoundToPartsRoundsHalfAwayFromZero) {
    EXPECT_DOUBLE_EQ(RoundToParts(4, 1.13), 1.25);
    EXPECT_DOUBLE_EQ(RoundToParts(4, -1.13), -1.25);
    EXPECT_DOUBLE_EQ(RoundToParts(4, 1.125), 1.25); // 0.5 of a part goes up
    EXPECT_DOUBLE_EQ(RoundToParts(4, 1.12), 1.0);
    EXPECT_DOUBLE_EQ(RoundToParts(12, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(RoundToParts(2, 0.75), 1.0);
}

} // namespace
