// How the ratios read a value as a number: through its text, with 0 for anything else.
#include <report4/common/rule_values.h>

#include <platform/db/numeric.h>
#include <platform/text/delphi_format.h>
#include <platform/text/value_convert.h>

#include <gtest/gtest.h>

using namespace Report4::Common;
using Platform::Text::Currency;
using Platform::Text::Decimal;

namespace {

Decimal D(const char *text) {
    Decimal d;
    EXPECT_TRUE(Decimal::parse(QString::fromLatin1(text), d));
    return d;
}

struct ValueCase { const char *what; QVariant value; const char *amount; std::int64_t count; const char *text; };

TEST(RuleValues, TextToNumberWithDefaultZero) {
    const ValueCase cases[] = {
        {"text with a point", QVariant(u"12.5"_qs), "12.5", 0, "12.5"},
        {"text with a comma", QVariant(u"12,5"_qs), "12.5", 0, "12,5"},
        {"leading zero", QVariant(u"032"_qs), "32", 32, "032"},
        {"empty text", QVariant(QString()), "0", 0, ""},
        {"not a number", QVariant(u"abc"_qs), "0", 0, "abc"},
        {"Null", QVariant::fromValue(nullptr), "0", 0, ""},
        {"unassigned", QVariant(), "0", 0, ""},
        {"integer", QVariant(7), "7", 7, "7"},
        {"Null of an integer column", QVariant(QMetaType::fromType<int>()), "0", 0, ""},
        {"Null of a text column", QVariant(QMetaType::fromType<QString>()), "0", 0, ""},
        {"Null of a currency column", QVariant(QMetaType::fromType<Currency>()), "0", 0, ""},
        {"text with spaces", QVariant(u" 12.5 "_qs), "12.5", 0, " 12.5 "},
        {"negative integer", QVariant(-3), "-3", -3, "-3"},
        {"whole currency", QVariant::fromValue(Currency(3)), "3", 3, "3"},
        {"currency with a fraction", QVariant::fromValue(Currency::fromTicks(125000)), "12.5", 0, "12,5"},
        {"double", QVariant(0.1), "0.1", 0, "0.1"},
        {"Boolean", QVariant(true), "0", 0, "true"},
        {"NUMERIC column", Platform::Text::ExactVariant(Platform::Db::Numeric{123450, 2}), "1234.5", 0, "1234,5"},
        {"whole NUMERIC", Platform::Text::ExactVariant(Platform::Db::Numeric{500, 2}), "5", 5, "5"},
        {"negative NUMERIC", Platform::Text::ExactVariant(Platform::Db::Numeric{-5, 2}), "-0.05", 0, "-0,05"},
        {"decimal ratio", Platform::Text::ExactVariant(Decimal::fromScaled(1543125, 4)), "154.3125", 0, "154,3125"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(amountOf(c.value), D(c.amount)) << c.what;
        EXPECT_EQ(countOf(c.value), c.count) << c.what;
        EXPECT_EQ(textOf(c.value), QString::fromLatin1(c.text)) << c.what;
    }
}

} // namespace
