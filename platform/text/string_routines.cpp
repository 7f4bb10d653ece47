#include "string_routines.h"

namespace Platform::Text {

void ReplaceChar(QString &s, QChar a, QChar b) { s.replace(a, b); }

QString ReplaceAll(const QString &text, const QString &oldText, const QString &newText) {
    if (oldText.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(oldText, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        result += QStringView(text).mid(from, at - from);
        result += newText;
        from = at + oldText.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

void ReorderDate(QString &s, QChar sep, QChar newSep) {
    if (!s.contains(sep))
        return;
    const QString old = s;
    s = old.mid(6, 4) + newSep + old.mid(3, 2) + newSep + old.mid(0, 2);
}

} // namespace Platform::Text
