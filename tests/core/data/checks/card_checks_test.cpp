#include <core/data/checks.h>

#include <gtest/gtest.h>

namespace {

struct CardCase {
    const char *number;
    bool luhn;
    bool mir;
};

// Numbers with their expected Luhn and national-card verdicts.
const CardCase kCards[] = {
    {"2200000000000004", true, true},
    {"2200000000000005", false, true},
    {"4111111111111111", true, true},
    {"0000000000000000", false, false},      // Luhn sum 0; leading zero
    {"220000000000000", false, false},       // 15 digits
    {"2200 00000000004", false, true},       // a blank
    {"2200-00000000004", false, true},       // a dash
    {"8888888888888888", true, false},       // sixteen 8s
    {"8888888888888881", false, true},       // fifteen 8s and another digit
    {"2200000000000000004", true, true},     // 19 digits
    {"22000000000000000004", true, false},   // 20 digits
    {"", false, false},
    {"220000000000000A", false, true},
};

TEST(CardChecks, LuhnAndNationalCardRules) {
    for (const auto &c : kCards) {
        const QString n = QString::fromLatin1(c.number);
        EXPECT_EQ(Core::CheckLuhn(n), c.luhn) << c.number;
        EXPECT_EQ(Core::CheckMirCard(n), c.mir) << c.number;
    }
}

} // namespace
