#include "delphi_format.h"

#include <stdexcept>

namespace Platform::Text {
namespace {

QChar g_decimalSeparator = u',';

[[noreturn]] void formatError(QStringView format) {
    throw std::invalid_argument("Format '" + format.toString().toStdString()
                                + "' invalid or incompatible with argument");
}

} // namespace

QChar DecimalSeparator() {
    return g_decimalSeparator;
}

void SetDecimalSeparator(QChar separator) {
    g_decimalSeparator = separator;
}

QString Format(QStringView format, std::span<const FormatArg> args) {
    QString out;
    out.reserve(format.size() + 32);
    auto next = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= format.size())
            formatError(format);
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        int precision = -1;
        if (format[i] == u'.') {
            precision = 0;
            while (++i < format.size() && format[i].isDigit())
                precision = precision * 10 + format[i].digitValue();
            if (i >= format.size())
                formatError(format);
        }
        if (next == args.end())
            formatError(format);
        const FormatArg &arg = *next++;
        switch (format[i].toLower().unicode()) {
        case u's':
            if (!std::holds_alternative<QString>(arg))
                formatError(format);
            out += std::get<QString>(arg);
            break;
        case u'd':
            if (!std::holds_alternative<std::int64_t>(arg))
                formatError(format);
            out += QString::number(std::get<std::int64_t>(arg));
            break;
        case u'f': {
            Decimal v;
            if (const auto *d = std::get_if<Decimal>(&arg))
                v = *d;
            else if (const auto *cy = std::get_if<Currency>(&arg))
                v = cy->toDecimal();
            else
                formatError(format);
            out += v.toFixed(precision < 0 ? 2 : precision, g_decimalSeparator);
            break;
        }
        default:
            formatError(format);
        }
    }
    return out;
}

QString CurrToStr(Currency value) {
    return value.toDecimal().toString(g_decimalSeparator);
}

QString CurrToStr(const Decimal &value) {
    return CurrToStr(Currency::fromDecimal(value));
}

Decimal StrToDecimalDef(QStringView text, const Decimal &defaultValue) {
    Decimal d;
    return Decimal::parse(text, d) ? d : defaultValue;
}

} // namespace Platform::Text
