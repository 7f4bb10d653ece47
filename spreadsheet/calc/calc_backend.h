#pragma once

#include <spreadsheet/sheets/spreadsheet.h>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace Spreadsheet::Calc {

using namespace Spreadsheet::Sheets;

// How the Calc back end reaches the office: the program it starts when nothing answers on the
// pipe (also where it finds the office's libraries), the pipe's name, extra arguments of that
// start, and how long it waits for the office to answer after starting it. Without StartOffice
// it only waits for an office someone else started.
struct TSSOCalcSettings {
    QString OfficePath = QStringLiteral("soffice");
    QString PipeName = QStringLiteral("velgor_calc");
    QStringList ExtraArgs;
    int StartTimeoutMs = 30000;
    bool StartOffice = true;
};
// The settings every new back end takes; the program sets them from its settings at start.
TSSOCalcSettings calcSettings();
void setCalcSettings(const TSSOCalcSettings &settings);

// A value as the office takes it for writing: numbers, dates (as day numbers) and booleans (1 or
// 0) become doubles; texts lose their line feeds and carriage returns become blanks; anything
// else becomes its text, Empty and Null the empty string.
QVariant CalcValue(const QVariant &value);

// The URL of a local file: absolute, every character outside the unreserved set percent-encoded
// in UTF-8 ("#", "%", blanks, Cyrillic letters).
QString CalcFileURL(const QString &fileName);

// The environment the office is started in: this program's, with a UTF-8 character type where
// the locale names another (or none, as under C): the office turns file URLs into the system's
// file names by the locale, and could not open a file whose name holds Cyrillic letters.
QProcessEnvironment OfficeEnvironment();

// The block of the Calc back end. Data is either [column, row] as the block allocates it
// (TwoDim), or, after SetData with a range's values as the office gives them, an array of rows,
// each a one-dimensional array of values.
class TOCArray final : public TSSArray {
public:
    TOCArray(int cols, bool allocData, int rows);
    static ISSArrayPtr Create(int cols, bool allocData, int rows);

    QVariant GetValue(int col, int row) const override;
    // Writes CalcValue (Value) into the block; in an array of rows, into the stored row itself.
    void PutValue(int col, int row, const QVariant &value) override;
    void SetData(const TSSVarArray &data) override;
    bool TwoDim() const { return m_twoDim; }

private:
    bool m_twoDim = false;
};

// The spreadsheet in the Calc role: the office suite driven over its UNO bridge through a named
// pipe. Ranges and cells are TSSRange variants of the current document; GetApplication and
// GetDocument give the back end itself while connected (the office's objects stay inside it).
// Release leaves the office and its documents open. Every failure of the office other than
// reaching it raises ESSError with the office's message.
class TSSOCalc : public TSpreadSheet {
public:
    TSSOCalc();
    explicit TSSOCalc(const TSSOCalcSettings &settings);
    ~TSSOCalc() override;

    void CopySheet(const QString &sourceName, const QString &newName, int position) override;
    QVariant GetActiveSheet() override;
    int GetActiveSheetIndex() override;
    QVariant GetApplication() override;
    int GetBottomMargin() override;
    int GetColumnWidth(int col) override;
    QVariant GetDocument() override;
    int GetLeftMargin() override;
    int GetPaperFormat() override;
    int GetPaperOrientation() override;
    void GetPaperSize(int &width, int &height) override;
    int GetRightMargin() override;
    int GetRowHeight(int row) override;
    bool GetScreenUpdating() override;
    QString GetSheetName(int index) override;
    int FindSheet(const QString &name) override;
    bool GetSheetVisible(const QString &name) override;
    int GetSheetCount() override;
    int GetTopMargin() override;
    bool GetAppVisible() override;
    QString GetCaption() override;
    void SetBackColor(const TSSRect &rect, quint32 color) override;
    void SetBottomMargin(int value) override;
    void SetCellFormula(int col, int row, const QString &formula) override;
    void SetFormulaByName(const QString &name, const QString &formula) override;
    void SetNumberFormat(const TSSRect &rect, const QString &format) override;
    void SetNumberFormatByName(const QString &name, const QString &format) override;
    void SetOrientation(const TSSRect &rect, int angle) override;
    void SetOrientationByName(const QString &name, int angle) override;
    void SetWrapText(const TSSRect &rect, bool flag) override;
    // A negative width switches the column to its optimal width.
    void SetColumnWidth(int col, int width) override;
    void SetFontCharset(const TSSRect &rect, int charset) override;
    void SetFontColor(const TSSRect &rect, quint32 color) override;
    void SetFontName(const TSSRect &rect, const QString &fontName) override;
    void SetFontSize(const TSSRect &rect, int size) override;
    void SetFontStyle(const TSSRect &rect, int style) override;
    void SetHorzAlign(const TSSRect &rect, int align) override;
    void SetLeftMargin(int value) override;
    void SetPaperFormat(quint8 value) override;
    void SetPaperOrientation(quint8 value) override;
    void SetPaperSize(int width, int height) override;
    void SetRightMargin(int value) override;
    // A negative height switches the row to its optimal height.
    void SetRowHeight(int row, int height) override;
    void SetScreenUpdating(bool flag) override;
    void SetSheetName(int index, const QString &name) override;
    void MoveSheet(const QString &name, int position) override;
    void SetSheetVisible(const QString &name, bool flag) override;
    void SetTopMargin(int value) override;
    void SetVertAlign(const TSSRect &rect, int align) override;
    void SetAppVisible(bool flag) override;
    void SetCaption(const QString &text) override;
    QVariant GetActiveCell() override;
    int AddSheet(const QString &name) override;
    TSSRect GetRangeRectByName(const QString &name) override;
    QVariant GetCell(int col, int row) override;
    TSSPoints FindAll(const QString &text, int sheetIndex, bool ignoreCase,
                      bool wholeCell) override;
    QVariant GetCellValue(int col, int row) override;
    QVariant GetValueByName(const QString &name) override;
    QVariant GetCellValueAt(quint32 point) override;
    void SetCellValue(int col, int row, const QVariant &value) override;
    void SetValueByName(const QString &name, const QVariant &value) override;
    QVariant GetRangeByRect(const TSSRect &rect) override;
    QVariant GetRangeByName(const QString &name) override;
    QVariant GetRange(int col1, int row1, int col2, int row2) override;
    TSSRect PutBlock(const TSSRect &rect, const ISSArray &block) override;
    TSSBlockClass GetBlockClass() override { return &TOCArray::Create; }
    // The office's form: an array of rows, each an array of values.
    QVariant GetRangeValue(const QVariant &range) override;
    QVariant GetRangeBlock(const QVariant &range) override;
    bool IsConnected() override;
    bool FormatsDates() override { return false; }
    bool IsTextCell(int col, int row) override;
    bool AttachRunning(bool mustExist) override;
    bool Connect() override;
    QVariant SelectCell(int col, int row) override;
    TSSRect GetSelectionRect() override;
    QVariant SelectRange(const QVariant &range) override;
    QVariant SelectRect(const TSSRect &rect) override;
    QVariant SelectByName(const QString &name) override;
    QVariant SelectCoords(int col1, int row1, int col2, int row2) override;
    TSSRect PutArray(int col, int row, const TSSVarArray &values) override;
    void SetColumnsWidth(const TSSRect &rect, int width) override;
    void SetColumnsWidthF(const TSSRect &rect, double width) override;
    void SetRowsHeight(const TSSRect &rect, int height) override;
    TSSRect PutRangeArray(const TSSRect &rect, const TSSVarArray &values) override;
    void CopyRange(int sourceSheet, const TSSRect &sourceRect, int destSheet, int destCol,
                   int destRow) override;
    void Release() override;
    void InsertSheet(const QString &name, int index) override;
    void InsertColumns(const QVariant &range, int count, bool after) override;
    void InsertRows(const QVariant &range, int count, bool after) override;
    void DeleteRows(const QVariant &range, int count, bool after) override;
    void DeleteColumns(const QVariant &range, int count, bool after) override;
    void MergeCells(const TSSRect &rect) override;
    void OpenBook(const QString &fileName, bool asTemplate) override;
    TSSRect GetRangeRect(const QVariant &range) override;
    void SelectSheet(int index) override;
    void SetBorders(const TSSRect &rect, int sides, quint32 color, int width) override;
    void AutoFitColumns(const TSSRect &rect) override;
    QString GetServerName() override { return QStringLiteral("OpenCalc"); }
    // Closes the document this back end opened or made; one it attached to stays open.
    void CloseDocument() override;

    // Stores the current document through the office (the filter by the file's extension:
    // .xlsx, .xls, .ods, .fods, .csv). For tests and conversions; the program shows documents unsaved.
    void SaveCopyAs(const QString &fileName);

    // How many documents the office holds now (connecting first).
    int DocumentCount();

    struct Uno; // the office's objects, in the implementation only

private:
    std::unique_ptr<Uno> m;
    TSSOCalcSettings m_settings;
    bool m_visible = false;
};

// Adds the Calc back end to the table every writer uses (TSSBackEndKind::Calc). Without the
// office's SDK at build time it adds nothing.
void registerCalcBackEnd();
// True when the back end was built.
bool calcBackEndBuilt();

} // namespace Spreadsheet::Calc
