/*
 * Checks the text of the sick-leave messages without any network exchange. Requests are built as
 * SoapObject trees and turned into envelopes by the service's serialise; replies go the other way,
 * through readSoapReply for the envelope and readSoapElement for the typed object. Both directions
 * need the namespace table built from ServiceSettings. Many checks compare exact text, so element
 * order, prefixes and the treatment of unassigned fields are all part of what is fixed here.
 */
#include <exchange/services/sick_leave_service.h>

#include <platform/net/soap_codec.h>
#include <platform/net/soap_envelope.h>
#include <platform/text/codepage.h>

#include <gtest/gtest.h>

using namespace Exchange::Services;
using namespace Exchange::Services::SickLeave;
using Platform::Net::SoapObject;

namespace {

// Default namespace of the request payloads; in the sample reply it is bound to ns4.
const QString Ins = QStringLiteral("http://eln.krv.example/integration/types/eln/ins/v01");
// Namespace of the shared inner elements such as status, infoRow and treatPeriod, bound to ns2 in
// the sample reply.
const QString Eln = QStringLiteral("http://eln.krv.example/integration/types/eln/v01");

// The serialised registry request with one row, as the before-execute hook receives it.
QString registryRequest(const std::function<void(SoapObject &rowset, SoapObject &row)> &fill) {
    auto request = SoapObject::make<PrParseReestrFileRequest>();
    SoapObject &type = request->assignObject(PrParseReestrFileRequest::request);
    type.setText(PrParseReestrFileType::regNum, "1234567890");
    // assignObject creates the child and returns a reference to it, so the nested wrappers can be
    // built in one chain.
    SoapObject &rowset =
        type.assignObject(PrParseReestrFileType::pXmlFile).assignObject(RowsetWrapper::rowset);
    SoapObject &row = rowset.appendItem(Rowset::row);
    row.setText(row::lnCode, "900000000001");
    row.setText(row::snils, "12345678901");
    // The quotes and the ampersand test escaping: in element text just the ampersand has to
    // change.
    row.setText(row::employer, "ООО \"Ромашка\" & Ко");
    row.setBoolean(row::emplFlag, true);
    // Assigned but empty, so it must show up as an empty element.
    row.setText(row::emplParentNo, "");
    row.setText(row::approve1, "1");
    // Called after the common fields are set, so a test can add to them or replace them. The order
    // of the setters does not affect the order of the output.
    fill(rowset, row);
    // The service is created just for serialise; nothing is sent to the address.
    return GetFileOperationsLnService(false, "http://eln.invalid/x")->serialise(*request);
}

// Returns the text between the first from and the first to after it, or an empty string if either
// is missing. For "<a>1</a>" with "<a>" and "</a>", a is 0 and b is 4, so mid(3, 1) gives "1". An
// empty element gives the same result as a missing one.
QString between(const QString &text, const QString &from, const QString &to) {
    const qsizetype a = text.indexOf(from);
    const qsizetype b = text.indexOf(to, a + from.size());
    return a < 0 || b < 0 ? QString() : text.mid(a + from.size(), b - a - from.size());
}

} // namespace

TEST(SickLeaveMessages, RegistryRequestKeepsTheTextFactsTheHooksRelyOn) {
    const QString text = registryRequest([](SoapObject &rowset, SoapObject &row) {
        rowset.setText(Rowset::version, "2.0");
        rowset.setText(Rowset::software, "VEL GOR");
        rowset.setText(Rowset::version_software, "1.0.0.0");
        row.setDouble(row::baseAvgSal, 1234.5);
    });
    EXPECT_TRUE(text.contains(u"xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""));
    EXPECT_TRUE(text.contains(u"<SOAP-ENV:Body><prParseReestrFileRequest xmlns=\"" + Ins
                              + u"\"><request><regNum>1234567890</regNum><pXmlFile>"));
    EXPECT_TRUE(text.contains(u"</SOAP-ENV:Body>"));
    EXPECT_EQ(between(text, "<regNum>", "</regNum>"), u"1234567890");
    EXPECT_EQ(between(text, "<lnCode>", "</lnCode>"), u"900000000001");
    // The rowset's texts become attributes of its tag, unlike those of a row, which become child
    // elements.
    EXPECT_TRUE(text.contains(u"<rowset version=\"2.0\" software=\"VEL GOR\" version_software=\"1.0.0.0\"><row>"));

    // The search text includes the closing bracket, so it does not stop at "<rowset". It would not
    // find a row with an Id attribute either, which is why this test leaves Id unassigned.
    const QString row = u"<row>" + between(text, "<row>", "</row>") + u"</row>";
    // Shows how unassigned fields are written, by type: the numbers insurYy to notInsurMm as 0,
    // dates as xsi:nil elements, and a text such as approve2 not at all.
    EXPECT_EQ(row, u"<row><lnCode>900000000001</lnCode><snils>12345678901</snils>"
                   u"<employer>ООО \"Ромашка\" &amp; Ко</employer><emplFlag>true</emplFlag><emplParentNo></emplParentNo>"
                   u"<approve1>1</approve1><baseAvgSal>1234.5</baseAvgSal><insurYy>0</insurYy><insurMm>0</insurMm>"
                   u"<notInsurYy>0</notInsurYy><notInsurMm>0</notInsurMm><form1Dt xsi:nil=\"true\"/>"
                   u"<returnDateEmpl xsi:nil=\"true\"/><dt1Ln xsi:nil=\"true\"/><dt2Ln xsi:nil=\"true\"/></row>");

    // The whole envelope is well-formed and reads back.
    const auto reply = Platform::Net::readSoapReply(text.toUtf8());
    auto back = SoapObject::make<PrParseReestrFileRequest>();
    // Reading goes by namespace as well as by name, so it needs the same settings that the request
    // was written with.
    Platform::Net::readSoapElement(*reply.payload, *back, namespaces(ServiceSettings::load()));
    const SoapObject *rowset = back->object(PrParseReestrFileRequest::request)
                                   ->object(PrParseReestrFileType::pXmlFile)
                                   ->object(RowsetWrapper::rowset);
    ASSERT_NE(rowset, nullptr);
    // An attribute that was not written must come back as unassigned, not as an empty text.
    EXPECT_FALSE(rowset->isAssigned(Rowset::author));
    ASSERT_EQ(rowset->list(Rowset::row).size(), 1u);
    const SoapObject &r = *rowset->list(Rowset::row)[0];
    EXPECT_EQ(r.text(row::employer), u"ООО \"Ромашка\" & Ко");
    // The nil date element comes back as an invalid QDate, so the round trip does not invent a
    // value.
    EXPECT_FALSE(r.date(row::form1Dt).isValid());
    EXPECT_FALSE(r.isAssigned(row::approve2));
}

TEST(SickLeaveMessages, RowsetAttributesInTableOrderAndAnAssignedRowId) {
    // The rowset attributes are set in a different order from the expected one, to show that the
    // output follows the type's table and not the calls.
    const QString text = registryRequest([](SoapObject &rowset, SoapObject &row) {
        rowset.setText(Rowset::email, "a@b.ru");
        rowset.setText(Rowset::author, "Иванов И.И.");
        rowset.setText(Rowset::phone, "+7 (495) 000-00-00");
        rowset.setText(Rowset::version_software, "1.0");
        rowset.setText(Rowset::software, "VEL GOR");
        rowset.setText(Rowset::version, "2.0");
        // Id is written as an attribute on the row tag, not as a child element.
        row.setText(row::Id, "ELN_1");
        row.setDate(row::form1Dt, QDate(2024, 3, 5));
        // An assigned number replaces the 0 that is written when the field is left alone.
        row.setInteger(row::insurYy, 12);
    });
    EXPECT_TRUE(text.contains(u"<rowset version=\"2.0\" software=\"VEL GOR\" version_software=\"1.0\" "
                              u"author=\"Иванов И.И.\" phone=\"+7 (495) 000-00-00\" email=\"a@b.ru\"><row Id=\"ELN_1\">"));
    EXPECT_TRUE(text.contains(u"<insurYy>12</insurYy>"));
    EXPECT_TRUE(text.contains(u"<form1Dt>2024-03-05</form1Dt>"));
}

TEST(SickLeaveMessages, CertificateRequestAndItsActions) {
    auto request = SoapObject::make<GetPrivateLNDataRequest>();
    request->setText(GetPrivateLNDataRequest::regNum, "1234567890");
    request->setText(GetPrivateLNDataRequest::lnCode, "900000000001");
    const QString text = GetFileOperationsLnService(false, "http://eln.invalid/x")->serialise(*request);
    // snils was not assigned and is still written as an empty element, whereas the unassigned
    // approve2 is omitted from a registry row. The rule depends on the field, not just on its
    // type.
    EXPECT_TRUE(text.contains(u"<SOAP-ENV:Body><getPrivateLNDataRequest xmlns=\"" + Ins
                              + u"\"><regNum>1234567890</regNum><lnCode>900000000001</lnCode><snils></snils>"
                                u"</getPrivateLNDataRequest></SOAP-ENV:Body>"));
    const ServiceSettings s = ServiceSettings::load();
    // The action has the operation's first letter in lower case: "PrParseReestrFile" becomes
    // "prParseReestrFile", followed by "/v01".
    EXPECT_EQ(soapAction(s, "PrParseReestrFile"), u"http://eln.krv.example/integration/ws/eln/ins/prParseReestrFile/v01");
    EXPECT_EQ(soapAction(s, "GetPrivateLNData"), u"http://eln.krv.example/integration/ws/eln/ins/getPrivateLNData/v01");
}

TEST(SickLeaveMessages, AWindows1251ReplyIsReadIntoTheObjects) {
    // The sample mixes both namespaces and covers the awkward forms: a nil number, booleans
    // written as "true" and as "0", lists inside wrapper elements, and fields that are left out.
    const QString body =
        u"<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
        u"<ns4:getPrivateLNDataResponse xmlns:ns4=\"" + Ins + u"\" xmlns:ns2=\"" + Eln + u"\">"
        u"<ns4:fileOperationsLnUserGetPrivateLNDataOut><ns2:requestId>r-1</ns2:requestId><ns2:status>1</ns2:status>"
        u"<ns2:mess>Найдено</ns2:mess><ns4:info><ns2:infoRowset><ns2:infoRow><ns2:rowNo xsi:nil=\"true\" "
        u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/><ns2:lnCode>900000000001</ns2:lnCode>"
        u"<ns2:status>0</ns2:status><ns2:errors><ns2:error><ns2:errCode>E1</ns2:errCode><ns2:errMess>Нет</ns2:errMess>"
        u"</ns2:error></ns2:errors></ns2:infoRow></ns2:infoRowset></ns4:info>"
        u"<ns4:data><ns4:outRowset><ns4:responseRow><ns4:snils>12345678901</ns4:snils><ns4:surname>Петрова</ns4:surname>"
        u"<ns4:name>Анна</ns4:name><ns4:lnCode>900000000001</ns4:lnCode><ns4:primaryFlag>true</ns4:primaryFlag>"
        u"<ns4:duplicateFlag>0</ns4:duplicateFlag><ns4:lnDate>2024-03-05</ns4:lnDate><ns4:lpuName>ГБУЗ «Поликлиника № 1»</ns4:lpuName>"
        u"<ns4:lpuOgrn>1027700000000</ns4:lpuOgrn><ns4:birthday>1990-01-31</ns4:birthday><ns4:gender>1</ns4:gender>"
        u"<ns4:treatPeriods><ns4:treatFullPeriod><ns2:treatPeriod><ns2:treatDt1>2024-03-05</ns2:treatDt1>"
        u"<ns2:treatDoctor>Сидоров</ns2:treatDoctor></ns2:treatPeriod></ns4:treatFullPeriod></ns4:treatPeriods>"
        u"<ns4:lnState>030</ns4:lnState><ns4:baseAvgSal>1500.25</ns4:baseAvgSal></ns4:responseRow></ns4:outRowset></ns4:data>"
        u"</ns4:fileOperationsLnUserGetPrivateLNDataOut></ns4:getPrivateLNDataResponse></S:Body></S:Envelope>";
    // The declaration is plain ASCII, so it can be joined to the converted bytes as it is. The
    // encoding it names has to match the conversion, or the Cyrillic texts below would be read
    // wrongly.
    const QByteArray bytes = "<?xml version='1.0' encoding='windows-1251'?>" + Platform::Text::toCp1251(body);
    const auto reply = Platform::Net::readSoapReply(bytes);
    auto response = SoapObject::make<GetPrivateLNDataResponse>();
    Platform::Net::readSoapElement(*reply.payload, *response, namespaces(ServiceSettings::load()));

    const SoapObject *out = response->object(GetPrivateLNDataResponse::fileOperationsLnUserGetPrivateLNDataOut);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->integer(FileOperationsLnUserGetLNDataOut::status), 1);
    EXPECT_EQ(out->text(FileOperationsLnUserGetLNDataOut::mess), u"Найдено");
    // The list holds the infoRow elements themselves; the infoRowset element around them is not a
    // level of its own in the object.
    const auto &infoRows = out->object(FileOperationsLnUserGetLNDataOut::info)->list(Info::infoRowset);
    ASSERT_EQ(infoRows.size(), 1u);
    // A nil number reads as 0.
    EXPECT_EQ(infoRows[0]->integer(infoRow::rowNo), 0);
    // The same flattening applies here: errors is the wrapper, and the list gives the error
    // elements inside it.
    EXPECT_EQ(infoRows[0]->list(infoRow::errors)[0]->text(error::errMess), u"Нет");

    const SoapObject *row =
        out->object(FileOperationsLnUserGetLNDataOut::data)->object(Data::outRowset)->object(OutRowset::responseRow);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(ResponseRow::surname), u"Петрова");
    EXPECT_EQ(row->text(ResponseRow::name_), u"Анна");
    // The guillemets and the numero sign lie outside ASCII but exist in windows-1251, so they must
    // survive the conversion.
    EXPECT_EQ(row->text(ResponseRow::lpuName), u"ГБУЗ «Поликлиника № 1»");
    EXPECT_TRUE(row->boolean(ResponseRow::primaryFlag));
    // "0" is the other valid spelling of false in XML Schema, next to "false".
    EXPECT_FALSE(row->boolean(ResponseRow::duplicateFlag));
    EXPECT_EQ(row->date(ResponseRow::birthday), QDate(1990, 1, 31));
    // 1500.25 has an exact binary form, so comparing doubles for equality is sound here.
    EXPECT_EQ(row->number(ResponseRow::baseAvgSal), 1500.25);
    // What the reply leaves out reads as an empty list or, for a single object, as a null pointer,
    // so callers must check object() before using it.
    EXPECT_TRUE(row->list(ResponseRow::servData).empty());
    EXPECT_EQ(row->object(ResponseRow::lnResult), nullptr);
    const auto &periods = row->list(ResponseRow::treatPeriods);
    // One treatFullPeriod inside the treatPeriods wrapper makes one item, and the treatPeriod
    // below it remains a separate object.
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0]->object(TreatFullPeriod::treatPeriod)->text(TreatPeriod::treatDoctor), u"Сидоров");
}

// The trailing underscore of name_ exists in the C++ identifier only; the element on the wire is
// "name".
TEST(SickLeaveMessages, WireNameOfNameIsName) {
    auto row = SoapObject::make<ServFullData>();
    row->setText(ServFullData::name_, "Анна");
    row->setInteger(ServFullData::servAge, 7);
    const QString text = Platform::Net::writeSoapElement(*row, "servFullData", namespaces(ServiceSettings::load()), Ins);
    EXPECT_TRUE(text.contains(u"<name>Анна</name>")) << text.toStdString();
    // servAge declares the namespace again while name inherits it from the enclosing element, so
    // the fields of one type can belong to different namespaces.
    EXPECT_TRUE(text.contains(u"<servAge xmlns=\"" + Ins + u"\">7</servAge>"));
}

TEST(SickLeaveMessages, GetterDefaultsToTheTestAddresses) {
    // Without an address the getter falls back to the configured one: the bare endpoint for false,
    // the same address with "?wsdl" for true.
    const auto direct = GetFileOperationsLnService(false);
    EXPECT_EQ(direct->transport().endpoint(), u"https://eln-test.krv.example/ws-insurer-crypto-v20_2/FileOperationsLnService");
    const auto described = GetFileOperationsLnService(true);
    EXPECT_EQ(described->transport().descriptionAddress(),
              u"https://eln-test.krv.example/ws-insurer-crypto-v20_2/FileOperationsLnService?wsdl");
    // The service and port names are what selects the right entry in the description once it is
    // loaded.
    EXPECT_EQ(described->transport().service(), u"FileOperationsLnService");
    EXPECT_EQ(described->transport().port(), u"FileOperationsLnPort");
    // A getter called without hooks must leave the callback empty, not install one that does
    // nothing.
    EXPECT_FALSE(bool(described->transport().beforeExecute));
    // Binding a transport to an endpoint forgets its description address.
    auto transport = std::make_shared<Platform::Net::SoapTransport>();
    transport->setDescription("http://x/?wsdl", "S", "P");
    // The transport passed in already has a description, so the getter has to clear it as well as
    // set the endpoint; otherwise the transport would hold two conflicting addresses.
    const auto rebound = GetFileOperationsLnService(false, "http://eln.invalid/e", transport);
    EXPECT_EQ(rebound->transport().descriptionAddress(), u"");
    EXPECT_EQ(rebound->transport().endpoint(), u"http://eln.invalid/e");
}
