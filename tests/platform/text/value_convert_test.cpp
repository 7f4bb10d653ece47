#include <platform/text/value_convert.h>

#include <QDate>
#include <QPoint>
#include <QVariant>

#include <gtest/gtest.h>

using namespace Platform::Text;

namespace {

TEST(ValueConvert, ExactKindsGiveTheirDigitsAsTextNumberAndQtConversion)
{
    struct Case {
        QVariant value;
        ValueKind kind;
        const char *text;    // with "."
        const char *comma;   // with ","
        double number;
        const char *fixed2;
    };
    const Case cases[] = {
        {ExactVariant(Numeric{123450, 2}), ValueKind::Exact, "1234.50", "1234,50", 1234.5, "1234.50"},
        {ExactVariant(Numeric{-5, 3}), ValueKind::Exact, "-0.005", "-0,005", -0.005, "-0.01"},
        {ExactVariant(Currency::fromTicks(37035000)), ValueKind::Exact, "3703.5", "3703,5", 3703.5, "3703.50"},
        {ExactVariant(Decimal::fromScaled(1543125, 4)), ValueKind::Exact, "154.3125", "154,3125", 154.3125, "154.31"},
        {ExactVariant(Decimal(1) / Decimal(3)), ValueKind::Exact, "0.33333333333333333333", "0,33333333333333333333",
         1.0 / 3, "0.33"},
        {QVariant(0.1), ValueKind::Float, "0.1", "0,1", 0.1, "0.10"},
        {QVariant(2.675), ValueKind::Float, "2.675", "2,675", 2.675, "2.68"},
        {QVariant(qlonglong(-42)), ValueKind::Integer, "-42", "-42", -42, "-42.00"},
        {QVariant(quint64(18446744073709551615ULL)), ValueKind::Integer, "18446744073709551615",
         "18446744073709551615", 18446744073709551615.0, "18446744073709551615.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValueKindOf(c.value), c.kind);
        EXPECT_EQ(VariantToText(c.value), QString::fromLatin1(c.text));
        EXPECT_EQ(VariantToText(c.value, u','), QString::fromLatin1(c.comma));
        EXPECT_DOUBLE_EQ(VariantToDouble(c.value), c.number);
        EXPECT_EQ(VariantToFixed(c.value, 2), QString::fromLatin1(c.fixed2));
        // Qt's own conversions of the registered types agree, so no consumer sees "".
        EXPECT_EQ(c.value.toString(), QString::fromLatin1(c.text))
            << "QVariant::toString";
        EXPECT_DOUBLE_EQ(c.value.toDouble(), c.number);
    }
    EXPECT_EQ(VariantToDecimal(ExactVariant(Numeric{123450, 2})), Decimal::fromScaled(12345, 1));
}

TEST(ValueConvert, OtherKnownKindsAndTheRefusalOfAnUnknownOne)
{
    EXPECT_EQ(ValueKindOf(QVariant()), ValueKind::Null);
    EXPECT_EQ(ValueKindOf(QVariant(QString())), ValueKind::Null) << "a null text is null";
    EXPECT_EQ(VariantToText(QVariant()), QString());
    EXPECT_EQ(VariantToText(QVariant(true)), QStringLiteral("True"));
    EXPECT_EQ(VariantToText(QVariant(QDate(2014, 4, 15))), QStringLiteral("2014-04-15"));
    EXPECT_EQ(VariantToText(QVariant(QByteArray("\xcf\xf4", 2))), QStringLiteral("Пф")) << "windows-1251";
    EXPECT_EQ(VariantToText(QVariant(QStringLiteral("текст"))), QStringLiteral("текст"));

    EXPECT_THROW(VariantToDecimal(QVariant(QStringLiteral("12"))), std::invalid_argument)
        << "a text is not a number of this routine; the checkers read texts themselves";
    const QVariant point(QPoint(1, 2));
    EXPECT_THROW(ValueKindOf(point), UnknownValueKind);
    EXPECT_THROW(VariantToText(point), UnknownValueKind);
    try {
        VariantToText(point);
    } catch (const UnknownValueKind &e) {
        EXPECT_NE(std::string(e.what()).find("QPoint"), std::string::npos) << e.what();
    }
}

} // namespace
