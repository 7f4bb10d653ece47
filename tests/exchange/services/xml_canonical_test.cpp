#include <exchange/services/sick_leave_service.h>
#include <exchange/services/xml_canonical.h>

#include <gtest/gtest.h>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

using namespace Exchange::Services;

namespace {

// libxml2's Exclusive XML Canonicalization 1.0 without comments of a whole document.
QByteArray referenceC14n(const QByteArray &utf8) {
    xmlDocPtr doc = xmlReadMemory(utf8.constData(), int(utf8.size()), "fragment.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc)
        return "not well-formed";
    xmlChar *out = nullptr;
    const int size = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_EXCLUSIVE_1_0, nullptr, 0, &out);
    QByteArray result = size < 0 ? QByteArray("c14n failed") : QByteArray(reinterpret_cast<const char *>(out), size);
    xmlFree(out);
    xmlFreeDoc(doc);
    return result;
}

// libxml2's exclusive canonicalisation of the node set of one element of a whole document, as a
// peer computes it for a signature reference: the subtree of the element that xpath selects.
QByteArray referenceSubtreeC14n(const QByteArray &utf8, const char *xpath) {
    xmlDocPtr doc = xmlReadMemory(utf8.constData(), int(utf8.size()), "envelope.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc)
        return "not well-formed";
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathRegisterNs(context, BAD_CAST "wsu",
                       BAD_CAST "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd");
    xmlXPathRegisterNs(context, BAD_CAST "ds", BAD_CAST "http://www.w3.org/2000/09/xmldsig#");
    const QByteArray expression = "(//. | //@* | //namespace::*)[ancestor-or-self::" + QByteArray(xpath) + "]";
    xmlXPathObjectPtr nodes = xmlXPathEvalExpression(BAD_CAST expression.constData(), context);
    QByteArray result = "no nodes";
    if (nodes && nodes->nodesetval && nodes->nodesetval->nodeNr > 0) {
        xmlChar *out = nullptr;
        const int size = xmlC14NDocDumpMemory(doc, nodes->nodesetval, XML_C14N_EXCLUSIVE_1_0, nullptr, 0, &out);
        result = size < 0 ? QByteArray("c14n failed") : QByteArray(reinterpret_cast<const char *>(out), size);
        xmlFree(out);
    }
    xmlXPathFreeObject(nodes);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return result;
}

QString canonicalError(const QString &text) {
    try {
        CanonicalizeXml(text);
    } catch (const XmlCanonicalError &e) {
        return e.message();
    }
    return QString();
}

const QString Wsu = QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd");

// A certificate row as the sending hook makes it from the serialised request: every element
// prefixed ns1, the row declaring ns1, wsu and xsi and carrying wsu:Id.
QString signedRow() {
    using namespace Exchange::Services::SickLeave;
    using Platform::Net::SoapObject;
    auto request = SoapObject::make<PrParseReestrFileRequest>();
    SoapObject &type = request->assignObject(PrParseReestrFileRequest::request);
    type.setText(PrParseReestrFileType::regNum, "1234567890");
    SoapObject &row = type.assignObject(PrParseReestrFileType::pXmlFile)
                          .assignObject(RowsetWrapper::rowset)
                          .appendItem(Rowset::row);
    row.setText(row::lnCode, "900000000001");
    row.setText(row::snils, "12345678901");
    row.setText(row::employer, "ООО \"Ромашка\" & Ко");
    row.setBoolean(row::emplFlag, true);
    row.setText(row::emplParentNo, "");
    row.setText(row::approve1, "Главный врач Сидоров-Ёлкин");
    row.setDouble(row::baseAvgSal, 1234.56);
    row.setDate(row::dt1Ln, QDate(2024, 3, 5));
    row.setText(row::correctionNote, "строка 1\r\nстрока 2 <исправлено>");
    const QString text = GetFileOperationsLnService(false, "http://eln.invalid/x")->serialise(*request);
    const qsizetype from = text.indexOf(u"<row>");
    QString r = text.mid(from, text.indexOf(u"</row>") + 6 - from);
    r.replace(QStringLiteral("<row>"), u"<row  xmlns:ns1=\"http://eln.krv.example/integration/types/eln/ins/v01\" xmlns:wsu=\"" + Wsu
                            + u"\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" wsu:Id=\"ELN_900000000001\">");
    r.replace(QStringLiteral("<"), QStringLiteral("<ns1:"));
    r.replace(QStringLiteral("<ns1:/"), QStringLiteral("</ns1:"));
    return r;
}

QString signedInfo(const QString &signatureMethod, const QString &digestMethod, const QString &digest) {
    return u"<ds:SignedInfo xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:CanonicalizationMethod "
           u"Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"></ds:CanonicalizationMethod><ds:SignatureMethod "
           u"Algorithm=\"" + signatureMethod + u"\"></ds:SignatureMethod><ds:Reference URI=\"#ELN_900000000001\">"
           u"<ds:Transforms><ds:Transform Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"></ds:Transform>"
           u"</ds:Transforms><ds:DigestMethod Algorithm=\"" + digestMethod + u"\"></ds:DigestMethod><ds:DigestValue>"
           + digest + u"</ds:DigestValue></ds:Reference></ds:SignedInfo>";
}

} // namespace

TEST(XmlCanonical, EqualsExclusiveCanonicalisationOnWhatTheProgramSigns) {
    const QString digest512 = QString(76, u'A') + u"\r\n" + QString(10, u'B') + u"==";
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"certificate row", signedRow()},
        {"SignedInfo, 2001 key", signedInfo("http://www.w3.org/2001/04/xmldsig-more#gostr34102001-gostr3411",
                                            "http://www.w3.org/2001/04/xmldsig-more#gostr3411", QString(44, u'C'))},
        {"SignedInfo, 512-bit key",
         signedInfo("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-512",
                    "urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-512", digest512)},
        {"SignedInfo as the reply gives it",
         "<SignedInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\">\n  <CanonicalizationMethod "
         "Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"/>\n  <Reference URI=\"#OGRN_1\"><DigestValue>x</DigestValue>"
         "</Reference>\n</SignedInfo>"},
        {"reply body",
         "<S:Body xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:wsu=\"" + Wsu + "\" wsu:Id=\"OGRN_1\">"
         "<ns2:getPrivateLNDataResponse xmlns:ns2=\"urn:ins\" xmlns:ns3=\"urn:eln\" xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<ns2:out><ns3:mess>Данные &#1085;айдены &amp; проверены</ns3:mess><ns2:row ns3:kind='a \"b\"' id=\"1\"/>"
         "<ns2:surname>Петрова</ns2:surname></ns2:out></ns2:getPrivateLNDataResponse></S:Body>"},
        {"attribute order and default namespaces",
         "<r xmlns=\"urn:d\" z=\"1\" C=\"2\" b:x=\"3\" xmlns:b=\"urn:b\" a:y=\"4\" xmlns:a=\"urn:a\" e=\"\">"
         "<c xmlns=\"urn:d\"/><d xmlns=\"\"><e xmlns=\"\"/></d><b:f/></r>"},
        {"text and value escapes",
         "<t v=\"x &gt; y\tz\" u='He said \"hi\" &amp; left' w=\"&#10;&#13;\">&amp;amp; &lt;x&gt; &#1056;&#x420; \"q\" 'a' > "
         "<![CDATA[<raw & text>]]>\r\nend\rlast</t>"},
        {"white space between elements", "<a>\n\t<b/> \r\n<c>  </c>\t</a>"},
        {"text around the root element", "\r\n  <a>x</a>\n\t "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanonicalizeXml(c.text), referenceC14n(c.text.toUtf8()));
    }
}

TEST(XmlCanonical, TheRowAndTheSignedInfoOfAWholeEnvelopeAsAPeerSeesThem) {
    // The fragments stand inside an envelope whose ancestors declare namespaces of their own,
    // the default one among them; the peer canonicalises each element's node set in the parsed
    // envelope, the program the fragment's text.
    const QString row = signedRow();
    const QString info = signedInfo("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-256",
                                    "urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256",
                                    QString(44, u'D'));
    const QString envelope =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        u"xmlns=\"urn:default\" xmlns:ns1=\"http://eln.krv.example/integration/types/eln/ins/v01\" xmlns:wsu=\"" + Wsu
        + u"\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">\n<soapenv:Header><wsse:Security xmlns:wsse=\"urn:wsse\" "
          u"soapenv:actor=\"http://eln.krv.example/ELN_900000000001\"><ds:Signature>" + info
        + u"<ds:SignatureValue>QQ==</ds:SignatureValue></ds:Signature></wsse:Security></soapenv:Header>\n"
          u"<soapenv:Body><ns1:prParseReestrFile><ns1:pXmlFile><ns1:rowset>" + row
        + u"</ns1:rowset></ns1:pXmlFile></ns1:prParseReestrFile></soapenv:Body></soapenv:Envelope>\n";
    const QByteArray bytes = envelope.toUtf8();
    EXPECT_EQ(CanonicalizeXml(row), referenceSubtreeC14n(bytes, "*[@wsu:Id='ELN_900000000001']"));
    EXPECT_EQ(CanonicalizeXml(info), referenceSubtreeC14n(bytes, "ds:SignedInfo"));
}

TEST(XmlCanonical, EdgeCasesThatAgreeWithTheStandard) {
    const struct {
        const char *name;
        const char16_t *text;
        const char16_t *expected;
    } cases[] = {
        {"self-closing element", u"<a><b/></a>", u"<a><b></b></a>"},
        {"attributes by name, C before z", u"<a z=\"1\" C=\"2\"/>", u"<a C=\"2\" z=\"1\"></a>"},
        {"declaration moves to the first user in each subtree",
         u"<a xmlns:p=\"urn:p\"><b><p:c><p:d/></p:c></b><e p:x=\"1\"/></a>",
         u"<a><b><p:c xmlns:p=\"urn:p\"><p:d></p:d></p:c></b><e xmlns:p=\"urn:p\" p:x=\"1\"></e></a>"},
        {"blanks and tabs stay", u"<a> \t<b/></a>", u"<a> \t<b></b></a>"},
        {"Cyrillic text in UTF-8", u"<a>Иванов</a>", u"<a>Иванов</a>"},
        // The standard drops the XML declaration; the fragments the program signs have none, and the
        // journal's envelopes keep theirs, as the scanner always did.
        {"processing instruction copied", u"<?xml version=\"1.0\"?>\r\n<a/>\r\n", u"<?xml version=\"1.0\"?><a></a>"},
        // libxml2 writes namespace URIs unescaped; the standard escapes them as attribute values.
        {"namespace URIs decoded once and escaped again",
         u"<r xmlns=\"urn:d?a=1&amp;b=&#50;\" xmlns:p=\"urn:p?x&amp;y=&#x31;\"><p:c p:v=\"&amp;\"/></r>",
         u"<r xmlns=\"urn:d?a=1&amp;b=2\"><p:c xmlns:p=\"urn:p?x&amp;y=1\" p:v=\"&amp;\"></p:c></r>"},
        // Where the old scanner differed from the standard, the fund rejected the signature:
        {"empty attribute kept (the scanner dropped it)", u"<a e=\"\"/>", u"<a e=\"\"></a>"},
        {"an entity is not escaped twice (the scanner wrote &amp;amp;)", u"<a>&amp;</a>", u"<a>&amp;</a>"},
        {"line breaks in text kept (the scanner removed them)", u"<a>1\r\n2</a>", u"<a>1\n2</a>"},
        {"Cyrillic values in UTF-8 (the scanner left them 8-bit)", u"<a n=\"Ёж\"/>", u"<a n=\"Ёж\"></a>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanonicalizeXml(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected).toUtf8());
    }
}

// The shapes the fragments the program signs never take, kept as the program has always written
// them: a name given twice, two names of one namespace and local name, names ordered by UTF-16
// code units (a character above U+FFFF before U+E000), references of every kind, and an
// instruction inside an element, which its end tag does not close.
TEST(XmlCanonical, RareShapesKeepTheirForm) {
    const struct {
        const char *name;
        const char16_t *text;
        const char16_t *expected; // or the failure's text
    } cases[] = {
        {"a name given twice keeps its first place and its later value", u"<a z=\"1\" b=\"2\" z=\"3\"/>",
         u"<a b=\"2\" z=\"3\"></a>"},
        {"one namespace under two prefixes", u"<a xmlns:p=\"urn:u\" xmlns:q=\"urn:u\" q:x=\"1\" p:x=\"2\"/>",
         u"<a xmlns:p=\"urn:u\" xmlns:q=\"urn:u\" q:x=\"1\" p:x=\"2\"></a>"},
        {"UTF-16 order of namespace URIs",
         u"<a xmlns:p=\"urn:\uE000\" xmlns:q=\"urn:\U00010400\" p:x=\"1\" q:x=\"2\"/>",
         u"<a xmlns:p=\"urn:\uE000\" xmlns:q=\"urn:\U00010400\" q:x=\"2\" p:x=\"1\"></a>"},
        {"references in values and text",
         u"<a v=\"&#x10400;&#65;&#x9;&quot;&lt;>\" w='\r\n\t'>&#x10400;&#13;&#x3c;&apos;</a>",
         u"<a v=\"\U00010400A&#x9;&quot;&lt;>\" w=\"  \">\U00010400&#xD;&lt;'</a>"},
        {"an instruction inside an element", u"<a xmlns:p=\"urn:p\"><?pi x?></a>",
         u"Failed XML: \\a\\?pi\\ end with a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf16(c.text);
        const QString error = canonicalError(text);
        EXPECT_EQ(error.isEmpty() ? QString::fromUtf8(CanonicalizeXml(text)) : error, QString::fromUtf16(c.expected));
    }
}

TEST(XmlCanonical, FailuresKeepTheirTexts) {
    EXPECT_EQ(canonicalError("<a><b></a>"), u"Failed XML: \\a\\b\\ end with a");
    EXPECT_EQ(canonicalError("<a><p:b/></a>"), u"Failed XML: unknown namespace \"p\"");
    EXPECT_EQ(canonicalError("<a q:x=\"1\"/>"), u"Failed XML: unknown namespace \"q\"");
    EXPECT_EQ(canonicalError("<a>< ></a>"), u"Failed XML: Can not extract  ");
    EXPECT_EQ(canonicalError("<a>&nbsp;</a>"), u"Failed XML: unknown entity &nbsp;");
    EXPECT_EQ(CanonicalizeXml("<a><b"), QByteArray("<a>")); // an unfinished tag is dropped
    EXPECT_EQ(CanonicalizeXml("<p:a/>", "p=urn:p\n"), QByteArray("<p:a xmlns:p=\"urn:p\"></p:a>"));
}

TEST(XmlCanonical, TextHelpers) {
    const struct {
        const char16_t *text;
        QStringList pieces;
    } splits[] = {
        {u"a b\r\nc", {"a", "b", "c"}},
        {u"  \"x y\"  z ", {"x y", "z"}},
        {u"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {u"\r\n \t", {}},
    };
    for (const auto &s : splits)
        EXPECT_EQ(SplitBySeparators(" \r\n", QString::fromUtf16(s.text)), s.pieces);
    EXPECT_EQ(TrimLeadingChar("//a/", u'/'), u"a/");
    EXPECT_EQ(XmlElementName("/ns1:row"), u"ns1:row");
    EXPECT_EQ(XmlElementName("ds:Reference URI=\"#x\""), u"ds:Reference");
    const XmlAttributeToken a = ParseXmlAttribute(" wsu:Id='ELN_1' ");
    EXPECT_EQ(a.qName, u"wsu:Id");
    EXPECT_EQ(a.prefix, u"wsu");
    EXPECT_EQ(a.localName, u"Id");
    EXPECT_EQ(a.value, u"ELN_1");
    EXPECT_EQ(ParseXmlAttribute("checked").value, u"");
    EXPECT_EQ(EscapeXmlText("a &amp; b < \"c\"\r\n"), QByteArray("a &amp; b &lt; \"c\"\n"));
}
