/*
 * Pins the exact XML made for a power-of-attorney identifier and the places where it may enter a
 * SOAP request. The first test compares the generated texts with literals, so the table test can
 * reuse the generated header as its expected fragment and check only placement. The remaining
 * tests cover malformed identifiers, which must throw, and a real envelope that is parsed again
 * after the insertion.
 */
#include <exchange/services/power_of_attorney.h>

#include <platform/net/soap_envelope.h>
#include <platform/xml/reader.h>

#include <gtest/gtest.h>

using namespace Exchange::Services;

namespace {

// Keeps the hyphenated 8-4-4-4-12 hexadecimal form; any other shape would make the insertions
// throw MrpaIdError.
const QString Id = QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
const QString Common = QStringLiteral("http://krv.example/integration/types/common/v01");

// Comes from the function under test, so expectations built on it prove where the header lands,
// not what it contains.
QString block() {
    return MrpaSecurityHeader(Id, Common);
}

} // namespace

TEST(PowerOfAttorney, TextsAreOneLineWithTheNamespacesInOrder) {
    // The blanks around the identifier must not reach the uuid element. This form declares default
    // namespaces, while the header below uses the urn and urn1 prefixes.
    EXPECT_EQ(MrpaObject(u" " + Id + u" "),
              u"<object><authority xmlns=\"urn:ru:krv:integration:types:signature:v01\"><powerOfAttorneyLink "
              u"xmlns=\"urn:ru:krv:integration:types:mchd:v01\"><uuid>" + Id
                  + u"</uuid></powerOfAttorneyLink></authority></object>");
    // This is a plain string comparison, so reordering the xmlns attributes or adding a line break
    // fails it even though the XML would mean the same.
    EXPECT_EQ(block(),
              u"<wsse:Security xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:wsse=\"http://docs.oasis-open.org/wss/"
              u"2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\" xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/"
              u"oasis-200401-wss-wssecurity-utility-1.0.xsd\"><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
              u"<object><urn:authorities xmlns:urn=\"urn:ru:krv:integration:types:signature:v01\" "
              u"xmlns:urn1=\"urn:ru:krv:integration:types:mchd:v01\" xmlns:v01=\"" + Common
                  + u"\"><urn:authority><urn1:powerOfAttorneyLink><urn1:uuid>" + Id
                  + u"</urn1:uuid></urn1:powerOfAttorneyLink></urn:authority></urn:authorities></object></Signature>"
                    u"</wsse:Security>");
    // An empty or all-blank identifier means there is nothing to add: the result is empty text and
    // no exception, unlike a malformed identifier.
    EXPECT_EQ(MrpaObject(""), u"");
    EXPECT_EQ(MrpaSecurityHeader("  ", Common), u"");
}

TEST(PowerOfAttorney, InsertsTheHeaderWhereTheRequestAllows) {
    const QString b = block();
    // The block goes last inside an existing header, after <x/>. A self-closing header is opened
    // up with its attributes kept, and a missing one is created just before the body with the
    // body's prefix. With both prefixes present the SOAP-ENV header wins, even when it stands
    // second. Under an unknown prefix such as S the request stays as it was.
    const struct {
        const char *name;
        QString id;
        QString request;
        QString expected;
    } cases[] = {
        {"no identifier", "", "<SOAP-ENV:Header></SOAP-ENV:Header><SOAP-ENV:Body>", "<SOAP-ENV:Header></SOAP-ENV:Header><SOAP-ENV:Body>"},
        {"header of SOAP-ENV", Id, "<SOAP-ENV:Header><x/></SOAP-ENV:Header><SOAP-ENV:Body>",
         "<SOAP-ENV:Header><x/>" + b + "</SOAP-ENV:Header><SOAP-ENV:Body>"},
        {"header of soapenv", Id, "<soapenv:Header><x/></soapenv:Header><soapenv:Body>",
         "<soapenv:Header><x/>" + b + "</soapenv:Header><soapenv:Body>"},
        {"SOAP-ENV header first", Id, "<soapenv:Header></soapenv:Header><SOAP-ENV:Header></SOAP-ENV:Header>",
         "<soapenv:Header></soapenv:Header><SOAP-ENV:Header>" + b + "</SOAP-ENV:Header>"},
        {"self-closing soapenv header", Id, "<soapenv:Header/><soapenv:Body>",
         "<soapenv:Header>" + b + "</soapenv:Header><soapenv:Body>"},
        {"self-closing header with attributes", Id, "<SOAP-ENV:Header xmlns:a=\"urn:a\" /><SOAP-ENV:Body>",
         "<SOAP-ENV:Header xmlns:a=\"urn:a\">" + b + "</SOAP-ENV:Header><SOAP-ENV:Body>"},
        {"no header, SOAP-ENV body", Id, "<SOAP-ENV:Envelope><SOAP-ENV:Body><x/>",
         "<SOAP-ENV:Envelope><SOAP-ENV:Header>" + b + "</SOAP-ENV:Header><SOAP-ENV:Body><x/>"},
        {"no header, soapenv body", Id, "<soapenv:Envelope><soapenv:Body><x/>",
         "<soapenv:Envelope><soapenv:Header>" + b + "</soapenv:Header><soapenv:Body><x/>"},
        {"another prefix", Id, "<S:Envelope><S:Header/><S:Body><x/>", "<S:Envelope><S:Header/><S:Body><x/>"},
        {"identifier with blanks", "  " + Id + "\t", "<SOAP-ENV:Body>",
         "<SOAP-ENV:Header>" + b + "</SOAP-ENV:Header><SOAP-ENV:Body>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The insertion edits its argument in place, so each case works on a copy of the constant
        // table row.
        QString request = c.request;
        InsertMrpaHeader(c.id, Common, request);
        EXPECT_EQ(request, c.expected);
    }
}

TEST(PowerOfAttorney, RefusesAnIdentifierThatIsNoUuid) {
    // The samples are markup that would break out of the uuid element, 32 digits without hyphens,
    // non-Latin text, and a well-shaped value whose last character g is not hexadecimal.
    for (const char *typed : {"</urn1:uuid><evil/>", "0a1b2c3d4e5f6789abcdef0123456789", "МЧД-1",
                              "0a1b2c3d-4e5f-6789-abcd-ef012345678g"}) {
        SCOPED_TRACE(typed);
        QString request = QStringLiteral("<SOAP-ENV:Body>");
        EXPECT_THROW(InsertMrpaHeader(QString::fromUtf8(typed), Common, request), MrpaIdError);
        // The check has to come before any edit: after the exception the caller's request is still
        // unchanged.
        EXPECT_EQ(request, u"<SOAP-ENV:Body>");
        EXPECT_THROW(MrpaObject(QString::fromUtf8(typed)), MrpaIdError);
    }
}

TEST(PowerOfAttorney, OurEnvelopeWithTheHeaderStaysOneValidEnvelope) {
    // The envelope is written once without header content and once with an element already in it,
    // so both ways of finding a place for the block are exercised.
    for (const QString &header : {QString(), QStringLiteral("<x xmlns=\"urn:x\"/>")}) {
        QString request = Platform::Net::writeSoapEnvelope("<r xmlns=\"urn:r\"/>", header);
        InsertMrpaHeader(Id, Common, request);
        const auto root = Platform::Xml::readXmlText(request);
        // Counts by local name alone, so a second Header under any prefix would be noticed; the
        // lookup below then checks the namespace.
        int headers = 0;
        for (const auto &c : root->children)
            headers += c->name == u"Header" ? 1 : 0;
        EXPECT_EQ(headers, 1);
        const auto *h = root->child(Platform::Net::SoapEnvelopeNamespace, u"Header");
        // Must be fatal, because the next line dereferences h.
        ASSERT_NE(h, nullptr);
        EXPECT_NE(h->child(WsseNamespace, u"Security"), nullptr);
    }
}
