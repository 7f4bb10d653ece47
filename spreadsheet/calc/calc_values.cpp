#include "calc_backend.h"

#include <platform/text/value_convert.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <QUrl>

namespace Spreadsheet::Calc {

namespace {

TSSOCalcSettings &settingsStore()
{
    static TSSOCalcSettings settings;
    return settings;
}

const QDate kDayZero(1899, 12, 30);

double dayNumber(const QDateTime &dt)
{
    return double(kDayZero.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Line feeds go, carriage returns become blanks.
QString oneLine(const QString &text)
{
    return TranslateChars(TranslateChars(text, QStringLiteral("\n"), QString()),
                          QStringLiteral("\r"), QStringLiteral(" "));
}

} // namespace

TSSOCalcSettings calcSettings()
{
    return settingsStore();
}

void setCalcSettings(const TSSOCalcSettings &settings)
{
    settingsStore() = settings;
}

QVariant CalcValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Float: case QMetaType::Double:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return value.toDouble();
    case QMetaType::QDate:
        return double(kDayZero.daysTo(value.toDate()));
    case QMetaType::QDateTime:
        return dayNumber(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().msecsSinceStartOfDay() / 86400000.0;
    case QMetaType::QString:
        return oneLine(value.toString());
    case QMetaType::QByteArray:
        return oneLine(QString::fromUtf8(value.toByteArray()));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        if (!value.isValid() || value.isNull())
            return QString();
        // The exact numbers of the database (amounts) go in as numbers, as the other numbers do.
        if (Platform::Text::IsNumberKind(Platform::Text::ValueKindOf(value)))
            return Platform::Text::VariantToDouble(value);
        return value.toString();
    }
}

QString CalcFileURL(const QString &fileName)
{
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    return QString::fromLatin1(QUrl::fromLocalFile(absolute).toEncoded(QUrl::FullyEncoded));
}

TOCArray::TOCArray(int cols, bool allocData, int rows) : TSSArray(cols, rows)
{
    if (allocData) {
        m_data = TSSVarArray::make2(cols, rows);
        m_twoDim = true;
    }
}

ISSArrayPtr TOCArray::Create(int cols, bool allocData, int rows)
{
    return std::make_shared<TOCArray>(cols, allocData, rows);
}

QVariant TOCArray::GetValue(int col, int row) const
{
    if (m_twoDim)
        return m_data.at(col + m_lowCol, row + m_lowRow);
    const TSSVarArray rowData = m_data.items.at(size_t(row + m_lowRow)).value<TSSVarArray>();
    return rowData.items.at(size_t(col + m_lowCol));
}

void TOCArray::PutValue(int col, int row, const QVariant &value)
{
    if (m_twoDim) {
        m_data.at(col + m_lowCol, row + m_lowRow) = CalcValue(value);
        return;
    }
    // The row is a value of its own inside the array of rows: it is taken out, changed and put
    // back, so that the block keeps the new value.
    QVariant &stored = m_data.items.at(size_t(row + m_lowRow));
    TSSVarArray rowData = stored.value<TSSVarArray>();
    rowData.items.at(size_t(col + m_lowCol)) = CalcValue(value);
    stored = QVariant::fromValue(rowData);
}

void TOCArray::SetData(const TSSVarArray &data)
{
    int cols = m_cols;
    int rows = m_rows;
    bool twoDim = false;
    switch (data.dimensions()) {
    case 0:
        break;
    case 1:
        rows = data.length(0);
        cols = rows > 0 ? data.items.front().value<TSSVarArray>().length(0) : m_cols;
        break;
    case 2:
        twoDim = true;
        cols = data.length(0);
        rows = data.length(1);
        break;
    default:
        throw ESSError(QStringLiteral("TOCArray.SetData: Data has many dimensions"));
    }
    if (data.dimensions() > 0 && (cols != m_cols || rows != m_rows))
        throw ESSError(QStringLiteral("TOCArray.SetData: Data and Range has difference sizes"));
    m_data = data;
    m_twoDim = twoDim;
    m_lowCol = 0;
    m_lowRow = 0;
}

QProcessEnvironment OfficeEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto isUtf8 = [](const QString &locale) {
        const QString l = locale.toLower();
        return l.contains(QLatin1String("utf-8")) || l.contains(QLatin1String("utf8"));
    };
    const QString utf8 = QStringLiteral("C.UTF-8");
    // The first of these that is set decides the character type.
    const QString all = env.value(QStringLiteral("LC_ALL"));
    if (!all.isEmpty()) {
        if (!isUtf8(all))
            env.insert(QStringLiteral("LC_ALL"), utf8);
        return env;
    }
    QString ctype = env.value(QStringLiteral("LC_CTYPE"));
    if (ctype.isEmpty())
        ctype = env.value(QStringLiteral("LANG"));
    if (!isUtf8(ctype))
        env.insert(QStringLiteral("LC_CTYPE"), utf8);
    return env;
}

} // namespace Spreadsheet::Calc
