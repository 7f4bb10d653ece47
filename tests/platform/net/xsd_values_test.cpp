/*
 * Checks the conversions between XML Schema text and Qt values in both directions. The parsers
 * return an optional without a value for text outside the lexical form, which keeps a refusal
 * apart from a zero or empty result. The formatters are compared with exact strings, and one
 * date-time is also formatted and parsed back.
 */
#include <platform/net/xsd_values.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace Platform::Net;

TEST(XsdValues, Base64) {
    // The literal is split because \xFF would otherwise take the following a and b as further hex
    // digits. The first three bytes give AP9h and the remaining one gives Yg==.
    EXPECT_EQ(base64Encode(QByteArray("\x00\xFF" "ab", 4)), u"AP9hYg==");
    const struct {
        const char16_t *text;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {u"AP9hYg==", QByteArray("\x00\xFF" "ab", 4)},
        {u"AP9h\r\nYg==", QByteArray("\x00\xFF" "ab", 4)}, // wrapped lines
        {u"", QByteArray()},
        {u"AP9hYg=", std::nullopt},   // length not a multiple of 4
        {u"AP9h=g==", std::nullopt},  // padding inside
        {u"AP9hY*==", std::nullopt},  // outside the alphabet
        {u"AP9hYg=A", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // Empty text must decode to an empty array, which is a value and differs from
        // std::nullopt.
        EXPECT_EQ(base64Decode(c.text), c.bytes);
    }
}

TEST(XsdValues, DateTimeReadsZonesFractionsAndMidnight) {
    // The fraction .1234567 is cut to 123 ms, an offset of -05:30 is -(18000 + 1800) seconds, and
    // 24:00 becomes 0:00 of the next day.
    const struct {
        const char16_t *text;
        QDateTime expected; // invalid: refused
    } cases[] = {
        {u"2024-03-05T10:20:30Z", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC)},
        {u"2024-03-05T10:20:30.1234567+03:00", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 123), Qt::OffsetFromUTC, 3 * 3600)},
        {u"2024-03-05T10:20:30-05:30", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::OffsetFromUTC, -(5 * 3600 + 1800))},
        {u"2024-03-05T10:20:30", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::LocalTime)},
        {u"2024-12-31T24:00:00Z", QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC)},
        {u"2024-02-30T10:00:00Z", QDateTime()},
        {u"2024-03-05 10:20:30", QDateTime()},
        {u"05.03.2024", QDateTime()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const auto value = parseDateTime(c.text);
        // Fatal on a mismatch, so the comparisons below run only if parser and table agree that
        // there is a value.
        ASSERT_EQ(value.has_value(), c.expected.isValid());
        if (value) {
            EXPECT_EQ(*value, c.expected);
            // QDateTime equality compares instants, so 10:20:30+03:00 would equal 07:20:30Z; the
            // offset has to be checked separately.
            EXPECT_EQ(value->offsetFromUtc(), c.expected.offsetFromUtc());
        }
    }
    const QDateTime moscow(QDate(2024, 3, 5), QTime(10, 20, 30, 5), Qt::OffsetFromUTC, 3 * 3600);
    // Milliseconds are padded to three digits, 5 giving .005, and are left out when zero, as the
    // next check shows.
    EXPECT_EQ(formatDateTime(moscow), u"2024-03-05T10:20:30.005+03:00");
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3), Qt::UTC)), u"2024-03-05T01:02:03Z");
    EXPECT_EQ(parseDateTime(formatDateTime(moscow)), moscow);
}

TEST(XsdValues, NumbersAndBooleansInTheirLexicalForms) {
    EXPECT_EQ(parseInt(u" 42 "), 42);
    EXPECT_EQ(parseInt(u"+7"), 7);
    EXPECT_EQ(parseInt(u"-2147483648"), INT32_MIN);
    EXPECT_EQ(parseInt(u"2147483648"), std::nullopt); // beyond xs:int
    EXPECT_EQ(parseLong(u"2147483648"), 2147483648LL);
    for (const char16_t *bad : {u"", u"1.0", u"1e3", u"0x10", u"12a", u"--1"})
        EXPECT_EQ(parseInt(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
    EXPECT_EQ(parseDouble(u"1234.5"), 1234.5);
    EXPECT_EQ(parseDouble(u"-1.5E2"), -150.0);
    EXPECT_EQ(parseDouble(u"1234,5"), std::nullopt); // the schema knows no decimal comma
    EXPECT_TRUE(std::isinf(*parseDouble(u"-INF")));
    EXPECT_EQ(formatDouble(0.1), u"0.1");
    EXPECT_EQ(parseBoolean(u"1"), true);
    EXPECT_EQ(parseBoolean(u"false"), false);
    EXPECT_EQ(parseBoolean(u"True"), std::nullopt);
    // The zone is accepted but does not shift the date.
    EXPECT_EQ(parseDate(u"2024-03-05+03:00"), QDate(2024, 3, 5));
    EXPECT_EQ(formatDate(QDate(2024, 3, 5)), u"2024-03-05");
}
