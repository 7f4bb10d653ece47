#include <platform/text/currency.h>
#include <platform/text/decimal.h>
#include <platform/text/delphi_format.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Platform::Text;

namespace {

Decimal D(const char *text) {
    Decimal d;
    EXPECT_TRUE(Decimal::parse(QString::fromLatin1(text), d)) << text;
    return d;
}

Currency C(const char *text) {
    return Currency::fromDecimal(D(text));
}

TEST(Decimal, SumsThatBinaryFloatingPointGetsWrong) {
    // 0.1 + 0.2 != 0.3 and 1000.10 - 1000 != 0.10 in doubles; exact here.
    EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
    EXPECT_EQ(D("1000.10") - D("1000"), D("0.1"));
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += D("0.1");
    EXPECT_EQ(sum, Decimal(1));
    EXPECT_EQ(D("100000") * D("0.6") * D("0.2") / Decimal(100), D("120"));
    EXPECT_EQ(C("0.1") + C("0.2"), C("0.3"));
    EXPECT_NE(C("1000.0001"), C("1000"));
}

struct RoundCase { const char *x; int places; const char *halfEven; const char *awayFromZero; };

TEST(Decimal, RoundsTiesToEvenOrAwayFromZero) {
    const RoundCase cases[] = {
        {"0.125", 2, "0.12", "0.13"},  {"0.135", 2, "0.14", "0.14"}, {"-0.125", 2, "-0.12", "-0.13"},
        {"2.5", 0, "2", "3"},          {"3.5", 0, "4", "4"},         {"1.00005", 4, "1", "1.0001"},
        {"1.000051", 4, "1.0001", "1.0001"}, {"7", 2, "7", "7"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(D(c.x).roundedHalfEven(c.places), D(c.halfEven)) << c.x;
        EXPECT_EQ(D(c.x).roundedHalfAwayFromZero(c.places), D(c.awayFromZero)) << c.x;
    }
    EXPECT_EQ(Currency::fromDecimal(D("0.00005")).ticks(), 0);
    EXPECT_EQ(Currency::fromDecimal(D("0.00015")).ticks(), 2);
    EXPECT_EQ((C("0.0005") * C("0.1")).ticks(), 0); // 0.00005 -> even
}

TEST(Decimal, DivisionRoundsHalfToEvenAndPowersOfTenAreExact) {
    EXPECT_EQ(D("1") / D("3"), D("0.33333333333333333333"));
    EXPECT_EQ(D("2") / D("3"), D("0.66666666666666666667"));
    EXPECT_EQ(D("12.34") / Decimal(100), D("0.1234"));
    EXPECT_THROW(D("1") / Decimal(0), std::domain_error);
}

struct ParseCase { const char *text; bool ok; const char *value; };

TEST(Decimal, ParsesWhatTheCheckersRead) {
    const ParseCase cases[] = {
        {"12.5", true, "12.5"}, {"12,5", true, "12.5"}, {" -0,25 ", true, "-0.25"}, {"032", true, "32"},
        {"1E3", true, "1000"}, {"1.5e-2", true, "0.015"}, {"", false, "0"}, {"abc", false, "0"},
        {"1.2.3", false, "0"}, {"1 000", false, "0"}, {"+7", true, "7"}, {".5", true, "0.5"},
    };
    for (const auto &c : cases) {
        Decimal d;
        EXPECT_EQ(Decimal::parse(QString::fromLatin1(c.text), d), c.ok) << c.text;
        EXPECT_EQ(StrToDecimalDef(QString::fromLatin1(c.text), Decimal(0)), D(c.value)) << c.text;
    }
    EXPECT_EQ(Decimal::fromDouble(0.1), D("0.1"));
    EXPECT_EQ(Decimal::fromDouble(1000.5), D("1000.5"));
}

TEST(Decimal, OverflowThrowsInsteadOfWrapping) {
    const Decimal big = Decimal::fromScaled(__int128(1) << 100, 0);
    EXPECT_THROW(big * big, std::overflow_error);
    EXPECT_THROW(Currency::fromDecimal(big), std::overflow_error);
}

struct HalfUpCase { const char *x; std::int64_t expected; };

TEST(ExactRounding, SameRulesAsTheDoubleRoutines) {
    const HalfUpCase cases[] = {
        {"2.5", 3}, {"-2.5", -2}, {"-2.5001", -3}, {"2.49994", 2}, {"2.49995", 3},
        {"0", 0}, {"-0.4", 0}, {"0.49985", 0}, {"-1.50015", -2}, {"123456789012.5", 123456789013},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfUp(D(c.x)), c.expected) << c.x;
    EXPECT_EQ(RoundToDigits(2, D("1.005")), D("1.01"));
    EXPECT_EQ(RoundToDigits(2, D("-2.675")), D("-2.67"));
    EXPECT_EQ(RoundToDigits(3, D("0.0004999")), D("0"));
    EXPECT_EQ(RoundToDigits(2, D("0.5") * (Decimal(1) - D("20") / Decimal(100))), D("0.4"));
    EXPECT_EQ(RoundToParts(4, D("1.13")), D("1.25"));
    EXPECT_EQ(RoundToParts(4, D("-1.13")), D("-1.25"));
    EXPECT_EQ(RoundToParts(4, D("1.125")), D("1.25"));
    EXPECT_EQ(RoundToDigits(2, C("2.675")), C("2.68"));
    EXPECT_EQ(RoundHalfUp(C("-2.5")), -2);
}

struct FormatCase { char separator; const char *format; std::vector<FormatArg> args; const char *expected; };

TEST(DelphiFormat, FixedNotationAndCurrencyTextFollowTheSeparator) {
    const FormatCase cases[] = {
        {',', "[%f]", {D("184")}, "[184,00]"},
        {'.', "[%f]", {D("184")}, "[184.00]"},
        {',', "%f", {D("0.125")}, "0,13"},
        {',', "%f", {D("-0.125")}, "-0,13"},
        {',', "%f", {D("1234567.891")}, "1234567,89"},
        {',', "%.4f", {C("0.0001")}, "0,0001"},
        {',', "%f", {C("50")}, "50,00"},
        {',', "%s должна быть равна %s   [%f]", {QStringLiteral("А "), QStringLiteral("Б ("), D("0.5")},
         "А  должна быть равна Б (   [0,50]"},
        {',', "за %s месяц", {QStringLiteral("2")}, "за 2 месяц"},
        {',', "%d%%", {std::int64_t(100)}, "100%"},
    };
    for (const auto &c : cases) {
        ScopedDecimalSeparator sep{QChar(c.separator)};
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected)) << c.format;
    }
    EXPECT_THROW(Format(u"%d", {D("1.5")}), std::invalid_argument);
    EXPECT_THROW(Format(u"%s %s", {QString()}), std::invalid_argument);

    struct CurrCase { char separator; const char *value; const char *expected; };
    const CurrCase curr[] = {
        {',', "1500", "1500"}, {',', "1500.5", "1500,5"}, {'.', "1500.5", "1500.5"},
        {',', "-0.0001", "-0,0001"}, {',', "0", "0"}, {',', "1234567.1200", "1234567,12"},
    };
    for (const auto &c : curr) {
        ScopedDecimalSeparator sep{QChar(c.separator)};
        EXPECT_EQ(CurrToStr(C(c.value)), QString::fromLatin1(c.expected)) << c.value;
    }
    EXPECT_EQ(DecimalSeparator(), QChar(u','));
}

} // namespace
