#include <report4/common/decode_checks.h>

#include <platform/text/delphi_format.h>
#include <platform/text/numeric.h>

#include <gtest/gtest.h>

namespace {

using Report4::DecodeReport;
using Report4::DecodeUnit;
using Platform::Text::Numeric;

QVariant money(qint64 cents) { return QVariant::fromValue(Numeric{cents, 2}); }

const QString kLabel = QStringLiteral("ОКВЭД");

TEST(DecodeChecks, OlderEditionsNormaliseTheCodeAndCompareTheTypedOne) {
    const DecodeReport report{QStringLiteral("85.14.1"), money(70), 40, 0, 0};
    const struct {
        QVariant okved, dec, inc;
        bool checkF4Decode;
        const char *okvedAfter, *text;
    } cases[] = {
        // Blanks in places 3 and 6: the code is rewritten, but the unit is not the main one.
        {QStringLiteral("85 14 1"), 0, 0, true, "85.14.1", ""},
        {QStringLiteral("85 14 1"), 40, 0, true, "85.14.1", "Скидки и надбавки заполняются только по основному ОКВЭД.\n\r\n\r"},
        {QStringLiteral("85 14 1"), QVariant(), 0, true, "85.14.1",
         "Скидки и надбавки заполняются только по основному ОКВЭД.\n\r\n\r"},
        {QStringLiteral("8"), 0, 0, true, "", "В поле \"ОКВЭД\" должно быть не менее 2 начальных цифр.\n\r\n\r"},
        {QVariant(), 0, 0, true, "", "В поле \"ОКВЭД\" должно быть не менее 2 начальных цифр.\n\r\n\r"},
        // The main unit: discount first, and only while the checks are on.
        {QStringLiteral("85.14.1"), 40, 0, true, "85.14.1", ""},
        {QStringLiteral("85.14.1"), 30, 10, true, "85.14.1",
         "Показатель \"Скидка к страховому тарифу\" из таблицы \"СКЕ\" не равен показателю из таблицы 6. стр.1 гр.7 "},
        {QStringLiteral("85.14.1"), 40, 10, true, "85.14.1",
         "Показатель \"Надбавка к страховому тарифу\" из таблицы \"СКЕ\" не равен показателю из таблицы 6. стр.1 гр.9 "},
        {QStringLiteral("85.14.1"), 30, 10, false, "85.14.1", ""},
    };
    for (const auto &c : cases) {
        const auto f = Report4::CheckDecodeRow(DecodeUnit{c.okved, money(70), c.dec, c.inc}, report, c.checkF4Decode,
                                               kLabel);
        EXPECT_EQ(f.okved, QString::fromUtf8(c.okvedAfter)) << c.okved.toString().toStdString();
        EXPECT_EQ(f.text, QString::fromUtf8(c.text)) << c.okved.toString().toStdString() << " " << c.dec.toInt();
    }
}

TEST(DecodeChecks, EditionsOf2015And2016CompareTheMainUnitWithTheReport) {
    Platform::Text::ScopedDecimalSeparator comma(u',');
    const struct {
        int year;
        QVariant okved, tariff, dec, inc, budget;
        const char *text;
    } cases[] = {
        {2015, QStringLiteral("85.1"), money(20), 0, 40, 1, ""},
        {2015, QStringLiteral("85.1"), money(50), 0, 40, 1,
         "Показатель \"Страховой тариф\" не равен значению Таблица 6 графа 6 или 0,2 (0,7)\r\n"},
        {2015, QStringLiteral("85.1"), money(70), 0, 40, 1, ""},
        {2015, QStringLiteral("85.1"), money(20), 0, 40, 0,
         "Показатель \"Страховой тариф\" не равен значению Таблица 6 графа 6 (0,7)\r\n"},
        {2016, QStringLiteral("85.1"), money(70), 10, 0, 0,
         "Показатель \"Скидка к страховму тарифу\" не равен значению Таблица 6 строка 6 (0)\r\n"
         "Показатель \"Надбавка к страховму тарифу\" не равен значению Таблица 6 строка 7 (40)\r\n"},
        // Another unit: only its own discount and surcharge count.
        {2016, QStringLiteral("01.1"), money(20), 0, 0, 0, ""},
        {2016, QStringLiteral("01.1"), money(20), 5, 1, 0,
         "Показатель \"Скидка к страховму тарифу\" не равен нулю \r\nПоказатель \"Надбавка к страховму тарифу\" не "
         "равен нулю \r\n"},
        // 2017: nothing, whatever the values.
        {2017, QStringLiteral("85.1"), money(99), 7, 7, 0, ""},
    };
    const DecodeReport report{QStringLiteral("85.1"), money(70), 0, 40, QVariant()};
    for (const auto &c : cases) {
        DecodeReport r = report;
        r.IS_BUDJET = c.budget;
        const auto f = Report4::checkDecodeRowOfYear(c.year, DecodeUnit{c.okved, c.tariff, c.dec, c.inc}, r, true, kLabel);
        EXPECT_EQ(f.text, QString::fromUtf8(c.text)) << c.year << " " << c.tariff.value<Numeric>().value;
    }
    // A report without a tariff differs from every unit tariff and is written as nothing.
    DecodeReport noTariff = report;
    noTariff.RATE_MIS = QVariant();
    EXPECT_EQ(Report4::CheckDecodeRow2016(DecodeUnit{QStringLiteral("85.1"), QVariant(), 0, 40}, noTariff).text,
              QStringLiteral("Показатель \"Страховой тариф\" не равен значению Таблица 6 строка 5 ()\r\n"));
}

} // namespace
