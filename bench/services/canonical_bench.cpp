// Canonicalisation of a 1 MB signed registry body: the program's canonicaliser beside libxml2's
// exclusive canonicalisation (parse and canonicalise) of the same text, both in MB/s of input.
#include <exchange/services/xml_canonical.h>

#include <benchmark/benchmark.h>

#include <libxml/c14n.h>
#include <libxml/parser.h>

using namespace Exchange::Services;

namespace {

// A body of registry rows as the sending hook prefixes them, with Cyrillic names, an escaped
// ampersand, nil markers and line breaks in a note, until it reaches about one megabyte.
QString registryBody() {
    const QString row = QStringLiteral(
        "<ns1:row wsu:Id=\"ELN_9000000%1\"><ns1:lnCode>9000000%1</ns1:lnCode><ns1:snils>12345678901</ns1:snils>"
        "<ns1:employer>ООО \"Ромашка\" &amp; Ко</ns1:employer><ns1:emplFlag>true</ns1:emplFlag>"
        "<ns1:emplParentNo></ns1:emplParentNo><ns1:approve1>Главный бухгалтер Иванова-Ёлкина</ns1:approve1>"
        "<ns1:baseAvgSal>1234.56</ns1:baseAvgSal><ns1:insurYy>12</ns1:insurYy><ns1:insurMm>3</ns1:insurMm>"
        "<ns1:notInsurYy>0</ns1:notInsurYy><ns1:notInsurMm>0</ns1:notInsurMm><ns1:form1Dt xsi:nil=\"true\"/>"
        "<ns1:dt1Ln>2024-03-05</ns1:dt1Ln><ns1:dt2Ln>2024-03-19</ns1:dt2Ln>"
        "<ns1:correctionNote>строка 1\r\nстрока 2</ns1:correctionNote></ns1:row>\r\n");
    QString body = QStringLiteral(
        "<soapenv:Body xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\" "
        "wsu:Id=\"REGNO_1234567890\"><ns1:rowset xmlns:ns1=\"http://eln.krv.example/integration/types/eln/ins/v01\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
    for (int i = 0; body.toUtf8().size() < 1000 * 1000 - 2000; i += 100) {
        for (int k = 0; k < 100; ++k)
            body += row.arg(i + k, 5, 10, QLatin1Char('0'));
    }
    return body + u"</ns1:rowset></soapenv:Body>";
}

void BM_CanonicalizeXml(benchmark::State &state) {
    const QString body = registryBody();
    const qsizetype bytes = body.toUtf8().size();
    for (auto _ : state)
        benchmark::DoNotOptimize(CanonicalizeXml(body));
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_LibXml2ExclusiveC14n(benchmark::State &state) {
    const QByteArray body = registryBody().toUtf8();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(body.constData(), int(body.size()), "body.xml", "UTF-8", XML_PARSE_NONET);
        xmlChar *out = nullptr;
        const int size = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_EXCLUSIVE_1_0, nullptr, 0, &out);
        benchmark::DoNotOptimize(size);
        xmlFree(out);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

} // namespace

BENCHMARK(BM_CanonicalizeXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibXml2ExclusiveC14n)->Unit(benchmark::kMillisecond);
