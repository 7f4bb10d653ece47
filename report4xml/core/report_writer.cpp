#include "report_writer.h"

#include "report_errors.h"
#include "value_text.h"

#include <platform/xml/escape.h>
#include <platform/xml/writer.h>

#include <stdexcept>

namespace Report4Xml::Core {
namespace {

using Platform::Xml::XmlElement;

const QString kEncoding = QStringLiteral("windows-1251");
const QString kSchemaInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

int lastMonthOfQuarter(const QVariant &quarter) {
    switch (quarter.toInt()) {
    case 1: return 3;
    case 2: return 6;
    case 3: return 9;
    case 4: return 12;
    default: return 0;
    }
}

// Puts a walked data set back on its first row with its controls enabled. On the normal path
// a failure to do so is reported; while another error is on its way out it must not replace it.
class RowsRestore {
public:
    explicit RowsRestore(IDataSetCursor &rows) : m_rows(rows) { m_rows.disableControls(); }
    ~RowsRestore() {
        if (m_done)
            return;
        try {
            restore();
        } catch (...) {
        }
    }
    void finish() {
        m_done = true;
        restore();
    }

private:
    void restore() {
        m_rows.first();
        m_rows.enableControls();
    }
    IDataSetCursor &m_rows;
    bool m_done = false;
};

// The control characters the XML document leaves out of attribute values.
bool hasForbiddenControlCharacter(const QString &text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return true;
    return false;
}

} // namespace

TXMLKRV2011::TXMLKRV2011(IReportSource &source, WriterOptions options)
    : TXMLKRV2011(source, headerVersionFor(source.reportYear(), source.reportQuarter()),
                  std::move(options)) {}

TXMLKRV2011::TXMLKRV2011(IReportSource &source, HeaderVersion version, WriterOptions options)
    : m_source(source), m_version(version), m_options(std::move(options)) {
    prepare();
}

void TXMLKRV2011::prepare() {
    for (int e = 0; e < ElementCount; ++e) {
        const auto element = static_cast<Element>(e);
        for (const QStringView name : attributeOrder(m_version, element)) {
            const AttributeDef *def = findAttribute(element, name);
            if (!def || !def->versions.contains(m_version))
                throw std::logic_error("attribute " + name.toString().toStdString()
                                       + " has no catalogue entry for its version");
            m_attributes[e].push_back({resolveAttribute(m_version, *def), name.toString(),
                                       def->field ? QString::fromUtf16(def->field) : QString()});
        }
    }
}

void TXMLKRV2011::WriteAttr(XmlElement &node, const QString &name, const QString &caption,
                            const QVariant &value, bool always, bool mandatory, QStringView format,
                            QStringList *dropped) {
    const QString text = ValueToText(value, always, format);
    if (always && mandatory && text.isEmpty())
        throw ReportExportError(
            QStringLiteral("Для обязательного элемента %1 \"%2\" не определено значение").arg(name, caption));
    if (always || !text.isEmpty()) {
        node.setAttribute(name, text);
        if (dropped && hasForbiddenControlCharacter(text))
            dropped->append(QStringLiteral("%1 \"%2\"").arg(name, caption));
    }
}

void TXMLKRV2011::writeAttributes(XmlElement &node, Element element, const IReportRecord &row) {
    for (const Attribute &a : m_attributes[static_cast<int>(element)]) {
        QVariant value;
        switch (a.settings.def->source) {
        case Source::Field:
            value = row.value(a.field);
            break;
        case Source::FieldBefore2015:
            if (m_reportYearNum >= 2015)
                continue;
            value = row.value(a.field);
            break;
        case Source::LastMonthOfQuarter:
            value = m_lastMonth;
            break;
        case Source::BudgetFinancing: {
            value = row.value(a.field);
            const QString text = value.toString().trimmed();
            if (!value.isValid() || text.isEmpty())
                continue;
            bool ok = false;
            const double number = text.toDouble(&ok);
            if (!ok)
                throw ReportExportError(
                    QStringLiteral("Признак финансирования из бюджета %1 имеет нечисловое значение "
                                   "\"%2\". Файл не сформирован.")
                        .arg(a.name, value.toString()));
            if (number != 1 && number != 2 && number != 3 && number != 4)
                continue;
            break;
        }
        }
        WriteAttr(node, a.name, a.settings.caption, value, a.settings.always, a.settings.mandatory, a.settings.format,
                  &m_dropped);
    }
}

void TXMLKRV2011::writeNode(XmlElement &parent, const ElementNode &node) {
    const QString tag = elementTag(node.element);
    if (node.rows.reportRow) {
        writeElement(parent.addChild(tag), node, m_source.reportRow());
        return;
    }
    IDataSetCursor &rows = m_source.detail(node.rows.set);
    RowsRestore restore(rows);
    for (rows.first(); !rows.eof(); rows.next()) {
        XmlElement &e = parent.addChild(tag);
        writeAttributes(e, node.element, rows);
        for (const ElementNode &child : node.children)
            writeNode(e, child);
    }
    restore.finish();
}

QByteArray TXMLKRV2011::buildBytes() {
    const HeaderVersionInfo &info = headerVersionInfo(m_version);
    const IReportRecord &report = m_source.reportRow();
    m_lastMonth = lastMonthOfQuarter(report.value(QStringLiteral("QUART_NUM")));
    m_reportYearNum = report.value(QStringLiteral("YEAR_NUM")).toInt();
    m_dropped.clear();

    Platform::Xml::XmlDocument doc(kEncoding);
    doc.addProcessingInstruction(
        QStringLiteral("F4FORM"),
        QStringLiteral("version=\"%1\" %2=\"velgor\" %3=\"%4\"")
            .arg(QString::fromUtf16(info.text), QString::fromUtf16(info.appAttribute),
                 QString::fromUtf16(info.appVersionAttribute),
                 Platform::Xml::escapeAttribute(m_options.programVersion)));
    XmlElement &root = doc.setDocumentElement(QStringLiteral("F4REPORT"));
    if (info.schemaFile) {
        root.setAttribute(QStringLiteral("xmlns"), m_options.fundNamespace);
        root.setAttribute(QStringLiteral("xmlns:xsd"), kSchemaInstance);
        root.setAttribute(QStringLiteral("xsd:schemaLocation"),
                          m_options.fundNamespace + u"/doc/" + QString::fromUtf16(info.schemaFile));
    }
    // The children of the root are written as they are made, each detail row's element on its
    // own, so that the document is never held as a tree; the bytes are those of the whole tree.
    QByteArray children;
    for (const ElementNode &node : documentTree(m_version)) {
        if (node.rows.reportRow) {
            XmlElement e(elementTag(node.element));
            writeElement(e, node, m_source.reportRow());
            children += doc.elementBytes(e, 1);
            continue;
        }
        const QString tag = elementTag(node.element);
        IDataSetCursor &rows = m_source.detail(node.rows.set);
        RowsRestore restore(rows);
        for (rows.first(); !rows.eof(); rows.next()) {
            XmlElement e(tag);
            writeAttributes(e, node.element, rows);
            for (const ElementNode &child : node.children)
                writeNode(e, child);
            children += doc.elementBytes(e, 1);
        }
        restore.finish();
    }
    if (children.isEmpty())
        return doc.toByteArray(); // a root without children is an empty-element tag
    return doc.openingBytes() + children + doc.closingBytes();
}

void TXMLKRV2011::writeElement(XmlElement &e, const ElementNode &node, const IReportRecord &row) {
    if (!node.childrenFirst)
        writeAttributes(e, node.element, row);
    for (const ElementNode &child : node.children)
        writeNode(e, child);
    if (node.childrenFirst)
        writeAttributes(e, node.element, row);
}

QByteArray TXMLKRV2011::build() { return buildBytes(); }

void TXMLKRV2011::Write(const QString &fileName) {
    const QByteArray bytes = buildBytes();
    try {
        Platform::Xml::saveXmlBytes(fileName, bytes);
    } catch (const Platform::Xml::XmlWriteError &e) {
        throw ReportExportError(e.message());
    }
}

} // namespace Report4Xml::Core
