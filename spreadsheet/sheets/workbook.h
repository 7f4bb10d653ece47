#pragma once

#include "spreadsheet.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <vector>

namespace Spreadsheet::Sheets {

// A formula as a cell holds it, with the value last computed for it when one is known (a formula
// read from a file); formulas written here are not computed.
struct SSFormula {
    QString text;
    QVariant cached;
};

// One border edge: width 0 none, 1 thin, 2 medium.
struct SSBorderLine {
    quint8 width = 0;
    quint32 color = SSNoColor;
    friend bool operator==(const SSBorderLine &, const SSBorderLine &) = default;
};

// The look of a cell; the defaults are the workbook's standard style.
struct SSCellStyle {
    QString numberFormat;
    QString fontName;
    int fontSize = 0;
    quint32 fontColor = SSNoColor;
    int fontStyle = 0;
    int fontCharset = -1;
    quint32 backColor = SSNoColor;
    int horzAlign = 0;
    int vertAlign = 0;
    bool wrap = false;
    int rotation = 0;
    SSBorderLine left, top, right, bottom;
    friend bool operator==(const SSCellStyle &, const SSCellStyle &) = default;
};
size_t qHash(const SSCellStyle &s, size_t seed = 0);

struct SSCell {
    QVariant value; // Empty (invalid) for a blank cell; an SSFormula for a formula
    int style = 0;  // index into SSWorkbook::styles
};

struct SSSheet {
    QString name;
    bool visible = true;
    std::vector<std::vector<SSCell>> rows; // rows[row][col], short rows are blank to the right
    std::vector<double> columnWidths;      // < 0: the standard width
    std::vector<double> rowHeights;        // < 0: the standard height
    std::vector<TSSRect> merges;
    TSSRect selection;

    const SSCell *cell(int col, int row) const;
    SSCell &cellRef(int col, int row); // makes the cell when missing
    int usedRows() const { return int(rows.size()); }
    int usedColumns() const;
};

// A name of a cell or range kept by the workbook (from a file it was opened from).
struct SSDefinedName {
    QString name;
    int sheet = 0;
    TSSRect rect;
};

// The workbook held in memory by the .xlsx back end. Style 0 is always the standard style.
struct SSWorkbook {
    std::vector<SSSheet> sheets;
    int activeSheet = 0;
    std::vector<SSCellStyle> styles{SSCellStyle{}};
    QHash<SSCellStyle, int> styleIndex{{SSCellStyle{}, 0}};
    std::vector<SSDefinedName> names;
    QString sourceFile; // the file it was opened from, empty for a new or template-made workbook
    QString title;      // a name for the file it is shown as ("Книга1", a template's base name)
    quint64 changes = 0;

    int internStyle(const SSCellStyle &style);
};

// Standard sizes in the units the back end reports: characters and points.
constexpr double SSStandardColumnWidth = 8.43;
constexpr double SSStandardRowHeight = 15.0;

// Date values: QDate, QTime and QDateTime. A QDateTime on 30.12.1899 is a time of day.
bool isDateValue(const QVariant &v);
// Days since 30.12.1899 with the time of day as the fraction.
double dateSerial(const QVariant &v);
// "dd.mm.yyyy", "hh:mm:ss" or both, by what the value holds.
QString defaultDateFormat(const QVariant &v);

} // namespace Spreadsheet::Sheets

Q_DECLARE_METATYPE(Spreadsheet::Sheets::SSFormula)
Q_DECLARE_METATYPE(const Spreadsheet::Sheets::SSWorkbook *)
