/*
 * Tests SOAP messages in both directions and the reading of WSDL service descriptions. Constant
 * tables describe the fields of three message types, and the soapType specializations tie each
 * enum to its table, so a SoapObject can be made and addressed by enumerator. writeSoapElement
 * turns an object into XML by its table and writeSoapEnvelope wraps it; readSoapReply and
 * readSoapElement go the opposite way. Replies that cannot be used end in a NetError with a kind,
 * and SOAP faults in a SoapFault.
 */
#include <platform/net/net_error.h>
#include <platform/net/soap_codec.h>
#include <platform/net/soap_envelope.h>
#include <platform/net/wsdl.h>

#include <platform/text/codepage.h>

#include <gtest/gtest.h>

using namespace Platform::Net;

// A message table with every kind and occurrence the writer and reader know.
namespace Sample {
// Enumerators reach their fields by position: the descriptors hold no enumerator, so each enum
// must list its fields in the order of its table. Outer::count is 2 and OuterFields[2] is count;
// inserting a field in only one of them shifts all that follow.
enum class Inner { code };
enum class Row { attr, value };
enum class Outer { id, text, count, flag, blob, day, kind, inner, nilDate, nilInner, nilCount, items, rows, req };

using K = FieldKind;
using O = Occurrence;
// An enum field holds an index into these names: 1 is written as Second, and 2 is out of range.
const char16_t *const KindNames[] = {u"First", u"Second"};
const EnumDescriptor KindType{KindNames};
const FieldDescriptor InnerFields[] = {{u"code", K::Text}};
// The number is an index into Namespaces: 0 stands for urn:a and 1 for urn:b, while -1, used by
// RowType, means no namespace.
const TypeDescriptor InnerType{u"Inner", 1, InnerFields};
const FieldDescriptor RowFields[] = {{u"attr", K::Text, O::Attribute}, {u"value", K::Text}};
const TypeDescriptor RowType{u"Row", -1, RowFields};
// A field without an occurrence is optional. Object and list fields point to the type of their
// children, enum fields to their names. A list with an item name gets a wrapper, as in items
// holding item elements; a list without one, such as rows, repeats its own element for each entry.
const FieldDescriptor OuterFields[] = {
    {u"id", K::Text, O::Attribute},
    {u"text", K::Text},
    {u"count", K::Int, O::Required},
    {u"flag", K::Boolean},
    {u"blob", K::Bytes},
    {u"day", K::Date},
    {u"kind", K::Enum, O::Optional, nullptr, nullptr, &KindType},
    {u"inner", K::Object, O::Optional, &InnerType},
    {u"nilDate", K::Date, O::Nillable},
    {u"nilInner", K::Object, O::Nillable, &InnerType},
    {u"nilCount", K::Int, O::Nillable},
    {u"items", K::List, O::Optional, &InnerType, u"item"},
    {u"rows", K::List, O::Optional, &RowType},
    {u"req", K::Text, O::Required},
};
const TypeDescriptor OuterType{u"Outer", 0, OuterFields};
const QStringList Namespaces{QStringLiteral("urn:a"), QStringLiteral("urn:b")};
} // namespace Sample

// An explicit specialization has to be declared before the first use that would instantiate the
// template, so these three stand ahead of all tests.
template <> const TypeDescriptor &Platform::Net::soapType<Sample::Outer>() { return Sample::OuterType; }
template <> const TypeDescriptor &Platform::Net::soapType<Sample::Inner>() { return Sample::InnerType; }
template <> const TypeDescriptor &Platform::Net::soapType<Sample::Row>() { return Sample::RowType; }

namespace {

using Sample::Inner;
using Sample::Outer;
using Sample::Row;

// The envelope is needed even for a single element, because it declares the xsi prefix that nil
// attributes use. The reply is destroyed on return while the object lives on, so the object must
// not depend on the parsed tree.
std::unique_ptr<SoapObject> readBack(const QString &element) {
    const SoapReply reply = readSoapReply(writeSoapEnvelope(element).toUtf8());
    auto object = SoapObject::make<Outer>();
    readSoapElement(*reply.payload, *object, Sample::Namespaces);
    return object;
}

} // namespace

TEST(SoapCodec, WritesOnlyAssignedOptionalFieldsAndTheOthersAlways) {
    const auto empty = SoapObject::make<Outer>();
    // With nothing assigned, optional elements and the attribute are left out, while required and
    // nillable ones appear. A nillable date or object becomes nil, but the nillable integer is
    // written as 0.
    EXPECT_EQ(writeSoapElement(*empty, "Outer", Sample::Namespaces),
              u"<Outer xmlns=\"urn:a\"><count>0</count><nilDate xsi:nil=\"true\"/><nilInner xsi:nil=\"true\"/>"
              u"<nilCount>0</nilCount><req></req></Outer>");

    auto o = SoapObject::make<Outer>();
    o->setText(Outer::id, "a\"b");
    // An assigned empty text is still written, as an empty element: the assignment decides, not
    // the content.
    o->setText(Outer::text, "");
    o->setInteger(Outer::count, 5);
    o->setBoolean(Outer::flag, true);
    // The length keeps the leading zero byte in; the two bytes 00 FF encode to AP8=.
    o->setBytes(Outer::blob, QByteArray("\x00\xFF", 2));
    o->setDate(Outer::day, QDate(2024, 3, 5));
    o->setInteger(Outer::kind, 1);
    o->assignObject(Outer::inner).setText(Inner::code, "x&y<");
    o->setDate(Outer::nilDate, QDate(2024, 1, 2));
    o->appendItem(Outer::items).setText(Inner::code, "1");
    o->appendItem(Outer::items).setText(Inner::code, "2");
    SoapObject &row = o->appendItem(Outer::rows);
    row.setText(Row::attr, "r");
    row.setText(Row::value, "v");
    o->setText(Outer::req, "Ромашка");
    // A field's element takes the namespace of the type that owns it, and its content that of the
    // child type. So inner stays in urn:a while code inside it switches to urn:b. RowType has no
    // namespace, so value carries an empty xmlns to cancel the inherited urn:a.
    const QString written = writeSoapElement(*o, "Outer", Sample::Namespaces);
    EXPECT_EQ(written,
              u"<Outer xmlns=\"urn:a\" id=\"a&quot;b\"><text></text><count>5</count><flag>true</flag><blob>AP8=</blob>"
              u"<day>2024-03-05</day><kind>Second</kind><inner><code xmlns=\"urn:b\">x&amp;y&lt;</code></inner>"
              u"<nilDate>2024-01-02</nilDate><nilInner xsi:nil=\"true\"/><nilCount>0</nilCount>"
              u"<items><item xmlns=\"urn:b\"><code>1</code></item><item xmlns=\"urn:b\"><code>2</code></item></items>"
              u"<rows attr=\"r\"><value xmlns=\"\">v</value></rows><req>Ромашка</req></Outer>");

    const auto back = readBack(written);
    EXPECT_EQ(back->text(Outer::id), u"a\"b");
    // Reading keeps the difference between an empty element and an absent one.
    EXPECT_TRUE(back->isAssigned(Outer::text));
    EXPECT_EQ(back->integer(Outer::count), 5);
    EXPECT_EQ(back->bytes(Outer::blob), QByteArray("\x00\xFF", 2));
    EXPECT_EQ(back->integer(Outer::kind), 1);
    EXPECT_EQ(back->object(Outer::inner)->text(Inner::code), u"x&y<");
    EXPECT_EQ(back->date(Outer::nilDate), QDate(2024, 1, 2));
    EXPECT_EQ(back->object(Outer::nilInner), nullptr); // nil reads as absent
    ASSERT_EQ(back->list(Outer::items).size(), 2u);
    EXPECT_EQ(back->list(Outer::items)[1]->text(Inner::code), u"2");
    ASSERT_EQ(back->list(Outer::rows).size(), 1u);
    EXPECT_EQ(back->list(Outer::rows)[0]->text(Row::attr), u"r");
    EXPECT_EQ(back->list(Outer::rows)[0]->text(Row::value), u"v");
    EXPECT_EQ(back->text(Outer::req), u"Ромашка");
}

TEST(SoapCodec, ReadsMissingAndNilAsDefaultsAndRefusesBadValues) {
    // Covers what a reader must tolerate: nil on a field that is not nillable, an unknown element,
    // a prefixed child, and required fields that are missing. None of these throws.
    const auto sparse = readBack("<Outer xmlns=\"urn:a\"><flag xsi:nil=\"true\"/><other>1</other>"
                                 "<inner xmlns:b=\"urn:b\"><b:code>c</b:code></inner><count xmlns=\"urn:x\">9</count></Outer>");
    EXPECT_FALSE(sparse->isAssigned(Outer::flag));
    EXPECT_FALSE(sparse->isAssigned(Outer::count)); // another namespace is another element
    EXPECT_EQ(sparse->integer(Outer::count), 0);
    EXPECT_EQ(sparse->bytes(Outer::blob), QByteArray());
    EXPECT_TRUE(sparse->list(Outer::items).empty());
    EXPECT_EQ(sparse->object(Outer::inner)->text(Inner::code), u"c"); // prefixed or not, the namespace decides

    // Each value is well-formed XML but wrong for its field's kind. It must end in an error, not
    // in the default that a missing field gets.
    for (const char *bad : {"<count>1.5</count>", "<blob>@@@@</blob>", "<day>05.03.2024</day>", "<kind>Third</kind>",
                            "<flag>yes</flag>"}) {
        SCOPED_TRACE(bad);
        try {
            readBack(QStringLiteral("<Outer xmlns=\"urn:a\">%1</Outer>").arg(QLatin1String(bad)));
            ADD_FAILURE() << "no error";
        } catch (const NetError &e) {
            EXPECT_EQ(e.kind(), NetError::Kind::BadReply);
        }
    }
}

TEST(SoapCodec, FieldsAreReachedOnlyByTheirOwnTypeAndKind) {
    auto o = SoapObject::make<Outer>();
    // Inner::code and Outer::id are both 0, so only the enum type tells them apart; without that
    // check this call would set id.
    EXPECT_THROW(o->setText(Inner::code, "x"), std::logic_error);
    EXPECT_THROW(o->setText(Outer::count, "x"), std::logic_error);
    // KindType has two names, so 1 is the highest value. Misuse by the caller raises
    // std::logic_error, in contrast to the NetError for bad data received.
    EXPECT_THROW(o->setInteger(Outer::kind, 2), std::logic_error);
}

TEST(SoapEnvelope, WritesThePrefixAndBodyTagTheHooksRelyOn) {
    // The whole text is compared, so another prefix, attribute order or spacing fails here even if
    // the XML would mean the same.
    EXPECT_EQ(writeSoapEnvelope("<x/>"),
              u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
              u"xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
              u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body><x/></SOAP-ENV:Body></SOAP-ENV:Envelope>");
    // A second argument adds a Header ahead of the Body; without it, as above, no Header element
    // is written.
    EXPECT_TRUE(writeSoapEnvelope("<x/>", "<h/>").contains(u"<SOAP-ENV:Header><h/></SOAP-ENV:Header><SOAP-ENV:Body><x/>"));
}

TEST(SoapEnvelope, ReadsFaultsAndRefusesWhatIsNoEnvelope) {
    try {
        readSoapReply("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                      "<faultcode>s:Client</faultcode><faultstring>Файл не принят</faultstring>"
                      "<detail><E xmlns=\"urn:e\"><M>m</M></E></detail></s:Fault></s:Body></s:Envelope>");
        ADD_FAILURE() << "no fault";
    } catch (const SoapFault &f) {
        // The fault code is kept as the text sent, prefix included.
        EXPECT_EQ(f.faultCode(), u"s:Client");
        EXPECT_EQ(f.message(), u"Файл не принят");
        ASSERT_NE(f.detail(), nullptr);
        // The detail stays available as a parsed tree, in which children are found by namespace
        // and local name together.
        EXPECT_NE(f.detail()->child(u"urn:e", u"E"), nullptr);
    }
    // The first two are no SOAP at all, the third has an Envelope of the right name in the SOAP
    // 1.2 namespace, and the last lacks its Body.
    const struct {
        const char *name;
        QByteArray bytes;
    } bad[] = {
        {"html", "<html><body>502 Bad Gateway</body></html>"},
        {"text", "Service Unavailable"},
        {"soap 1.2", "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body/></e:Envelope>"},
        {"no body", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"/>"},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.name);
        try {
            readSoapReply(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const SoapFault &) {
            // None of these inputs contains a Fault element, so reporting one would pass off an
            // unusable reply as the service's own answer.
            ADD_FAILURE() << "fault";
        } catch (const NetError &e) {
            EXPECT_EQ(e.kind(), NetError::Kind::BadReply);
        }
    }
    // A reply that names windows-1251 is decoded by its declaration.
    const SoapReply reply = readSoapReply(
        "<?xml version='1.0' encoding='windows-1251'?>"
        + Platform::Text::toCp1251(u"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                   u"<r>Ромашка</r></s:Body></s:Envelope>"));
    // The Cyrillic bytes of windows-1251 are not valid UTF-8 here, so ignoring the declaration
    // could not yield this word.
    EXPECT_EQ(reply.payload->text, u"Ромашка");
}

TEST(ServiceDescription, GivesAddressAndActionsOfThePort) {
    // The lookup goes from service S to port P, to its binding B and to that binding's operations.
    // Port P2 and binding Other are decoys with the same operation name: P2 stands first, so
    // taking the first port would give the wrong address, and merging all bindings could give the
    // wrong action.
    const QByteArray wsdl =
        "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
        " xmlns:tns=\"urn:t\" targetNamespace=\"urn:t\">"
        "<wsdl:binding name=\"B\" type=\"tns:I\"><wsdl:operation name=\"Op\"><soap:operation soapAction=\"urn:t/I/Op\"/>"
        "</wsdl:operation></wsdl:binding>"
        "<wsdl:binding name=\"Other\" type=\"tns:I\"><wsdl:operation name=\"Op\"><soap:operation soapAction=\"wrong\"/>"
        "</wsdl:operation></wsdl:binding>"
        "<wsdl:service name=\"S\"><wsdl:port name=\"P2\" binding=\"tns:Other\"><soap:address location=\"http://x/2\"/></wsdl:port>"
        "<wsdl:port name=\"P\" binding=\"tns:B\"><soap:address location=\"http://x/1\"/></wsdl:port></wsdl:service>"
        "</wsdl:definitions>";
    const ServiceEndpoint e = readServiceDescription(wsdl, "S", "P");
    EXPECT_EQ(e.address, u"http://x/1");
    EXPECT_EQ(e.soapActions.value("Op"), u"urn:t/I/Op");
    // One pair has a known service with an unknown port, the other an unknown service with a known
    // port; neither may fall back to what does exist.
    for (const auto &[service, port] : {std::pair{"S", "Q"}, std::pair{"T", "P"}}) {
        try {
            readServiceDescription(wsdl, service, port);
            ADD_FAILURE() << service << " " << port;
        } catch (const NetError &err) {
            EXPECT_EQ(err.kind(), NetError::Kind::Description);
        }
    }
}

TEST(ServiceDescription, FollowsAnImportForTheBinding) {
    // Holds only the service and port. The prefix i0 of the binding stands for urn:contract, the
    // namespace that the import names.
    const QByteArray main =
        "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
        " xmlns:i0=\"urn:contract\" targetNamespace=\"urn:t\"><wsdl:import namespace=\"urn:contract\" location=\"Svc.svc?wsdl=wsdl0\"/>"
        "<wsdl:service name=\"S\"><wsdl:port name=\"P\" binding=\"i0:B\"><soap:address location=\"http://x/svc\"/></wsdl:port>"
        "</wsdl:service></wsdl:definitions>";
    // Its target namespace must equal the one i0 stands for, or binding B would not match.
    const QByteArray imported =
        "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
        " targetNamespace=\"urn:contract\"><wsdl:binding name=\"B\"><wsdl:operation name=\"Op\">"
        "<soap:operation soapAction=\"urn:contract/I/Op\"/></wsdl:operation></wsdl:binding></wsdl:definitions>";
    QStringList fetched;
    const ServiceEndpoint e = readServiceDescription(
        main, "S", "P",
        [&](const QString &address) {
            fetched << address;
            return imported;
        },
        "http://x/dir/Svc.svc?wsdl");
    // The import's location is relative, so it is resolved against the description's own address,
    // passed as the last argument: the final path segment and query are replaced and the directory
    // stays. The single entry also shows that the document is fetched once.
    EXPECT_EQ(fetched, QStringList{"http://x/dir/Svc.svc?wsdl=wsdl0"});
    EXPECT_EQ(e.soapActions.value("Op"), u"urn:contract/I/Op");
    try {
        // Without a fetch function the import cannot be followed, so the binding stays unknown and
        // the call fails instead of returning an endpoint with no actions.
        readServiceDescription(main, "S", "P");
        ADD_FAILURE() << "found a binding that is not there";
    } catch (const NetError &err) {
        EXPECT_EQ(err.kind(), NetError::Kind::Description);
    }
}
