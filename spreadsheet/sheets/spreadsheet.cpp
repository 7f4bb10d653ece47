#include "spreadsheet.h"

#include <platform/text/delphi_text.h>

namespace Spreadsheet::Sheets {

ESSError::ESSError(const QString &message, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
{
}

TSSVarArray TSSVarArray::make2(int len1, int len2, int low1, int low2)
{
    TSSVarArray a;
    a.lows = {low1, low2};
    a.lengths = {len1, len2};
    a.items.resize(size_t(len1) * size_t(len2));
    return a;
}

void TSSArray::SetRowCount(int rows)
{
    if (rows == m_rows)
        return;
    if (m_data.dimensions() > 0) {
        // The last dimension is the one resized; items keep their places in the others.
        const int last = m_data.dimensions() - 1;
        size_t outer = 1;
        for (int d = 0; d < last; ++d)
            outer *= size_t(m_data.lengths[d]);
        const int oldLen = m_data.lengths[last];
        std::vector<QVariant> items(outer * size_t(rows));
        for (size_t o = 0; o < outer; ++o)
            for (int i = 0; i < std::min(oldLen, rows); ++i)
                items[o * rows + i] = std::move(m_data.items[o * oldLen + i]);
        m_data.items = std::move(items);
        m_data.lengths[last] = rows;
    }
    m_rows = rows;
}

void TSSArray::SetData(const TSSVarArray &data)
{
    m_data = data;
}

TSSRect SSRect(int left, int top, int right, int bottom)
{
    return TSSRect{quint16(left), quint16(top), quint16(right), quint16(bottom)};
}

void InsertRowsAt(TSpreadSheet &sheet, const QString &cellName, int count, bool after)
{
    if (count < 1)
        return;
    sheet.InsertRows(sheet.GetRangeByName(cellName), count, after);
}

void AddSheet(TSpreadSheet &sheet, const QString &name, int index)
{
    if (sheet.FindSheet(name) < 0)
        sheet.InsertSheet(name, index);
    sheet.SelectSheet(index);
}

QString UniqueSheetName(TSpreadSheet &sheet, const QString &name)
{
    const QString trimmed = Platform::Text::DelphiTrim(name);
    if (trimmed.isEmpty())
        return sheet.GetSheetCount() > 0 ? sheet.GetSheetName(0) : QStringLiteral("Страница");
    if (sheet.FindSheet(trimmed) < 0)
        return trimmed;
    QString stem = trimmed;
    int end = stem.size();
    while (end > 0 && stem.at(end - 1).isDigit() && stem.at(end - 1) < QChar(0x80))
        --end;
    if (end > 0 && stem.at(end - 1) == QLatin1Char('_'))
        stem = stem.left(end - 1);
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(stem).arg(n);
        if (sheet.FindSheet(candidate) < 0)
            return candidate;
    }
}

ISSArrayPtr MakeBlock(TSpreadSheet &sheet, int cols, int rows)
{
    return sheet.GetBlockClass()(cols, true, rows);
}

TSSRect UnionRect(const TSSRect &a, const TSSRect &b)
{
    return TSSRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                   std::max(a.Bottom, b.Bottom)};
}

QString TranslateChars(const QString &text, const QString &from, const QString &to)
{
    if (text.isEmpty() || from.isEmpty())
        return text;
    // Most texts hold none of the characters: they are returned as they are, without a copy.
    qsizetype first = 0;
    while (first < text.size() && !from.contains(text.at(first)))
        ++first;
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const qsizetype i = from.indexOf(c);
        if (i < 0)
            out.append(c);
        else if (i < to.size())
            out.append(to.at(i));
    }
    return out;
}

namespace {

// One cell of an A1 reference at text[pos...]: "$"? letters "$"? digits. Advances pos.
bool parseCell(const QString &text, qsizetype &pos, int *col, int *row)
{
    const qsizetype n = text.size();
    if (pos < n && text.at(pos) == QLatin1Char('$'))
        ++pos;
    int c = 0;
    int letters = 0;
    while (pos < n) {
        const QChar ch = text.at(pos).toUpper();
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z'))
            break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
        ++letters;
        ++pos;
        if (letters > 4)
            return false;
    }
    if (letters == 0)
        return false;
    if (pos < n && text.at(pos) == QLatin1Char('$'))
        ++pos;
    qint64 r = 0;
    int digits = 0;
    while (pos < n && text.at(pos) >= QLatin1Char('0') && text.at(pos) <= QLatin1Char('9')) {
        r = r * 10 + (text.at(pos).unicode() - '0');
        ++pos;
        if (++digits > 7)
            return false;
    }
    if (digits == 0 || r < 1 || r > 65536 || c > 65536)
        return false;
    *col = c - 1;
    *row = int(r - 1);
    return true;
}

} // namespace

bool ParseA1Reference(const QString &text, TSSRect *rect)
{
    const QString t = text.trimmed();
    qsizetype pos = 0;
    int c1, r1;
    if (!parseCell(t, pos, &c1, &r1))
        return false;
    int c2 = c1, r2 = r1;
    if (pos < t.size()) {
        if (t.at(pos) != QLatin1Char(':'))
            return false;
        ++pos;
        if (!parseCell(t, pos, &c2, &r2) || pos != t.size())
            return false;
    }
    *rect = SSRect(std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2));
    return true;
}

QString ColumnName(int col)
{
    QString name;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString CellName(int col, int row)
{
    return ColumnName(col) + QString::number(row + 1);
}

} // namespace Spreadsheet::Sheets
