#include "writer.h"

#include <platform/text/delphi_text.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <exception>

namespace Spreadsheet::Sheets {

namespace {

constexpr int BlockRows = 32768;
constexpr int SheetRows = 65536;
constexpr int SheetColumns = 256;

// Runs the clean-up steps of a block: each one runs even when an earlier one failed, and the
// first failure (of the block or of a step) is the one that passes on.
class Cleanup {
public:
    explicit Cleanup(std::exception_ptr failure) : m_failure(std::move(failure)) {}
    template<class Step> void run(Step step)
    {
        try {
            step();
        } catch (...) {
            if (!m_failure)
                m_failure = std::current_exception();
        }
    }
    void finish()
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    std::exception_ptr m_failure;
};

template<class Body> std::exception_ptr attempt(Body body)
{
    try {
        body();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The number format a column takes from its value in the first row of an export.
QString columnFormat(const QVariant &v, bool backEndFormatsDates)
{
    const int id = v.typeId();
    if (id == QMetaType::QString || id == QMetaType::QByteArray)
        return QStringLiteral("@");
    if (backEndFormatsDates)
        return QString();
    const QLocale locale = QLocale::system();
    const QString date = locale.dateFormat(QLocale::ShortFormat).toUpper();
    const QString time = locale.timeFormat(QLocale::ShortFormat).toUpper();
    if (id == QMetaType::QDate)
        return date;
    if (id == QMetaType::QTime)
        return time;
    if (id == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return date;
        if (dt.date() == QDate(1899, 12, 30))
            return time;
        return date + QLatin1Char(' ') + time;
    }
    return QString();
}

} // namespace

TSSWriter::TSSWriter(QObject *owner, const TSSBackEnds &backEnds)
    : QObject(owner), m_backEnds(backEnds)
{
}

TSSWriter::~TSSWriter() = default;

void TSSWriter::SetServer(TSSServer server)
{
    if (server == m_server)
        return;
    m_server = server;
    freeBackEnd();
}

void TSSWriter::SetExcelPrefered(bool flag)
{
    if (flag == m_excelPrefered)
        return;
    m_excelPrefered = flag;
    freeBackEnd();
}

void TSSWriter::freeBackEnd()
{
    m_sheet.reset();
    m_sheetBit = 0;
    m_nextBit = 0;
}

bool TSSWriter::IsValidCell(const QString &coord)
{
    if (coord.isEmpty())
        return true;
    if (coord.size() < 2)
        return false;
    auto capital = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    if (!capital(coord.at(0)))
        return false;
    int digitsFrom = 1;
    if (capital(coord.at(1))) {
        const QChar first = coord.at(0);
        if (first > QLatin1Char('I') || (first == QLatin1Char('I') && coord.at(1) > QLatin1Char('V')))
            return false;
        digitsFrom = 2;
    }
    const QString rest = coord.mid(digitsFrom);
    if (rest.isEmpty() || rest.size() > 5)
        return false;
    for (const QChar c : rest)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int row = rest.toInt();
    return row >= 1 && row <= SheetRows;
}

void TSSWriter::SetOutCoord(const QString &coord)
{
    const QString value = Platform::Text::DelphiTrim(coord).toUpper();
    if (IsValidCell(value))
        m_outCoord = value;
}

QString TSSWriter::ComponentPath() const
{
    const QString own = objectName().isEmpty() ? QStringLiteral("TSSWriter") : objectName();
    const QObject *owner = parent();
    if (owner && !owner->objectName().isEmpty())
        return owner->objectName() + QLatin1Char('.') + own;
    return own;
}

int TSSWriter::currentServerBit() const
{
    if (m_sheet)
        return m_sheetBit;
    if (m_nextBit)
        return m_nextBit;
    switch (m_server) {
    case TSSServer::sssExcel: return ExcelBit;
    case TSSServer::sssOleCalc: return OleCalcBit;
    case TSSServer::sssDirectCalc: return DirectCalcBit;
    case TSSServer::sssAuto: break;
    }
    return m_excelPrefered ? ExcelBit : OleCalcBit;
}

TSpreadSheet *TSSWriter::GetSpreadSheet()
{
    if (!m_sheet) {
        const int bit = currentServerBit();
        // OleCalc and DirectCalc drive the same back end.
        m_sheet = m_backEnds.make(bit == ExcelBit ? TSSBackEndKind::Excel : TSSBackEndKind::Calc);
        m_sheetBit = bit;
    }
    return m_sheet.get();
}

bool TSSWriter::IsConnected() const
{
    return m_sheet && m_sheet->IsConnected();
}

template<class Call> void TSSWriter::withFallback(int untried, Call call)
{
    for (;;) {
        try {
            call(*GetSpreadSheet());
            return;
        } catch (const ESSheet &) {
            if (m_server != TSSServer::sssAuto)
                throw;
            freeBackEnd();
            int next = 0;
            if ((m_excelPrefered && (untried & ExcelBit)) || untried == ExcelBit)
                next = ExcelBit;
            else if (untried & OleCalcBit)
                next = OleCalcBit;
            else if (untried & DirectCalcBit)
                next = DirectCalcBit;
            if (!next)
                throw ESSWriter(QStringLiteral("%1 нет связи с эл. таблицей").arg(ComponentPath()),
                                -10);
            untried &= ~next;
            m_nextBit = next;
        }
    }
}

void TSSWriter::OpenBook(const QString &fileName, bool asTemplate)
{
    Disconnect();
    fire(OnBeforeConnect);
    Cleanup cleanup(attempt([&] {
        withFallback(AllServers,
                     [&](TSpreadSheet &sheet) { sheet.OpenBook(fileName, asTemplate); });
    }));
    cleanup.run([&] { fire(OnStateChange); });
    cleanup.finish();
}

void TSSWriter::Disconnect()
{
    Cleanup cleanup(attempt([&] {
        if (IsConnected()) {
            m_sheet->SetScreenUpdating(true);
            m_sheet->SetAppVisible(true);
            m_sheet->Release();
        }
    }));
    cleanup.run([&] { freeBackEnd(); });
    cleanup.run([&] { fire(OnStateChange); });
    cleanup.finish();
}

void TSSWriter::Abandon()
{
    freeBackEnd();
    fire(OnStateChange);
}

void TSSWriter::PrepareBook(const QString &sheetName)
{
    if (IsConnected())
        return;
    m_newBook = false;
    fire(OnBeforeConnect);
    const int untried = AllServers & ~currentServerBit();
    const QString name = Platform::Text::DelphiTrim(sheetName);
    Cleanup cleanup(attempt([&] {
        withFallback(untried, [&](TSpreadSheet &sheet) {
            if (Mode == TSSExportMode::seNewBook) {
                sheet.OpenBook(QString(), false);
                if (sheet.GetSheetCount() >= 1 && !name.isEmpty())
                    sheet.SetSheetName(0, name);
            } else {
                m_newBook = sheet.Connect();
            }
            if ((Mode == TSSExportMode::seNewSheet && !m_newBook) || sheet.GetSheetCount() == 0)
                sheet.AddSheet(name);
        });
    }));
    cleanup.run([&] { fire(OnStateChange); });
    cleanup.finish();
}

int TSSWriter::Export(const ISSWriterSourcePtr &source, const QString &coord, bool closeAfter)
{
    return ExportToBook(source, QString(), coord, closeAfter);
}

void TSSWriter::writeHeader(ISSWriterSource &source, const TSSRect &hRange)
{
    for (int i = 0; i <= hRange.Right - hRange.Left; ++i)
        source.WriteHeaderCell(i, SSRect(hRange.Left + i, hRange.Top, hRange.Left + i, hRange.Top));
}

int TSSWriter::ExportToBook(const ISSWriterSourcePtr &source, const QString &sheetName,
                            const QString &coord, bool closeAfter)
{
    m_source = source;
    struct Release {
        ISSWriterSourcePtr &held;
        ~Release() { held.reset(); }
    } release{m_source};

    fire(OnBeforeExport);
    PrepareBook(sheetName);
    if (!IsConnected())
        throw ESSWriter(QStringLiteral("%1 не подключен к сервису").arg(ComponentPath()), -2);

    TSpreadSheet &sheet = *m_sheet;
    TSSRect hRange, dRange, firstHRange;
    int written = 0;
    bool begun = false;
    bool headerWritten = false;
    Cleanup cleanup(attempt([&] {
        sheet.SetScreenUpdating(false);
        QString cell = Platform::Text::DelphiTrim(coord);
        const bool isExplicit = !cell.isEmpty();
        if (cell.isEmpty())
            cell = Platform::Text::DelphiTrim(m_outCoord);
        if (!cell.isEmpty() &&
            (isExplicit || Mode != TSSExportMode::seCurrentSelection || m_newBook))
            sheet.SelectByName(cell);
        hRange = sheet.GetSelectionRect();
        dRange = firstHRange = hRange;
        fire(OnBeforeProcess);

        source->Attach(&sheet);
        begun = true;
        source->Begin();
        const int fields = source->FieldCount();
        int columns = 0;
        if (fields >= 1) {
            columns = std::min(fields, SheetColumns - int(hRange.Left));
            if (columns >= 1) {
                hRange.Right = quint16(hRange.Left + columns - 1);
                if (WithHeader) {
                    writeHeader(*source, hRange);
                    headerWritten = true;
                }
            }
        }
        auto *layout = dynamic_cast<ISSWriterSourceLayout *>(source.get());
        const int headerRows = layout ? layout->HeaderRows() : 1;
        dRange = hRange;
        if (WithHeader) {
            dRange.Top = quint16(std::min(SheetRows - 1, dRange.Top + headerRows));
            dRange.Bottom = quint16(std::min(SheetRows - 1, dRange.Bottom + headerRows));
        }
        firstHRange = hRange;
        if (fields >= 1 && columns >= 1)
            written = writeRows(sheet, *source, hRange, dRange, headerRows);
    }));
    // Whether a header was written: comparing the last sheet's data with the first sheet's
    // header would say no when the continuation sheets start higher than the first one did.
    const bool hasHeader = headerWritten;
    if (begun)
        cleanup.run([&] { source->End(firstHRange, dRange, hasHeader, written > 0); });
    cleanup.run([&] {
        if (OnAfterProcess)
            OnAfterProcess(this, firstHRange, dRange, hasHeader, written > 0);
    });
    if (closeAfter)
        cleanup.run([&] { Disconnect(); });
    cleanup.finish();
    return written;
}

int TSSWriter::writeRows(TSpreadSheet &sheet, ISSWriterSource &source, TSSRect &hRange,
                         TSSRect &dRange, int headerRows)
{
    const int cols = dRange.Right - dRange.Left + 1;
    auto *layout = dynamic_cast<ISSWriterSourceLayout *>(&source);
    const int footerRows = layout ? layout->FooterRows() : 0;
    const int lastRow = SheetRows - 1 - footerRows; // the last row data may take, 0-based
    const bool datesByBackEnd = sheet.FormatsDates();
    bool headerOnSheet = WithHeader;
    bool firstRow = true;
    std::vector<QString> formats(static_cast<size_t>(cols));
    const ISSArrayPtr block = MakeBlock(sheet, cols, BlockRows);
    int total = 0;

    for (;;) {
        fire(OnBeforeData);
        int onSheet = 0;
        dRange.Bottom = dRange.Top;
        Cleanup cleanup(attempt([&] {
            int top = dRange.Top;
            while (!source.Eof() && top <= lastRow) {
                const int limit = std::min(lastRow - top + 1, BlockRows);
                block->SetRowCount(BlockRows);
                int rows = 0;
                while (!source.Eof() && rows < limit) {
                    for (int i = 0; i < cols; ++i) {
                        const QVariant v = source.GetValue(i);
                        if (firstRow)
                            formats[size_t(i)] = columnFormat(v, datesByBackEnd);
                        block->PutValue(i, rows, v);
                    }
                    firstRow = false;
                    ++rows;
                    source.Next();
                }
                if (rows == 0)
                    break;
                const TSSRect b = SSRect(dRange.Left, top, dRange.Right, top + rows - 1);
                block->SetRowCount(rows);
                for (int i = 0; i < cols; ++i)
                    if (!formats[size_t(i)].isEmpty())
                        sheet.SetNumberFormat(SSRect(b.Left + i, b.Top, b.Left + i, b.Bottom),
                                              formats[size_t(i)]);
                sheet.PutBlock(b, *block);
                dRange.Bottom = b.Bottom;
                onSheet += rows;
                top = b.Bottom + 1;
            }
            if (SetAutoWidth) {
                if (onSheet > 0)
                    sheet.AutoFitColumns(headerOnSheet ? UnionRect(hRange, dRange) : dRange);
                else if (headerOnSheet)
                    sheet.AutoFitColumns(hRange);
            }
        }));
        cleanup.run([&] {
            if (OnAfterData)
                OnAfterData(this, hRange, dRange, headerOnSheet, onSheet > 0);
        });
        cleanup.run([&] { source.AfterWrite(hRange, dRange, headerOnSheet, onSheet > 0); });
        cleanup.finish();

        if (onSheet == 0)
            break;
        total += onSheet;
        if (source.Eof())
            break;

        // A continuation sheet, named after the active one.
        const int headerWidth = hRange.Right - hRange.Left;
        const QString outCoord = Platform::Text::DelphiTrim(m_outCoord);
        if (NewSheetCoord != TSSNewSheetCoord::scAsPrevSheet && !outCoord.isEmpty())
            hRange = sheet.GetRangeRectByName(outCoord);
        if (hRange.Left == hRange.Right)
            hRange.Right = quint16(std::min(SheetColumns - 1, hRange.Left + headerWidth));
        dRange = hRange;
        sheet.AddSheet(sheet.GetSheetName(sheet.GetActiveSheetIndex()));
        sheet.SelectRect(hRange);
        headerOnSheet = WithHeader && MultiSheetHeader;
        if (headerOnSheet) {
            dRange.Top = quint16(std::min(SheetRows - 1, dRange.Top + headerRows));
            dRange.Bottom = dRange.Top;
            writeHeader(source, hRange);
        }
    }
    return total;
}

} // namespace Spreadsheet::Sheets
