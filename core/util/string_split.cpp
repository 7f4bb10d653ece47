#include "string_split.h"

namespace Core {

QStringList SplitString(const QString &text, const QString &delimiters) {
    QStringList pieces;
    if (text.isEmpty())
        return pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (delimiters.contains(text[i])) {
            pieces << text.mid(start, i - start);
            start = i + 1;
        }
    }
    pieces << text.mid(start);
    return pieces;
}

} // namespace Core
