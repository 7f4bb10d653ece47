#pragma once

#include "back_ends.h"
#include "spreadsheet.h"
#include "writer_source.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace Spreadsheet::Sheets {

enum class TSSServer { sssAuto, sssExcel, sssOleCalc, sssDirectCalc };
enum class TSSExportMode { seCurrentSelection, seNewSheet, seNewBook };
enum class TSSNewSheetCoord { scOutCoord, scAsPrevSheet };

// The writer's error: code -2 when the back end is not connected, -10 when no spreadsheet
// program answers.
class ESSWriter : public ESSError {
public:
    ESSWriter(const QString &message, int code) : ESSError(message, code) {}
};

class TSSWriter;
using TSSNotifyEvent = std::function<void(TSSWriter *sender)>;
using TSSAfterEvent = std::function<void(TSSWriter *sender, const TSSRect &hRange,
                                         const TSSRect &dRange, bool hasHeader, bool hasData)>;

// Writes tabular data into a spreadsheet program: opens workbooks and templates, prepares the
// sheet, and exports a source at a cell, a header row first, the rows in blocks of 32,768, and
// on new sheets when a sheet's 65,536 rows are full. It owns one back end, made on first use for
// the chosen server; with sssAuto it falls back to the other program when one does not answer.
// Main thread only.
class TSSWriter : public QObject {
public:
    explicit TSSWriter(QObject *owner = nullptr,
                       const TSSBackEnds &backEnds = defaultSpreadsheetBackEnds());
    ~TSSWriter() override;

    TSSServer Server() const { return m_server; }
    void SetServer(TSSServer server);
    bool ExcelPrefered() const { return m_excelPrefered; }
    void SetExcelPrefered(bool flag);
    TSSExportMode Mode = TSSExportMode::seNewSheet;
    bool WithHeader = true;
    bool MultiSheetHeader = true;
    TSSNewSheetCoord NewSheetCoord = TSSNewSheetCoord::scOutCoord;
    QString OutCoord() const { return m_outCoord; }
    // Taken trimmed and in capitals when it is a cell of the 256-column, 65,536-row grid (or
    // empty); anything else is ignored.
    void SetOutCoord(const QString &coord);
    bool SetAutoWidth = true;

    TSSNotifyEvent OnBeforeConnect;
    TSSNotifyEvent OnStateChange;
    TSSNotifyEvent OnBeforeExport;
    TSSNotifyEvent OnBeforeProcess;
    TSSNotifyEvent OnBeforeData;
    TSSAfterEvent OnAfterData;
    TSSAfterEvent OnAfterProcess;

    // The back end, made on first use. A program without a back end raises ESSheet.
    TSpreadSheet *GetSpreadSheet();
    void OpenBook(const QString &fileName, bool asTemplate);
    // Shows the program (screen updating on, window visible) and lets it go; the workbook stays
    // with the user. Frees the back end.
    void Disconnect();
    // Lets the back end go without showing the program or its workbook (after a failure, once
    // the back end has closed what it made). Frees the back end.
    void Abandon();
    int Export(const ISSWriterSourcePtr &source, const QString &coord, bool closeAfter);
    // Returns the number of data rows written over all sheets.
    int ExportToBook(const ISSWriterSourcePtr &source, const QString &sheetName,
                     const QString &coord, bool closeAfter);
    bool IsConnected() const;

    // The writer's name in messages: the owner's name and "." before the writer's name or, for
    // an unnamed writer, its class name.
    QString ComponentPath() const;

    static bool IsValidCell(const QString &coord);

private:
    enum : int { ExcelBit = 2, OleCalcBit = 4, DirectCalcBit = 8, AllServers = 14 };
    int currentServerBit() const;
    void freeBackEnd();
    template<class Call> void withFallback(int untried, Call call);
    void PrepareBook(const QString &sheetName);
    int writeRows(TSpreadSheet &sheet, ISSWriterSource &source, TSSRect &hRange, TSSRect &dRange,
                  int headerRows);
    void writeHeader(ISSWriterSource &source, const TSSRect &hRange);
    void fire(const TSSNotifyEvent &event) { if (event) event(this); }

    const TSSBackEnds &m_backEnds;
    TSSServer m_server = TSSServer::sssAuto;
    bool m_excelPrefered = false;
    QString m_outCoord = QStringLiteral("B2");
    std::unique_ptr<TSpreadSheet> m_sheet; // owned; null until first use
    int m_sheetBit = 0;                    // the server m_sheet was made for
    int m_nextBit = 0;                     // the server a fallback chose, 0 for the settings'
    ISSWriterSourcePtr m_source;           // held while an export runs
    bool m_newBook = false;
};

} // namespace Spreadsheet::Sheets
