#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Spreadsheet::Sheets {

// A rectangle of cells, 0-based: column 0 is A, row 0 is row 1. A single cell has Left = Right and
// Top = Bottom.
struct TSSRect {
    quint16 Left = 0;
    quint16 Top = 0;
    quint16 Right = 0;
    quint16 Bottom = 0;
    friend bool operator==(const TSSRect &, const TSSRect &) = default;
};

// Found cells: the column in the low 16 bits, the row in the high 16 bits (0-based).
using TSSPoints = std::vector<quint32>;

// Colours are 0x00BBGGRR; these two stand for "no colour" (transparent background, automatic
// border colour).
constexpr quint32 SSNoColor = 0x1FFFFFFF;
constexpr quint32 SSNoColor2 = 0x20000000;
inline bool isNoColor(quint32 c) { return c == SSNoColor || c == SSNoColor2; }

// Horizontal alignment 0 standard, 1 left, 2 centre, 3 right; vertical 0 standard, 1 top,
// 2 centre, 3 bottom.
// Font style bits.
enum : int { SSBold = 1, SSUnderline = 2, SSItalic = 4, SSStrikeOut = 8 };
// Border side bits.
enum : int {
    SSBorderLeft = 1, SSBorderTop = 2, SSBorderRight = 4, SSBorderBottom = 8,
    SSBorderInsideV = 16, SSBorderInsideH = 32
};

// The general error of the spreadsheet layer: a wrong argument, a reference that names nothing,
// a block of the wrong shape, an operation the back end cannot carry out.
class ESSError : public std::runtime_error {
public:
    explicit ESSError(const QString &message, int code = 0);
    QString message() const { return m_message; }
    int code() const { return m_code; }

private:
    QString m_message;
    int m_code;
};

// Raised by a back end when its spreadsheet program cannot be reached or no workbook can be had
// (code -1). The writer falls back to the other program on it.
class ESSheet : public ESSError {
public:
    explicit ESSheet(const QString &message, int code = -1) : ESSError(message, code) {}
};

// A Variant array: any number of dimensions, each with its lower bound and length; the items are
// stored with the last dimension varying fastest. A default-made array has no dimensions.
struct TSSVarArray {
    std::vector<int> lows;
    std::vector<int> lengths;
    std::vector<QVariant> items;

    static TSSVarArray make2(int len1, int len2, int low1 = 0, int low2 = 0);
    int dimensions() const { return int(lengths.size()); }
    int low(int dim) const { return lows[dim]; }
    int length(int dim) const { return lengths[dim]; }
    // Two-dimensional access by absolute indexes (lower bounds included); no range check.
    QVariant &at(int i, int j) { return items[size_t(i - lows[0]) * lengths[1] + (j - lows[1])]; }
    const QVariant &at(int i, int j) const
    {
        return items[size_t(i - lows[0]) * lengths[1] + (j - lows[1])];
    }
};

// A range of the back end's workbook, what Range and Cell variants hold.
struct TSSRange {
    int Sheet = -1; // 0-based sheet index
    TSSRect Rect;
    bool isValid() const { return Sheet >= 0; }
};

// A sheet of the back end's workbook, what the active sheet variant holds.
struct TSSSheetRef {
    int Index = -1;
};

class ISSArray;
using ISSArrayPtr = std::shared_ptr<ISSArray>;
class TSpreadSheet;
using TSSBlockClass = ISSArrayPtr (*)(int cols, bool allocData, int rows);

// A block of values through which rows travel to a sheet in bulk. Col and Row are 0-based within
// the block; the layout of Data is the back end's.
class ISSArray {
public:
    virtual ~ISSArray() = default;
    virtual int ColCount() const = 0;
    virtual const TSSVarArray &Data() const = 0;
    virtual int RowCount() const = 0;
    virtual QVariant GetValue(int col, int row) const = 0;
    virtual void SetRowCount(int rows) = 0;
    virtual void PutValue(int col, int row, const QVariant &value) = 0;
    virtual void SetData(const TSSVarArray &data) = 0;
};

// The shared part of the blocks: the array, its size and the lower bounds of its dimensions.
class TSSArray : public ISSArray {
public:
    TSSArray(int cols, int rows) : m_cols(cols), m_rows(rows) {}
    int ColCount() const override { return m_cols; }
    const TSSVarArray &Data() const override { return m_data; }
    int RowCount() const override { return m_rows; }
    // Changes the upper bound of the last dimension to Rows + its lower bound - 1.
    void SetRowCount(int rows) override;
    // Takes a copy of the array.
    void SetData(const TSSVarArray &data) override;

protected:
    TSSVarArray m_data;
    int m_cols;
    int m_rows;
    int m_lowRow = 0;
    int m_lowCol = 0;
};

// The program's one view of a spreadsheet program: the current workbook and its active sheet.
// Coordinates are 0-based; Name is an A1 reference ("B2", "$B$2:D5") or a range name of the
// active sheet, for sheet operations a sheet name. Range and Cell arguments are variants holding a
// TSSRange as the back end gave it. Operations on a back end that is not connected fail with
// ESSError; only the connection operations, OpenBook and AttachRunning raise ESSheet.
class TSpreadSheet {
public:
    virtual ~TSpreadSheet() = default;

    virtual void CopySheet(const QString &sourceName, const QString &newName, int position) = 0;
    virtual QVariant GetActiveSheet() = 0;
    virtual int GetActiveSheetIndex() = 0;
    virtual QVariant GetApplication() = 0;
    virtual int GetBottomMargin() = 0;
    virtual int GetColumnWidth(int col) = 0;
    virtual QVariant GetDocument() = 0;
    virtual int GetLeftMargin() = 0;
    virtual int GetPaperFormat() = 0;
    virtual int GetPaperOrientation() = 0;
    virtual void GetPaperSize(int &width, int &height) = 0;
    virtual int GetRightMargin() = 0;
    virtual int GetRowHeight(int row) = 0;
    virtual bool GetScreenUpdating() = 0;
    virtual QString GetSheetName(int index) = 0;
    // Index of the sheet of that name, letter case ignored; -1 when none.
    virtual int FindSheet(const QString &name) = 0;
    virtual bool GetSheetVisible(const QString &name) = 0;
    virtual int GetSheetCount() = 0;
    virtual int GetTopMargin() = 0;
    virtual bool GetAppVisible() = 0;
    virtual QString GetCaption() = 0;
    virtual void SetBackColor(const TSSRect &rect, quint32 color) = 0;
    virtual void SetBottomMargin(int value) = 0;
    virtual void SetCellFormula(int col, int row, const QString &formula) = 0;
    virtual void SetFormulaByName(const QString &name, const QString &formula) = 0;
    // "@" is the text format.
    virtual void SetNumberFormat(const TSSRect &rect, const QString &format) = 0;
    virtual void SetNumberFormatByName(const QString &name, const QString &format) = 0;
    virtual void SetOrientation(const TSSRect &rect, int angle) = 0;
    virtual void SetOrientationByName(const QString &name, int angle) = 0;
    virtual void SetWrapText(const TSSRect &rect, bool flag) = 0;
    virtual void SetColumnWidth(int col, int width) = 0;
    virtual void SetFontCharset(const TSSRect &rect, int charset) = 0;
    virtual void SetFontColor(const TSSRect &rect, quint32 color) = 0;
    virtual void SetFontName(const TSSRect &rect, const QString &fontName) = 0;
    virtual void SetFontSize(const TSSRect &rect, int size) = 0;
    virtual void SetFontStyle(const TSSRect &rect, int style) = 0;
    virtual void SetHorzAlign(const TSSRect &rect, int align) = 0;
    virtual void SetLeftMargin(int value) = 0;
    virtual void SetPaperFormat(quint8 value) = 0;
    virtual void SetPaperOrientation(quint8 value) = 0;
    virtual void SetPaperSize(int width, int height) = 0;
    virtual void SetRightMargin(int value) = 0;
    virtual void SetRowHeight(int row, int height) = 0;
    virtual void SetScreenUpdating(bool flag) = 0;
    virtual void SetSheetName(int index, const QString &name) = 0;
    virtual void MoveSheet(const QString &name, int position) = 0;
    virtual void SetSheetVisible(const QString &name, bool flag) = 0;
    virtual void SetTopMargin(int value) = 0;
    virtual void SetVertAlign(const TSSRect &rect, int align) = 0;
    virtual void SetAppVisible(bool flag) = 0;
    virtual void SetCaption(const QString &text) = 0;
    virtual QVariant GetActiveCell() = 0;
    // Adds a sheet after the active one, named by UniqueSheetName when Name is not empty; returns
    // its index.
    virtual int AddSheet(const QString &name) = 0;
    virtual TSSRect GetRangeRectByName(const QString &name) = 0;
    virtual QVariant GetCell(int col, int row) = 0;
    // Every cell of a sheet (-1: the active one) holding Text, row by row.
    virtual TSSPoints FindAll(const QString &text, int sheetIndex, bool ignoreCase,
                              bool wholeCell) = 0;
    virtual QVariant GetCellValue(int col, int row) = 0;
    virtual QVariant GetValueByName(const QString &name) = 0;
    virtual QVariant GetCellValueAt(quint32 point) = 0;
    virtual void SetCellValue(int col, int row, const QVariant &value) = 0;
    virtual void SetValueByName(const QString &name, const QVariant &value) = 0;
    virtual QVariant GetRangeByRect(const TSSRect &rect) = 0;
    virtual QVariant GetRangeByName(const QString &name) = 0;
    virtual QVariant GetRange(int col1, int row1, int col2, int row2) = 0;
    // Writes a block of values; returns the rectangle written.
    virtual TSSRect PutBlock(const TSSRect &rect, const ISSArray &block) = 0;
    virtual TSSBlockClass GetBlockClass() = 0;
    virtual QVariant GetRangeValue(const QVariant &range) = 0;
    // The range's values as a TSSVarArray [column, row], both 0-based.
    virtual QVariant GetRangeBlock(const QVariant &range) = 0;
    virtual bool IsConnected() = 0;
    // True when the program shows date values as dates by itself.
    virtual bool FormatsDates() = 0;
    // True when the cell of the active sheet has a text number format ("@"), which keeps what is
    // typed into it as text; a back end that cannot tell says false.
    virtual bool IsTextCell(int col, int row)
    {
        (void)col;
        (void)row;
        return false;
    }
    virtual bool AttachRunning(bool mustExist) = 0;
    // Attaches to the program or starts it, making sure a workbook with a sheet is current; True
    // when the workbook or the program is new.
    virtual bool Connect() = 0;
    virtual QVariant SelectCell(int col, int row) = 0;
    virtual TSSRect GetSelectionRect() = 0;
    virtual QVariant SelectRange(const QVariant &range) = 0;
    virtual QVariant SelectRect(const TSSRect &rect) = 0;
    virtual QVariant SelectByName(const QString &name) = 0;
    virtual QVariant SelectCoords(int col1, int row1, int col2, int row2) = 0;
    // Values is a two-dimensional array [column, row]; its first element lands at (Col, Row).
    virtual TSSRect PutArray(int col, int row, const TSSVarArray &values) = 0;
    virtual void SetColumnsWidth(const TSSRect &rect, int width) = 0;
    virtual void SetColumnsWidthF(const TSSRect &rect, double width) = 0;
    virtual void SetRowsHeight(const TSSRect &rect, int height) = 0;
    virtual TSSRect PutRangeArray(const TSSRect &rect, const TSSVarArray &values) = 0;
    virtual void CopyRange(int sourceSheet, const TSSRect &sourceRect, int destSheet, int destCol,
                           int destRow) = 0;
    virtual void Release() = 0;
    // Inserts a sheet of that name at a position and selects it.
    virtual void InsertSheet(const QString &name, int index) = 0;
    virtual void InsertColumns(const QVariant &range, int count, bool after) = 0;
    virtual void InsertRows(const QVariant &range, int count, bool after) = 0;
    virtual void DeleteRows(const QVariant &range, int count, bool after) = 0;
    virtual void DeleteColumns(const QVariant &range, int count, bool after) = 0;
    virtual void MergeCells(const TSSRect &rect) = 0;
    // Connects and opens a file, or with AsTemplate a new workbook from it; with an empty file
    // name a new empty workbook.
    virtual void OpenBook(const QString &fileName, bool asTemplate) = 0;
    virtual TSSRect GetRangeRect(const QVariant &range) = 0;
    virtual void SelectSheet(int index) = 0;
    virtual void SetBorders(const TSSRect &rect, int sides, quint32 color, int width) = 0;
    virtual void AutoFitColumns(const TSSRect &rect) = 0;
    virtual QString GetServerName() = 0;
    // Closes the workbook this back end opened or made (not one it attached to) without saving;
    // the program itself stays. A back end whose workbooks go when it is freed does nothing.
    virtual void CloseDocument() {}
};

TSSRect SSRect(int left, int top, int right, int bottom);
// Opens Count rows at the row of the named cell (below it with After).
void InsertRowsAt(TSpreadSheet &sheet, const QString &cellName, int count, bool after);
// Makes the sheet at the 0-based Index active, first inserting a sheet of that name there when the
// workbook has none of that name.
void AddSheet(TSpreadSheet &sheet, const QString &name, int index);
// A name no sheet of the workbook has yet: the trimmed Name, or its stem with "_1", "_2", ...
QString UniqueSheetName(TSpreadSheet &sheet, const QString &name);
ISSArrayPtr MakeBlock(TSpreadSheet &sheet, int cols, int rows);
TSSRect UnionRect(const TSSRect &a, const TSSRect &b);
// Replaces each character of From by the one at the same place in To; those without a partner
// are removed.
QString TranslateChars(const QString &text, const QString &from, const QString &to);

// A1 references of the 0-based grid: "A1" is (0, 0). Parsing accepts "$" signs and letters of
// either case; a one-cell reference gives a one-cell rectangle. False when Text is no reference.
bool ParseA1Reference(const QString &text, TSSRect *rect);
QString ColumnName(int col);
QString CellName(int col, int row);

} // namespace Spreadsheet::Sheets

Q_DECLARE_METATYPE(Spreadsheet::Sheets::TSSRange)
Q_DECLARE_METATYPE(Spreadsheet::Sheets::TSSSheetRef)
Q_DECLARE_METATYPE(Spreadsheet::Sheets::TSSVarArray)
Q_DECLARE_METATYPE(Spreadsheet::Sheets::TSpreadSheet *)
