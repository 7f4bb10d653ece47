#include "template_filler.h"

#include "data_set_source.h"
#include "writer.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <map>

namespace Spreadsheet::Sheets {

namespace {

// "[Alias.FIELD]": the alias up to the first dot, the field up to the closing bracket.
const QRegularExpression &placeholder()
{
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\].]+)\\.([^\\[\\]]+)\\]"));
    return re;
}

QString textOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Double: case QMetaType::Float:
        return QLocale::c().toString(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

// A value for the cell at Point: a cell of the template formatted as text takes the value's
// text, as typing it there would (a year in a box shows its digits, not a number too wide for it).
QVariant typedFor(TSpreadSheet &sheet, quint32 point, const QVariant &value)
{
    if (value.typeId() == QMetaType::QString || !value.isValid() || value.isNull())
        return value;
    return sheet.IsTextCell(int(point & 0xFFFF), int(point >> 16)) ? QVariant(textOf(value)) : value;
}

const TSSTemplateSource *sourceOf(const std::vector<const TSSTemplateSource *> &scope, const QString &alias)
{
    for (const TSSTemplateSource *s : scope)
        if (s->Alias.compare(alias, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

ISSField *fieldOf(const TSSTemplateSource &source, const QString &name)
{
    ISSDataSet &ds = *source.DataSet;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ISSField *f = ds.Field(i); f->FieldName().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return f;
    throw ESSError(QStringLiteral("В шаблоне поле \"%1\" не найдено в источнике \"%2\"").arg(name, source.Alias));
}

// A cell's text with the placeholders of the sources in scope replaced; Value is the value when
// the text is one placeholder alone. Fields is the reader of a source's field's value. False
// when the text names none of the sources.
template<class Read>
bool substitute(const QString &text, const std::vector<const TSSTemplateSource *> &scope, Read read,
                QVariant *value)
{
    QString out;
    qsizetype last = 0;
    bool any = false;
    QRegularExpressionMatchIterator it = placeholder().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const TSSTemplateSource *source = sourceOf(scope, m.captured(1).trimmed());
        if (!source)
            continue;
        const QVariant v = read(*source, fieldOf(*source, m.captured(2)));
        if (m.capturedStart() == 0 && m.capturedLength() == text.size()) {
            *value = v.isValid() ? v : QVariant(QString());
            return true;
        }
        out += text.mid(last, m.capturedStart() - last) + textOf(v);
        last = m.capturedEnd();
        any = true;
    }
    if (!any)
        return false;
    *value = QString(out + text.mid(last));
    return true;
}

// Walks a data set from its first record and puts it back where it was.
template<class Each> void eachRecord(ISSDataSet &ds, Each each)
{
    ds.DisableControls();
    const QVariant mark = ds.GetBookmark();
    struct Restore {
        ISSDataSet &ds;
        QVariant mark;
        ~Restore()
        {
            try {
                ds.GotoBookmark(mark);
            } catch (...) {
            }
            ds.FreeBookmark(mark);
            ds.EnableControls();
        }
    } restore{ds, mark};
    for (ds.First(); !ds.Eof(); ds.Next())
        each();
}

} // namespace

bool TSSTemplateReport::HasSource(const QString &alias) const
{
    for (const TSSTemplateSource &s : Sources)
        if (s.Alias.compare(alias, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TSSTemplateReport::AddSource(const QString &alias, ISSDataSet *dataSet, const QString &range)
{
    Sources.push_back(TSSTemplateSource{alias, dataSet, range});
}

void TSSTemplateReport::Fill(TSpreadSheet &sheet)
{
    auto current = [](const TSSTemplateSource &, ISSField *f) { return SSFieldValue(*f); };

    // The sources of one record first, so that no value written later is read as a placeholder.
    const int active = ActiveSheet.isEmpty() ? -1 : sheet.FindSheet(ActiveSheet);
    for (int i = 0; i < sheet.GetSheetCount(); ++i) {
        std::vector<const TSSTemplateSource *> scope;
        for (const TSSTemplateSource &s : Sources)
            if (s.Range.isEmpty() && (s.Alias.compare(MultiSheetAlias, Qt::CaseInsensitive) == 0 || i == active))
                scope.push_back(&s);
        if (scope.empty())
            continue;
        sheet.SelectSheet(i);
        for (const quint32 point : sheet.FindAll(QStringLiteral("["), i, true, false)) {
            const QVariant cell = sheet.GetCellValueAt(point);
            QVariant value;
            if (cell.typeId() == QMetaType::QString && substitute(cell.toString(), scope, current, &value))
                sheet.SetCellValue(int(point & 0xFFFF), int(point >> 16), typedFor(sheet, point, value));
        }
    }

    for (const TSSTemplateSource &source : Sources) {
        if (source.Range.isEmpty())
            continue;
        TSSRange range;
        try {
            range = sheet.GetRangeByName(source.Range).value<TSSRange>();
        } catch (const ESSError &) {
            continue; // a template without the source's rows
        }
        if (!range.isValid())
            continue;
        sheet.SelectSheet(range.Sheet);
        const TSSRect row = SSRect(range.Rect.Left, range.Rect.Top, range.Rect.Right, range.Rect.Top);
        // The template row's placeholder cells, read once.
        const std::vector<const TSSTemplateSource *> scope{&source};
        struct Cell {
            int col;
            QString text;
        };
        std::vector<Cell> cells;
        for (int c = row.Left; c <= row.Right; ++c) {
            const QVariant v = sheet.GetCellValue(c, row.Top);
            QVariant probe;
            if (v.typeId() == QMetaType::QString && v.toString().contains(QLatin1Char('[')) &&
                substitute(v.toString(), scope, [](const TSSTemplateSource &, ISSField *) { return QVariant(); }, &probe))
                cells.push_back(Cell{c, v.toString()});
        }
        // The values of every record, in the data set's order.
        std::vector<std::vector<QVariant>> values;
        eachRecord(*source.DataSet, [&] {
            std::vector<QVariant> rowValues;
            for (const Cell &cell : cells) {
                QVariant v;
                substitute(cell.text, scope, current, &v);
                rowValues.push_back(v);
            }
            values.push_back(std::move(rowValues));
        });
        const int n = int(values.size());
        if (n > 1) {
            const int height = sheet.GetRowHeight(row.Top);
            sheet.InsertRows(sheet.GetRangeByRect(row), n - 1, true);
            for (int k = 1; k < n; ++k)
                sheet.CopyRange(range.Sheet, row, range.Sheet, row.Left, row.Top + k);
            sheet.SetRowsHeight(SSRect(row.Left, row.Top + 1, row.Left, row.Top + n - 1), height);
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            if (n == 0)
                sheet.SetCellValue(cells[i].col, row.Top, QString());
            for (int k = 0; k < n; ++k)
                sheet.SetCellValue(cells[i].col, row.Top + k, values[size_t(k)][i]);
        }
    }

    if (active >= 0)
        sheet.SelectSheet(active);
}

void TSSTemplateReport::Run(TSSWriter &writer, const QString &templateFile)
{
    if (!QFileInfo(templateFile).isFile())
        throw ESSError(QStringLiteral("Не найден файл шаблона %1").arg(templateFile));
    writer.OpenBook(templateFile, true);
    try {
        TSpreadSheet &sheet = *writer.GetSpreadSheet();
        sheet.SetScreenUpdating(false);
        Fill(sheet);
    } catch (...) {
        try {
            writer.GetSpreadSheet()->CloseDocument();
        } catch (...) {
            // What the program failed at does not matter more than the first failure.
        }
        writer.Abandon();
        throw;
    }
    writer.Disconnect();
}

} // namespace Spreadsheet::Sheets
