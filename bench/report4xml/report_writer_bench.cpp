// Writing a current-version report file with 10,000 detail rows: files per second and MB/s,
// saving included; beside it a bare streaming writer writing the same elements with the same
// attributes from the same rows (each value as QVariant gives it, in UTF-8) to a file.
#include <report4xml/core/catalogue.h>
#include <report4xml/core/report_source.h>
#include <report4xml/core/report_writer.h>
#include <report4xml/core/version_layout.h>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

using namespace Report4Xml::Core;
using Row = QHash<QString, QVariant>;

class Rows : public IDataSetCursor {
public:
    std::vector<Row> rows;
    size_t pos = 0;
    QVariant value(const QString &f) const override { return pos < rows.size() ? rows[pos].value(f) : QVariant(); }
    void disableControls() override {}
    void enableControls() override {}
    void first() override { pos = 0; }
    void next() override { ++pos; }
    bool eof() const override { return pos >= rows.size(); }
};

class Record : public IReportRecord {
public:
    Row row;
    QVariant value(const QString &f) const override { return row.value(f); }
};

class Report : public IReportSource {
public:
    Record report;
    std::map<DetailSet, Rows> details;
    const IReportRecord &reportRow() const override { return report; }
    IDataSetCursor &detail(DetailSet s) override { return details[s]; }
    int reportYear() const override { return 2018; }
    int reportQuarter() const override { return 4; }
};

// Every attribute of the version gets a value of its field's kind.
void fill(Row &row, Element element, int n) {
    for (const QStringView name : attributeOrder(HeaderVersion::V0_93, element)) {
        const AttributeDef *d = findAttribute(element, name);
        if (!d->field)
            continue;
        const QString field = QString::fromUtf16(d->field);
        switch (d->kind) {
        case ValueKind::Text: row.insert(field, QStringLiteral("Текст %1").arg(n)); break;
        case ValueKind::Integer: row.insert(field, n % 4 + 1); break;
        case ValueKind::Float: row.insert(field, 1000.25 + n); break;
        case ValueKind::Date: row.insert(field, QDate(2018, 1, 1).addDays(n % 365)); break;
        }
    }
}

// The report row and 10,000 detail rows spread over three data sets.
void fillReport(Report &report) {
    fill(report.report.row, Element::Title, 1);
    fill(report.report.row, Element::F4Info, 2);
    report.report.row.insert(QStringLiteral("YEAR_NUM"), 2018);
    report.report.row.insert(QStringLiteral("QUART_NUM"), 4);
    report.report.row.insert(QStringLiteral("BO_IF"), QStringLiteral("3"));
    const std::pair<DetailSet, Element> sets[] = {{DetailSet::Payment72, Element::PaymOrder},
                                                  {DetailSet::F4Decode, Element::F4Decode},
                                                  {DetailSet::F4Dogov, Element::F4Dogov}};
    int n = 0;
    for (int i = 0; i < 10000; ++i) {
        const auto &[set, element] = sets[i % 3];
        fill(report.details[set].rows.emplace_back(), element, ++n);
    }
}

void BM_WriteReport_0_93_10000Rows(benchmark::State &state) {
    Report report;
    fillReport(report);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xml"));
    TXMLKRV2011 writer(report, {QStringLiteral("1.0.0.0"), QStringLiteral("http://f4.krv.example/F4REPORT")});
    for (auto _ : state)
        writer.Write(path);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

// The baseline: the version's document tree written element by element as it is walked.
class BareWriter {
public:
    explicit BareWriter(Report &report) : m_report(report) {
        for (int e = 0; e < ElementCount; ++e)
            for (const QStringView name : attributeOrder(HeaderVersion::V0_93, static_cast<Element>(e))) {
                const AttributeDef *d = findAttribute(static_cast<Element>(e), name);
                if (d && d->field)
                    m_attributes[e].push_back({name.toString(), QString::fromUtf16(d->field)});
            }
    }
    void write(const QString &path) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("F4REPORT"));
        for (const ElementNode &node : documentTree(HeaderVersion::V0_93))
            writeNode(xml, node);
        xml.writeEndElement();
        xml.writeEndDocument();
    }

private:
    void writeAttributes(QXmlStreamWriter &xml, Element element, const IReportRecord &row) {
        for (const auto &[name, field] : m_attributes[static_cast<int>(element)]) {
            const QString text = row.value(field).toString();
            if (!text.isEmpty())
                xml.writeAttribute(name, text);
        }
    }
    void writeNode(QXmlStreamWriter &xml, const ElementNode &node) {
        const QString tag = elementTag(node.element);
        if (node.rows.reportRow) {
            xml.writeStartElement(tag);
            writeAttributes(xml, node.element, m_report.reportRow());
            for (const ElementNode &child : node.children)
                writeNode(xml, child);
            xml.writeEndElement();
            return;
        }
        Rows &rows = m_report.details[node.rows.set];
        for (rows.first(); !rows.eof(); rows.next()) {
            xml.writeStartElement(tag);
            writeAttributes(xml, node.element, rows);
            for (const ElementNode &child : node.children)
                writeNode(xml, child);
            xml.writeEndElement();
        }
    }

    Report &m_report;
    std::vector<std::pair<QString, QString>> m_attributes[ElementCount];
};

void BM_BareStreamingWriter_10000Rows(benchmark::State &state) {
    Report report;
    fillReport(report);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bare.xml"));
    BareWriter writer(report);
    for (auto _ : state)
        writer.write(path);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_BareStreamingWriter_10000Rows)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WriteReport_0_93_10000Rows)->Unit(benchmark::kMillisecond);

} // namespace
