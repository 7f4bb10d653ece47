/*
 * Turns a workbook held in memory into an .xlsx file through libxlsxwriter. saveXlsx writes to a
 * temporary file next to the target and renames it into place once the library has closed it
 * without error, so a failed save leaves no half-written target. In between, one Writer emits the
 * sheets in order, each with its sizes, cells, merges and view state, and looks up cell formats in
 * a cache shared by all sheets. The defined names follow the sheets. Failures are raised as
 * ESSError, and the temporary file is removed on the way out.
 */
#include "xlsx_file.h"

#include <platform/text/value_convert.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>

namespace Spreadsheet::Sheets {

namespace {

// Our colours are 0x00BBGGRR, the library's 0xRRGGBB.
lxw_color_t toLxwColor(quint32 c)
{
    // Swaps the outer bytes and keeps the middle one: 0x00112233 (blue 11, green 22, red 33)
    // becomes 0x332211.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Width 1 gives a thin line and 2 or more a medium one. Width 0 means no border and is filtered
// out by the callers, since here it would come out as thin.
uint8_t borderStyle(quint8 width)
{
    return width > 1 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
}

// Holds what must last as long as the library's workbook is being filled: the format cache and the
// string buffers. It does not own the workbook; saveXlsx opens and closes it.
class Writer {
public:
    Writer(const SSWorkbook &wb, lxw_workbook *out) : m_wb(wb), m_out(out) {}

    // The library's format of a style, with a number format put in place of the style's own
    // (for date values written into cells that have none).
    lxw_format *format(int styleIndex, const QString &dateFormat = QString())
    {
        // Style index and date format together identify a format, so style 3 used plainly is "3|"
        // and the same style with a date format is a separate entry.
        const QString key = QString::number(styleIndex) + QLatin1Char('|') + dateFormat;
        const auto it = m_formats.constFind(key);
        // Compared with the end rather than tested for null, because null is a legitimate cached
        // result for the plain style 0.
        if (it != m_formats.constEnd())
            return it.value();
        lxw_format *f = nullptr;
        // The index is not checked, so every cell style must exist in styles, entry 0 included: it
        // is read even for cells without a style.
        const SSCellStyle &s = m_wb.styles[size_t(styleIndex)];
        // Style 0 without a date format stays null, which the library takes as its default format.
        // With a date format a real format is needed even for style 0.
        if (styleIndex != 0 || !dateFormat.isEmpty()) {
            f = workbook_add_format(m_out);
            const QString numFmt = dateFormat.isEmpty() ? s.numberFormat : dateFormat;
            if (!numFmt.isEmpty())
                format_set_num_format(f, keep(numFmt));
            if (!s.fontName.isEmpty())
                format_set_font_name(f, keep(s.fontName));
            if (s.fontSize > 0)
                format_set_font_size(f, s.fontSize);
            if (!isNoColor(s.fontColor))
                format_set_font_color(f, toLxwColor(s.fontColor));
            if (s.fontStyle & SSBold)
                format_set_bold(f);
            if (s.fontStyle & SSItalic)
                format_set_italic(f);
            if (s.fontStyle & SSUnderline)
                format_set_underline(f, LXW_UNDERLINE_SINGLE);
            if (s.fontStyle & SSStrikeOut)
                format_set_font_strikeout(f);
            // A negative charset means unset; 0 is a value of its own and is passed on.
            if (s.fontCharset >= 0)
                format_set_font_charset(f, uint8_t(s.fontCharset));
            if (!isNoColor(s.backColor)) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, toLxwColor(s.backColor));
            }
            static const uint8_t horz[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER,
                                           LXW_ALIGN_RIGHT};
            static const uint8_t vert[] = {LXW_ALIGN_NONE, LXW_ALIGN_VERTICAL_TOP,
                                           LXW_ALIGN_VERTICAL_CENTER, LXW_ALIGN_VERTICAL_BOTTOM};
            // Index 0 and values beyond the table leave the alignment untouched. The bounds must
            // follow the table's size if it grows.
            if (s.horzAlign > 0 && s.horzAlign < 4)
                format_set_align(f, horz[s.horzAlign]);
            // The library tells vertical constants from horizontal ones by value, so this second
            // call does not undo the first.
            if (s.vertAlign > 0 && s.vertAlign < 4)
                format_set_align(f, vert[s.vertAlign]);
            if (s.wrap)
                format_set_text_wrap(f);
            if (s.rotation != 0)
                format_set_rotation(f, int16_t(s.rotation));
            // On each side the width decides whether there is a border at all; a colour without a
            // width is ignored.
            if (s.left.width) {
                format_set_left(f, borderStyle(s.left.width));
                if (!isNoColor(s.left.color))
                    format_set_left_color(f, toLxwColor(s.left.color));
            }
            if (s.top.width) {
                format_set_top(f, borderStyle(s.top.width));
                if (!isNoColor(s.top.color))
                    format_set_top_color(f, toLxwColor(s.top.color));
            }
            if (s.right.width) {
                format_set_right(f, borderStyle(s.right.width));
                if (!isNoColor(s.right.color))
                    format_set_right_color(f, toLxwColor(s.right.color));
            }
            if (s.bottom.width) {
                format_set_bottom(f, borderStyle(s.bottom.width));
                if (!isNoColor(s.bottom.color))
                    format_set_bottom_color(f, toLxwColor(s.bottom.color));
            }
        }
        m_formats.insert(key, f);
        return f;
    }

    // Turns a library error into an exception naming the cell and sheet, so one refused cell, such
    // as a text over the format's length limit, stops the whole save.
    void check(lxw_error e, const SSSheet &sheet, int col, int row)
    {
        if (e != LXW_NO_ERROR)
            throw ESSError(QStringLiteral("Ошибка записи ячейки %1 листа \"%2\": %3")
                               .arg(CellName(col, row), sheet.name,
                                    QString::fromUtf8(lxw_strerror(e))));
    }

    void writeCell(lxw_worksheet *ws, const SSSheet &sheet, int col, int row, const SSCell &cell)
    {
        const QVariant &v = cell.value;
        const auto r = lxw_row_t(row);
        const auto c = lxw_col_t(col);
        lxw_error e = LXW_NO_ERROR;
        // An empty cell is written only when it carries a style, so that its fill or borders show.
        // This test comes first, so the branches below deal only with values that are present.
        if (!v.isValid() || v.isNull()) {
            if (cell.style != 0)
                e = worksheet_write_blank(ws, r, c, format(cell.style));
        } else if (v.typeId() == qMetaTypeId<SSFormula>()) {
            const SSFormula f = v.value<SSFormula>();
            e = worksheet_write_formula(ws, r, c, f.text.toUtf8().constData(), format(cell.style));
        } else if (isDateValue(v)) {
            // A date is stored as a serial number and would show as a bare number without a date
            // format. The style's own number format wins; the default is added only when it has
            // none.
            const bool ownFormat = !m_wb.styles[size_t(cell.style)].numberFormat.isEmpty();
            e = worksheet_write_number(ws, r, c, dateSerial(v),
                                       format(cell.style, ownFormat ? QString()
                                                                    : defaultDateFormat(v)));
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                e = worksheet_write_boolean(ws, r, c, v.toBool(), format(cell.style));
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
                // Numbers are stored as doubles, so integers beyond 2^53 are rounded:
                // 9007199254740993 is written as 9007199254740992.
                e = worksheet_write_number(ws, r, c, v.toDouble(), format(cell.style));
                break;
            default: {
                // The exact numbers are cells of numbers; texts are strings; any other kind is
                // refused by the one conversion of values instead of becoming an empty cell.
                if (Platform::Text::ValueKindOf(v) == Platform::Text::ValueKind::Exact) {
                    e = worksheet_write_number(ws, r, c, Platform::Text::VariantToDouble(v),
                                               format(cell.style));
                    break;
                }
                const QString text = Platform::Text::VariantToText(v);
                // An empty text is treated like an empty cell: a blank if styled, otherwise
                // nothing.
                if (text.isEmpty())
                    e = cell.style != 0 ? worksheet_write_blank(ws, r, c, format(cell.style))
                                        : LXW_NO_ERROR;
                else
                    e = worksheet_write_string(ws, r, c, text.toUtf8().constData(),
                                               format(cell.style));
            }
            }
        }
        check(e, sheet, col, row);
    }

    void writeSheet(const SSSheet &sheet, bool active)
    {
        // The library returns null for a name it refuses, for example one that is too long or
        // already used in this workbook.
        lxw_worksheet *ws = workbook_add_worksheet(m_out, sheet.name.toUtf8().constData());
        if (!ws)
            throw ESSError(QStringLiteral("Недопустимое имя листа \"%1\"").arg(sheet.name));
        // A negative width marks a column left at the default; 0 counts as a set width. Row
        // heights follow the same rule.
        for (size_t col = 0; col < sheet.columnWidths.size(); ++col)
            if (sheet.columnWidths[col] >= 0)
                worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), sheet.columnWidths[col],
                                     nullptr);
        for (size_t row = 0; row < sheet.rowHeights.size(); ++row)
            if (sheet.rowHeights[row] >= 0)
                worksheet_set_row(ws, lxw_row_t(row), sheet.rowHeights[row], nullptr);
        for (size_t row = 0; row < sheet.rows.size(); ++row) {
            const auto &cells = sheet.rows[row];
            for (size_t col = 0; col < cells.size(); ++col)
                writeCell(ws, sheet, int(col), int(row), cells[col]);
        }
        // Merges come after the cell loop because merging writes to the cells of the range itself,
        // using the first cell's style for all of it. A range must span more than one cell: the
        // library refuses a single one, and the save then fails.
        for (const TSSRect &m : sheet.merges) {
            const SSCell *first = sheet.cell(m.Left, m.Top);
            const int style = first ? first->style : 0;
            const lxw_error e = worksheet_merge_range(ws, m.Top, m.Left, m.Bottom, m.Right, "",
                                                      format(style));
            check(e, sheet, m.Left, m.Top);
            // The merge writes a blank over the first cell; its value goes back in on top.
            if (first)
                writeCell(ws, sheet, m.Left, m.Top, *first);
        }
        // The active sheet is written as visible even if it is marked hidden, since the workbook
        // opens on it.
        if (!sheet.visible && !active)
            worksheet_hide(ws);
        if (active) {
            worksheet_activate(ws);
            const TSSRect &s = sheet.selection;
            worksheet_set_selection(ws, s.Top, s.Left, s.Bottom, s.Right);
        }
    }

private:
    // The library keeps pointers to the strings it is given until the workbook is closed.
    const char *keep(const QString &s)
    {
        // When the vector grows it moves the QByteArray objects but not their character data, so
        // pointers returned earlier stay valid.
        m_strings.push_back(s.toUtf8());
        return m_strings.back().constData();
    }

    const SSWorkbook &m_wb;
    lxw_workbook *m_out;
    // The formats belong to the library's workbook and are freed when it is closed; the cache only
    // refers to them.
    QHash<QString, lxw_format *> m_formats;
    std::vector<QByteArray> m_strings;
};

} // namespace

void saveXlsx(const SSWorkbook &workbook, const QString &path)
{
    const QFileInfo target(path);
    // The result is not tested here: if the folder cannot be made, opening the temporary file
    // below fails and raises the error.
    QDir().mkpath(target.absolutePath());
    QString tempPath;
    {
        // Placed in the target's folder so that the final rename stays within one file system. For
        // report.xlsx the name is ".report.", six generated characters and ".xlsx". The inner
        // block closes the handle before the library opens the file by name, and auto-removal is
        // off so the reserved file outlives it.
        QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") +
                               target.completeBaseName() + QStringLiteral(".XXXXXX.xlsx"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw ESSError(QStringLiteral("Не удалось создать файл в папке %1")
                               .arg(target.absolutePath()));
        // The name is settled only by open(), so it is read after that and before the object goes
        // away.
        tempPath = reserve.fileName();
    }
    const QByteArray tempName = QFile::encodeName(tempPath);
    lxw_workbook *out = workbook_new(tempName.constData());
    if (!out) {
        QFile::remove(tempPath);
        throw ESSError(QStringLiteral("Не удалось создать файл %1").arg(path));
    }
    try {
        Writer writer(workbook, out);
        for (size_t i = 0; i < workbook.sheets.size(); ++i)
            writer.writeSheet(workbook.sheets[i], int(i) == workbook.activeSheet);
        for (const SSDefinedName &n : workbook.names) {
            // A name that points to a sheet index outside the workbook is left out without an
            // error.
            if (n.sheet < 0 || n.sheet >= int(workbook.sheets.size()))
                continue;
            QString sheetName = workbook.sheets[size_t(n.sheet)].name;
            // Inside a quoted sheet name an apostrophe is written twice: Q1'24 becomes 'Q1''24'.
            sheetName.replace(QStringLiteral("'"), QStringLiteral("''"));
            const TSSRect &r = n.rect;
            // Rectangles count from 0 and references from 1. On sheet Data, Left 1, Top 2, Right
            // 3, Bottom 4 gives ='Data'!$B$3:$D$5.
            const QString ref = QStringLiteral("='%1'!$%2$%3:$%4$%5")
                                    .arg(sheetName, ColumnName(r.Left))
                                    .arg(r.Top + 1)
                                    .arg(ColumnName(r.Right))
                                    .arg(r.Bottom + 1);
            if (workbook_define_name(out, n.name.toUtf8().constData(), ref.toUtf8().constData()) !=
                LXW_NO_ERROR)
                throw ESSError(QStringLiteral("Недопустимое имя диапазона \"%1\"").arg(n.name));
        }
        // Formats and strings handed to the library live in the writer until the file is closed.
        const lxw_error e = workbook_close(out);
        // workbook_close frees the workbook whether or not it succeeds, so the pointer is cleared
        // before the throw below to keep the handler from closing it twice.
        out = nullptr;
        if (e != LXW_NO_ERROR)
            throw ESSError(QStringLiteral("Не удалось записать файл %1: %2")
                               .arg(path, QString::fromUtf8(lxw_strerror(e))));
    } catch (...) {
        if (out)
            workbook_close(out);
        QFile::remove(tempPath);
        throw;
    }
    // Up to this point the file at path has not been touched, so any earlier failure leaves its
    // previous content as it was.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tempPath);
        throw ESSError(QStringLiteral("Не удалось записать файл %1").arg(path));
    }
}

} // namespace Spreadsheet::Sheets
