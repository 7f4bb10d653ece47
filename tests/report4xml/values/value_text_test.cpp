#include <report4xml/core/report_errors.h>
#include <report4xml/core/report_export.h>
#include <report4xml/core/report_writer.h>
#include <report4xml/core/value_text.h>
#include <platform/text/value_convert.h>
#include <platform/xml/writer.h>

#include <QDate>
#include <QLocale>
#include <QSize>

#include <gtest/gtest.h>

using namespace Report4Xml::Core;

namespace {

struct TextCase {
    const char *what;
    QVariant value;
    bool always;
    const char16_t *format;
    const char16_t *expected;
};

class ValueToTextCases : public ::testing::TestWithParam<TextCase> {
protected:
    // A comma locale must not leak into the file.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(ValueToTextCases, GivesTheTextOfTheValueKind) {
    const TextCase &c = GetParam();
    EXPECT_EQ(ValueToText(c.value, c.always, QStringView(c.format)), QString::fromUtf16(c.expected))
        << c.what;
}

const QDate kZeroDate(1899, 12, 30);

INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueToTextCases,
    ::testing::Values(
        TextCase{"null", QVariant(), true, u"#0.00", u""},
        TextCase{"integer zero left out", QVariant(0), false, u"#0", u""},
        TextCase{"integer zero written always", QVariant(0), true, u"", u"0"},
        TextCase{"integer in digits whatever the format", QVariant(15), false, u"#0.00", u"15"},
        TextCase{"64-bit integer", QVariant(qint64(12345678901)), false, u"", u"12345678901"},
        TextCase{"width of A2 not applied", QVariant(3), true, u"A2", u"3"},
        TextCase{"negative integer", QVariant(-7), false, u"#0", u"-7"},
        TextCase{"float zero left out", QVariant(0.0), false, u"#0.00", u""},
        TextCase{"float zero written always", QVariant(0.0), true, u"#0.00", u"0.00"},
        TextCase{"float zero default format", QVariant(0.0), true, u"", u"0"},
        TextCase{"zero test on the value not the text", QVariant(0.004), false, u"#0.00", u"0.00"},
        TextCase{"two decimals", QVariant(1234.5), false, u"#0.00", u"1234.50"},
        TextCase{"default at most two decimals", QVariant(1234.5), false, u"", u"1234.5"},
        TextCase{"default drops the point", QVariant(2.0), false, u"", u"2"},
        TextCase{"default rounds", QVariant(75000.254), false, u"", u"75000.25"},
        TextCase{"whole number rounds", QVariant(2.6), false, u"#0", u"3"},
        TextCase{"one decimal rounds", QVariant(0.28), false, u"#0.0", u"0.3"},
        TextCase{"one decimal keeps its zero", QVariant(2.0), false, u"#0.0", u"2.0"},
        TextCase{"half goes up as typed", QVariant(1.005), false, u"#0.00", u"1.01"},
        TextCase{"half goes up as typed 2", QVariant(2.675), false, u"#0.00", u"2.68"},
        TextCase{"negative half away from zero", QVariant(-12.345), false, u"#0.00", u"-12.35"},
        TextCase{"carry into the integer part", QVariant(99.999), false, u"#0.00", u"100.00"},
        TextCase{"large amount, no separators", QVariant(12345678901.23), false, u"#0.00",
                 u"12345678901.23"},
        TextCase{"date default format", QVariant(QDate(2014, 4, 15)), false, u"", u"2014-04-15"},
        TextCase{"date and time", QVariant(QDateTime(QDate(2017, 4, 5), QTime(13, 30))), false, u"",
                 u"2017-04-05"},
        TextCase{"zero date left out", QVariant(kZeroDate), false, u"", u""},
        TextCase{"zero date written always", QVariant(kZeroDate), true, u"", u"1899-12-30"},
        TextCase{"date pattern", QVariant(QDateTime(QDate(2016, 3, 5), QTime(7, 8, 9))), false,
                 u"dd.mm.yyyy hh:nn:ss", u"05.03.2016 07:08:09"},
        TextCase{"a date shows midnight", QVariant(QDate(2016, 3, 5)), false, u"dd.mm.yy hh:nn", u"05.03.16 00:00"},
        TextCase{"zero date left out whatever the pattern", QVariant(kZeroDate), false, u"dd.mm.yyyy hh:nn", u""},
        TextCase{"text as it is", QVariant(QStringLiteral("0")), false, u"", u"0"},
        TextCase{"empty text", QVariant(QString()), true, u"", u""},
        TextCase{"boolean", QVariant(true), false, u"", u"True"}));

// The exact amounts a report's data sets hold: a database NUMERIC, a Currency, a Decimal.
INSTANTIATE_TEST_SUITE_P(
    ExactKinds, ValueToTextCases,
    ::testing::Values(
        TextCase{"numeric two decimals", Platform::Text::ExactVariant(Platform::Text::Numeric{123450, 2}), false,
                 u"#0.00", u"1234.50"},
        TextCase{"numeric default format", Platform::Text::ExactVariant(Platform::Text::Numeric{123450, 2}),
                 false, u"", u"1234.5"},
        TextCase{"numeric zero left out", Platform::Text::ExactVariant(Platform::Text::Numeric{0, 2}), false,
                 u"#0.00", u""},
        TextCase{"numeric zero written always", Platform::Text::ExactVariant(Platform::Text::Numeric{0, 2}),
                 true, u"#0.00", u"0.00"},
        TextCase{"numeric half away from zero", Platform::Text::ExactVariant(Platform::Text::Numeric{-12345, 3}),
                 false, u"#0.00", u"-12.35"},
        TextCase{"numeric rounds to a whole number", Platform::Text::ExactVariant(Platform::Text::Numeric{250, 2}),
                 false, u"#0", u"3"},
        TextCase{"currency", Platform::Text::ExactVariant(Platform::Text::Currency::fromTicks(750002500)), false,
                 u"#0.00", u"75000.25"},
        TextCase{"currency small amount keeps the sign",
                 Platform::Text::ExactVariant(Platform::Text::Currency::fromTicks(-500)), false, u"#0.00",
                 u"-0.05"},
        TextCase{"currency rounding to zero drops the sign",
                 Platform::Text::ExactVariant(Platform::Text::Currency::fromTicks(-40)), false, u"#0.00",
                 u"0.00"},
        TextCase{"decimal of a ratio",
                 Platform::Text::ExactVariant(Platform::Text::Decimal(2) / Platform::Text::Decimal(3)), false,
                 u"#0.00", u"0.67"},
        TextCase{"large numeric exactly", Platform::Text::ExactVariant(Platform::Text::Numeric{999999999999999999LL, 2}),
                 false, u"#0.00", u"9999999999999999.99"}));

TEST(ValueToTextKinds, AValueOfNoKnownKindStopsTheExport) {
    EXPECT_THROW(ValueToText(QVariant(QSize(1, 2)), true, u""), Platform::Text::UnknownValueKind);
}

TEST(WriteAttr, ControlCharactersLeftOutOfAValueAreReported) {
    Platform::Xml::XmlElement node(QStringLiteral("TITLE"));
    QStringList dropped;
    TXMLKRV2011::WriteAttr(node, QStringLiteral("NAME"), QStringLiteral("Наименование"),
                           QStringLiteral("ООО\x01 \"Ромашка\"\tи\r\nК"), true, true, u"", &dropped);
    TXMLKRV2011::WriteAttr(node, QStringLiteral("INN"), QStringLiteral("ИНН"), QStringLiteral("7701234567"), true,
                           true, u"", &dropped);
    TXMLKRV2011::WriteAttr(node, QStringLiteral("OKATO"), QStringLiteral("ОКАТО"), QStringLiteral("\x1f"), false,
                           false, u"", &dropped);
    EXPECT_EQ(dropped, (QStringList{QStringLiteral("NAME \"Наименование\""), QStringLiteral("OKATO \"ОКАТО\"")}))
        << "tab, line feed and carriage return are XML's own";
    EXPECT_EQ(ReportExporter::droppedCharactersNotice(dropped),
              QStringLiteral("Файл сформирован, но из значений удалены управляющие символы, недопустимые в XML:\n"
                             "NAME \"Наименование\"\nOKATO \"ОКАТО\""));
    EXPECT_TRUE(ReportExporter::droppedCharactersNotice({}).isEmpty());
}

TEST(CheckIntFormat, ValidatesAFormatOfALetterAAndANumber) {
    EXPECT_EQ(CheckIntFormat(QStringLiteral("12"), u"A2"), QStringLiteral("12"));
    EXPECT_EQ(CheckIntFormat(QStringLiteral("12"), u"#0"), QStringLiteral("12"));
    for (const char16_t *bad : {u"A", u"Ax", u"A2.5"}) {
        try {
            CheckIntFormat(QStringLiteral("1"), bad);
            ADD_FAILURE() << "accepted " << QString::fromUtf16(bad).toStdString();
        } catch (const ReportExportError &e) {
            EXPECT_EQ(e.message(), u"Неверный формат для целого: " + QString::fromUtf16(bad));
        }
    }
    // A zero that is left out never reaches the check.
    EXPECT_EQ(ValueToText(QVariant(0), false, u"Ax"), QString());
    EXPECT_THROW(ValueToText(QVariant(0), true, u"Ax"), ReportExportError);
}

} // namespace
