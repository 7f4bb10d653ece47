#include "calc_backend.h"

#include <spreadsheet/sheets/back_ends.h>

#include <csignal>

#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/Property.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangeReferrer.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/TableBorder.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <mutex>

namespace Spreadsheet::Calc {

namespace uno = com::sun::star::uno;
namespace beans = com::sun::star::beans;
namespace frame = com::sun::star::frame;
namespace sheet = com::sun::star::sheet;
namespace table = com::sun::star::table;
namespace util = com::sun::star::util;
namespace lang = com::sun::star::lang;
namespace container = com::sun::star::container;
namespace style = com::sun::star::style;
namespace view = com::sun::star::view;
namespace css = com::sun::star;
using uno::Any;
using uno::Reference;
using uno::Sequence;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

const QString kNotFound = QStringLiteral("TSSOCalc: OLE OpenCalc не найден");

rtl::OUString ou(const QString &s)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), sal_Int32(s.size()));
}

QString qs(const rtl::OUString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength());
}

// A value written into a cell or an array: numbers as doubles, texts as texts, Empty as the empty
// text, as CalcValue leaves them.
Any anyOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
        return Any(v.toDouble());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Bool:
        return Any(v.toDouble());
    case QMetaType::QString:
        return Any(ou(v.toString()));
    default:
        if (!v.isValid() || v.isNull())
            return Any(rtl::OUString());
        return anyOf(CalcValue(v));
    }
}

QVariant variantOf(const Any &a)
{
    switch (a.getValueTypeClass()) {
    case uno::TypeClass_DOUBLE: return *static_cast<const double *>(a.getValue());
    case uno::TypeClass_FLOAT: return double(*static_cast<const float *>(a.getValue()));
    case uno::TypeClass_STRING: return qs(*static_cast<const rtl::OUString *>(a.getValue()));
    case uno::TypeClass_BOOLEAN: return bool(*static_cast<const sal_Bool *>(a.getValue()));
    case uno::TypeClass_LONG: return int(*static_cast<const sal_Int32 *>(a.getValue()));
    case uno::TypeClass_SHORT: return int(*static_cast<const sal_Int16 *>(a.getValue()));
    case uno::TypeClass_ENUM: return int(*static_cast<const sal_Int32 *>(a.getValue()));
    default: return QVariant();
    }
}

int intOf(const Any &a)
{
    return variantOf(a).toInt();
}

// The value of a property of any whole-number or enumeration type; the type is the one the
// property declares, so alignments, slants and paper codes go by their numbers.
Any numberAs(const uno::Type &type, sal_Int32 value)
{
    switch (type.getTypeClass()) {
    case uno::TypeClass_ENUM: return Any(&value, type);
    case uno::TypeClass_SHORT: return Any(sal_Int16(value));
    case uno::TypeClass_BYTE: return Any(sal_Int8(value));
    case uno::TypeClass_FLOAT: return Any(float(value));
    case uno::TypeClass_DOUBLE: return Any(double(value));
    case uno::TypeClass_BOOLEAN: return Any(value != 0);
    default: return Any(value);
    }
}

void setNumber(const Reference<beans::XPropertySet> &props, const char *name, sal_Int32 value)
{
    const rtl::OUString n = rtl::OUString::createFromAscii(name);
    props->setPropertyValue(n, numberAs(props->getPropertySetInfo()->getPropertyByName(n).Type, value));
}

void setProp(const Reference<uno::XInterface> &obj, const char *name, const Any &value)
{
    Reference<beans::XPropertySet>(obj, UNO_QUERY_THROW)
        ->setPropertyValue(rtl::OUString::createFromAscii(name), value);
}

Any getProp(const Reference<uno::XInterface> &obj, const char *name)
{
    return Reference<beans::XPropertySet>(obj, UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString::createFromAscii(name));
}

beans::PropertyValue property(const char *name, const Any &value)
{
    beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

Sequence<beans::PropertyValue> properties(std::initializer_list<beans::PropertyValue> list)
{
    return Sequence<beans::PropertyValue>(list.begin(), sal_Int32(list.size()));
}

quint32 rgb(quint32 color)
{
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

TSSRect rectOf(const table::CellRangeAddress &a)
{
    return SSRect(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow);
}

// The office's program folder: where its type libraries and the libraries of the bridge live.
QString programFolder(const QString &officePath, QString *executable)
{
    QString exe = officePath;
    if (!QFileInfo(exe).isAbsolute() || !QFileInfo::exists(exe))
        exe = QStandardPaths::findExecutable(officePath);
    if (exe.isEmpty())
        return QString();
    *executable = exe;
    return QFileInfo(QFileInfo(exe).canonicalFilePath()).absolutePath();
}

// The process's own side of the bridge, made once from the office's type libraries.
Reference<uno::XComponentContext> localContext(const QString &folder)
{
    static std::mutex lock;
    static Reference<uno::XComponentContext> *context = nullptr;
    std::lock_guard guard(lock);
    if (!context) {
        const QString url = CalcFileURL(folder);
        rtl::Bootstrap::set(rtl::OUString("URE_MORE_TYPES"), ou(url + QStringLiteral("/types/offapi.rdb")));
        rtl::Bootstrap::set(rtl::OUString("URE_MORE_SERVICES"), rtl::OUString());
        // Never freed: the bridge's threads may still answer while the process ends.
        context = new Reference<uno::XComponentContext>(
            cppu::defaultBootstrap_InitialComponentContext(ou(url + QStringLiteral("/unorc"))));
    }
    return *context;
}

// Runs an operation of the office; its failures become the spreadsheet layer's errors.
template<class F> auto guarded(F f) -> decltype(f())
{
    try {
        return f();
    } catch (const uno::Exception &e) {
        throw ESSError(QStringLiteral("TSSOCalc: ") + qs(e.Message));
    }
}

bool isSpreadsheet(const Reference<uno::XInterface> &c)
{
    Reference<lang::XServiceInfo> info(c, UNO_QUERY);
    return info.is() && info->supportsService(rtl::OUString("com.sun.star.sheet.SpreadsheetDocument"));
}

} // namespace

struct TSSOCalc::Uno {
    Reference<uno::XComponentContext> remote;
    Reference<lang::XMultiComponentFactory> serviceManager;
    Reference<frame::XDesktop2> desktop;
    Reference<sheet::XSpreadsheetDocument> document;
    bool ownDocument = false;

    Reference<sheet::XSpreadsheetDocument> doc() const
    {
        if (!document.is())
            throw ESSError(QStringLiteral("TSSOCalc: нет документа OpenCalc"));
        return document;
    }
    Reference<frame::XController> controller() const
    {
        return Reference<frame::XModel>(doc(), UNO_QUERY_THROW)->getCurrentController();
    }
    Reference<sheet::XSpreadsheet> activeSheet() const
    {
        return Reference<sheet::XSpreadsheetView>(controller(), UNO_QUERY_THROW)->getActiveSheet();
    }
    Reference<container::XIndexAccess> sheets() const
    {
        return Reference<container::XIndexAccess>(doc()->getSheets(), UNO_QUERY_THROW);
    }
    Reference<sheet::XSpreadsheet> sheetAt(int index) const
    {
        Reference<sheet::XSpreadsheet> s(sheets()->getByIndex(index), UNO_QUERY_THROW);
        return s;
    }
    Reference<table::XCellRange> range(const TSSRect &r) const
    {
        return activeSheet()->getCellRangeByPosition(r.Left, r.Top, r.Right, r.Bottom);
    }
    Reference<table::XCellRange> range(const TSSRange &r) const
    {
        return sheetAt(r.Sheet)->getCellRangeByPosition(r.Rect.Left, r.Rect.Top, r.Rect.Right,
                                                        r.Rect.Bottom);
    }
    Reference<beans::XPropertySet> pageStyle() const
    {
        Reference<style::XStyleFamiliesSupplier> families(doc(), UNO_QUERY_THROW);
        Reference<container::XNameAccess> pages(
            families->getStyleFamilies()->getByName(rtl::OUString("PageStyles")), UNO_QUERY_THROW);
        return Reference<beans::XPropertySet>(pages->getByName(rtl::OUString("Default")), UNO_QUERY_THROW);
    }
};

TSSOCalc::TSSOCalc() : TSSOCalc(calcSettings()) {}

TSSOCalc::TSSOCalc(const TSSOCalcSettings &settings) : m(std::make_unique<Uno>()), m_settings(settings) {}

TSSOCalc::~TSSOCalc()
{
    Release();
}

namespace {

// Connects to the office on the settings' pipe; when nothing answers, starts the office
// accepting on it and tries again until the time runs out.
void connectDesktop(TSSOCalc::Uno &m, const TSSOCalcSettings &settings)
{
    if (m.desktop.is())
        return;
    // The office is another process: when it ends while a call is on its way, writing to the
    // pipe must fail with an error the bridge raises, not end this program with SIGPIPE.
    static const bool pipeSignalIgnored = [] { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    (void)pipeSignalIgnored;
    try {
        QString exe;
        const QString folder = programFolder(settings.OfficePath, &exe);
        if (folder.isEmpty())
            throw ESSheet(kNotFound);
        Reference<css::bridge::XUnoUrlResolver> resolver =
            css::bridge::UnoUrlResolver::create(localContext(folder));
        const QString accept = QStringLiteral("pipe,name=%1;urp;StarOffice.ComponentContext").arg(settings.PipeName);
        const rtl::OUString url = ou(QStringLiteral("uno:") + accept);
        // One try: the remote context, its service manager and the desktop. An office still
        // starting may accept on its pipe before its desktop can be made; such a try is retried.
        auto attach = [&] {
            Reference<uno::XInterface> found = resolver->resolve(url);
            m.remote.set(found, UNO_QUERY_THROW);
            m.serviceManager = m.remote->getServiceManager();
            m.desktop = frame::Desktop::create(m.remote);
        };
        auto detach = [&] {
            m.desktop.clear();
            m.serviceManager.clear();
            m.remote.clear();
        };
        bool answered = true;
        try {
            attach();
        } catch (const css::connection::NoConnectException &) {
            answered = false;
        } catch (const uno::Exception &) {
            detach(); // an office that answers but is not ready yet: waited for below
        }
        if (!m.desktop.is()) {
            if (!answered && settings.StartOffice) {
                // The office outlives this program and talks to nobody through its output.
                QProcess office;
                office.setProgram(exe);
                office.setArguments(QStringList{QStringLiteral("--nologo"), QStringLiteral("--norestore"),
                                                QStringLiteral("--nodefault"), QStringLiteral("--accept=") + accept} +
                                    settings.ExtraArgs);
                office.setProcessEnvironment(OfficeEnvironment());
                office.setStandardInputFile(QProcess::nullDevice());
                office.setStandardOutputFile(QProcess::nullDevice());
                office.setStandardErrorFile(QProcess::nullDevice());
                if (!office.startDetached())
                    throw ESSheet(kNotFound);
            }
            QDeadlineTimer deadline(settings.StartTimeoutMs);
            while (!m.desktop.is()) {
                try {
                    attach();
                } catch (const uno::Exception &) {
                    detach();
                    if (deadline.hasExpired())
                        throw ESSheet(kNotFound);
                    QThread::msleep(200);
                }
            }
        }
    } catch (const ESSheet &) {
        m.desktop.clear();
        m.serviceManager.clear();
        m.remote.clear();
        throw;
    } catch (const uno::Exception &) {
        m.desktop.clear();
        m.serviceManager.clear();
        m.remote.clear();
        throw ESSheet(kNotFound);
    }
}

} // namespace

bool TSSOCalc::IsConnected()
{
    return m->desktop.is();
}

void TSSOCalc::OpenBook(const QString &fileName, bool asTemplate)
{
    connectDesktop(*m, m_settings);
    try {
        const bool empty = fileName.trimmed().isEmpty();
        const rtl::OUString url = empty ? rtl::OUString("private:factory/scalc") : ou(CalcFileURL(fileName));
        const Sequence<beans::PropertyValue> props = properties(
            {property("AsTemplate", Any(bool(!empty && asTemplate))), property("Hidden", Any(true))});
        Reference<lang::XComponent> c =
            Reference<frame::XComponentLoader>(m->desktop, UNO_QUERY_THROW)
                ->loadComponentFromURL(url, rtl::OUString("_blank"), 0, props);
        Reference<sheet::XSpreadsheetDocument> d(c, UNO_QUERY);
        if (!d.is()) {
            if (Reference<util::XCloseable> close{c, UNO_QUERY}; close.is())
                close->close(true);
            throw ESSheet(QStringLiteral("TSSOCalc: не открыт документ OpenCalc ") + fileName);
        }
        m->document = d;
        m->ownDocument = true;
    } catch (const uno::Exception &e) {
        throw ESSheet(QStringLiteral("TSSOCalc: ") + qs(e.Message));
    }
}

bool TSSOCalc::Connect()
{
    connectDesktop(*m, m_settings);
    Reference<lang::XComponent> c;
    try {
        c = m->desktop->getCurrentComponent();
    } catch (const uno::Exception &) {
        // A document the office is still loading or closing is not a spreadsheet to work in.
    }
    if (isSpreadsheet(c)) {
        m->document.set(c, UNO_QUERY);
        m->ownDocument = false;
        return false;
    }
    OpenBook(QString(), false);
    return true;
}

bool TSSOCalc::AttachRunning(bool mustExist)
{
    connectDesktop(*m, m_settings);
    Reference<lang::XComponent> c;
    try {
        c = m->desktop->getCurrentComponent();
    } catch (const uno::Exception &) {
    }
    if (isSpreadsheet(c)) {
        m->document.set(c, UNO_QUERY);
        m->ownDocument = false;
        return true;
    }
    Release();
    if (mustExist)
        throw ESSheet(kNotFound);
    return false;
}

void TSSOCalc::Release()
{
    m->document.clear();
    m->ownDocument = false;
    m->desktop.clear();
    m->serviceManager.clear();
    m->remote.clear();
}

void TSSOCalc::CloseDocument()
{
    if (m->document.is() && m->ownDocument) {
        try {
            Reference<util::XCloseable>(m->document, UNO_QUERY_THROW)->close(true);
        } catch (const uno::Exception &) {
            // The office or the user may have closed it already.
        }
    }
    m->document.clear();
    m->ownDocument = false;
}

int TSSOCalc::DocumentCount()
{
    connectDesktop(*m, m_settings);
    return guarded([&] {
        int n = 0;
        Reference<container::XEnumeration> e = m->desktop->getComponents()->createEnumeration();
        while (e->hasMoreElements()) {
            e->nextElement();
            ++n;
        }
        return n;
    });
}

void TSSOCalc::SaveCopyAs(const QString &fileName)
{
    guarded([&] {
        const QString ext = QFileInfo(fileName).suffix().toLower();
        const char *filter = ext == QLatin1String("xlsx") ? "Calc MS Excel 2007 XML"
            : ext == QLatin1String("xls")                 ? "MS Excel 97"
            : ext == QLatin1String("csv")                 ? "Text - txt - csv (StarCalc)"
            : ext == QLatin1String("fods")                ? "OpenDocument Spreadsheet Flat XML"
                                                          : "calc8";
        const Sequence<beans::PropertyValue> props =
            properties({property("FilterName", Any(rtl::OUString::createFromAscii(filter))),
                        property("Overwrite", Any(true))});
        Reference<frame::XStorable>(m->doc(), UNO_QUERY_THROW)->storeToURL(ou(CalcFileURL(fileName)), props);
    });
}

void TSSOCalc::CopySheet(const QString &sourceName, const QString &newName, int position)
{
    guarded([&] {
        const int count = m->sheets()->getCount();
        m->doc()->getSheets()->copyByName(ou(sourceName), ou(newName),
                                          sal_Int16(std::clamp(position, 0, std::max(count - 1, 0))));
    });
}

QVariant TSSOCalc::GetActiveSheet()
{
    return QVariant::fromValue(TSSSheetRef{GetActiveSheetIndex()});
}

int TSSOCalc::GetActiveSheetIndex()
{
    return guarded([&] {
        Reference<view::XSelectionSupplier> sel(m->controller(), UNO_QUERY_THROW);
        Reference<lang::XServiceInfo> info(sel->getSelection(), UNO_QUERY);
        if (info.is() && info->supportsService(rtl::OUString("com.sun.star.sheet.SheetCellRange"))) {
            Reference<sheet::XCellRangeAddressable> a(info, UNO_QUERY);
            if (a.is())
                return int(a->getRangeAddress().Sheet);
        }
        const rtl::OUString name = Reference<container::XNamed>(m->activeSheet(), UNO_QUERY_THROW)->getName();
        const Sequence<rtl::OUString> names = m->doc()->getSheets()->getElementNames();
        for (sal_Int32 i = 0; i < names.getLength(); ++i)
            if (names[i] == name)
                return int(i);
        return 0;
    });
}

QVariant TSSOCalc::GetApplication()
{
    return IsConnected() ? QVariant::fromValue(static_cast<TSpreadSheet *>(this)) : QVariant();
}

QVariant TSSOCalc::GetDocument()
{
    return m->document.is() ? QVariant::fromValue(static_cast<TSpreadSheet *>(this)) : QVariant();
}

int TSSOCalc::GetBottomMargin() { return guarded([&] { return intOf(m->pageStyle()->getPropertyValue(rtl::OUString("BottomMargin"))); }); }
int TSSOCalc::GetLeftMargin() { return guarded([&] { return intOf(m->pageStyle()->getPropertyValue(rtl::OUString("LeftMargin"))); }); }
int TSSOCalc::GetRightMargin() { return guarded([&] { return intOf(m->pageStyle()->getPropertyValue(rtl::OUString("RightMargin"))); }); }
int TSSOCalc::GetTopMargin() { return guarded([&] { return intOf(m->pageStyle()->getPropertyValue(rtl::OUString("TopMargin"))); }); }
void TSSOCalc::SetBottomMargin(int v) { guarded([&] { m->pageStyle()->setPropertyValue(rtl::OUString("BottomMargin"), Any(sal_Int32(v))); }); }
void TSSOCalc::SetLeftMargin(int v) { guarded([&] { m->pageStyle()->setPropertyValue(rtl::OUString("LeftMargin"), Any(sal_Int32(v))); }); }
void TSSOCalc::SetRightMargin(int v) { guarded([&] { m->pageStyle()->setPropertyValue(rtl::OUString("RightMargin"), Any(sal_Int32(v))); }); }
void TSSOCalc::SetTopMargin(int v) { guarded([&] { m->pageStyle()->setPropertyValue(rtl::OUString("TopMargin"), Any(sal_Int32(v))); }); }

int TSSOCalc::GetColumnWidth(int col)
{
    return guarded([&] {
        Reference<table::XColumnRowRange> cr(m->activeSheet(), UNO_QUERY_THROW);
        return intOf(getProp(Reference<uno::XInterface>(cr->getColumns()->getByIndex(col), UNO_QUERY_THROW), "Width"));
    });
}

int TSSOCalc::GetRowHeight(int row)
{
    return guarded([&] {
        Reference<table::XColumnRowRange> cr(m->activeSheet(), UNO_QUERY_THROW);
        return intOf(getProp(Reference<uno::XInterface>(cr->getRows()->getByIndex(row), UNO_QUERY_THROW), "Height"));
    });
}

namespace {

// The printer's property of that name, or nothing.
bool printerValue(const Reference<sheet::XSpreadsheetDocument> &doc, const char *name, Any *value)
{
    const Sequence<beans::PropertyValue> props = Reference<view::XPrintable>(doc, UNO_QUERY_THROW)->getPrinter();
    for (const beans::PropertyValue &p : props)
        if (p.Name.equalsAscii(name)) {
            *value = p.Value;
            return true;
        }
    return false;
}

void setPrinterValue(const Reference<sheet::XSpreadsheetDocument> &doc, const char *name, sal_Int32 value)
{
    Reference<view::XPrintable> printable(doc, UNO_QUERY_THROW);
    Sequence<beans::PropertyValue> props = printable->getPrinter();
    bool found = false;
    beans::PropertyValue *items = props.getArray();
    for (sal_Int32 i = 0; i < props.getLength(); ++i)
        if (items[i].Name.equalsAscii(name)) {
            items[i].Value = numberAs(items[i].Value.getValueType(), value);
            found = true;
        }
    if (found)
        printable->setPrinter(props);
}

} // namespace

int TSSOCalc::GetPaperFormat()
{
    return guarded([&] {
        Any v;
        return printerValue(m->doc(), "PaperFormat", &v) ? intOf(v) : 1;
    });
}

int TSSOCalc::GetPaperOrientation()
{
    return guarded([&] {
        Any v;
        return printerValue(m->doc(), "PaperOrientation", &v) ? intOf(v) : 0;
    });
}

void TSSOCalc::GetPaperSize(int &width, int &height)
{
    guarded([&] {
        Any v;
        css::awt::Size size;
        if (printerValue(m->doc(), "PaperSize", &v) && (v >>= size)) {
            width = size.Width;
            height = size.Height;
        }
    });
}

void TSSOCalc::SetPaperFormat(quint8 value) { guarded([&] { setPrinterValue(m->doc(), "PaperFormat", value); }); }
void TSSOCalc::SetPaperOrientation(quint8 value) { guarded([&] { setPrinterValue(m->doc(), "PaperOrientation", value); }); }

void TSSOCalc::SetPaperSize(int width, int height)
{
    guarded([&] {
        const Sequence<beans::PropertyValue> props =
            properties({property("PaperSize", Any(css::awt::Size(width, height)))});
        Reference<view::XPrintable>(m->doc(), UNO_QUERY_THROW)->setPrinter(props);
    });
}

bool TSSOCalc::GetScreenUpdating()
{
    return guarded([&] { return !Reference<frame::XModel>(m->doc(), UNO_QUERY_THROW)->hasControllersLocked(); });
}

void TSSOCalc::SetScreenUpdating(bool flag)
{
    guarded([&] {
        Reference<frame::XModel> model(m->doc(), UNO_QUERY_THROW);
        Reference<css::document::XActionLockable> lockable(m->doc(), UNO_QUERY_THROW);
        if (flag) {
            if (model->hasControllersLocked())
                model->unlockControllers();
            if (lockable->isActionLocked())
                lockable->removeActionLock();
        } else {
            model->lockControllers();
            lockable->addActionLock();
        }
    });
}

QString TSSOCalc::GetSheetName(int index)
{
    return guarded([&] { return qs(Reference<container::XNamed>(m->sheetAt(index), UNO_QUERY_THROW)->getName()); });
}

int TSSOCalc::FindSheet(const QString &name)
{
    return guarded([&] {
        const Sequence<rtl::OUString> names = m->doc()->getSheets()->getElementNames();
        const QString wanted = name.toUpper();
        for (sal_Int32 i = 0; i < names.getLength(); ++i)
            if (QString::localeAwareCompare(qs(names[i]).toUpper(), wanted) == 0)
                return int(i);
        return -1;
    });
}

bool TSSOCalc::GetSheetVisible(const QString &name)
{
    return guarded([&] {
        return variantOf(getProp(Reference<uno::XInterface>(m->doc()->getSheets()->getByName(ou(name)), UNO_QUERY_THROW),
                                 "IsVisible")).toBool();
    });
}

void TSSOCalc::SetSheetVisible(const QString &name, bool flag)
{
    guarded([&] {
        setProp(Reference<uno::XInterface>(m->doc()->getSheets()->getByName(ou(name)), UNO_QUERY_THROW), "IsVisible", Any(flag));
    });
}

int TSSOCalc::GetSheetCount()
{
    return guarded([&] { return int(m->sheets()->getCount()); });
}

bool TSSOCalc::GetAppVisible()
{
    if (m->document.is())
        guarded([&] {
            Reference<css::awt::XWindow2> w(m->controller()->getFrame()->getContainerWindow(), UNO_QUERY_THROW);
            m_visible = w->isVisible();
        });
    return m_visible;
}

void TSSOCalc::SetAppVisible(bool flag)
{
    m_visible = flag;
    if (m->document.is())
        guarded([&] {
            Reference<frame::XFrame> f = m->controller()->getFrame();
            f->getContainerWindow()->setVisible(flag);
            // A document loaded hidden gets its menu and tool bars only when they are asked for.
            Reference<frame::XLayoutManager> layout(getProp(f, "LayoutManager"), UNO_QUERY);
            if (flag && layout.is()) {
                layout->setVisible(true);
                for (const char *bar : {"private:resource/menubar/menubar", "private:resource/toolbar/standardbar",
                                        "private:resource/toolbar/formatobjectbar", "private:resource/statusbar/statusbar"}) {
                    layout->createElement(rtl::OUString::createFromAscii(bar));
                    layout->showElement(rtl::OUString::createFromAscii(bar));
                }
            }
        });
}

QString TSSOCalc::GetCaption()
{
    if (!m->document.is())
        return QString();
    return guarded([&] { return qs(Reference<frame::XTitle>(m->controller()->getFrame(), UNO_QUERY_THROW)->getTitle()); });
}

void TSSOCalc::SetCaption(const QString &text)
{
    if (m->document.is())
        guarded([&] { Reference<frame::XTitle>(m->controller()->getFrame(), UNO_QUERY_THROW)->setTitle(ou(text)); });
}

void TSSOCalc::SetBackColor(const TSSRect &rect, quint32 color)
{
    guarded([&] {
        if (isNoColor(color))
            setProp(m->range(rect), "IsCellBackgroundTransparent", Any(true));
        else
            setProp(m->range(rect), "CellBackColor", Any(sal_Int32(rgb(color))));
    });
}

void TSSOCalc::SetCellFormula(int col, int row, const QString &formula)
{
    guarded([&] { m->activeSheet()->getCellByPosition(col, row)->setFormula(ou(formula)); });
}

void TSSOCalc::SetFormulaByName(const QString &name, const QString &formula)
{
    guarded([&] { m->range(GetRangeByName(name).value<TSSRange>())->getCellByPosition(0, 0)->setFormula(ou(formula)); });
}

namespace {

sal_Int32 formatKey(const Reference<sheet::XSpreadsheetDocument> &doc, const QString &format)
{
    Reference<util::XNumberFormats> formats =
        Reference<util::XNumberFormatsSupplier>(doc, UNO_QUERY_THROW)->getNumberFormats();
    const lang::Locale locale;
    sal_Int32 key = formats->queryKey(ou(format), locale, false);
    if (key == -1)
        key = formats->addNew(ou(format), locale);
    return key;
}

} // namespace

void TSSOCalc::SetNumberFormat(const TSSRect &rect, const QString &format)
{
    guarded([&] { setProp(m->range(rect), "NumberFormat", Any(formatKey(m->doc(), format))); });
}

bool TSSOCalc::IsTextCell(int col, int row)
{
    return guarded([&] {
        const Reference<table::XCell> cell = m->activeSheet()->getCellByPosition(col, row);
        const sal_Int32 key = intOf(getProp(cell, "NumberFormat"));
        Reference<util::XNumberFormats> formats =
            Reference<util::XNumberFormatsSupplier>(m->doc(), UNO_QUERY_THROW)->getNumberFormats();
        const sal_Int16 type = sal_Int16(intOf(formats->getByKey(key)->getPropertyValue(rtl::OUString("Type"))));
        return (type & 256) != 0; // the office's number format type TEXT
    });
}

void TSSOCalc::SetNumberFormatByName(const QString &name, const QString &format)
{
    guarded([&] { setProp(m->range(GetRangeByName(name).value<TSSRange>()), "NumberFormat", Any(formatKey(m->doc(), format))); });
}

// The angle is in degrees, as for the other program; the office counts hundredths of a degree.
void TSSOCalc::SetOrientation(const TSSRect &rect, int angle)
{
    guarded([&] { setProp(m->range(rect), "RotateAngle", Any(sal_Int32(angle * 100))); });
}

void TSSOCalc::SetOrientationByName(const QString &name, int angle)
{
    guarded([&] { setProp(m->range(GetRangeByName(name).value<TSSRange>()), "RotateAngle", Any(sal_Int32(angle * 100))); });
}

void TSSOCalc::SetWrapText(const TSSRect &rect, bool flag)
{
    guarded([&] { setProp(m->range(rect), "IsTextWrapped", Any(flag)); });
}

namespace {

// One column's width or one row's height; a negative size switches it to the optimal one.
void setLineSize(const Reference<sheet::XSpreadsheet> &sheet, bool column, int index, int size)
{
    Reference<table::XColumnRowRange> cr(sheet, UNO_QUERY_THROW);
    Reference<uno::XInterface> line(column ? cr->getColumns()->getByIndex(index) : cr->getRows()->getByIndex(index),
                                    UNO_QUERY_THROW);
    setProp(line, column ? "OptimalWidth" : "OptimalHeight", Any(size < 0));
    if (size >= 0)
        setProp(line, column ? "Width" : "Height", Any(sal_Int32(size)));
}

} // namespace

void TSSOCalc::SetColumnWidth(int col, int width)
{
    guarded([&] { setLineSize(m->activeSheet(), true, col, width); });
}

void TSSOCalc::SetRowHeight(int row, int height)
{
    guarded([&] { setLineSize(m->activeSheet(), false, row, height); });
}

void TSSOCalc::SetFontCharset(const TSSRect &rect, int charset)
{
    guarded([&] { setNumber(Reference<beans::XPropertySet>(m->range(rect), UNO_QUERY_THROW), "CharFontCharSet", charset); });
}

void TSSOCalc::SetFontColor(const TSSRect &rect, quint32 color)
{
    guarded([&] { setProp(m->range(rect), "CharColor", Any(sal_Int32(rgb(color)))); });
}

void TSSOCalc::SetFontName(const TSSRect &rect, const QString &fontName)
{
    guarded([&] { setProp(m->range(rect), "CharFontName", Any(ou(fontName))); });
}

void TSSOCalc::SetFontSize(const TSSRect &rect, int size)
{
    guarded([&] { setProp(m->range(rect), "CharHeight", Any(float(size))); });
}

void TSSOCalc::SetFontStyle(const TSSRect &rect, int style)
{
    guarded([&] {
        Reference<beans::XPropertySet> p(m->range(rect), UNO_QUERY_THROW);
        // 150 is bold, 100 the normal weight.
        p->setPropertyValue(rtl::OUString("CharWeight"), Any(float((style & SSBold) ? 150 : 100)));
        setNumber(p, "CharUnderline", (style & SSUnderline) ? 1 : 0); // single or none
        setNumber(p, "CharPosture", (style & SSItalic) ? 2 : 0);      // italic or none
        setNumber(p, "CharStrikeout", (style & SSStrikeOut) ? 1 : 0); // single or none
    });
}

void TSSOCalc::SetHorzAlign(const TSSRect &rect, int align)
{
    guarded([&] { setNumber(Reference<beans::XPropertySet>(m->range(rect), UNO_QUERY_THROW), "HoriJustify", align); });
}

void TSSOCalc::SetVertAlign(const TSSRect &rect, int align)
{
    guarded([&] { setNumber(Reference<beans::XPropertySet>(m->range(rect), UNO_QUERY_THROW), "VertJustify", align); });
}

void TSSOCalc::SetSheetName(int index, const QString &name)
{
    guarded([&] { Reference<container::XNamed>(m->sheetAt(index), UNO_QUERY_THROW)->setName(ou(name)); });
}

void TSSOCalc::MoveSheet(const QString &name, int position)
{
    guarded([&] { m->doc()->getSheets()->moveByName(ou(name), sal_Int16(position)); });
}

QVariant TSSOCalc::GetActiveCell()
{
    if (GetActiveSheetIndex() < 0)
        return QVariant();
    return GetRangeByRect(GetSelectionRect());
}

int TSSOCalc::AddSheet(const QString &name)
{
    const int i = GetActiveSheetIndex();
    InsertSheet(UniqueSheetName(*this, name), i + 1);
    return i + 1;
}

TSSRect TSSOCalc::GetRangeRectByName(const QString &name)
{
    return GetRangeByName(name).value<TSSRange>().Rect;
}

QVariant TSSOCalc::GetCell(int col, int row)
{
    return GetRange(col, row, col, row);
}

TSSPoints TSSOCalc::FindAll(const QString &text, int sheetIndex, bool ignoreCase, bool wholeCell)
{
    return guarded([&] {
        TSSPoints points;
        Reference<util::XSearchable> s(sheetIndex < 0 ? m->activeSheet() : m->sheetAt(sheetIndex), UNO_QUERY_THROW);
        Reference<util::XSearchDescriptor> d = s->createSearchDescriptor();
        d->setSearchString(ou(text));
        Reference<beans::XPropertySet> dp(d, UNO_QUERY_THROW);
        dp->setPropertyValue(rtl::OUString("SearchCaseSensitive"), Any(!ignoreCase));
        dp->setPropertyValue(rtl::OUString("SearchWords"), Any(wholeCell));
        Reference<uno::XInterface> r = s->findFirst(d);
        while (r.is()) {
            const TSSRect rect = rectOf(Reference<sheet::XCellRangeAddressable>(r, UNO_QUERY_THROW)->getRangeAddress());
            const quint32 point = quint32(rect.Left) | (quint32(rect.Top) << 16);
            if (!points.empty() && point == points.front())
                break;
            points.push_back(point);
            r = s->findNext(r, d);
        }
        return points;
    });
}

namespace {

QVariant readCell(const Reference<table::XCell> &cell)
{
    if (cell->getError() != 0)
        return QString();
    const double v = cell->getValue();
    switch (cell->getType()) {
    case table::CellContentType_EMPTY:
        return QString();
    case table::CellContentType_TEXT:
        return qs(Reference<css::text::XText>(cell, UNO_QUERY_THROW)->getString());
    case table::CellContentType_FORMULA: {
        Reference<beans::XPropertySet> p(cell, UNO_QUERY_THROW);
        const int kind = intOf(p->getPropertyValue(rtl::OUString("FormulaResultType2")));
        if (kind & 2)
            return qs(Reference<css::text::XText>(cell, UNO_QUERY_THROW)->getString());
        return v;
    }
    default:
        return v;
    }
}

void writeCell(const Reference<table::XCell> &cell, const QVariant &value)
{
    const QVariant v = CalcValue(value);
    if (v.typeId() == QMetaType::QString)
        Reference<css::text::XText>(cell, UNO_QUERY_THROW)->setString(ou(v.toString()));
    else
        cell->setValue(v.toDouble());
}

} // namespace

QVariant TSSOCalc::GetCellValue(int col, int row)
{
    return guarded([&] { return readCell(m->activeSheet()->getCellByPosition(col, row)); });
}

QVariant TSSOCalc::GetValueByName(const QString &name)
{
    return guarded([&] { return readCell(m->range(GetRangeByName(name).value<TSSRange>())->getCellByPosition(0, 0)); });
}

QVariant TSSOCalc::GetCellValueAt(quint32 point)
{
    return GetCellValue(int(point & 0xFFFF), int(point >> 16));
}

void TSSOCalc::SetCellValue(int col, int row, const QVariant &value)
{
    guarded([&] { writeCell(m->activeSheet()->getCellByPosition(col, row), value); });
}

void TSSOCalc::SetValueByName(const QString &name, const QVariant &value)
{
    guarded([&] { writeCell(m->range(GetRangeByName(name).value<TSSRange>())->getCellByPosition(0, 0), value); });
}

QVariant TSSOCalc::GetRangeByRect(const TSSRect &rect)
{
    return QVariant::fromValue(TSSRange{GetActiveSheetIndex(), rect});
}

// A cell reference or a name of the document; the range may lie on another sheet.
QVariant TSSOCalc::GetRangeByName(const QString &name)
{
    return guarded([&] {
        Reference<container::XNameAccess> names(getProp(m->doc(), "NamedRanges"), UNO_QUERY);
        table::CellRangeAddress a;
        if (names.is() && names->hasByName(ou(name))) {
            Reference<sheet::XCellRangeReferrer> ref(names->getByName(ou(name)), UNO_QUERY_THROW);
            a = Reference<sheet::XCellRangeAddressable>(ref->getReferredCells(), UNO_QUERY_THROW)->getRangeAddress();
        } else {
            a = Reference<sheet::XCellRangeAddressable>(m->activeSheet()->getCellRangeByName(ou(name)), UNO_QUERY_THROW)
                    ->getRangeAddress();
        }
        return QVariant::fromValue(TSSRange{int(a.Sheet), rectOf(a)});
    });
}

QVariant TSSOCalc::GetRange(int col1, int row1, int col2, int row2)
{
    return GetRangeByRect(SSRect(col1, row1, col2, row2));
}

namespace {

TSSRange rangeArg(const QVariant &range)
{
    if (range.typeId() != qMetaTypeId<TSSRange>() || !range.value<TSSRange>().isValid())
        throw ESSError(QStringLiteral("TSSOCalc: неверный диапазон"));
    return range.value<TSSRange>();
}

// Rows of values as the office takes them, rows x cols from a reader of (col, row).
template<class Get> Sequence<Sequence<Any>> rowsOf(int cols, int rows, Get get)
{
    Sequence<Sequence<Any>> out(rows);
    Sequence<Any> *outRows = out.getArray();
    for (int r = 0; r < rows; ++r) {
        Sequence<Any> row(cols);
        Any *items = row.getArray();
        for (int c = 0; c < cols; ++c)
            items[c] = anyOf(get(c, r));
        outRows[r] = std::move(row);
    }
    return out;
}

// An array [column, row], or an array of rows, as the office's rows.
Sequence<Sequence<Any>> rowsOfArray(const TSSVarArray &values, int *cols, int *rows)
{
    if (values.dimensions() == 2) {
        *cols = values.length(0);
        *rows = values.length(1);
        return rowsOf(*cols, *rows, [&](int c, int r) {
            return values.at(c + values.low(0), r + values.low(1));
        });
    }
    if (values.dimensions() == 1) {
        *rows = values.length(0);
        *cols = *rows > 0 ? values.items.front().value<TSSVarArray>().length(0) : 0;
        return rowsOf(*cols, *rows, [&](int c, int r) {
            return values.items[size_t(r)].value<TSSVarArray>().items.at(size_t(c));
        });
    }
    throw ESSError(QStringLiteral("TSSOCalc: массив без измерений"));
}

} // namespace

TSSRect TSSOCalc::PutBlock(const TSSRect &rect, const ISSArray &block)
{
    // The office takes an array of exactly the range's size: the block is cut to the rectangle's
    // rows, or the rectangle to the block's.
    TSSRect r = rect;
    const int rectRows = rect.Bottom - rect.Top + 1;
    const int rows = std::min(rectRows, block.RowCount());
    r.Bottom = quint16(rect.Top + rows - 1);
    r.Right = quint16(rect.Left + block.ColCount() - 1);
    if (rows < 1 || block.ColCount() < 1)
        return r;
    guarded([&] {
        Reference<sheet::XCellRangeData> data(m->range(r), UNO_QUERY_THROW);
        data->setDataArray(rowsOf(block.ColCount(), rows, [&](int c, int row) { return block.GetValue(c, row); }));
    });
    return r;
}

QVariant TSSOCalc::GetRangeValue(const QVariant &range)
{
    return guarded([&] {
        const Sequence<Sequence<Any>> rows =
            Reference<sheet::XCellRangeData>(m->range(rangeArg(range)), UNO_QUERY_THROW)->getDataArray();
        TSSVarArray out;
        out.lows = {0};
        out.lengths = {int(rows.getLength())};
        for (const Sequence<Any> &row : rows) {
            TSSVarArray items;
            items.lows = {0};
            items.lengths = {int(row.getLength())};
            for (const Any &a : row)
                items.items.push_back(variantOf(a));
            out.items.push_back(QVariant::fromValue(items));
        }
        return QVariant::fromValue(out);
    });
}

QVariant TSSOCalc::GetRangeBlock(const QVariant &range)
{
    return guarded([&] {
        const TSSRange rg = rangeArg(range);
        const Sequence<Sequence<Any>> rows =
            Reference<sheet::XCellRangeData>(m->range(rg), UNO_QUERY_THROW)->getDataArray();
        const int nRows = rg.Rect.Bottom - rg.Rect.Top + 1;
        const int nCols = rg.Rect.Right - rg.Rect.Left + 1;
        TSSVarArray out = TSSVarArray::make2(nCols, nRows);
        for (int r = 0; r < std::min(nRows, int(rows.getLength())); ++r)
            for (int c = 0; c < std::min(nCols, int(rows[r].getLength())); ++c)
                out.at(c, r) = variantOf(rows[r][c]);
        return QVariant::fromValue(out);
    });
}

QVariant TSSOCalc::SelectCell(int col, int row)
{
    return SelectCoords(col, row, col, row);
}

TSSRect TSSOCalc::GetSelectionRect()
{
    return guarded([&] {
        Reference<frame::XController> c = m->controller();
        Reference<lang::XServiceInfo> info(Reference<view::XSelectionSupplier>(c, UNO_QUERY_THROW)->getSelection(), UNO_QUERY);
        if (info.is() && info->supportsService(rtl::OUString("com.sun.star.sheet.SheetCellRange")))
            return rectOf(Reference<sheet::XCellRangeAddressable>(info, UNO_QUERY_THROW)->getRangeAddress());
        // The cursor cell of the view: the view data holds, after three parts of its own, one
        // part per sheet that starts with the cursor's column and row.
        if (m->sheets()->getCount() == 0)
            return TSSRect{};
        const int i = GetActiveSheetIndex();
        rtl::OUString viewData;
        c->getViewData() >>= viewData;
        const QStringList parts = qs(viewData).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (parts.size() < i + 4)
            return TSSRect{};
        static const QRegularExpression separators(QStringLiteral("[+/]+"));
        const QStringList numbers = parts[i + 3].split(separators, Qt::SkipEmptyParts);
        const int col = numbers.size() > 0 ? numbers[0].toInt() : 0;
        const int row = numbers.size() > 1 ? numbers[1].toInt() : 0;
        return SSRect(col, row, col, row);
    });
}

QVariant TSSOCalc::SelectRange(const QVariant &range)
{
    guarded([&] {
        Reference<view::XSelectionSupplier>(m->controller(), UNO_QUERY_THROW)->select(Any(m->range(rangeArg(range))));
    });
    return range;
}

QVariant TSSOCalc::SelectRect(const TSSRect &rect)
{
    return SelectRange(GetRangeByRect(rect));
}

QVariant TSSOCalc::SelectByName(const QString &name)
{
    return SelectRange(GetRangeByName(name));
}

QVariant TSSOCalc::SelectCoords(int col1, int row1, int col2, int row2)
{
    return SelectRange(GetRangeByRect(SSRect(col1, row1, col2, row2)));
}

TSSRect TSSOCalc::PutArray(int col, int row, const TSSVarArray &values)
{
    int cols = 0, rows = 0;
    const Sequence<Sequence<Any>> data = rowsOfArray(values, &cols, &rows);
    const TSSRect r = SSRect(col, row, col + cols - 1, row + rows - 1);
    if (cols > 0 && rows > 0)
        guarded([&] { Reference<sheet::XCellRangeData>(m->range(r), UNO_QUERY_THROW)->setDataArray(data); });
    return r;
}

TSSRect TSSOCalc::PutRangeArray(const TSSRect &rect, const TSSVarArray &values)
{
    int cols = 0, rows = 0;
    const Sequence<Sequence<Any>> data = rowsOfArray(values, &cols, &rows);
    guarded([&] { Reference<sheet::XCellRangeData>(m->range(rect), UNO_QUERY_THROW)->setDataArray(data); });
    return rect;
}

void TSSOCalc::SetColumnsWidth(const TSSRect &rect, int width)
{
    guarded([&] {
        setProp(Reference<table::XColumnRowRange>(m->range(rect), UNO_QUERY_THROW)->getColumns(), "Width", Any(sal_Int32(width)));
    });
}

void TSSOCalc::SetColumnsWidthF(const TSSRect &rect, double width)
{
    SetColumnsWidth(rect, int(width));
}

void TSSOCalc::SetRowsHeight(const TSSRect &rect, int height)
{
    guarded([&] {
        setProp(Reference<table::XColumnRowRange>(m->range(rect), UNO_QUERY_THROW)->getRows(), "Height", Any(sal_Int32(height)));
    });
}

void TSSOCalc::CopyRange(int sourceSheet, const TSSRect &sourceRect, int destSheet, int destCol, int destRow)
{
    guarded([&] {
        const table::CellRangeAddress from(sal_Int16(sourceSheet), sourceRect.Left, sourceRect.Top,
                                           sourceRect.Right, sourceRect.Bottom);
        const table::CellAddress to(sal_Int16(destSheet), destCol, destRow);
        Reference<sheet::XCellRangeMovement>(m->activeSheet(), UNO_QUERY_THROW)->copyRange(to, from);
    });
}

void TSSOCalc::InsertSheet(const QString &name, int index)
{
    guarded([&] {
        Reference<sheet::XSpreadsheets> sheets = m->doc()->getSheets();
        if (!sheets->hasByName(ou(name)))
            sheets->insertNewByName(ou(name), sal_Int16(index));
    });
    SelectSheet(index);
}

namespace {

enum class Lines { Rows, Columns };

void changeLines(TSSOCalc::Uno &m, const QVariant &range, int count, bool after, Lines lines, bool insert)
{
    if (count <= 0)
        return;
    TSSRange r = rangeArg(range);
    if (after) {
        if (lines == Lines::Rows) {
            ++r.Rect.Top;
            ++r.Rect.Bottom;
        } else {
            ++r.Rect.Left;
            ++r.Rect.Right;
        }
    }
    guarded([&] {
        Reference<table::XColumnRowRange> cr(m.range(r), UNO_QUERY_THROW);
        if (lines == Lines::Rows) {
            Reference<table::XTableRows> rows = cr->getRows();
            insert ? rows->insertByIndex(0, count) : rows->removeByIndex(0, count);
        } else {
            Reference<table::XTableColumns> cols = cr->getColumns();
            insert ? cols->insertByIndex(0, count) : cols->removeByIndex(0, count);
        }
    });
}

} // namespace

void TSSOCalc::InsertColumns(const QVariant &range, int count, bool after) { changeLines(*m, range, count, after, Lines::Columns, true); }
void TSSOCalc::InsertRows(const QVariant &range, int count, bool after) { changeLines(*m, range, count, after, Lines::Rows, true); }
void TSSOCalc::DeleteRows(const QVariant &range, int count, bool after) { changeLines(*m, range, count, after, Lines::Rows, false); }
void TSSOCalc::DeleteColumns(const QVariant &range, int count, bool after) { changeLines(*m, range, count, after, Lines::Columns, false); }

void TSSOCalc::MergeCells(const TSSRect &rect)
{
    guarded([&] { Reference<util::XMergeable>(m->range(rect), UNO_QUERY_THROW)->merge(true); });
}

TSSRect TSSOCalc::GetRangeRect(const QVariant &range)
{
    return rangeArg(range).Rect;
}

void TSSOCalc::SelectSheet(int index)
{
    guarded([&] { Reference<sheet::XSpreadsheetView>(m->controller(), UNO_QUERY_THROW)->setActiveSheet(m->sheetAt(index)); });
}

void TSSOCalc::SetBorders(const TSSRect &rect, int sides, quint32 color, int width)
{
    if (sides == 0)
        return;
    guarded([&] {
        table::BorderLine line;
        line.Color = sal_Int32(rgb(color));
        line.InnerLineWidth = 0;
        line.OuterLineWidth = sal_Int16(width);
        line.LineDistance = 0;
        table::TableBorder b;
        b.TopLine = b.BottomLine = b.LeftLine = b.RightLine = b.HorizontalLine = b.VerticalLine = line;
        b.IsLeftLineValid = (sides & SSBorderLeft) != 0;
        b.IsTopLineValid = (sides & SSBorderTop) != 0;
        b.IsRightLineValid = (sides & SSBorderRight) != 0;
        b.IsBottomLineValid = (sides & SSBorderBottom) != 0;
        b.IsVerticalLineValid = (sides & SSBorderInsideV) != 0;
        b.IsHorizontalLineValid = (sides & SSBorderInsideH) != 0;
        setProp(m->range(rect), "TableBorder", Any(b));
    });
}

// The rectangle's columns are fitted in one call on their collection, not one call per column.
void TSSOCalc::AutoFitColumns(const TSSRect &rect)
{
    guarded([&] {
        Reference<table::XColumnRowRange> cr(
            m->activeSheet()->getCellRangeByPosition(rect.Left, 0, rect.Right, 0), UNO_QUERY_THROW);
        setProp(cr->getColumns(), "OptimalWidth", Any(true));
    });
}

void registerCalcBackEnd()
{
    addSpreadsheetBackEnd(TSSBackEndKind::Calc, [] { return std::make_unique<TSSOCalc>(); });
}

bool calcBackEndBuilt()
{
    return true;
}

} // namespace Spreadsheet::Calc
