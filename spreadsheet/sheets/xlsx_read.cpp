#include "xlsx_file.h"

#include <platform/xml/reader.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <platform/zip/zip_archive.h>

#include <cmath>
#include <memory>
#include <optional>

namespace Spreadsheet::Sheets {

namespace {

// An entry larger than this is not a workbook part anyone writes; it is refused rather than read.
constexpr qint64 MaxEntrySize = 256ll * 1024 * 1024;

// Sheets are held as rows of cells from column A to the last cell of each row, so a cell far to
// the right costs the whole row. The cells held, blank ones to the left of a filled one and the
// rows above included, may exceed the cells the file really has by this many, plus this many for
// each real one; a file past that is refused before it takes the memory.
constexpr qint64 MaxSpareCells = 1024 * 1024;
constexpr qint64 SpareCellsPerCell = 16;

struct CellBudget {
    qint64 real = 0; // cells read from the file
    qint64 held = 0; // cells and rows the sheets hold for them
};

class Package {
public:
    explicit Package(const QString &path) : m_path(path)
    {
        try {
            m_zip.emplace(Platform::Zip::ZipReader::openFile(path));
        } catch (const Platform::Zip::ZipError &) {
            fail();
        }
    }

    bool has(const QString &name) const { return m_zip->has(name); }

    QByteArray read(const QString &name) const
    {
        try {
            return m_zip->read(name, MaxEntrySize);
        } catch (const Platform::Zip::ZipError &) {
            fail();
        }
    }

    [[noreturn]] void fail() const
    {
        throw ESSError(QStringLiteral("Файл %1 не является книгой .xlsx или повреждён").arg(m_path));
    }
    [[noreturn]] void fail(const QString &why) const
    {
        throw ESSError(QStringLiteral("Файл %1 не является книгой .xlsx или повреждён: %2").arg(m_path, why));
    }
    QString path() const { return m_path; }

private:
    QString m_path;
    std::optional<Platform::Zip::ZipReader> m_zip;
};

// A reader that refuses DTDs, so that no entity of the file is ever expanded, and parts past the
// limits of nesting and attributes, which the stream reader would take quadratic time over.
class Xml : public QXmlStreamReader {
public:
    Xml(const QByteArray &data, const Package &package) : QXmlStreamReader(data), m_package(package)
    {
        try {
            Platform::Xml::checkXmlMarkupLimits(QByteArrayView(data));
        } catch (const Platform::Xml::XmlReadError &e) {
            package.fail(e.message());
        }
    }
    bool nextStart()
    {
        while (!atEnd()) {
            const TokenType t = readNext();
            if (t == DTD)
                m_package.fail();
            if (t == StartElement)
                return true;
        }
        if (hasError())
            m_package.fail();
        return false;
    }
    QString attr(const char16_t *name) const { return attributes().value(QString::fromUtf16(name)).toString(); }
    // The text of the current element and its descendants.
    QString allText()
    {
        QString text;
        for (int depth = 1; depth > 0 && !atEnd();) {
            const TokenType t = readNext();
            if (t == StartElement)
                ++depth;
            else if (t == EndElement)
                --depth;
            else if (t == Characters)
                text += QXmlStreamReader::text();
            else if (t == DTD)
                m_package.fail();
        }
        return text;
    }

private:
    const Package &m_package;
};

QString builtinFormat(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 14: return QStringLiteral("dd.mm.yyyy");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("dd.mm.yyyy h:mm");
    case 49: return QStringLiteral("@");
    default: return QString();
    }
}

// A number format shows dates when it has date or time parts outside quoted text and brackets.
bool isDateFormat(const QString &code)
{
    bool quoted = false;
    int bracket = 0;
    for (const QChar c : code) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            ++bracket;
        else if (!quoted && c == QLatin1Char(']'))
            --bracket;
        else if (!quoted && bracket == 0 &&
                 QStringLiteral("dmyhsDMYHS").contains(c))
            return true;
    }
    return false;
}

// A number of a cell or an attribute; text that is no number, or one that overflows, is none.
bool finiteNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value);
}

// The dates a serial number can stand for: 1 January of year 1 to 31 December 9999.
constexpr double MinDateSerial = -693593;
constexpr double MaxDateSerial = 2958466;

QVariant fromSerial(double serial)
{
    const QDate epoch(1899, 12, 30);
    const double days = std::floor(serial);
    const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    if (days == 0 && ms != 0)
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    const QDate d = epoch.addDays(qint64(days));
    if (ms == 0)
        return d;
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(ms, 86399999))));
}

QString resolveTarget(const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

void readSheet(const Package &pkg, const QString &part, SSSheet &sheet, SSWorkbook &wb,
               const QStringList &strings, const std::vector<int> &xfStyles, CellBudget &budget)
{
    Xml x(pkg.read(part), pkg);
    while (x.nextStart()) {
        const QStringView n = x.name();
        if (n == u"col") {
            const int min = x.attr(u"min").toInt(), max = x.attr(u"max").toInt();
            double stored = 0;
            const bool ok = finiteNumber(x.attr(u"width"), &stored);
            // The file holds the width with the cell padding of 5 pixels of a 7-pixel digit;
            // the program reports it without.
            const double pixels = std::trunc((256 * stored + std::trunc(128.0 / 7)) / 256 * 7);
            const double width = std::max(0.0, std::trunc((pixels - 5) / 7 * 100 + 0.5) / 100);
            if (ok && min >= 1 && max >= min && max <= 16384) {
                if (int(sheet.columnWidths.size()) < max)
                    sheet.columnWidths.resize(size_t(max), -1);
                for (int c = min; c <= max; ++c)
                    sheet.columnWidths[size_t(c - 1)] = width;
            }
        } else if (n == u"row") {
            const int r = x.attr(u"r").toInt();
            double ht = 0;
            const bool ok = finiteNumber(x.attr(u"ht"), &ht);
            if (ok && r >= 1 && r <= 65536 && x.attr(u"customHeight") == u"1") {
                if (int(sheet.rowHeights.size()) < r)
                    sheet.rowHeights.resize(size_t(r), -1);
                sheet.rowHeights[size_t(r - 1)] = ht;
            }
        } else if (n == u"c") {
            TSSRect at;
            if (!ParseA1Reference(x.attr(u"r"), &at))
                continue; // beyond the grid this program addresses
            const QString type = x.attr(u"t");
            const int xf = x.attr(u"s").toInt();
            const int style = xf >= 0 && xf < int(xfStyles.size()) ? xfStyles[size_t(xf)] : 0;
            QString value, formula;
            bool hasFormula = false, hasValue = false;
            for (int depth = 1; depth > 0 && !x.atEnd();) {
                const auto t = x.readNext();
                if (t == QXmlStreamReader::StartElement) {
                    if (x.name() == u"v") {
                        value = x.readElementText();
                        hasValue = true;
                    } else if (x.name() == u"f") {
                        formula = x.readElementText();
                        hasFormula = true;
                    } else if (x.name() == u"is") {
                        value = x.allText();
                        hasValue = true;
                    } else {
                        ++depth;
                    }
                } else if (t == QXmlStreamReader::EndElement) {
                    --depth;
                }
            }
            QVariant v;
            if (hasValue) {
                if (type == u"s") {
                    const int i = value.toInt();
                    v = i >= 0 && i < strings.size() ? strings[i] : QString();
                } else if (type == u"str" || type == u"inlineStr") {
                    v = value;
                } else if (type == u"b") {
                    v = value == u"1";
                } else if (type == u"e") {
                    v = QString(); // an error value reads as an empty text
                } else {
                    double d = 0;
                    if (!finiteNumber(value.trimmed(), &d)) {
                        pkg.fail(QStringLiteral("в ячейке %1 листа «%2» не число или число вне допустимых пределов: %3")
                                     .arg(CellName(at.Left, at.Top), sheet.name, value.left(40)));
                    }
                    if (isDateFormat(wb.styles[size_t(style)].numberFormat) && d >= MinDateSerial &&
                        d < MaxDateSerial)
                        v = fromSerial(d);
                    else if (d == std::floor(d) && std::fabs(d) < 2147483648.0)
                        v = int(d);
                    else
                        v = d;
                }
                if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && type != u"e")
                    v = QVariant();
            }
            if (hasFormula && !formula.isEmpty())
                v = QVariant::fromValue(SSFormula{formula, v});
            if (v.isValid() || style != 0) {
                const size_t rowCount = sheet.rows.size();
                const size_t width = size_t(at.Top) < rowCount ? sheet.rows[size_t(at.Top)].size() : 0;
                budget.real += 1;
                budget.held += qint64(size_t(at.Top) >= rowCount ? size_t(at.Top) + 1 - rowCount : 0) +
                               qint64(size_t(at.Left) >= width ? size_t(at.Left) + 1 - width : 0);
                if (budget.held > MaxSpareCells + SpareCellsPerCell * budget.real) {
                    throw ESSError(QStringLiteral("Файл %1 не открывается: на листе «%2» ячейка %3 стоит далеко от "
                                                  "остальных (заполнено ячеек: %4), такой лист занял бы слишком "
                                                  "много памяти")
                                       .arg(pkg.path(), sheet.name, CellName(at.Left, at.Top))
                                       .arg(budget.real));
                }
                SSCell &cell = sheet.cellRef(at.Left, at.Top);
                cell.value = v;
                cell.style = style;
            }
        } else if (n == u"mergeCell") {
            TSSRect r;
            if (ParseA1Reference(x.attr(u"ref"), &r))
                sheet.merges.push_back(r);
        } else if (n == u"selection") {
            TSSRect r;
            const QString sq = x.attr(u"sqref").section(QLatin1Char(' '), 0, 0);
            if (ParseA1Reference(sq.isEmpty() ? x.attr(u"activeCell") : sq, &r))
                sheet.selection = r;
        }
    }
}

} // namespace

SSWorkbook loadXlsx(const QString &path)
{
    if (!QFile::exists(path))
        throw ESSError(QStringLiteral("Файл %1 не найден").arg(path));
    const Package pkg(path);
    SSWorkbook wb;

    QStringList strings;
    if (pkg.has(QStringLiteral("xl/sharedStrings.xml"))) {
        Xml x(pkg.read(QStringLiteral("xl/sharedStrings.xml")), pkg);
        while (x.nextStart())
            if (x.name() == u"si")
                strings.append(x.allText());
    }

    std::vector<int> xfStyles;
    if (pkg.has(QStringLiteral("xl/styles.xml"))) {
        QHash<int, QString> formats;
        Xml x(pkg.read(QStringLiteral("xl/styles.xml")), pkg);
        bool inCellXfs = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::DTD)
                pkg.fail();
            if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs")
                inCellXfs = false;
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == u"numFmt") {
                formats.insert(x.attr(u"numFmtId").toInt(), x.attr(u"formatCode"));
            } else if (x.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && x.name() == u"xf") {
                const int id = x.attr(u"numFmtId").toInt();
                SSCellStyle style;
                style.numberFormat = formats.value(id, builtinFormat(id));
                xfStyles.push_back(wb.internStyle(style));
            }
        }
        // Without its styles the dates of the workbook would read as bare serial numbers.
        if (x.hasError())
            pkg.fail(QStringLiteral("не читается описание стилей (xl/styles.xml): %1").arg(x.errorString()));
    }

    QHash<QString, QString> targets;
    {
        Xml x(pkg.read(QStringLiteral("xl/_rels/workbook.xml.rels")), pkg);
        while (x.nextStart())
            if (x.name() == u"Relationship")
                targets.insert(x.attr(u"Id"), resolveTarget(x.attr(u"Target")));
    }

    struct Pending {
        QString name;
        QString part;
        bool visible;
    };
    std::vector<Pending> pending;
    struct Name {
        QString name, ref;
        int localSheet;
    };
    std::vector<Name> names;
    int activeTab = 0;
    {
        Xml x(pkg.read(QStringLiteral("xl/workbook.xml")), pkg);
        while (x.nextStart()) {
            if (x.name() == u"sheet") {
                const QString id = x.attributes().value(
                    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                    QStringLiteral("id")).toString();
                if (!targets.contains(id))
                    pkg.fail();
                pending.push_back({x.attr(u"name"), targets.value(id), x.attr(u"state").isEmpty() ||
                                                                           x.attr(u"state") == u"visible"});
            } else if (x.name() == u"workbookView") {
                activeTab = x.attr(u"activeTab").toInt();
            } else if (x.name() == u"definedName") {
                const QString local = x.attr(u"localSheetId");
                const QString name = x.attr(u"name");
                names.push_back({name, x.readElementText(), local.isEmpty() ? -1 : local.toInt()});
            }
        }
    }
    if (pending.empty())
        pkg.fail();
    CellBudget budget;
    for (const Pending &p : pending) {
        SSSheet sheet;
        sheet.name = p.name;
        sheet.visible = p.visible;
        if (pkg.has(p.part))
            readSheet(pkg, p.part, sheet, wb, strings, xfStyles, budget);
        wb.sheets.push_back(std::move(sheet));
    }
    wb.activeSheet = std::clamp(activeTab, 0, int(wb.sheets.size()) - 1);

    // Names of one range on one sheet ("'Лист 1'!$A$1:$B$2"); others (constants, formulas, the
    // program's own such as print areas) are left out.
    for (const Name &n : names) {
        if (n.name.startsWith(QLatin1String("_xlnm.")))
            continue;
        const qsizetype bang = n.ref.lastIndexOf(QLatin1Char('!'));
        if (bang < 0)
            continue;
        QString sheetName = n.ref.left(bang);
        if (sheetName.startsWith(QLatin1Char('\'')) && sheetName.endsWith(QLatin1Char('\'')))
            sheetName = sheetName.mid(1, sheetName.size() - 2).replace(QStringLiteral("''"),
                                                                       QStringLiteral("'"));
        TSSRect rect;
        if (!ParseA1Reference(n.ref.mid(bang + 1), &rect))
            continue;
        for (size_t i = 0; i < wb.sheets.size(); ++i)
            if (wb.sheets[i].name.compare(sheetName, Qt::CaseInsensitive) == 0) {
                wb.names.push_back({n.name, int(i), rect});
                break;
            }
    }
    return wb;
}

} // namespace Spreadsheet::Sheets
