/*
 * Turns an .xlsx file back into plain structures for tests. Each zip part it needs is read whole
 * into memory and walked once by a streaming XML reader. The order is fixed by the references:
 * shared strings, number formats and relationship targets are gathered first, because the workbook
 * part names its sheets by relationship id and the cells point to strings and styles by index.
 */
#include "xlsx_reader.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <memory>

namespace Testing {

namespace {

// A part that is absent, cannot be opened or reads short gives an empty array, so callers cannot
// tell these cases apart.
QByteArray entry(zip_t *zip, const char *name)
{
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) != 0)
        return {};
    zip_file_t *f = zip_fopen(zip, name, 0);
    if (!f)
        return {};
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

// The name is matched with its prefix, which is how r:id is found. A missing attribute gives an
// empty string, and toInt on that gives 0.
QString attr(xmlTextReaderPtr r, const char *name)
{
    xmlChar *v = xmlTextReaderGetAttribute(r, reinterpret_cast<const xmlChar *>(name));
    if (!v)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

QString name(xmlTextReaderPtr r)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(xmlTextReaderConstLocalName(r)));
}

// Walks the start elements of a document; the callback gets the reader at each.
template<class F> void walk(const QByteArray &xml, F f)
{
    xmlTextReaderPtr r = xmlReaderForMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8",
                                            XML_PARSE_NONET);
    // ASSERT_NE needs a function that returns void and leaves only this one; the caller goes on
    // with nothing collected.
    ASSERT_NE(r, nullptr);
    while (xmlTextReaderRead(r) == 1)
        if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT)
            f(r);
    xmlFreeTextReader(r);
}

QString innerText(xmlTextReaderPtr r)
{
    // Gathers the text of the element and its descendants without moving the reader, so a shared
    // string split into several runs becomes one entry.
    xmlChar *v = xmlTextReaderReadString(r);
    if (!v)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

bool parseRef(const QString &ref, int *col, int *row)
{
    // The letters are a base-26 number with A as 1 and no zero: AB12 gives 1 * 26 + 2 = 28, so
    // column 27 and row 11 from 0.
    int c = 0, i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        c = c * 26 + (ref.at(i++).unicode() - 'A' + 1);
    bool ok = false;
    *row = ref.mid(i).toInt(&ok) - 1;
    *col = c - 1;
    return ok && c > 0;
}

} // namespace

const XlsxCell *XlsxSheet::at(int col, int row) const
{
    // The map is keyed row first, the reverse of the parameters.
    const auto it = cells.find({row, col});
    return it == cells.end() ? nullptr : &it->second;
}

QString XlsxSheet::text(int col, int row) const
{
    const XlsxCell *c = at(col, row);
    return c ? c->value : QString();
}

XlsxBook readXlsx(const QString &path)
{
    XlsxBook book;
    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error), &zip_discard);
    if (!zip) {
        ADD_FAILURE() << "not a zip file: " << path.toStdString();
        return book;
    }
    QStringList strings;
    walk(entry(zip.get(), "xl/sharedStrings.xml"), [&](xmlTextReaderPtr r) {
        if (name(r) == QLatin1String("si"))
            strings.append(innerText(r));
    });
    // 49 is the built-in text format, which a file uses without declaring; an id found neither
    // here nor in the file gives an empty code.
    QHash<int, QString> numFmts{{49, QStringLiteral("@")}};
    std::vector<QString> xfFormats;
    // xf elements also stand in cellStyleXfs, and a cell's s counts only those of cellXfs. walk
    // reports no end tags, so the section ends where the next known one starts.
    bool inCellXfs = false;
    walk(entry(zip.get(), "xl/styles.xml"), [&](xmlTextReaderPtr r) {
        const QString n = name(r);
        if (n == QLatin1String("numFmt"))
            numFmts.insert(attr(r, "numFmtId").toInt(), attr(r, "formatCode"));
        else if (n == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (n == QLatin1String("cellStyles") || n == QLatin1String("dxfs"))
            inCellXfs = false;
        else if (inCellXfs && n == QLatin1String("xf"))
            xfFormats.push_back(numFmts.value(attr(r, "numFmtId").toInt()));
    });
    QHash<QString, QString> targets;
    walk(entry(zip.get(), "xl/_rels/workbook.xml.rels"), [&](xmlTextReaderPtr r) {
        if (name(r) == QLatin1String("Relationship"))
            targets.insert(attr(r, "Id"), attr(r, "Target"));
    });
    // Runs parallel to book.sheets: the same index gives a sheet and its path.
    QStringList parts;
    walk(entry(zip.get(), "xl/workbook.xml"), [&](xmlTextReaderPtr r) {
        const QString n = name(r);
        if (n == QLatin1String("sheet")) {
            XlsxSheet s;
            s.name = attr(r, "name");
            s.hidden = attr(r, "state") == QLatin1String("hidden");
            book.sheets.push_back(s);
            parts.append(QStringLiteral("xl/") + targets.value(attr(r, "r:id")));
        } else if (n == QLatin1String("workbookView")) {
            book.activeTab = attr(r, "activeTab").toInt();
        } else if (n == QLatin1String("definedName")) {
            book.definedNames.append(attr(r, "name"));
        }
    });
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        XlsxSheet &sheet = book.sheets[i];
        const QByteArray xml = entry(zip.get(), parts[qsizetype(i)].toUtf8().constData());
        EXPECT_FALSE(xml.isEmpty()) << parts[qsizetype(i)].toStdString();
        // A cell's v, t and f elements arrive after its c element, so the position is kept here
        // between calls.
        int col = -1, row = -1;
        walk(xml, [&](xmlTextReaderPtr r) {
            const QString n = name(r);
            if (n == QLatin1String("c")) {
                parseRef(attr(r, "r"), &col, &row);
                XlsxCell &c = sheet.cells[{row, col}];
                c.type = attr(r, "t");
                const QString s = attr(r, "s");
                if (!s.isEmpty() && s.toInt() < int(xfFormats.size()))
                    c.format = xfFormats[size_t(s.toInt())];
                sheet.maxRow = std::max(sheet.maxRow, row);
            } else if (n == QLatin1String("v") || n == QLatin1String("t")) {
                XlsxCell &c = sheet.cells[{row, col}];
                const QString v = innerText(r);
                // For type s the text is an index into the shared strings; otherwise it is the
                // value itself.
                c.value = c.type == QLatin1String("s") ? strings.value(v.toInt()) : v;
            } else if (n == QLatin1String("f")) {
                sheet.cells[{row, col}].formula = innerText(r);
            } else if (n == QLatin1String("mergeCell")) {
                sheet.merges.push_back(attr(r, "ref"));
            }
        });
    }
    return book;
}

} // namespace Testing
