#include "sql_params.h"

namespace Platform::Db::Internal {

namespace {

bool isNameStart(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
}

bool isNameChar(QChar c) {
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('$');
}

QString firstWords(const QString &sql, int count) {
    QStringList words;
    QString word;
    for (QChar c : sql) {
        if (isNameChar(c)) {
            word += c.toUpper();
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
            if (words.size() == count)
                break;
        } else if (!c.isSpace()) {
            break;
        }
    }
    if (!word.isEmpty() && words.size() < count)
        words << word;
    return words.join(QLatin1Char(' '));
}

} // namespace

ParsedSql parseNamedParams(const QString &sql) {
    ParsedSql out;
    const QString head = firstWords(sql, 2);
    const QString first = head.section(QLatin1Char(' '), 0, 0);
    if (first == QLatin1String("CREATE") || first == QLatin1String("ALTER") ||
        first == QLatin1String("RECREATE")) {
        out.sql = sql;
        return out;
    }
    const bool executeBlock = head == QLatin1String("EXECUTE BLOCK");
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // a literal or quoted identifier; a doubled quote stays inside it
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = qMin(j + 1, n);
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            out.names << QString();
            out.sql += c;
            ++i;
        } else if (isNameStart(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            if (executeBlock && word.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) {
                // the block's body: its ":name" are the block's own variables
                out.sql += QStringView(sql).mid(i);
                return out;
            }
            out.sql += word;
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace Platform::Db::Internal
