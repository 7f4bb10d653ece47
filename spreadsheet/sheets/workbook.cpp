#include "workbook.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace Spreadsheet::Sheets {

size_t qHash(const SSCellStyle &s, size_t seed)
{
    auto line = [](const SSBorderLine &l) { return (size_t(l.width) << 32) ^ l.color; };
    return qHashMulti(seed, s.numberFormat, s.fontName, s.fontSize, s.fontColor, s.fontStyle,
                      s.fontCharset, s.backColor, s.horzAlign, s.vertAlign, s.wrap, s.rotation,
                      line(s.left), line(s.top), line(s.right), line(s.bottom));
}

const SSCell *SSSheet::cell(int col, int row) const
{
    if (row < 0 || row >= int(rows.size()))
        return nullptr;
    const auto &r = rows[size_t(row)];
    if (col < 0 || col >= int(r.size()))
        return nullptr;
    return &r[size_t(col)];
}

SSCell &SSSheet::cellRef(int col, int row)
{
    if (row >= int(rows.size()))
        rows.resize(size_t(row) + 1);
    auto &r = rows[size_t(row)];
    if (col >= int(r.size()))
        r.resize(size_t(col) + 1);
    return r[size_t(col)];
}

int SSSheet::usedColumns() const
{
    size_t n = 0;
    for (const auto &r : rows)
        n = std::max(n, r.size());
    return int(n);
}

int SSWorkbook::internStyle(const SSCellStyle &style)
{
    const auto it = styleIndex.constFind(style);
    if (it != styleIndex.constEnd())
        return it.value();
    styles.push_back(style);
    const int index = int(styles.size()) - 1;
    styleIndex.insert(style, index);
    return index;
}

namespace {
const QDate &epoch()
{
    static const QDate d(1899, 12, 30);
    return d;
}
} // namespace

bool isDateValue(const QVariant &v)
{
    const int id = v.typeId();
    return id == QMetaType::QDate || id == QMetaType::QTime || id == QMetaType::QDateTime;
}

double dateSerial(const QVariant &v)
{
    QDate d = epoch();
    QTime t(0, 0);
    switch (v.typeId()) {
    case QMetaType::QDate:
        d = v.toDate();
        break;
    case QMetaType::QTime:
        t = v.toTime();
        break;
    default: {
        const QDateTime dt = v.toDateTime();
        d = dt.date();
        t = dt.time();
    }
    }
    return double(epoch().daysTo(d)) + t.msecsSinceStartOfDay() / 86400000.0;
}

QString defaultDateFormat(const QVariant &v)
{
    const double serial = dateSerial(v);
    const bool hasTime = serial != std::floor(serial);
    const bool hasDate = v.typeId() != QMetaType::QTime && std::floor(serial) != 0;
    if (hasDate && hasTime)
        return QStringLiteral("dd.mm.yyyy hh:mm:ss");
    if (hasTime)
        return QStringLiteral("hh:mm:ss");
    return QStringLiteral("dd.mm.yyyy");
}

} // namespace Spreadsheet::Sheets
