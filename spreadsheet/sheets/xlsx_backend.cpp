/*
 * Keeps a workbook in memory and lets callers fill, format and rearrange it with spreadsheet
 * calls, with no spreadsheet program behind them. A connection comes first, by Connect or
 * OpenBook; book() refuses work without one, and sheet, range and cell calls then reach the data
 * through activeSheet, sheetAt or a range value holding a sheet index and a rectangle. Values pass
 * through normalised and setValue, formats through changeStyle, which points cells at shared style
 * entries. Edits raise the workbook's change counter, which SetAppVisible and Release compare with
 * the count at the last showing. Showing means saving an xlsx file and handing it to a viewer, so
 * a workbook that was not made visible or saved is gone after Release.
 */
#include "xlsx_backend.h"

#include "workbook_viewer.h"
#include "xlsx_file.h"

#include <platform/text/codepage.h>
#include <platform/text/value_convert.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <exception>

namespace Spreadsheet::Sheets {

namespace {

const QString &notFound()
{
    static const QString m = QStringLiteral("TSSExcel: Excel не найден");
    return m;
}

// Row indexes end at 65535, the largest value 16 bits hold. The quint16 casts for rectangles and
// the packed points of FindAll depend on that, so a larger grid needs both changed.
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 16384;

// Text values lose LF and turn CR into LF, so CR LF and CR both end a line with LF. 8-bit
// strings are windows-1251.
QVariant normalised(const QVariant &value)
{
    // Decoded first and then sent through this function again, so that 8-bit text gets the same
    // line-end and empty-text treatment as a QString.
    if (value.typeId() == QMetaType::QByteArray)
        return normalised(Platform::Text::fromCp1251(value.toByteArray()));
    // Formulas and arrays pass through untouched; the text and number rules below are for plain
    // values.
    if (value.typeId() == qMetaTypeId<SSFormula>() || value.typeId() == qMetaTypeId<TSSVarArray>())
        return value;
    if (value.typeId() != QMetaType::QString) {
        // A database NUMERIC, a Currency or a Decimal goes in as the number the cell holds, as
        // the program turns an amount into a double cell value; a kind no cell can take is
        // refused here rather than written as an empty cell.
        if (Platform::Text::ValueKindOf(value) == Platform::Text::ValueKind::Exact)
            return Platform::Text::VariantToDouble(value);
        return value;
    }
    // The inner call has to run first: "a", CR, LF, "b" loses its LF and then the CR becomes LF.
    // In the opposite order the LFs made from CRs would be deleted as well. A lone LF disappears,
    // so "a", LF, "b" becomes "ab".
    const QString text = TranslateChars(
        TranslateChars(value.toString(), QStringLiteral("\n"), QString()), QStringLiteral("\r"),
        QStringLiteral("\n"));
    // Assigning an empty text leaves the cell empty.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Gives the text that AutoFitColumns measures and FindAll searches. It works from the value alone;
// the cell's number format plays no part.
QString displayText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    // The cached result stands for the formula. While that is empty the text is empty too, so such
    // a cell neither widens a column nor matches a search.
    if (v.typeId() == qMetaTypeId<SSFormula>())
        return displayText(v.value<SSFormula>().cached);
    if (isDateValue(v)) {
        // The length of the default format decides whether a time is printed: "dd.MM.yyyy" has ten
        // characters, so a longer format is taken to carry a time part.
        const QString f = defaultDateFormat(v);
        return v.typeId() == QMetaType::QTime ? v.toTime().toString(QStringLiteral("hh:mm:ss"))
               : f.size() > 10 ? v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                               : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    // Fifteen significant digits hide binary rounding noise: the sum 0.1 + 0.2 gives "0.3", not
    // "0.30000000000000004".
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return Platform::Text::VariantToText(v);
}

// Bounds are inclusive, so areas sharing one cell overlap and neighbours do not: with a.Right = 1
// and b.Left = 2 the first test fails.
bool overlaps(const TSSRect &a, const TSSRect &b)
{
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// A span [first, last] after rows (columns) [at, at + count) were inserted (count > 0) or
// removed (count < 0); false when it is removed entirely.
bool shiftSpan(int &first, int &last, int at, int count)
{
    // An insertion before the span moves both ends, one inside it moves only the last, and one
    // behind it changes nothing. With count 2, the span [2, 5] becomes [4, 7] for at = 2 and [2,
    // 7] for at = 3.
    if (count > 0) {
        if (first >= at)
            first += count;
        if (last >= at)
            last += count;
        return true;
    }
    const int n = -count;
    const int end = at + n; // first index after the removed ones
    // An index before the removed block stays, one behind it moves up by n, and one inside it
    // lands on at, where the first surviving index ends up.
    auto map = [&](int i) { return i < at ? i : i >= end ? i - n : at; };
    if (first >= at && last < end)
        return false;
    const int f = map(first);
    // The last index is treated differently from the first: inside the removed block it falls back
    // to at - 1. Removing two at 5 turns [2, 6] into [2, 4]; removing three at 2 turns [3, 8] into
    // [2, 5].
    int l = last >= end ? last - n : (last >= at ? at - 1 : last);
    if (l < f)
        l = f;
    first = f;
    last = l;
    return true;
}

// The range handed to callers is a position, not a link to a sheet: it keeps the index it was made
// with, even after sheets have been moved.
QVariant toRange(int sheet, const TSSRect &rect)
{
    return QVariant::fromValue(TSSRange{sheet, rect});
}

} // namespace

TXLArray::TXLArray(int cols, bool allocData, int rows) : TSSArray(cols, rows)
{
    // Storage is laid out [row, column], although the methods take the column first. Without
    // allocData it is left for SetData to supply.
    if (allocData)
        m_data = TSSVarArray::make2(rows, cols);
}

ISSArrayPtr TXLArray::Create(int cols, bool allocData, int rows)
{
    return std::make_shared<TXLArray>(cols, allocData, rows);
}

namespace {
// Takes indexes counted from 0 and compares them with the lengths, before the low bounds are
// added, so the check holds for arrays of any base. Storage that is not two-dimensional, as before
// the first SetData, has no valid element.
void checkIndex(const TSSVarArray &data, int col, int row)
{
    if (data.dimensions() != 2 || row < 0 || col < 0 || row >= data.length(0) ||
        col >= data.length(1))
        throw ESSError(QStringLiteral("TXLArray: нет элемента [%1, %2]").arg(row).arg(col));
}
} // namespace

QVariant TXLArray::GetValue(int col, int row) const
{
    checkIndex(m_data, col, row);
    // Adding the low bounds lets callers count from 0 whatever the array's base is: with an array
    // based at 1, GetValue(0, 0) reads element [1, 1].
    return m_data.at(row + m_lowRow, col + m_lowCol);
}

void TXLArray::PutValue(int col, int row, const QVariant &value)
{
    checkIndex(m_data, col, row);
    m_data.at(row + m_lowRow, col + m_lowCol) = normalised(value);
}

// Requests for another row count are ignored; the size given to the constructor is the one SetData
// compares with.
void TXLArray::SetRowCount(int)
{
}

void TXLArray::SetData(const TSSVarArray &data)
{
    // An array without dimensions empties the storage, after which checkIndex refuses every
    // element.
    if (data.dimensions() == 0) {
        m_data = data;
        return;
    }
    if (data.dimensions() != 2)
        throw ESSError(QStringLiteral("TOCArray.SetData: bad dimensions"));
    // The sizes must match exactly, rows first: an object made for 3 columns and 10 rows takes a
    // 10 by 3 array and refuses a 3 by 10 one.
    if (data.length(0) != m_rows || data.length(1) != m_cols)
        throw ESSError(QStringLiteral("TOCArray.SetData: Data and Range has difference sizes"));
    m_data = data;
    m_lowRow = data.low(0);
    m_lowCol = data.low(1);
}

TSSExcel::TSSExcel() = default;

TSSExcel::~TSSExcel()
{
    // Release can throw, because it may save and show the workbook a last time, and an exception
    // leaving a destructor would end the program.
    try {
        Release();
    } catch (...) {
        // A destructor cannot report; the workbook was shown before or is discarded anyway.
    }
}

// --- connection --------------------------------------------------------------------------------

bool TSSExcel::connectApp(bool createBook)
{
    // The result tells whether this very call made the connection. On an existing one nothing is
    // touched, and OpenBook takes the false as the sign that an old workbook has to be replaced.
    if (m_connected)
        return false;
    m_connected = true;
    m_visible = false;
    m_screenUpdating = true;
    // OpenBook passes createBook as false when it has a file to load, so no empty workbook is made
    // and no number in the title counter is used up.
    if (!m_book && createBook)
        newBook();
    return true;
}

void TSSExcel::newBook()
{
    m_book = std::make_unique<SSWorkbook>();
    m_book->title = QStringLiteral("Книга%1").arg(++m_bookCounter);
    SSSheet sheet;
    sheet.name = QStringLiteral("Лист1");
    m_book->sheets.push_back(std::move(sheet));
    // Forgetting the shown file makes the next show() choose a fresh path, so a new workbook does
    // not overwrite the file of the one before.
    m_shownFile.clear();
}

bool TSSExcel::Connect()
{
    const bool fresh = connectApp(true);
    // The pointer is used unchecked: connectApp(true) creates a workbook on a fresh connection,
    // and on an older one the workbook from then is still held.
    if (m_book->sheets.empty())
        AddSheet(QString());
    return fresh;
}

// True means that this object is already connected. Otherwise leftover state is cleared, and
// mustExist decides between an exception and a plain false.
bool TSSExcel::AttachRunning(bool mustExist)
{
    if (m_connected)
        return true;
    // No program instance runs outside a back end object: there is nothing to attach to.
    Release();
    if (mustExist)
        throw ESSheet(notFound());
    return false;
}

void TSSExcel::OpenBook(const QString &fileName, bool asTemplate)
{
    if (!fileName.isEmpty()) {
        connectApp(false);
        // Loaded into a local first, so that m_book still holds the previous workbook if loading
        // fails and Release can show its changes.
        std::unique_ptr<SSWorkbook> loaded;
        try {
            loaded = std::make_unique<SSWorkbook>(loadXlsx(fileName));
        } catch (...) {
            // A file that cannot be opened leaves no half-connected back end behind: it lets go
            // as Release does (a shown workbook with changes is shown once more), and a later
            // Connect starts afresh with a new workbook. The open's own error is the one reported.
            try {
                Release();
            } catch (...) {
            }
            // The inner handler has ended by now, so this rethrows the load error and not one
            // raised by Release.
            throw;
        }
        const QString base = QFileInfo(fileName).completeBaseName();
        // A template yields a new document: it is cut loose from its file and its title gets a
        // "1", so "report" becomes "report1". An ordinary file keeps its absolute path and its
        // plain base name.
        if (asTemplate) {
            loaded->sourceFile.clear();
            loaded->title = base + QLatin1Char('1');
        } else {
            loaded->sourceFile = QFileInfo(fileName).absoluteFilePath();
            loaded->title = base;
        }
        m_book = std::move(loaded);
        m_shownFile.clear();
    } else {
        // False means the connection existed before, so the workbook held so far is dropped and
        // newBook makes another. On a fresh connection connectApp has already made one, and the
        // next test leaves it alone.
        if (!connectApp(true))
            m_book.reset();
        if (!m_book)
            newBook();
    }
    // The sheet methods index the active sheet, so a workbook that arrives without sheets gets one
    // here.
    if (m_book->sheets.empty())
        AddSheet(QString());
}

void TSSExcel::Release()
{
    // Only a workbook that is visible and was changed after its last showing is shown again. A
    // hidden one is discarded without being saved.
    const bool showAgain = m_connected && m_visible && m_book && m_book->changes != m_shownChanges;
    // The program is let go of even when the last showing fails; the failure is reported after.
    std::exception_ptr failure;
    // This has to precede the clearing below, because show() goes through book(), which throws
    // once m_connected is false or the workbook is gone.
    if (showAgain) {
        try {
            show();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    m_connected = false;
    m_book.reset();
    m_visible = false;
    if (failure)
        std::rethrow_exception(failure);
}

void TSSExcel::SaveAs(const QString &path)
{
    // Writes a copy and leaves the shown file and the shown change count alone, so saving does not
    // stop Release from showing later changes.
    saveXlsx(book(), path);
}

void TSSExcel::show()
{
    SSWorkbook &wb = book();
    // The path is chosen once per workbook and later showings overwrite the same file. If
    // "Книга1.xlsx" is already in the folder, "Книга1_1.xlsx" is tried, then "Книга1_2.xlsx" and
    // so on.
    if (m_shownFile.isEmpty()) {
        const QDir dir(shownWorkbookFolder());
        QString path = dir.filePath(wb.title + QStringLiteral(".xlsx"));
        // Never over a file of the user's, the one opened among them.
        for (int n = 1; QFileInfo::exists(path); ++n)
            path = dir.filePath(QStringLiteral("%1_%2.xlsx").arg(wb.title).arg(n));
        m_shownFile = path;
    }
    saveXlsx(wb, m_shownFile);
    // Recorded after the save succeeded but before the viewer starts. If only the viewer fails,
    // the file is up to date and stays on disk, Release does not repeat the attempt, and the
    // message names the path.
    m_shownChanges = wb.changes;
    if (!showWorkbookFile(m_shownFile))
        throw ESSError(QStringLiteral("Книга сохранена в файле %1, но открыть её не удалось")
                           .arg(QDir::toNativeSeparators(m_shownFile)));
}

// --- access --------------------------------------------------------------------------------------

SSWorkbook &TSSExcel::book()
{
    // The common gate for access to the workbook: methods that go through here fail with a message
    // instead of using a null pointer.
    if (!m_connected || !m_book)
        throw ESSError(QStringLiteral("TSSExcel: нет открытой книги"));
    return *m_book;
}

SSSheet &TSSExcel::activeSheet()
{
    SSWorkbook &wb = book();
    if (wb.sheets.empty())
        throw ESSError(QStringLiteral("TSSExcel: в книге нет листов"));
    // The reference points into the sheet list. Adding or moving sheets can leave it dangling, so
    // fetch it again after such a call.
    return wb.sheets[size_t(wb.activeSheet)];
}

SSSheet &TSSExcel::sheetAt(int index)
{
    SSWorkbook &wb = book();
    // Indexes count from 0 in the code, while the message shows the number counted from 1.
    if (index < 0 || index >= int(wb.sheets.size()))
        throw ESSError(QStringLiteral("TSSExcel: нет листа с номером %1").arg(index + 1));
    return wb.sheets[size_t(index)];
}

int TSSExcel::sheetIndexOf(const QString &name)
{
    // The throwing counterpart of FindSheet, for callers that cannot go on without the sheet.
    const int i = FindSheet(name);
    if (i < 0)
        throw ESSError(QStringLiteral("TSSExcel: нет листа \"%1\"").arg(name));
    return i;
}

TSSRange TSSExcel::resolveName(const QString &name)
{
    SSWorkbook &wb = book();
    TSSRect rect;
    // A cell reference is tried first, so a defined name that also reads as one is not reached.
    // References apply to the active sheet, whereas a defined name brings its own and may lead to
    // a sheet that is not active.
    if (ParseA1Reference(name, &rect))
        return TSSRange{wb.activeSheet, rect};
    const QString n = name.trimmed();
    for (const SSDefinedName &d : wb.names)
        if (d.name.compare(n, Qt::CaseInsensitive) == 0)
            return TSSRange{d.sheet, d.rect};
    throw ESSError(QStringLiteral("TSSExcel: диапазон \"%1\" не найден").arg(name));
}

TSSRange TSSExcel::rangeOf(const QVariant &range)
{
    book();
    // Checks that the variant really holds a range and that its sheet index still exists. The
    // rectangle is not compared with the grid here; for writes setValue does that.
    if (range.typeId() != qMetaTypeId<TSSRange>())
        throw ESSError(QStringLiteral("TSSExcel: неверный диапазон"));
    const TSSRange r = range.value<TSSRange>();
    sheetAt(r.Sheet);
    return r;
}

void TSSExcel::checkSheetName(const QString &name, int except)
{
    // Excel's rules for sheet names: 1 to 31 characters, none of the listed ones, and no
    // apostrophe at either end.
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    bool ok = !name.isEmpty() && name.size() <= 31 && !name.startsWith(QLatin1Char('\'')) &&
              !name.endsWith(QLatin1Char('\''));
    for (const QChar c : name)
        ok = ok && !forbidden.contains(c);
    if (!ok)
        throw ESSError(QStringLiteral("TSSExcel: недопустимое имя листа \"%1\"").arg(name));
    // When a sheet is renamed, except is its own index, so it may keep its name or change only the
    // case. New sheets pass -1, which exempts none.
    const int other = FindSheet(name);
    if (other >= 0 && other != except)
        throw ESSError(QStringLiteral("TSSExcel: лист \"%1\" уже есть").arg(name));
}

QString TSSExcel::defaultSheetName()
{
    // Counting starts after the present number of sheets: with three sheets "Лист4" is tried
    // first, and the number rises while the name is taken.
    int n = int(book().sheets.size()) + 1;
    while (FindSheet(QStringLiteral("Лист%1").arg(n)) >= 0)
        ++n;
    return QStringLiteral("Лист%1").arg(n);
}

// --- sheets ----------------------------------------------------------------------------------------

void TSSExcel::CopySheet(const QString &sourceName, const QString &, int position)
{
    SSWorkbook &wb = book();
    const int source = sheetIndexOf(sourceName);
    // A full copy taken before the insertion, which may move the sheets in memory.
    SSSheet copy = wb.sheets[size_t(source)];
    QString name;
    for (int n = 2;; ++n) {
        // The base name is cut so that the result stays within 31 characters. For n from 2 to 9
        // the suffix takes 4, leaving 27; from 10 on it takes 5, leaving 26.
        name = QStringLiteral("%1 (%2)").arg(copy.name.left(31 - 4 - int(std::log10(n)))).arg(n);
        if (FindSheet(name) < 0)
            break;
    }
    copy.name = name;
    // The copy becomes the active sheet, so it must be visible even if its source is hidden.
    copy.visible = true;
    // A position at or past the end appends the copy and a negative one puts it first.
    const int at = position + 1 > int(wb.sheets.size()) ? int(wb.sheets.size()) : std::max(0, position);
    wb.sheets.insert(wb.sheets.begin() + at, std::move(copy));
    wb.activeSheet = at;
    ++wb.changes;
}

QVariant TSSExcel::GetActiveSheet()
{
    book();
    // Called for its checks: it throws when there is no open workbook or the workbook has no
    // sheets.
    activeSheet();
    return QVariant::fromValue(TSSSheetRef{m_book->activeSheet});
}

int TSSExcel::GetActiveSheetIndex()
{
    activeSheet();
    return m_book->activeSheet;
}

QVariant TSSExcel::GetApplication()
{
    return m_connected ? QVariant::fromValue(static_cast<TSpreadSheet *>(this)) : QVariant();
}

QVariant TSSExcel::GetDocument()
{
    // The pointer is read-only and not owned by the receiver. It stops being valid once the
    // workbook is replaced or released.
    return m_connected && m_book ? QVariant::fromValue(static_cast<const SSWorkbook *>(m_book.get()))
                                 : QVariant();
}

QString TSSExcel::GetSheetName(int index)
{
    return sheetAt(index).name;
}

int TSSExcel::FindSheet(const QString &name)
{
    // Names are compared without regard to case, so "лист1" finds "Лист1", and checkSheetName
    // treats the two as duplicates. The result is -1 when nothing matches.
    const SSWorkbook &wb = book();
    for (size_t i = 0; i < wb.sheets.size(); ++i)
        if (wb.sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool TSSExcel::GetSheetVisible(const QString &name)
{
    return sheetAt(sheetIndexOf(name)).visible;
}

int TSSExcel::GetSheetCount()
{
    return int(book().sheets.size());
}

void TSSExcel::SetSheetName(int index, const QString &name)
{
    // Called for its bounds check, since the index is used directly further down.
    sheetAt(index);
    checkSheetName(name, index);
    m_book->sheets[size_t(index)].name = name;
    ++m_book->changes;
}

void TSSExcel::MoveSheet(const QString &name, int position)
{
    SSWorkbook &wb = book();
    const int i = sheetIndexOf(name);
    // The position is the index the sheet has after the move. The upper limit cannot fall below 0,
    // because sheetIndexOf has just found a sheet.
    const int to = std::clamp(position, 0, int(wb.sheets.size()) - 1);
    if (to == i)
        return;
    // Taking a sheet out and putting it back can shift the active one by a place. With sheet 3
    // active, moving 1 to 4 makes it sheet 2, and moving 5 to 2 makes it sheet 4.
    const int active = wb.activeSheet;
    SSSheet moved = std::move(wb.sheets[size_t(i)]);
    wb.sheets.erase(wb.sheets.begin() + i);
    wb.sheets.insert(wb.sheets.begin() + to, std::move(moved));
    // The active sheet stays the same sheet.
    if (active == i)
        wb.activeSheet = to;
    else if (i < active && to >= active)
        wb.activeSheet = active - 1;
    else if (i > active && to <= active)
        wb.activeSheet = active + 1;
    ++wb.changes;
}

void TSSExcel::SetSheetVisible(const QString &name, bool flag)
{
    SSWorkbook &wb = book();
    const int i = sheetIndexOf(name);
    SSSheet &sheet = wb.sheets[size_t(i)];
    if (sheet.visible == flag)
        return;
    if (!flag) {
        // A workbook must keep at least one visible sheet. This also guarantees that the search
        // below finds a replacement for the active one.
        int visible = 0;
        for (const SSSheet &s : wb.sheets)
            visible += s.visible ? 1 : 0;
        if (visible <= 1)
            throw ESSError(QStringLiteral("TSSExcel: нельзя скрыть единственный видимый лист"));
    }
    sheet.visible = flag;
    if (!flag && wb.activeSheet == i) {
        // A hidden sheet cannot stay active: the next visible one takes its place.
        const int n = int(wb.sheets.size());
        // The search wraps round the end: when the last of three sheets (index 2) is hidden, index
        // 0 is tried first, then 1.
        for (int k = 1; k < n; ++k)
            if (wb.sheets[size_t((i + k) % n)].visible) {
                wb.activeSheet = (i + k) % n;
                break;
            }
    }
    ++wb.changes;
}

int TSSExcel::AddSheet(const QString &name)
{
    SSWorkbook &wb = book();
    SSSheet sheet;
    // The sheet goes in under a free default name. A requested name is applied afterwards through
    // SetSheetName, so it meets the same checks as any renaming.
    sheet.name = defaultSheetName();
    // The new sheet follows the active one and becomes active itself, so repeated calls add sheets
    // from left to right.
    const int at = wb.sheets.empty() ? 0 : wb.activeSheet + 1;
    wb.sheets.insert(wb.sheets.begin() + at, std::move(sheet));
    wb.activeSheet = at;
    ++wb.changes;
    if (!name.isEmpty())
        SetSheetName(at, UniqueSheetName(*this, name));
    return at;
}

void TSSExcel::InsertSheet(const QString &name, int index)
{
    SSWorkbook &wb = book();
    // The name is settled and checked before the list is touched, so a refused name leaves the
    // workbook as it was.
    const QString unique = name.trimmed().isEmpty() ? defaultSheetName()
                                                    : UniqueSheetName(*this, name);
    checkSheetName(unique, -1);
    SSSheet sheet;
    sheet.name = unique;
    const int at = std::clamp(index, 0, int(wb.sheets.size()));
    wb.sheets.insert(wb.sheets.begin() + at, std::move(sheet));
    wb.activeSheet = at;
    ++wb.changes;
}

void TSSExcel::SelectSheet(int index)
{
    SSSheet &sheet = sheetAt(index);
    if (!sheet.visible)
        throw ESSError(QStringLiteral("TSSExcel: лист \"%1\" скрыт").arg(sheet.name));
    // Changing the active sheet is not counted in changes, so it alone does not make Release show
    // the workbook again.
    m_book->activeSheet = index;
}

// --- window ------------------------------------------------------------------------------------------

bool TSSExcel::GetScreenUpdating()
{
    if (!m_connected)
        throw ESSError(QStringLiteral("TSSExcel: нет связи"));
    return m_screenUpdating;
}

void TSSExcel::SetScreenUpdating(bool flag)
{
    if (!m_connected)
        throw ESSError(QStringLiteral("TSSExcel: нет связи"));
    // Just remembered for GetScreenUpdating; saving and showing do not consult it.
    m_screenUpdating = flag;
}

bool TSSExcel::GetAppVisible()
{
    if (!m_connected)
        throw ESSError(QStringLiteral("TSSExcel: нет связи"));
    return m_visible;
}

void TSSExcel::SetAppVisible(bool flag)
{
    if (!m_connected)
        throw ESSError(QStringLiteral("TSSExcel: нет связи"));
    const bool wasVisible = m_visible;
    m_visible = flag;
    // Shows the workbook when it turns visible or has changed since the last showing. Repeating
    // the call on an unchanged visible workbook opens nothing. Passing false only clears the flag,
    // after which Release no longer shows later changes.
    if (flag && m_book && (!wasVisible || m_book->changes != m_shownChanges))
        show();
}

QString TSSExcel::GetCaption()
{
    if (!m_connected)
        throw ESSError(QStringLiteral("TSSExcel: нет связи"));
    return m_caption;
}

void TSSExcel::SetCaption(const QString &text)
{
    if (!m_connected)
        throw ESSError(QStringLiteral("TSSExcel: нет связи"));
    m_caption = text;
}

// --- sizes -------------------------------------------------------------------------------------------

int TSSExcel::GetColumnWidth(int col)
{
    const SSSheet &s = activeSheet();
    // A column beyond the stored list or with a negative entry has the standard width. The result
    // is rounded to a whole number, so 12.5 is reported as 13.
    const double w = col >= 0 && col < int(s.columnWidths.size()) && s.columnWidths[size_t(col)] >= 0
                         ? s.columnWidths[size_t(col)]
                         : SSStandardColumnWidth;
    return int(std::lround(w));
}

int TSSExcel::GetRowHeight(int row)
{
    const SSSheet &s = activeSheet();
    // Same rule as for columns: a missing or negative entry means the standard height.
    const double h = row >= 0 && row < int(s.rowHeights.size()) && s.rowHeights[size_t(row)] >= 0
                         ? s.rowHeights[size_t(row)]
                         : SSStandardRowHeight;
    return int(std::lround(h));
}

void TSSExcel::GetPaperSize(int &width, int &height)
{
    width = 100;
    height = 200;
}

void TSSExcel::SetColumnsWidthF(const TSSRect &rect, double width)
{
    SSSheet &s = activeSheet();
    if (width < 0 || width > 255)
        throw ESSError(QStringLiteral("TSSExcel: недопустимая ширина столбца %1").arg(width));
    // The list grows only as far as needed. Columns skipped on the way get -1 and so keep the
    // standard width, which matters because 0 is a valid width of its own.
    if (int(s.columnWidths.size()) <= rect.Right)
        s.columnWidths.resize(size_t(rect.Right) + 1, -1);
    for (int c = rect.Left; c <= rect.Right; ++c)
        s.columnWidths[size_t(c)] = width;
    ++m_book->changes;
}

void TSSExcel::SetColumnWidth(int col, int width)
{
    // Only Left and Right count for widths, so the rows of the rectangle are left at 0.
    SetColumnsWidthF(SSRect(col, 0, col, 0), width);
}

void TSSExcel::SetColumnsWidth(const TSSRect &rect, int width)
{
    SetColumnsWidthF(rect, width);
}

void TSSExcel::SetRowsHeight(const TSSRect &rect, int height)
{
    SSSheet &s = activeSheet();
    // Excel allows row heights up to 409 points.
    if (height < 0 || height > 409)
        throw ESSError(QStringLiteral("TSSExcel: недопустимая высота строки %1").arg(height));
    if (int(s.rowHeights.size()) <= rect.Bottom)
        s.rowHeights.resize(size_t(rect.Bottom) + 1, -1);
    for (int r = rect.Top; r <= rect.Bottom; ++r)
        s.rowHeights[size_t(r)] = height;
    ++m_book->changes;
}

void TSSExcel::SetRowHeight(int row, int height)
{
    SetRowsHeight(SSRect(0, row, 0, row), height);
}

void TSSExcel::AutoFitColumns(const TSSRect &rect)
{
    SSSheet &s = activeSheet();
    for (int c = rect.Left; c <= rect.Right; ++c) {
        // Stays -1 while no text is found, and such a column keeps the width it had.
        double width = -1;
        // Ends at the last stored row, so fitting whole columns does not walk 65,536 rows. On an
        // empty sheet last is -1 and the loop does not run.
        const int last = std::min(int(rect.Bottom), s.usedRows() - 1);
        for (int r = rect.Top; r <= last; ++r) {
            const SSCell *cell = s.cell(c, r);
            if (!cell)
                continue;
            const QString text = displayText(cell->value);
            if (text.isEmpty())
                continue;
            const SSCellStyle &style = m_book->styles[size_t(cell->style)];
            // Widths are counted in characters at 11 points, and other sizes scale in proportion.
            // Ten characters in bold 22-point type need 10 * 2 * 1.1 + 1 = 23.
            const double scale = style.fontSize > 0 ? style.fontSize / 11.0 : 1.0;
            // The widest line of the cell, in characters of the standard font, and a margin.
            qsizetype chars = 0;
            for (const QStringView line : QStringView(text).split(u'\n'))
                chars = std::max(chars, line.size());
            width = std::max(width, chars * scale * ((style.fontStyle & SSBold) ? 1.1 : 1.0) + 1);
        }
        if (width < 0)
            continue;
        if (int(s.columnWidths.size()) <= c)
            s.columnWidths.resize(size_t(c) + 1, -1);
        // 255 is the widest column SetColumnsWidthF accepts, so long texts are capped there.
        s.columnWidths[size_t(c)] = std::min(width, 255.0);
    }
    ++m_book->changes;
}

// --- ranges and selection ----------------------------------------------------------------------------

QVariant TSSExcel::GetActiveCell()
{
    const SSSheet &s = activeSheet();
    // The active cell is taken to be the top left corner of the sheet's selection.
    return toRange(m_book->activeSheet, SSRect(s.selection.Left, s.selection.Top,
                                               s.selection.Left, s.selection.Top));
}

TSSRect TSSExcel::GetRangeRectByName(const QString &name)
{
    return resolveName(name).Rect;
}

QVariant TSSExcel::GetCell(int col, int row)
{
    activeSheet();
    return toRange(m_book->activeSheet, SSRect(col, row, col, row));
}

QVariant TSSExcel::GetRangeByRect(const TSSRect &rect)
{
    activeSheet();
    return toRange(m_book->activeSheet, rect);
}

QVariant TSSExcel::GetRangeByName(const QString &name)
{
    return QVariant::fromValue(resolveName(name));
}

QVariant TSSExcel::GetRange(int col1, int row1, int col2, int row2)
{
    activeSheet();
    // The corners may come in any order: (3, 5, 1, 2) gives columns 1 to 3 and rows 2 to 5.
    return toRange(m_book->activeSheet, SSRect(std::min(col1, col2), std::min(row1, row2),
                                               std::max(col1, col2), std::max(row1, row2)));
}

TSSRect TSSExcel::GetRangeRect(const QVariant &range)
{
    return rangeOf(range).Rect;
}

void TSSExcel::selectRange(const TSSRange &range)
{
    SSWorkbook &wb = book();
    // Each sheet keeps its own selection, but only that of the active sheet can be set, so call
    // SelectSheet first for another one.
    if (range.Sheet != wb.activeSheet)
        throw ESSError(QStringLiteral("TSSExcel: выделить можно только на активном листе"));
    wb.sheets[size_t(range.Sheet)].selection = range.Rect;
}

QVariant TSSExcel::SelectCell(int col, int row)
{
    return SelectCoords(col, row, col, row);
}

TSSRect TSSExcel::GetSelectionRect()
{
    // Unlike its neighbours this does not throw without a workbook; it returns a default
    // rectangle.
    if (!m_connected || !m_book || m_book->sheets.empty())
        return TSSRect{};
    return activeSheet().selection;
}

QVariant TSSExcel::SelectRange(const QVariant &range)
{
    selectRange(rangeOf(range));
    return range;
}

QVariant TSSExcel::SelectRect(const TSSRect &rect)
{
    const QVariant r = GetRangeByRect(rect);
    return SelectRange(r);
}

QVariant TSSExcel::SelectByName(const QString &name)
{
    const QVariant r = GetRangeByName(name);
    return SelectRange(r);
}

QVariant TSSExcel::SelectCoords(int col1, int row1, int col2, int row2)
{
    const QVariant r = GetRange(col1, row1, col2, row2);
    return SelectRange(r);
}

// --- values ----------------------------------------------------------------------------------------

void TSSExcel::setValue(SSSheet &sheet, int col, int row, const QVariant &value)
{
    // Every value written through here is held to the grid, so callers need not check their
    // rectangles first. The change counter is left to them, which lets a whole block count as one
    // change.
    if (col < 0 || row < 0 || col >= MaxColumns || row >= MaxRows)
        throw ESSError(QStringLiteral("TSSExcel: ячейка за пределами листа"));
    const QVariant v = normalised(value);
    // Storing an empty value clears an existing cell but keeps its style. Where no cell is stored
    // nothing is created, so blank data does not enlarge the sheet.
    if (!v.isValid()) {
        const SSCell *existing = sheet.cell(col, row);
        if (existing)
            sheet.cellRef(col, row).value = QVariant();
        return;
    }
    sheet.cellRef(col, row).value = v;
}

QVariant TSSExcel::cellValue(const SSSheet &sheet, int col, int row) const
{
    const SSCell *cell = sheet.cell(col, row);
    if (!cell)
        return QVariant();
    // Readers get the formula's last known result, not its text.
    if (cell->value.typeId() == qMetaTypeId<SSFormula>())
        return cell->value.value<SSFormula>().cached;
    return cell->value;
}

QVariant TSSExcel::rangeValue(const TSSRange &range) const
{
    const SSSheet &s = m_book->sheets[size_t(range.Sheet)];
    const TSSRect &r = range.Rect;
    // A single cell gives its bare value and a larger range an array, so callers must expect both
    // forms.
    if (r.Left == r.Right && r.Top == r.Bottom)
        return cellValue(s, r.Left, r.Top);
    // As the program gives them: [row, column], both from 1.
    TSSVarArray a = TSSVarArray::make2(r.Bottom - r.Top + 1, r.Right - r.Left + 1, 1, 1);
    for (int row = r.Top; row <= r.Bottom; ++row)
        for (int col = r.Left; col <= r.Right; ++col)
            a.at(row - r.Top + 1, col - r.Left + 1) = cellValue(s, col, row);
    return QVariant::fromValue(a);
}

QVariant TSSExcel::GetCellValue(int col, int row)
{
    return cellValue(activeSheet(), col, row);
}

QVariant TSSExcel::GetValueByName(const QString &name)
{
    return rangeValue(resolveName(name));
}

QVariant TSSExcel::GetCellValueAt(quint32 point)
{
    // The column sits in the low 16 bits and the row in the high 16, the packing FindAll produces:
    // 0x00020003 is column 3, row 2, both from 0.
    return GetCellValue(int(point & 0xFFFF), int(point >> 16));
}

void TSSExcel::SetCellValue(int col, int row, const QVariant &value)
{
    setValue(activeSheet(), col, row, value);
    ++m_book->changes;
}

void TSSExcel::SetValueByName(const QString &name, const QVariant &value)
{
    const TSSRange range = resolveName(name);
    // The sheet comes from the resolved name, so a defined name may write to a sheet that is not
    // active.
    SSSheet &s = sheetAt(range.Sheet);
    const TSSRect &r = range.Rect;
    if (value.typeId() == qMetaTypeId<TSSVarArray>()) {
        // An array [row, column] fills the range from its top left; cells beyond it stay.
        const TSSVarArray a = value.value<TSSVarArray>();
        if (a.dimensions() != 2)
            throw ESSError(QStringLiteral("TSSExcel: массив значений должен быть двумерным"));
        for (int i = 0; i < a.length(0) && r.Top + i <= r.Bottom; ++i)
            for (int j = 0; j < a.length(1) && r.Left + j <= r.Right; ++j)
                setValue(s, r.Left + j, r.Top + i, a.at(a.low(0) + i, a.low(1) + j));
    } else {
        // A single value is repeated in every cell of the range.
        for (int row = r.Top; row <= r.Bottom; ++row)
            for (int col = r.Left; col <= r.Right; ++col)
                setValue(s, col, row, value);
    }
    ++m_book->changes;
}

TSSRect TSSExcel::PutBlock(const TSSRect &rect, const ISSArray &block)
{
    SSSheet &s = activeSheet();
    TSSRect written = rect;
    const int rows = rect.Bottom - rect.Top + 1;
    // A block shorter than the rectangle reduces the reported area: for rows 0 to 9 and a block of
    // 4 rows, Bottom becomes 9 - (10 - 4) = 3. Extra rows in the block are not written. Right
    // stays as asked, even when the block has fewer columns.
    if (rows > block.RowCount())
        written.Bottom = quint16(rect.Bottom - (rows - block.RowCount()));
    const int cols = std::min(rect.Right - rect.Left + 1, block.ColCount());
    for (int r = 0; r <= written.Bottom - written.Top; ++r)
        for (int c = 0; c < cols; ++c)
            setValue(s, rect.Left + c, rect.Top + r, block.GetValue(c, r));
    ++m_book->changes;
    return written;
}

QVariant TSSExcel::GetRangeValue(const QVariant &range)
{
    return rangeValue(rangeOf(range));
}

QVariant TSSExcel::GetRangeBlock(const QVariant &range)
{
    const TSSRange rg = rangeOf(range);
    const SSSheet &s = m_book->sheets[size_t(rg.Sheet)];
    const TSSRect &r = rg.Rect;
    // Here the array is [column, row] from 0 and stays an array even for one cell. GetRangeValue
    // gives [row, column] from 1, so the two results are not interchangeable. PutArray and
    // PutRangeArray expect the order used here.
    TSSVarArray a = TSSVarArray::make2(r.Right - r.Left + 1, r.Bottom - r.Top + 1);
    for (int col = r.Left; col <= r.Right; ++col)
        for (int row = r.Top; row <= r.Bottom; ++row)
            a.at(col - r.Left, row - r.Top) = cellValue(s, col, row);
    return QVariant::fromValue(a);
}

TSSRect TSSExcel::PutArray(int col, int row, const TSSVarArray &values)
{
    if (values.dimensions() != 2)
        throw ESSError(QStringLiteral("TSSExcel: массив значений должен быть двумерным"));
    const int cols = values.length(0);
    const int rows = values.length(1);
    // An array without elements writes nothing, yet the starting cell is returned as the area.
    if (cols < 1 || rows < 1)
        return SSRect(col, row, col, row);
    // The first dimension counts columns: a 3 by 2 array put at (1, 1) covers columns 1 to 3 and
    // rows 1 to 2.
    const TSSRect rect = SSRect(col, row, col + cols - 1, row + rows - 1);
    SSSheet &s = activeSheet();
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            setValue(s, col + c, row + r, values.at(values.low(0) + c, values.low(1) + r));
    ++m_book->changes;
    return rect;
}

TSSRect TSSExcel::PutRangeArray(const TSSRect &rect, const TSSVarArray &values)
{
    if (values.dimensions() != 2)
        throw ESSError(QStringLiteral("TSSExcel: массив значений должен быть двумерным"));
    SSSheet &s = activeSheet();
    // The smaller of rectangle and array decides, so neither is overrun and cells the array does
    // not reach keep their values. The rectangle returned is still the whole one passed in.
    const int cols = std::min(rect.Right - rect.Left + 1, values.length(0));
    const int rows = std::min(rect.Bottom - rect.Top + 1, values.length(1));
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            setValue(s, rect.Left + c, rect.Top + r,
                     values.at(values.low(0) + c, values.low(1) + r));
    ++m_book->changes;
    return rect;
}

void TSSExcel::CopyRange(int sourceSheet, const TSSRect &sourceRect, int destSheet, int destCol,
                         int destRow)
{
    SSWorkbook &wb = book();
    // A sheet index that does not exist makes the call do nothing, whereas sheetAt would throw.
    if (sourceSheet < 0 || destSheet < 0 || sourceSheet >= int(wb.sheets.size()) ||
        destSheet >= int(wb.sheets.size()))
        return;
    const SSSheet &src = wb.sheets[size_t(sourceSheet)];
    const int cols = sourceRect.Right - sourceRect.Left + 1;
    const int rows = sourceRect.Bottom - sourceRect.Top + 1;
    // Taken first, so that a destination overlapping the source gets the old cells.
    std::vector<SSCell> cells(size_t(cols) * rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (const SSCell *cell = src.cell(sourceRect.Left + c, sourceRect.Top + r))
                cells[size_t(r) * cols + c] = *cell;
    // Merged areas go along only when they lie wholly inside the source, moved by the same offset
    // as the cells. They are gathered before any write, because source and destination may be the
    // same sheet.
    std::vector<TSSRect> merges;
    for (const TSSRect &m : src.merges)
        if (m.Left >= sourceRect.Left && m.Right <= sourceRect.Right &&
            m.Top >= sourceRect.Top && m.Bottom <= sourceRect.Bottom)
            merges.push_back(SSRect(m.Left - sourceRect.Left + destCol,
                                    m.Top - sourceRect.Top + destRow,
                                    m.Right - sourceRect.Left + destCol,
                                    m.Bottom - sourceRect.Top + destRow));
    // Tested before the first cell is written, so a copy that does not fit leaves the destination
    // unchanged.
    if (destCol + cols > MaxColumns || destRow + rows > MaxRows)
        throw ESSError(QStringLiteral("TSSExcel: ячейка за пределами листа"));
    SSSheet &dst = wb.sheets[size_t(destSheet)];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const SSCell &cell = cells[size_t(r) * cols + c];
            // A blank, unstyled source cell is copied only over a cell that already exists, in
            // order to clear it. Elsewhere it would just add empty records.
            if (cell.value.isValid() || cell.style != 0 || dst.cell(destCol + c, destRow + r))
                dst.cellRef(destCol + c, destRow + r) = cell;
        }
    for (const TSSRect &m : merges) {
        // Merged areas may not overlap, so older ones in the way of an incoming one are removed.
        std::erase_if(dst.merges, [&](const TSSRect &o) { return overlaps(o, m); });
        dst.merges.push_back(m);
    }
    ++wb.changes;
}

// --- formats -----------------------------------------------------------------------------------------

template<class Change>
void TSSExcel::changeStyle(const TSSRange &range, Change change)
{
    // Applies change to the style of each cell in the range. Cells hold an index into the
    // workbook's style list, and cellRef creates missing cells, because even an empty cell needs a
    // record to carry a format.
    SSWorkbook &wb = book();
    SSSheet &s = wb.sheets[size_t(range.Sheet)];
    const TSSRect &r = range.Rect;
    // Many cells share a style: each old style is changed and interned once.
    QHash<int, int> done;
    for (int row = r.Top; row <= r.Bottom; ++row)
        for (int col = r.Left; col <= r.Right; ++col) {
            SSCell &cell = s.cellRef(col, row);
            auto it = done.constFind(cell.style);
            if (it == done.constEnd()) {
                // Works on a copy: the entry in the list may be used by cells outside the range,
                // which must keep their look.
                SSCellStyle style = wb.styles[size_t(cell.style)];
                change(style, col, row);
                const int index = wb.internStyle(style);
                // A change that depends on the cell's place cannot be shared.
                if constexpr (std::is_invocable_r_v<bool, Change, SSCellStyle &, int, int>) {
                    // Reached when change returns bool, as in SetBorders. A lambda returning void
                    // does not satisfy the test above, so its result is stored in done and reused.
                    cell.style = index;
                    continue;
                }
                it = done.insert(cell.style, index);
            }
            cell.style = it.value();
        }
    ++wb.changes;
}

void TSSExcel::SetBackColor(const TSSRect &rect, quint32 color)
{
    // Whatever isNoColor recognises is stored as the one value SSNoColor, so equal looks do not
    // end up as different styles.
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.backColor = isNoColor(color) ? SSNoColor : color; });
}

void TSSExcel::SetCellFormula(int col, int row, const QString &formula)
{
    SSSheet &s = activeSheet();
    if (col < 0 || row < 0 || col >= MaxColumns || row >= MaxRows)
        throw ESSError(QStringLiteral("TSSExcel: ячейка за пределами листа"));
    QString text = formula;
    if (text.startsWith(QLatin1Char('=')))
        text.remove(0, 1);
    // Three cases: an empty text or a lone "=" clears the value, "=A1+B1" is stored as the formula
    // "A1+B1" with no cached result, and text without "=" is an ordinary value. Until a result is
    // cached, GetCellValue returns an empty value for the formula.
    if (text.isEmpty())
        s.cellRef(col, row).value = QVariant();
    else if (formula.startsWith(QLatin1Char('=')))
        s.cellRef(col, row).value = QVariant::fromValue(SSFormula{text, QVariant()});
    else
        setValue(s, col, row, formula); // a formula without "=" is a plain value, as typed
    ++m_book->changes;
}

void TSSExcel::SetFormulaByName(const QString &name, const QString &formula)
{
    const TSSRange range = resolveName(name);
    const int active = m_book->activeSheet;
    // SetCellFormula writes to the active sheet, so the range's sheet is made active for the
    // duration. The former one is restored on both ways out, also when a cell is refused.
    m_book->activeSheet = range.Sheet;
    try {
        for (int row = range.Rect.Top; row <= range.Rect.Bottom; ++row)
            for (int col = range.Rect.Left; col <= range.Rect.Right; ++col)
                SetCellFormula(col, row, formula);
    } catch (...) {
        m_book->activeSheet = active;
        throw;
    }
    m_book->activeSheet = active;
}

void TSSExcel::SetNumberFormat(const TSSRect &rect, const QString &format)
{
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.numberFormat = format; });
}

void TSSExcel::SetNumberFormatByName(const QString &name, const QString &format)
{
    changeStyle(resolveName(name), [&](SSCellStyle &s, int, int) { s.numberFormat = format; });
}

namespace {
// The program's orientation constants, or degrees from -90 to 90.
int rotationOf(int angle)
{
    // The named constants lie far below -90 and cannot be confused with degrees. Stacked letters
    // are marked by 270, a value no plain angle can have here.
    switch (angle) {
    case -4128: return 0;    // horizontal
    case -4171: return 90;   // upward
    case -4170: return -90;  // downward
    case -4166: return 270;  // vertical, letters stacked
    default:
        if (angle < -90 || angle > 90)
            throw ESSError(QStringLiteral("TSSExcel: недопустимый угол поворота текста %1")
                               .arg(angle));
        return angle;
    }
}
} // namespace

void TSSExcel::SetOrientation(const TSSRect &rect, int angle)
{
    // Translated before any cell is visited, so a refused angle changes nothing.
    const int rotation = rotationOf(angle);
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.rotation = rotation; });
}

void TSSExcel::SetOrientationByName(const QString &name, int angle)
{
    const int rotation = rotationOf(angle);
    changeStyle(resolveName(name), [&](SSCellStyle &s, int, int) { s.rotation = rotation; });
}

void TSSExcel::SetWrapText(const TSSRect &rect, bool flag)
{
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.wrap = flag; });
}

void TSSExcel::SetFontCharset(const TSSRect &rect, int charset)
{
    if (charset < 0 || charset > 255)
        throw ESSError(QStringLiteral("TSSExcel: недопустимый набор символов %1").arg(charset));
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.fontCharset = charset; });
}

void TSSExcel::SetFontColor(const TSSRect &rect, quint32 color)
{
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.fontColor = color; });
}

void TSSExcel::SetFontName(const TSSRect &rect, const QString &fontName)
{
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.fontName = fontName; });
}

void TSSExcel::SetFontSize(const TSSRect &rect, int size)
{
    // Font sizes from 1 to 409 points are the range Excel accepts.
    if (size < 1 || size > 409)
        throw ESSError(QStringLiteral("TSSExcel: недопустимый размер шрифта %1").arg(size));
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.fontSize = size; });
}

void TSSExcel::SetFontStyle(const TSSRect &rect, int style)
{
    // Bits above the lowest four are dropped before the style is stored.
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.fontStyle = style & 15; });
}

void TSSExcel::SetHorzAlign(const TSSRect &rect, int align)
{
    if (align < 0 || align > 3)
        throw ESSError(QStringLiteral("TSSExcel: недопустимое выравнивание %1").arg(align));
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.horzAlign = align; });
}

void TSSExcel::SetVertAlign(const TSSRect &rect, int align)
{
    if (align < 0 || align > 3)
        throw ESSError(QStringLiteral("TSSExcel: недопустимое выравнивание %1").arg(align));
    changeStyle(TSSRange{GetActiveSheetIndex(), rect},
                [&](SSCellStyle &s, int, int) { s.vertAlign = align; });
}

void TSSExcel::SetBorders(const TSSRect &rect, int sides, quint32 color, int width)
{
    // Widths shrink to three grades: below 1 gives 0, 1 stays 1, and anything larger gives 2.
    const SSBorderLine line{quint8(width < 1 ? 0 : width > 1 ? 2 : 1),
                            isNoColor(color) ? SSNoColor : color};
    // Inner lines need a neighbour inside the rectangle, so a single column has no vertical ones
    // and a single row no horizontal ones.
    const bool insideV = (sides & SSBorderInsideV) && rect.Right > rect.Left;
    const bool insideH = (sides & SSBorderInsideH) && rect.Bottom > rect.Top;
    // Each cell's edges: the outer ones by the side bits, the inner ones by the inside bits. The
    // change depends on the cell's place, so it returns bool and is not shared between cells.
    changeStyle(TSSRange{GetActiveSheetIndex(), rect}, [&](SSCellStyle &s, int col, int row) -> bool {
        // In a rectangle over columns B to D, the left edge of B follows the left bit, while its
        // right edge and both edges of C follow the inside bit. An edge whose bit is not set keeps
        // the line it had.
        if (col == rect.Left ? (sides & SSBorderLeft) : insideV)
            s.left = line;
        if (col == rect.Right ? (sides & SSBorderRight) : insideV)
            s.right = line;
        if (row == rect.Top ? (sides & SSBorderTop) : insideH)
            s.top = line;
        if (row == rect.Bottom ? (sides & SSBorderBottom) : insideH)
            s.bottom = line;
        return true;
    });
}

void TSSExcel::MergeCells(const TSSRect &rect)
{
    SSSheet &s = activeSheet();
    // One cell alone is not a merged area, and shiftRows and shiftColumns drop areas that shrink
    // to one.
    if (rect.Left == rect.Right && rect.Top == rect.Bottom)
        return;
    // Merged areas that the new one touches become part of it.
    TSSRect merged = rect;
    // The search restarts after each union, because the larger area may reach others. Merging
    // B2:C2 where C2:D3 exists gives B2:D3, which now meets an existing B3:B4 and grows to B2:D4.
    // The restart also avoids using the iterator that erase has invalidated.
    for (bool grown = true; grown;) {
        grown = false;
        for (auto it = s.merges.begin(); it != s.merges.end(); ++it)
            if (overlaps(*it, merged)) {
                merged = UnionRect(merged, *it);
                s.merges.erase(it);
                grown = true;
                break;
            }
    }
    s.merges.push_back(merged);
    ++m_book->changes;
}

// --- structure ---------------------------------------------------------------------------------------

void TSSExcel::shiftRows(SSSheet &s, int first, int count)
{
    if (count > 0) {
        // Cells pushed off the grid would be lost: the program refuses that.
        for (int r = std::max(first, MaxRows - count); r < s.usedRows(); ++r)
            for (const SSCell &c : s.rows[size_t(r)])
                if (c.value.isValid())
                    throw ESSError(QStringLiteral("TSSExcel: непустые ячейки ушли бы за пределы листа"));
        // Rows past the last stored one are empty anyway, so an insertion there has nothing to
        // move. Rows cut off afterwards hold no values, as the check above has made sure.
        if (first < s.usedRows()) {
            s.rows.insert(s.rows.begin() + first, size_t(count), {});
            if (s.usedRows() > MaxRows)
                s.rows.resize(MaxRows);
        }
        if (first < int(s.rowHeights.size()))
            s.rowHeights.insert(s.rowHeights.begin() + first, size_t(count), -1.0);
    } else {
        const int n = -count;
        // The end is limited to the stored rows, so deleting past the last one removes just what
        // exists.
        if (first < s.usedRows())
            s.rows.erase(s.rows.begin() + first, s.rows.begin() + std::min(first + n, s.usedRows()));
        if (first < int(s.rowHeights.size()))
            s.rowHeights.erase(s.rowHeights.begin() + first,
                               s.rowHeights.begin() + std::min<size_t>(first + n, s.rowHeights.size()));
    }
    std::vector<TSSRect> merges;
    for (TSSRect m : s.merges) {
        // Widened to int because an insertion can push an index past 65535, which would wrap round
        // in 16 bits.
        int a = m.Top, b = m.Bottom;
        // An area is dropped when its rows are all removed or it starts beyond the grid. One that
        // only sticks out is cut at the last row, and one left with a single cell is no longer a
        // merge.
        if (shiftSpan(a, b, first, count) && a < MaxRows) {
            m.Top = quint16(a);
            m.Bottom = quint16(std::min(b, MaxRows - 1));
            if (m.Top != m.Bottom || m.Left != m.Right)
                merges.push_back(m);
        }
    }
    s.merges = std::move(merges);
}

void TSSExcel::shiftColumns(SSSheet &s, int first, int count)
{
    for (auto &row : s.rows) {
        // Rows are stored only as far as their last cell, so a shorter row has nothing at or
        // behind the place of change.
        if (first >= int(row.size()))
            continue;
        if (count > 0) {
            // Only a row that would grow past the last column is examined. With count 2 the values
            // in columns 16382 and 16383 are the ones looked at.
            if (int(row.size()) + count > MaxColumns)
                for (int c = MaxColumns - count; c < int(row.size()); ++c)
                    if (row[size_t(c)].value.isValid())
                        throw ESSError(QStringLiteral("TSSExcel: непустые ячейки ушли бы за пределы листа"));
            row.insert(row.begin() + first, size_t(count), SSCell{});
            if (int(row.size()) > MaxColumns)
                row.resize(MaxColumns);
        } else {
            // Count is negative here, so first - count is the index behind the removed cells:
            // removing 2 at 5 ends at 7, or at the row's end if that comes first.
            row.erase(row.begin() + first, row.begin() + std::min<size_t>(first - count, row.size()));
        }
    }
    // Widths move with their columns, and inserted columns get -1, the mark for standard width.
    if (first < int(s.columnWidths.size())) {
        if (count > 0)
            s.columnWidths.insert(s.columnWidths.begin() + first, size_t(count), -1.0);
        else
            s.columnWidths.erase(s.columnWidths.begin() + first,
                                 s.columnWidths.begin() +
                                     std::min<size_t>(first - count, s.columnWidths.size()));
    }
    std::vector<TSSRect> merges;
    for (TSSRect m : s.merges) {
        int a = m.Left, b = m.Right;
        // Follows the rules of shiftRows with Left and Right in place of Top and Bottom.
        if (shiftSpan(a, b, first, count) && a < MaxColumns) {
            m.Left = quint16(a);
            m.Right = quint16(std::min(b, MaxColumns - 1));
            if (m.Top != m.Bottom || m.Left != m.Right)
                merges.push_back(m);
        }
    }
    s.merges = std::move(merges);
}

void TSSExcel::InsertRows(const QVariant &range, int count, bool after)
{
    if (count <= 0)
        return;
    const TSSRange r = rangeOf(range);
    // Only the top row of the range and count matter, not its height. For a range starting at row
    // 4, new rows go in at 4, or at 5 when after is set.
    shiftRows(sheetAt(r.Sheet), r.Rect.Top + (after ? 1 : 0), count);
    ++m_book->changes;
}

void TSSExcel::DeleteRows(const QVariant &range, int count, bool after)
{
    if (count <= 0)
        return;
    const TSSRange r = rangeOf(range);
    // The negated count makes shiftRows remove. Deletion starts at the range's top row, or one
    // below it when after is set, and count alone says how many rows go.
    shiftRows(sheetAt(r.Sheet), r.Rect.Top + (after ? 1 : 0), -count);
    ++m_book->changes;
}

void TSSExcel::InsertColumns(const QVariant &range, int count, bool after)
{
    if (count <= 0)
        return;
    const TSSRange r = rangeOf(range);
    // The left column of the range is the reference, and after moves the insertion one column to
    // the right.
    shiftColumns(sheetAt(r.Sheet), r.Rect.Left + (after ? 1 : 0), count);
    ++m_book->changes;
}

void TSSExcel::DeleteColumns(const QVariant &range, int count, bool after)
{
    if (count <= 0)
        return;
    const TSSRange r = rangeOf(range);
    // As with DeleteRows, the number of columns removed comes from count and not from the width of
    // the range.
    shiftColumns(sheetAt(r.Sheet), r.Rect.Left + (after ? 1 : 0), -count);
    ++m_book->changes;
}

// --- search ------------------------------------------------------------------------------------------

TSSPoints TSSExcel::FindAll(const QString &text, int sheetIndex, bool ignoreCase, bool wholeCell)
{
    // A negative index selects the active sheet; any other must exist, or sheetAt throws.
    const SSSheet &s = sheetIndex < 0 ? activeSheet() : sheetAt(sheetIndex);
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    TSSPoints found;
    // Without this an empty text would be contained in every stored cell.
    if (text.isEmpty())
        return found;
    for (int row = 0; row < s.usedRows(); ++row) {
        const auto &cells = s.rows[size_t(row)];
        for (int col = 0; col < int(cells.size()); ++col) {
            // The search sees text as displayText gives it, so a date is found as "05.01.2024" and
            // a true value as "ИСТИНА".
            const QString shown = displayText(cells[size_t(col)].value);
            // Hits come row by row, from left to right. Column 3 in row 2 is packed as 3 | (2 <<
            // 16) = 131075, which GetCellValueAt can take apart again.
            if (wholeCell ? shown.compare(text, cs) == 0 : shown.contains(text, cs))
                found.push_back(quint32(col) | (quint32(row) << 16));
        }
    }
    return found;
}

} // namespace Spreadsheet::Sheets
