#pragma once

#include "service_client.h"
#include "service_settings.h"

#include <platform/net/soap_object.h>
#include <platform/net/soap_transport.h>

#include <memory>

// The client of the fund's sick-leave service, version 2.0: its two operations and message types.
// The requests are signed, encrypted and the replies decrypted by the callers' hooks, which rely
// on these facts of the serialised request: the envelope prefix "SOAP-ENV" and the body tag
// "<SOAP-ENV:Body>"; every element of the request without a prefix (the request's types all live
// in one namespace, declared once as the default on the request element); the rowset's assigned
// attributes unprefixed in their table order with one blank between them, its start tag followed
// at once by the first row; a row whose Id is not assigned starts with "<row>".
namespace Exchange::Services::SickLeave {

// Indexes of the service's namespaces (see namespaces()); all are ElnNamespaceBase + a path.
enum Namespace { ServiceNs, OrganizationNs, PersonNs, ElnNs, InsNs };

// Message types: each enum lists the type's fields in wire order (the wire name of `name_` is
// "name"); objects are Platform::Net::SoapObject made with SoapObject::make<Type>(). Dates are
// xs:date. Occurrence: required fields are always written, optional ones once assigned, nillable
// ones always (xsi:nil when a date or object holds nothing, 0 for a number never set), attributes
// once assigned. servData items are ServFullData (servFullData elements), treatPeriods items
// TreatFullPeriod, infoRowset items infoRow, errors items error; the rows of a Rowset stand
// directly inside it.
enum class GetPrivateLNDataRequest { regNum, lnCode, snils };
enum class GetPrivateLNDataResponse { fileOperationsLnUserGetPrivateLNDataOut };
enum class WSResult { requestId, status, mess, info };
enum class FileOperationsLnUserGetLNDataOut { requestId, status, mess, info, data };
enum class Data { outRowset };
enum class OutRowset { responseRow };
enum class Info { infoRowset };
enum class infoRow { rowNo, lnCode, lnHash, lnState, status, errors };
enum class error { errCode, errMess };
enum class PrParseReestrFileRequest { request };
enum class PrParseReestrFileType { regNum, pXmlFile };
enum class RowsetWrapper { rowset };
enum class Rowset { version, software, version_software, author, phone, email, row };
enum class PrParseReestrFileResponse { wsResult };
enum class TreatPeriod { treatDt1, treatDt2, idDoctor, treatDoctorRole, treatDoctor };
enum class TreatFullPeriod { treatChairman, treatChairmanRole, treatPeriod };
enum class ServFullData {
    servRelationCode, servDt1, servDt2, treatmentType, surname, name_, patronymic, birthday, reason1, snils,
    servAge, servMm
};
enum class LnResult { returnDateLpu, mseResult, otherStateDt, nextLnCode };
enum class HospitalBreachInfo { hospitalBreachCode, hospitalBreachDt };
enum class row {
    Id, lnCode, snils, innPerson, employer, emplFlag, emplRegNo, emplParentNo, emplRegNo2, approve1, approve2,
    baseAvgSal, baseAvgDailySal, insurYy, insurMm, notInsurYy, notInsurMm, calcCondition1, calcCondition2,
    calcCondition3, calcCondition4, form1Dt, returnDateEmpl, dt1Ln, dt2Ln, emplPayment, krvPayment, payment,
    correctionReason, correctionNote
};
enum class ResponseRow {
    snils, surname, name_, patronymic, lnCode, prevLnCode, primaryFlag, duplicateFlag, lnDate, idMo, lpuName,
    lpuAddress, lpuOgrn, birthday, gender, reason1, reason2, reason3, date1, date2, voucherNo, voucherOgrn,
    servData, pregn12wFlag, hospitalDt1, hospitalDt2, hospitalBreach, mseDt1, mseDt2, mseDt3, mseInvalidGroup,
    treatPeriods, lnResult, lnState, innPerson, employer, emplFlag, emplRegNo, emplParentNo, emplRegNo2,
    approve1, approve2, baseAvgSal, baseAvgDailySal, insurYy, insurMm, notInsurYy, notInsurMm, calcCondition1,
    calcCondition2, calcCondition3, calcCondition4, form1Dt, returnDateEmpl, dt1Ln, dt2Ln, emplPayment,
    krvPayment, payment, correctionReason, correctionNote, previouslyIssuedCode, intermittentMethodFlag
};

QStringList namespaces(const ServiceSettings &settings);

// ElnNamespaceBase + "/integration/ws/eln/ins/<operation>/v01" with a lower-case first letter.
QString soapAction(const ServiceSettings &settings, const QString &operation);

// The two operations. A reply whose body lacks the expected reply element gives a response with
// defaults (the caller sees status 0). Raises Platform::Net::NetError and SoapFault; errors raised
// by the transport's hooks abort the call the same way.
class FileOperationsLnService {
public:
    FileOperationsLnService(std::shared_ptr<Platform::Net::SoapTransport> transport, const ServiceSettings &settings);

    std::unique_ptr<Platform::Net::SoapObject> PrParseReestrFile(const Platform::Net::SoapObject &request);
    std::unique_ptr<Platform::Net::SoapObject> GetPrivateLNData(const Platform::Net::SoapObject &request);

    Platform::Net::SoapTransport &transport() const { return m_client.transport(); }
    // The request text as it goes to the before-execute hook (for logs and tests).
    QString serialise(const Platform::Net::SoapObject &request) const;

private:
    ServiceClient m_client;
};

// Binds the service: an empty address becomes, with the description flag, the test description
// address (ElnTestHost + "/ws-insurer-crypto-v20_2/FileOperationsLnService?wsdl"), without it the
// test endpoint (the same without "?wsdl"). With the flag the transport is bound to the
// description, service "FileOperationsLnService", port "FileOperationsLnPort"; without it to the
// address as endpoint. No proxy is copied and no hook is installed: callers configure both.
std::shared_ptr<FileOperationsLnService> GetFileOperationsLnService(
    bool useDescription, const QString &address = QString(),
    std::shared_ptr<Platform::Net::SoapTransport> transport = nullptr);

} // namespace Exchange::Services::SickLeave

namespace Platform::Net {
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::GetPrivateLNDataRequest>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::GetPrivateLNDataResponse>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::WSResult>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::FileOperationsLnUserGetLNDataOut>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::Data>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::OutRowset>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::Info>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::infoRow>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::error>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::PrParseReestrFileRequest>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::PrParseReestrFileType>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::RowsetWrapper>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::Rowset>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::PrParseReestrFileResponse>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::TreatPeriod>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::TreatFullPeriod>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::ServFullData>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::LnResult>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::HospitalBreachInfo>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::row>();
template <> const TypeDescriptor &soapType<Exchange::Services::SickLeave::ResponseRow>();
} // namespace Platform::Net
