#include "edit_mask.h"

namespace Platform::Ui {

namespace {

// Delphi's mask characters and the Qt ones that mean the same.
QChar qtInputChar(QChar c) {
    switch (c.unicode()) {
    case '0': return QLatin1Char('9'); // digit required
    case '9': return QLatin1Char('0'); // digit optional
    case '#': return QLatin1Char('#'); // digit or sign, optional
    case 'L': return QLatin1Char('A'); // letter required
    case 'l': return QLatin1Char('a');
    case 'A': return QLatin1Char('N'); // letter or digit required
    case 'a': return QLatin1Char('n');
    case 'C': return QLatin1Char('X'); // any character required
    case 'c': return QLatin1Char('x');
    default: return QChar();
    }
}

bool isQtSpecial(QChar c) { return QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\").contains(c); }

} // namespace

EditMask::EditMask(const QString &delphiMask) {
    // The parts are separated by the last two ";" (a literal ";" in the pattern is escaped).
    QString pattern = delphiMask;
    QStringList tail;
    for (int part = 0; part < 2; ++part) {
        const qsizetype at = pattern.lastIndexOf(QLatin1Char(';'));
        if (at < 0 || (at > 0 && pattern[at - 1] == QLatin1Char('\\')))
            break;
        tail.prepend(pattern.mid(at + 1));
        pattern.truncate(at);
    }
    if (!tail.isEmpty())
        m_saveLiterals = tail[0].trimmed() != QLatin1String("0");
    if (tail.size() > 1 && !tail[1].isEmpty())
        m_blank = tail[1][0];

    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('!'))
            continue; // Delphi: trims leading blanks; no effect on the positions
        if (c == QLatin1Char('<') && i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('>')) {
            m_qtMask += QLatin1Char('!');
            ++i;
            continue;
        }
        if (c == QLatin1Char('/')) {
            // Delphi: the date separator of the regional settings, "." in the program's Russian ones,
            // so that a typed date reads as the date fields take it.
            m_qtMask += QLatin1Char('.');
            m_positions.push_back(QLatin1Char('.'));
            continue;
        }
        if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            m_qtMask += c;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            const QChar lit = pattern[++i];
            m_qtMask += isQtSpecial(lit) ? QString(QLatin1Char('\\')) + lit : QString(lit);
            m_positions.push_back(lit);
            continue;
        }
        const QChar q = qtInputChar(c);
        if (!q.isNull()) {
            m_qtMask += q;
            m_positions.push_back(QChar());
        } else {
            m_qtMask += isQtSpecial(c) ? QString(QLatin1Char('\\')) + c : QString(c);
            m_positions.push_back(c);
        }
    }
    if (!m_qtMask.isEmpty())
        m_qtMask += QLatin1Char(';') + QString(m_blank);
}

QString EditMask::storedValue(const QString &displayText) const {
    if (m_positions.empty())
        return displayText;
    QString all, typed;
    for (size_t i = 0; i < m_positions.size(); ++i) {
        const QChar shown = i < size_t(displayText.size()) ? displayText[qsizetype(i)] : m_blank;
        if (!m_positions[i].isNull()) {
            all += m_positions[i];
            continue;
        }
        const bool empty = shown == m_blank || shown == QLatin1Char(' ');
        all += empty ? QLatin1Char(' ') : shown;
        if (!empty)
            typed += shown;
    }
    if (typed.isEmpty())
        return {};
    if (!m_saveLiterals)
        return typed;
    while (all.endsWith(QLatin1Char(' ')))
        all.chop(1);
    return all;
}

QString EditMask::displayValue(const QString &stored) const {
    if (m_positions.empty() || m_saveLiterals)
        return stored;
    QString out;
    qsizetype next = 0;
    for (const QChar p : m_positions) {
        if (!p.isNull())
            out += p;
        else
            out += next < stored.size() ? stored[next++] : QLatin1Char(' ');
    }
    return out;
}

} // namespace Platform::Ui
