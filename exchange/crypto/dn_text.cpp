#include "dn_text.h"

namespace Exchange::Crypto {
namespace {

struct RawValue {
    QString text;
    bool cut = false; // a ", " ended it
};

// A ", " inside a quoted value belongs to the value: organisation names carry commas.
RawValue rawValue(const QString &name, const QString &text) {
    RawValue result;
    const qsizetype at = text.indexOf(name + QLatin1Char('='));
    if (at < 0)
        return result;
    const qsizetype start = at + name.size() + 1;
    bool quoted = false;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char(',') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char(' ')) {
            result.text = text.mid(start, i - start);
            result.cut = true;
            return result;
        }
    }
    result.text = text.mid(start);
    return result;
}

} // namespace

QString GetDnValue(const QString &Name, const QString &Text) {
    RawValue value = rawValue(Name, Text);
    if (value.cut)
        value.text.remove(QLatin1Char('"'));
    return value.text;
}

QString GetDnValueTrimmed(const QString &Name, const QString &Text) {
    RawValue value = rawValue(Name, Text);
    QString result = value.cut ? value.text.trimmed() : value.text;
    if (result.size() > 1 && result.startsWith(QLatin1Char('"')) && result.endsWith(QLatin1Char('"')))
        result = result.mid(1, result.size() - 2);
    result.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return result;
}

} // namespace Exchange::Crypto
