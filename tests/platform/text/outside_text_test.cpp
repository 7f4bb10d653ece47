#include <platform/text/outside_text.h>

#include <gtest/gtest.h>

#include <optional>

using namespace Platform::Text;

namespace {

// The message of the refusal, or nothing when the reader took the text.
template <class F> std::optional<QString> refusal(F &&read) {
    try {
        read();
    } catch (const OutsideTextError &e) {
        return e.message();
    }
    return std::nullopt;
}

} // namespace

TEST(OutsideText, AmountsArePlainDecimalNumbersWithinTheirDigits) {
    EXPECT_EQ(ReadOutsideAmount(QStringLiteral(" 1500,25\t"), QStringLiteral("x")), 1500.25);
    EXPECT_EQ(ReadOutsideAmount(QStringLiteral("-.5"), QStringLiteral("x")), -0.5);
    EXPECT_EQ(ReadOutsideAmount(QStringLiteral("000000000000000000001"), QStringLiteral("x")), 1);
    EXPECT_EQ(ReadOutsideAmount(QString(), QStringLiteral("x")), 0);
    EXPECT_EQ(CheckOutsideAmount(QStringLiteral("12,50"), QStringLiteral("x")), QStringLiteral("12.50"));
    EXPECT_EQ(CheckOutsideAmount(QStringLiteral("+7."), QStringLiteral("x")), QStringLiteral("7"));

    AmountLimits column;
    column.integerDigits = 16;
    column.decimals = 2;
    column.allowEmpty = false;
    const struct {
        const char *text;
        const char *why;
    } bad[] = {
        {"nan", "ожидается число"},
        {"-inf", "ожидается число"},
        {"1e308", "ожидается число"},
        {"1,500.25", "ожидается число"},
        {"12 345", "ожидается число"},
        {".", "ожидается число"},
        {"1234567890123456789012345", "не более 16 цифр до десятичного разделителя"},
        {"1.005", "не более 2 цифр после десятичного разделителя"},
        {"", "Не заполнено значение (поле SUM_ элемента PAYM_ORDER)."},
    };
    for (const auto &c : bad) {
        const auto message = refusal([&] {
            CheckOutsideAmount(QString::fromUtf8(c.text), QStringLiteral("поле SUM_ элемента PAYM_ORDER"), column);
        });
        ASSERT_TRUE(message) << c.text;
        EXPECT_TRUE(message->contains(QString::fromUtf8(c.why))) << message->toStdString();
        if (*c.text)
            EXPECT_TRUE(message->startsWith(QStringLiteral("Неверное значение \"%1\" (поле SUM_ элемента PAYM_ORDER)")
                                                .arg(QString::fromUtf8(c.text))))
                << message->toStdString();
    }
}

TEST(OutsideText, IntegersFitTheirRange) {
    EXPECT_EQ(ReadOutsideInteger(QStringLiteral("-2147483648"), QStringLiteral("x")), -2147483648LL);
    EXPECT_EQ(ReadOutsideInteger(QStringLiteral(" 042 "), QStringLiteral("x")), 42);
    EXPECT_EQ(ReadOutsideInteger(QString(), QStringLiteral("x")), 0);
    for (const char *bad : {"2147483648", "99999999999999999999999", "1.0", "NaN", "4x", "-", "0x1F"})
        EXPECT_TRUE(refusal([&] { ReadOutsideInteger(QString::fromLatin1(bad), QStringLiteral("элемент servAge")); }))
            << bad;
    const auto message = refusal([] {
        ReadOutsideInteger(QStringLiteral("13"), QStringLiteral("x"), IntegerLimits{1, 12, false, 0});
    });
    EXPECT_EQ(message, QStringLiteral("Неверное значение \"13\" (x): ожидается целое число от 1 до 12."));
}

TEST(OutsideText, DatesAreDatesOfTheCalendar) {
    EXPECT_EQ(ReadOutsideDate(QStringLiteral("29.02.2024"), QStringLiteral("x")), QDate(2024, 2, 29));
    EXPECT_EQ(ReadOutsideDate(QStringLiteral("2024-02-29"), QStringLiteral("x")), QDate(2024, 2, 29));
    EXPECT_FALSE(ReadOutsideDate(QString(), QStringLiteral("x")).isValid());
    EXPECT_EQ(refusal([] { ReadOutsideDate(QStringLiteral("31.02.2024"), QStringLiteral("элемент LN_DATE")); }),
              QStringLiteral("Неверное значение \"31.02.2024\" (элемент LN_DATE): такой даты нет в календаре."));
    for (const char *bad : {"29.02.2023", "2024-13-01", "1.2.2024", "2024/02/01", "01.01.1899", "01.01.10000", "завтра"})
        EXPECT_TRUE(refusal([&] { ReadOutsideDate(QString::fromUtf8(bad), QStringLiteral("x")); })) << bad;
    DateLimits isoOnly;
    isoOnly.dotted = false;
    EXPECT_TRUE(refusal([&] { ReadOutsideDate(QStringLiteral("01.02.2024"), QStringLiteral("x"), isoOnly); }));
}

TEST(OutsideText, CodesAreDigitsOfTheirLengths) {
    EXPECT_EQ(ReadOutsideCode(QStringLiteral(" 910000000001 "), QStringLiteral("x"), {12}), QStringLiteral("910000000001"));
    EXPECT_EQ(ReadOutsideCode(QStringLiteral("1027700000001"), QStringLiteral("x"), {13, 15}),
              QStringLiteral("1027700000001"));
    EXPECT_EQ(refusal([] { ReadOutsideCode(QStringLiteral("NaN"), QStringLiteral("элемент LPU_OGRN"), {13, 15}); }),
              QStringLiteral("Неверное значение \"NaN\" (элемент LPU_OGRN): ожидается код из 13 или 15 цифр."));
    for (const char *bad : {"NaN", "1e308", "91000000000", "9100000000012", "91000000000x", "-91000000000"})
        EXPECT_TRUE(refusal([&] { ReadOutsideCode(QString::fromLatin1(bad), QStringLiteral("x"), {12}); })) << bad;
    EXPECT_EQ(refusal([] { ReadOutsideCode(QString(), QStringLiteral("элемент LN_CODE"), {12}, false); }),
              QStringLiteral("Не заполнено значение (элемент LN_CODE)."));
    EXPECT_EQ(refusal([] { CheckOutsideLength(QStringLiteral("ABCDEF"), QStringLiteral("поле KPP"), 5); }),
              QStringLiteral("Неверное значение \"ABCDEF\" (поле KPP): не более 5 символов, а в значении 6."));
}
