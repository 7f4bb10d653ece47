#pragma once

#include "spreadsheet.h"
#include "workbook.h"

#include <memory>

namespace Spreadsheet::Sheets {

// The block of the .xlsx back end: Data is [row, column], both from 0 when the block made it.
// Its row count never shrinks: PutBlock writes only the rows of the target rectangle.
class TXLArray final : public TSSArray {
public:
    TXLArray(int cols, bool allocData, int rows);
    static ISSArrayPtr Create(int cols, bool allocData, int rows);

    QVariant GetValue(int col, int row) const override;
    void PutValue(int col, int row, const QVariant &value) override;
    void SetRowCount(int rows) override;
    // Takes an array of two dimensions [row, column] of the block's size, or one without
    // dimensions; anything else raises ESSError.
    void SetData(const TSSVarArray &data) override;
};

// The spreadsheet in the Excel role: the workbook is held in memory, every operation that reads
// back what was written is answered from it, and showing the program (SetAppVisible (True))
// saves the workbook as an .xlsx file in shownWorkbookFolder() and opens it with the desktop's
// program for it. Each back end object is a program instance of its own: there is never a
// running instance to attach to, so AttachRunning finds nothing.
//
// Limits, by what the file and this back end can hold:
// - formulas are stored and written without being computed; reading a formula cell gives the
//   result stored with it in a file it was opened from, else Empty;
// - page setup is not kept, as in the Excel role: the setters change nothing and the getters
//   give the fixed values 0 (margins), 1 (paper format), 0 (orientation) and 100 x 200 (paper
//   size);
// - screen updating and the window caption are kept only while the back end lives;
// - OpenBook of a file reads its sheets, values, formulas, number formats, column widths, row
//   heights, merged cells and names; other parts of its look are not taken over;
// - what was shown is a file: changes after SetAppVisible (True) reach it when the back end is
//   released, saved and opened anew.
class TSSExcel : public TSpreadSheet {
public:
    TSSExcel();
    ~TSSExcel() override;

    void CopySheet(const QString &sourceName, const QString &newName, int position) override;
    QVariant GetActiveSheet() override;
    int GetActiveSheetIndex() override;
    QVariant GetApplication() override;
    int GetBottomMargin() override { return 0; }
    int GetColumnWidth(int col) override;
    QVariant GetDocument() override;
    int GetLeftMargin() override { return 0; }
    int GetPaperFormat() override { return 1; }
    int GetPaperOrientation() override { return 0; }
    void GetPaperSize(int &width, int &height) override;
    int GetRightMargin() override { return 0; }
    int GetRowHeight(int row) override;
    bool GetScreenUpdating() override;
    QString GetSheetName(int index) override;
    int FindSheet(const QString &name) override;
    bool GetSheetVisible(const QString &name) override;
    int GetSheetCount() override;
    int GetTopMargin() override { return 0; }
    bool GetAppVisible() override;
    QString GetCaption() override;
    void SetBackColor(const TSSRect &rect, quint32 color) override;
    void SetBottomMargin(int) override {}
    void SetCellFormula(int col, int row, const QString &formula) override;
    void SetFormulaByName(const QString &name, const QString &formula) override;
    void SetNumberFormat(const TSSRect &rect, const QString &format) override;
    void SetNumberFormatByName(const QString &name, const QString &format) override;
    void SetOrientation(const TSSRect &rect, int angle) override;
    void SetOrientationByName(const QString &name, int angle) override;
    void SetWrapText(const TSSRect &rect, bool flag) override;
    void SetColumnWidth(int col, int width) override;
    void SetFontCharset(const TSSRect &rect, int charset) override;
    void SetFontColor(const TSSRect &rect, quint32 color) override;
    void SetFontName(const TSSRect &rect, const QString &fontName) override;
    void SetFontSize(const TSSRect &rect, int size) override;
    void SetFontStyle(const TSSRect &rect, int style) override;
    void SetHorzAlign(const TSSRect &rect, int align) override;
    void SetLeftMargin(int) override {}
    void SetPaperFormat(quint8) override {}
    void SetPaperOrientation(quint8) override {}
    void SetPaperSize(int, int) override {}
    void SetRightMargin(int) override {}
    void SetRowHeight(int row, int height) override;
    void SetScreenUpdating(bool flag) override;
    void SetSheetName(int index, const QString &name) override;
    void MoveSheet(const QString &name, int position) override;
    void SetSheetVisible(const QString &name, bool flag) override;
    void SetTopMargin(int) override {}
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
    TSSBlockClass GetBlockClass() override { return &TXLArray::Create; }
    QVariant GetRangeValue(const QVariant &range) override;
    QVariant GetRangeBlock(const QVariant &range) override;
    bool IsConnected() override { return m_connected; }
    bool FormatsDates() override { return true; }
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
    QString GetServerName() override { return QStringLiteral("MS Excel"); }

    // The workbook held in memory, null when there is none.
    const SSWorkbook *workbook() const { return m_book.get(); }
    // Saves the current workbook as an .xlsx file (see saveXlsx).
    void SaveAs(const QString &path);
    // The file the workbook was last shown as, empty before it was shown.
    QString shownFile() const { return m_shownFile; }

private:
    bool connectApp(bool createBook);
    void newBook();
    SSWorkbook &book();
    SSSheet &activeSheet();
    SSSheet &sheetAt(int index);
    int sheetIndexOf(const QString &name);
    TSSRange resolveName(const QString &name);
    TSSRange rangeOf(const QVariant &range);
    void checkSheetName(const QString &name, int except);
    QString defaultSheetName();
    void setValue(SSSheet &sheet, int col, int row, const QVariant &value);
    QVariant cellValue(const SSSheet &sheet, int col, int row) const;
    QVariant rangeValue(const TSSRange &range) const;
    template<class Change> void changeStyle(const TSSRange &range, Change change);
    void selectRange(const TSSRange &range);
    void shiftRows(SSSheet &sheet, int first, int count);
    void shiftColumns(SSSheet &sheet, int first, int count);
    void show();

    bool m_connected = false;
    std::unique_ptr<SSWorkbook> m_book; // owned; null when there is no workbook
    bool m_visible = false;
    bool m_screenUpdating = true;
    QString m_caption;
    int m_bookCounter = 0;
    QString m_shownFile;
    quint64 m_shownChanges = 0;
};

} // namespace Spreadsheet::Sheets
