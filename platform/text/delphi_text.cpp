#include "delphi_text.h"

namespace Platform::Text {

QString DelphiTrim(QStringView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    return text.mid(b, e - b).toString();
}

QString DelphiTrim(const QString &text) {
    if (!text.isEmpty() && text.front().unicode() > 0x20 && text.back().unicode() > 0x20)
        return text;
    return DelphiTrim(QStringView(text));
}

QString DelphiTrimLeft(QStringView text) {
    qsizetype b = 0;
    while (b < text.size() && text[b].unicode() <= 0x20)
        ++b;
    return text.mid(b).toString();
}

QString DelphiTrimRight(QStringView text) {
    qsizetype e = text.size();
    while (e > 0 && text[e - 1].unicode() <= 0x20)
        --e;
    return text.left(e).toString();
}

int StrToIntDef(QStringView text, int defaultValue) {
    QString t = DelphiTrim(text);
    if (t.isEmpty())
        return defaultValue;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return defaultValue;
    qint64 v = 0;
    for (const QChar c : t) {
        const int d = base == 16 ? QStringView(&c, 1).toInt(nullptr, 16) : c.digitValue();
        const bool ok = base == 16 ? c.isLetterOrNumber() && (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'))
                                   : c.isDigit() && c.unicode() < 0x80;
        if (!ok)
            return defaultValue;
        v = v * base + d;
        if (v > qint64(2147483648LL))
            return defaultValue;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL || v < -2147483648LL)
        return defaultValue;
    return int(v);
}

} // namespace Platform::Text
