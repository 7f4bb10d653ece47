#include "decode_checks.h"

#include "report_title_checks.h"

#include <platform/text/decimal.h>
#include <platform/text/delphi_format.h>
#include <platform/text/value_convert.h>

namespace Report4 {

namespace {

using Platform::Text::Decimal;

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// A number, null as 0.
Decimal number(const QVariant &v) { return isNull(v) ? Decimal() : Platform::Text::VariantToDecimal(v); }

// The number read from the value's text: an empty or invalid text counts as 0.
Decimal numberFromText(const QVariant &v) {
    Decimal d;
    if (isNull(v))
        return d;
    if (Platform::Text::IsNumberKind(Platform::Text::ValueKindOf(v)))
        return Platform::Text::VariantToDecimal(v);
    return Decimal::parse(Platform::Text::VariantToText(v).trimmed(), d) ? d : Decimal();
}

std::int64_t integer(const QVariant &v) { return number(v).toInt64(); }

// The report's value as FloatToStr writes it; a null value as nothing.
QString reportNumber(const QVariant &v) {
    return isNull(v) ? QString() : Platform::Text::VariantToDecimal(v).toString(Platform::Text::DecimalSeparator());
}

struct EditionTexts {
    const char *tariff, *budgetTariff, *discount, *surcharge;
};

const EditionTexts k2015{
    "Показатель \"Страховой тариф\" не равен значению Таблица 6 графа 6 (",
    "Показатель \"Страховой тариф\" не равен значению Таблица 6 графа 6 или 0,2 (",
    "Показатель \"Скидка к страховму тарифу\" не равен значению Таблица 6 графа 7 (",
    "Показатель \"Надбавка к страховму тарифу\" не равен значению Таблица 6 графа 9 (",
};
const EditionTexts k2016{
    "Показатель \"Страховой тариф\" не равен значению Таблица 6 строка 5 (",
    "Показатель \"Страховой тариф\" не равен значению Таблица 6 строка 5 или 0,2 (",
    "Показатель \"Скидка к страховму тарифу\" не равен значению Таблица 6 строка 6 (",
    "Показатель \"Надбавка к страховму тарифу\" не равен значению Таблица 6 строка 7 (",
};

const QString kLine = QStringLiteral("\r\n");

DecodeFindings checkUnit(const DecodeUnit &unit, const DecodeReport &report, const EditionTexts &texts) {
    DecodeFindings f;
    f.okved = Platform::Text::VariantToText(unit.OKVED);
    const auto finding = [&](const char *text, const QVariant &reportValue) {
        f.text += QString::fromUtf8(text) + reportNumber(reportValue) + QLatin1Char(')') + kLine;
    };
    if (f.okved == Platform::Text::VariantToText(report.VOKVED)) {
        // A null report tariff equals nothing.
        const Decimal tariff = number(unit.RATE_MIS);
        const bool sameTariff = !isNull(report.RATE_MIS) && tariff == number(report.RATE_MIS);
        const bool budget = !isNull(report.IS_BUDJET) && number(report.IS_BUDJET) != Decimal();
        if (!budget && !sameTariff)
            finding(texts.tariff, report.RATE_MIS);
        else if (budget && !sameTariff && tariff != Decimal::fromScaled(2, 1))
            finding(texts.budgetTariff, report.RATE_MIS);
        if (integer(unit.RATE_DEC) != integer(report.RATE_DEC))
            finding(texts.discount, report.RATE_DEC);
        if (integer(unit.RATE_INC) != integer(report.RATE_INC))
            finding(texts.surcharge, report.RATE_INC);
    } else {
        if (integer(unit.RATE_DEC) != 0)
            f.text += QStringLiteral("Показатель \"Скидка к страховму тарифу\" не равен нулю ") + kLine;
        if (integer(unit.RATE_INC) != 0)
            f.text += QStringLiteral("Показатель \"Надбавка к страховму тарифу\" не равен нулю ") + kLine;
    }
    return f;
}

} // namespace

DecodeFindings CheckDecodeRow(const DecodeUnit &unit, const DecodeReport &report, bool checkF4Decode,
                              const QString &okvedLabel) {
    const QString twice = QStringLiteral("\n\r\n\r");
    const QString tooShort = QStringLiteral("В поле \"%1\" должно быть не менее 2 начальных цифр.").arg(okvedLabel);
    DecodeFindings f;
    const QString typed = Platform::Text::VariantToText(unit.OKVED);
    f.okved = typed;
    if (typed.isEmpty()) {
        f.text += tooShort + twice;
    } else {
        bool shortCode = false;
        f.okved = normaliseOkved(typed, &shortCode);
        if (shortCode)
            f.text += tooShort + twice;
    }
    // The unit's code as typed decides whether it is the main one.
    const bool main = typed == Platform::Text::VariantToText(report.VOKVED);
    const auto nonZero = [](const QVariant &v) { return isNull(v) || number(v) != Decimal(); };
    if (!main && (nonZero(unit.RATE_INC) || nonZero(unit.RATE_DEC)))
        f.text += QStringLiteral("Скидки и надбавки заполняются только по основному ОКВЭД.") + twice;
    if (main && checkF4Decode) {
        const Decimal step = Decimal::fromScaled(1, 4);
        if ((numberFromText(unit.RATE_DEC) - numberFromText(report.RATE_DEC)).abs() > step)
            f.text += QStringLiteral("Показатель \"Скидка к страховому тарифу\" из таблицы \"СКЕ\" не равен "
                                     "показателю из таблицы 6. стр.1 гр.7 ");
        else if ((numberFromText(unit.RATE_INC) - numberFromText(report.RATE_INC)).abs() > step)
            f.text += QStringLiteral("Показатель \"Надбавка к страховому тарифу\" из таблицы \"СКЕ\" не равен "
                                     "показателю из таблицы 6. стр.1 гр.9 ");
    }
    return f;
}

DecodeFindings CheckDecodeRow2015(const DecodeUnit &unit, const DecodeReport &report) {
    return checkUnit(unit, report, k2015);
}

DecodeFindings CheckDecodeRow2016(const DecodeUnit &unit, const DecodeReport &report) {
    return checkUnit(unit, report, k2016);
}

DecodeFindings CheckDecodeRow2017(const DecodeUnit &unit, const DecodeReport &) {
    return {QString(), Platform::Text::VariantToText(unit.OKVED)};
}

DecodeFindings checkDecodeRowOfYear(int year, const DecodeUnit &unit, const DecodeReport &report,
                                    bool checkF4Decode, const QString &okvedLabel) {
    if (year < 2015)
        return CheckDecodeRow(unit, report, checkF4Decode, okvedLabel);
    if (year == 2015)
        return CheckDecodeRow2015(unit, report);
    if (year == 2016)
        return CheckDecodeRow2016(unit, report);
    return CheckDecodeRow2017(unit, report);
}

} // namespace Report4
