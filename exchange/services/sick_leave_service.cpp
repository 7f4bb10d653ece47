#include "sick_leave_service.h"

#include <platform/net/soap_codec.h>
#include <platform/net/soap_envelope.h>

namespace Exchange::Services::SickLeave {

using namespace Platform::Net;
using K = FieldKind;
using O = Occurrence;

namespace {

extern const TypeDescriptor GetPrivateLNDataRequestType;
extern const TypeDescriptor GetPrivateLNDataResponseType;
extern const TypeDescriptor WSResultType;
extern const TypeDescriptor FileOperationsLnUserGetLNDataOutType;
extern const TypeDescriptor DataType;
extern const TypeDescriptor OutRowsetType;
extern const TypeDescriptor InfoType;
extern const TypeDescriptor infoRowType;
extern const TypeDescriptor errorType;
extern const TypeDescriptor PrParseReestrFileRequestType;
extern const TypeDescriptor PrParseReestrFileTypeType;
extern const TypeDescriptor RowsetWrapperType;
extern const TypeDescriptor RowsetType;
extern const TypeDescriptor PrParseReestrFileResponseType;
extern const TypeDescriptor TreatPeriodType;
extern const TypeDescriptor TreatFullPeriodType;
extern const TypeDescriptor ServFullDataType;
extern const TypeDescriptor LnResultType;
extern const TypeDescriptor HospitalBreachInfoType;
extern const TypeDescriptor rowType;
extern const TypeDescriptor ResponseRowType;

const FieldDescriptor GetPrivateLNDataRequestFields[] = {
    {u"regNum", K::Text, O::Required},
    {u"lnCode", K::Text, O::Required},
    {u"snils", K::Text, O::Required},
};
static_assert(std::size(GetPrivateLNDataRequestFields) == size_t(GetPrivateLNDataRequest::snils) + 1);
const FieldDescriptor GetPrivateLNDataResponseFields[] = {
    {u"fileOperationsLnUserGetPrivateLNDataOut", K::Object, O::Required, &FileOperationsLnUserGetLNDataOutType},
};
static_assert(std::size(GetPrivateLNDataResponseFields) == size_t(GetPrivateLNDataResponse::fileOperationsLnUserGetPrivateLNDataOut) + 1);
const FieldDescriptor WSResultFields[] = {
    {u"requestId", K::Text, O::Required},
    {u"status", K::Int, O::Optional},
    {u"mess", K::Text, O::Optional},
    {u"info", K::Object, O::Optional, &InfoType, nullptr, nullptr, InsNs},
};
static_assert(std::size(WSResultFields) == size_t(WSResult::info) + 1);
const FieldDescriptor FileOperationsLnUserGetLNDataOutFields[] = {
    {u"requestId", K::Text, O::Required, nullptr, nullptr, nullptr, ElnNs},
    {u"status", K::Int, O::Optional, nullptr, nullptr, nullptr, ElnNs},
    {u"mess", K::Text, O::Optional, nullptr, nullptr, nullptr, ElnNs},
    {u"info", K::Object, O::Optional, &InfoType, nullptr, nullptr, InsNs},
    {u"data", K::Object, O::Optional, &DataType},
};
static_assert(std::size(FileOperationsLnUserGetLNDataOutFields) == size_t(FileOperationsLnUserGetLNDataOut::data) + 1);
const FieldDescriptor DataFields[] = {
    {u"outRowset", K::Object, O::Nillable, &OutRowsetType},
};
static_assert(std::size(DataFields) == size_t(Data::outRowset) + 1);
const FieldDescriptor OutRowsetFields[] = {
    {u"responseRow", K::Object, O::Required, &ResponseRowType},
};
static_assert(std::size(OutRowsetFields) == size_t(OutRowset::responseRow) + 1);
const FieldDescriptor InfoFields[] = {
    {u"infoRowset", K::List, O::Optional, &infoRowType, u"infoRow"},
};
static_assert(std::size(InfoFields) == size_t(Info::infoRowset) + 1);
const FieldDescriptor infoRowFields[] = {
    {u"rowNo", K::Long, O::Nillable},
    {u"lnCode", K::Text, O::Required},
    {u"lnHash", K::Text, O::Optional},
    {u"lnState", K::Text, O::Optional},
    {u"status", K::Int, O::Required},
    {u"errors", K::List, O::Optional, &errorType, u"error"},
};
static_assert(std::size(infoRowFields) == size_t(infoRow::errors) + 1);
const FieldDescriptor errorFields[] = {
    {u"errCode", K::Text, O::Required},
    {u"errMess", K::Text, O::Required},
};
static_assert(std::size(errorFields) == size_t(error::errMess) + 1);
const FieldDescriptor PrParseReestrFileRequestFields[] = {
    {u"request", K::Object, O::Required, &PrParseReestrFileTypeType},
};
static_assert(std::size(PrParseReestrFileRequestFields) == size_t(PrParseReestrFileRequest::request) + 1);
const FieldDescriptor PrParseReestrFileTypeFields[] = {
    {u"regNum", K::Text, O::Required},
    {u"pXmlFile", K::Object, O::Required, &RowsetWrapperType},
};
static_assert(std::size(PrParseReestrFileTypeFields) == size_t(PrParseReestrFileType::pXmlFile) + 1);
const FieldDescriptor RowsetWrapperFields[] = {
    {u"rowset", K::Object, O::Required, &RowsetType},
};
static_assert(std::size(RowsetWrapperFields) == size_t(RowsetWrapper::rowset) + 1);
const FieldDescriptor RowsetFields[] = {
    {u"version", K::Text, O::Attribute},
    {u"software", K::Text, O::Attribute},
    {u"version_software", K::Text, O::Attribute},
    {u"author", K::Text, O::Attribute},
    {u"phone", K::Text, O::Attribute},
    {u"email", K::Text, O::Attribute},
    {u"row", K::List, O::Optional, &rowType},
};
static_assert(std::size(RowsetFields) == size_t(Rowset::row) + 1);
const FieldDescriptor PrParseReestrFileResponseFields[] = {
    {u"wsResult", K::Object, O::Optional, &WSResultType},
};
static_assert(std::size(PrParseReestrFileResponseFields) == size_t(PrParseReestrFileResponse::wsResult) + 1);
const FieldDescriptor TreatPeriodFields[] = {
    {u"treatDt1", K::Date, O::Required},
    {u"treatDt2", K::Date, O::Optional},
    {u"idDoctor", K::Text, O::Optional},
    {u"treatDoctorRole", K::Text, O::Optional},
    {u"treatDoctor", K::Text, O::Optional},
};
static_assert(std::size(TreatPeriodFields) == size_t(TreatPeriod::treatDoctor) + 1);
const FieldDescriptor TreatFullPeriodFields[] = {
    {u"treatChairman", K::Text, O::Optional},
    {u"treatChairmanRole", K::Text, O::Optional},
    {u"treatPeriod", K::Object, O::Required, &TreatPeriodType},
};
static_assert(std::size(TreatFullPeriodFields) == size_t(TreatFullPeriod::treatPeriod) + 1);
const FieldDescriptor ServFullDataFields[] = {
    {u"servRelationCode", K::Text, O::Required},
    {u"servDt1", K::Date, O::Required},
    {u"servDt2", K::Date, O::Required},
    {u"treatmentType", K::Text, O::Optional},
    {u"surname", K::Text, O::Optional},
    {u"name", K::Text, O::Optional},
    {u"patronymic", K::Text, O::Optional},
    {u"birthday", K::Date, O::Optional},
    {u"reason1", K::Text, O::Optional},
    {u"snils", K::Text, O::Optional},
    {u"servAge", K::Int, O::Optional, nullptr, nullptr, nullptr, InsNs},
    {u"servMm", K::Int, O::Optional, nullptr, nullptr, nullptr, InsNs},
};
static_assert(std::size(ServFullDataFields) == size_t(ServFullData::servMm) + 1);
const FieldDescriptor LnResultFields[] = {
    {u"returnDateLpu", K::Date, O::Optional},
    {u"mseResult", K::Text, O::Optional},
    {u"otherStateDt", K::Date, O::Optional},
    {u"nextLnCode", K::Text, O::Optional},
};
static_assert(std::size(LnResultFields) == size_t(LnResult::nextLnCode) + 1);
const FieldDescriptor HospitalBreachInfoFields[] = {
    {u"hospitalBreachCode", K::Text, O::Required},
    {u"hospitalBreachDt", K::Date, O::Required},
};
static_assert(std::size(HospitalBreachInfoFields) == size_t(HospitalBreachInfo::hospitalBreachDt) + 1);
const FieldDescriptor rowFields[] = {
    {u"Id", K::Text, O::Attribute},
    {u"lnCode", K::Text, O::Required},
    {u"snils", K::Text, O::Required},
    {u"innPerson", K::Text, O::Optional},
    {u"employer", K::Text, O::Required},
    {u"emplFlag", K::Boolean, O::Required},
    {u"emplRegNo", K::Text, O::Optional},
    {u"emplParentNo", K::Text, O::Required},
    {u"emplRegNo2", K::Text, O::Optional},
    {u"approve1", K::Text, O::Required},
    {u"approve2", K::Text, O::Optional},
    {u"baseAvgSal", K::Double, O::Optional},
    {u"baseAvgDailySal", K::Double, O::Optional},
    {u"insurYy", K::Int, O::Nillable},
    {u"insurMm", K::Int, O::Nillable},
    {u"notInsurYy", K::Int, O::Nillable},
    {u"notInsurMm", K::Int, O::Nillable},
    {u"calcCondition1", K::Text, O::Optional},
    {u"calcCondition2", K::Text, O::Optional},
    {u"calcCondition3", K::Text, O::Optional},
    {u"calcCondition4", K::Text, O::Optional},
    {u"form1Dt", K::Date, O::Nillable},
    {u"returnDateEmpl", K::Date, O::Nillable},
    {u"dt1Ln", K::Date, O::Nillable},
    {u"dt2Ln", K::Date, O::Nillable},
    {u"emplPayment", K::Double, O::Optional},
    {u"krvPayment", K::Double, O::Optional},
    {u"payment", K::Double, O::Optional},
    {u"correctionReason", K::Text, O::Optional},
    {u"correctionNote", K::Text, O::Optional},
};
static_assert(std::size(rowFields) == size_t(row::correctionNote) + 1);
const FieldDescriptor ResponseRowFields[] = {
    {u"snils", K::Text, O::Required},
    {u"surname", K::Text, O::Required},
    {u"name", K::Text, O::Required},
    {u"patronymic", K::Text, O::Optional},
    {u"lnCode", K::Text, O::Required},
    {u"prevLnCode", K::Text, O::Optional},
    {u"primaryFlag", K::Boolean, O::Required},
    {u"duplicateFlag", K::Boolean, O::Required},
    {u"lnDate", K::Date, O::Required},
    {u"idMo", K::Text, O::Optional},
    {u"lpuName", K::Text, O::Required},
    {u"lpuAddress", K::Text, O::Optional},
    {u"lpuOgrn", K::Text, O::Required},
    {u"birthday", K::Date, O::Required},
    {u"gender", K::Int, O::Required},
    {u"reason1", K::Text, O::Optional},
    {u"reason2", K::Text, O::Optional},
    {u"reason3", K::Text, O::Optional},
    {u"date1", K::Date, O::Optional},
    {u"date2", K::Date, O::Optional},
    {u"voucherNo", K::Text, O::Optional},
    {u"voucherOgrn", K::Text, O::Optional},
    {u"servData", K::List, O::Optional, &ServFullDataType, u"servFullData", nullptr, -2, InsNs},
    {u"pregn12wFlag", K::Boolean, O::Optional},
    {u"hospitalDt1", K::Date, O::Optional},
    {u"hospitalDt2", K::Date, O::Optional},
    {u"hospitalBreach", K::Object, O::Optional, &HospitalBreachInfoType},
    {u"mseDt1", K::Date, O::Optional},
    {u"mseDt2", K::Date, O::Optional},
    {u"mseDt3", K::Date, O::Optional},
    {u"mseInvalidGroup", K::Int, O::Optional},
    {u"treatPeriods", K::List, O::Required, &TreatFullPeriodType, u"treatFullPeriod", nullptr, -2, InsNs},
    {u"lnResult", K::Object, O::Optional, &LnResultType},
    {u"lnState", K::Text, O::Required},
    {u"innPerson", K::Text, O::Optional},
    {u"employer", K::Text, O::Optional},
    {u"emplFlag", K::Boolean, O::Optional},
    {u"emplRegNo", K::Text, O::Optional},
    {u"emplParentNo", K::Text, O::Optional},
    {u"emplRegNo2", K::Text, O::Optional},
    {u"approve1", K::Text, O::Optional},
    {u"approve2", K::Text, O::Optional},
    {u"baseAvgSal", K::Double, O::Optional},
    {u"baseAvgDailySal", K::Double, O::Optional},
    {u"insurYy", K::Int, O::Optional},
    {u"insurMm", K::Int, O::Optional},
    {u"notInsurYy", K::Int, O::Optional},
    {u"notInsurMm", K::Int, O::Optional},
    {u"calcCondition1", K::Text, O::Optional},
    {u"calcCondition2", K::Text, O::Optional},
    {u"calcCondition3", K::Text, O::Optional},
    {u"calcCondition4", K::Text, O::Optional},
    {u"form1Dt", K::Date, O::Optional},
    {u"returnDateEmpl", K::Date, O::Optional},
    {u"dt1Ln", K::Date, O::Optional},
    {u"dt2Ln", K::Date, O::Optional},
    {u"emplPayment", K::Double, O::Optional},
    {u"krvPayment", K::Double, O::Optional},
    {u"payment", K::Double, O::Optional},
    {u"correctionReason", K::Text, O::Optional},
    {u"correctionNote", K::Text, O::Optional},
    {u"previouslyIssuedCode", K::Text, O::Optional},
    {u"intermittentMethodFlag", K::Boolean, O::Optional},
};
static_assert(std::size(ResponseRowFields) == size_t(ResponseRow::intermittentMethodFlag) + 1);

const TypeDescriptor GetPrivateLNDataRequestType{u"GetPrivateLNDataRequest", InsNs, GetPrivateLNDataRequestFields};
const TypeDescriptor GetPrivateLNDataResponseType{u"GetPrivateLNDataResponse", InsNs, GetPrivateLNDataResponseFields};
const TypeDescriptor WSResultType{u"WSResult", ElnNs, WSResultFields};
const TypeDescriptor FileOperationsLnUserGetLNDataOutType{u"FileOperationsLnUserGetLNDataOut", InsNs, FileOperationsLnUserGetLNDataOutFields};
const TypeDescriptor DataType{u"Data", InsNs, DataFields};
const TypeDescriptor OutRowsetType{u"OutRowset", InsNs, OutRowsetFields};
const TypeDescriptor InfoType{u"Info", ElnNs, InfoFields};
const TypeDescriptor infoRowType{u"infoRow", ElnNs, infoRowFields};
const TypeDescriptor errorType{u"error", ElnNs, errorFields};
const TypeDescriptor PrParseReestrFileRequestType{u"PrParseReestrFileRequest", InsNs, PrParseReestrFileRequestFields};
const TypeDescriptor PrParseReestrFileTypeType{u"PrParseReestrFileType", InsNs, PrParseReestrFileTypeFields};
const TypeDescriptor RowsetWrapperType{u"RowsetWrapper", InsNs, RowsetWrapperFields};
const TypeDescriptor RowsetType{u"Rowset", InsNs, RowsetFields};
const TypeDescriptor PrParseReestrFileResponseType{u"PrParseReestrFileResponse", InsNs, PrParseReestrFileResponseFields};
const TypeDescriptor TreatPeriodType{u"TreatPeriod", ElnNs, TreatPeriodFields};
const TypeDescriptor TreatFullPeriodType{u"TreatFullPeriod", ElnNs, TreatFullPeriodFields};
const TypeDescriptor ServFullDataType{u"ServFullData", ElnNs, ServFullDataFields};
const TypeDescriptor LnResultType{u"LnResult", ElnNs, LnResultFields};
const TypeDescriptor HospitalBreachInfoType{u"HospitalBreachInfo", ElnNs, HospitalBreachInfoFields};
const TypeDescriptor rowType{u"row", InsNs, rowFields};
const TypeDescriptor ResponseRowType{u"ResponseRow", InsNs, ResponseRowFields};

const OperationDescriptor PrParseReestrFileOperation{u"PrParseReestrFile", &PrParseReestrFileRequestType,
                                                     &PrParseReestrFileResponseType, u"prParseReestrFileRequest",
                                                     u"prParseReestrFileResponse"};
const OperationDescriptor GetPrivateLNDataOperation{u"GetPrivateLNData", &GetPrivateLNDataRequestType,
                                                    &GetPrivateLNDataResponseType, u"getPrivateLNDataRequest",
                                                    u"getPrivateLNDataResponse"};

} // namespace

QStringList namespaces(const ServiceSettings &settings) {
    const QString &base = settings.elnNamespaceBase;
    return {base + u"/integration/ws/eln/ins/v01", base + u"/integration/types/organization/v01",
            base + u"/integration/types/person/v01", base + u"/integration/types/eln/v01",
            base + u"/integration/types/eln/ins/v01"};
}

QString soapAction(const ServiceSettings &settings, const QString &operation) {
    const QString name = operation.left(1).toLower() + operation.mid(1);
    return settings.elnNamespaceBase + u"/integration/ws/eln/ins/" + name + u"/v01";
}

FileOperationsLnService::FileOperationsLnService(std::shared_ptr<SoapTransport> transport,
                                                 const ServiceSettings &settings)
    : m_client(std::move(transport), namespaces(settings),
               [settings](const QString &operation) -> QString { return soapAction(settings, operation); },
               nullptr, ServiceClient::ReplyElement::Required) {}

std::unique_ptr<SoapObject> FileOperationsLnService::PrParseReestrFile(const SoapObject &request) {
    return m_client.invoke(PrParseReestrFileOperation, request);
}

std::unique_ptr<SoapObject> FileOperationsLnService::GetPrivateLNData(const SoapObject &request) {
    return m_client.invoke(GetPrivateLNDataOperation, request);
}

QString FileOperationsLnService::serialise(const SoapObject &request) const {
    const OperationDescriptor &op =
        &request.type() == &PrParseReestrFileRequestType ? PrParseReestrFileOperation : GetPrivateLNDataOperation;
    return m_client.requestText(op, request);
}

std::shared_ptr<FileOperationsLnService> GetFileOperationsLnService(bool useDescription, const QString &address,
                                                                    std::shared_ptr<SoapTransport> transport) {
    const ServiceSettings settings = ServiceSettings::load();
    QString target = address;
    if (target.isEmpty()) {
        target = settings.sickLeaveTestEndpoint();
        if (useDescription)
            target += u"?wsdl";
    }
    if (!transport)
        transport = std::make_shared<SoapTransport>();
    if (useDescription)
        transport->setDescription(target, QStringLiteral("FileOperationsLnService"), QStringLiteral("FileOperationsLnPort"));
    else
        transport->setEndpoint(target);
    return std::make_shared<FileOperationsLnService>(std::move(transport), settings);
}

} // namespace Exchange::Services::SickLeave

namespace Platform::Net {
using namespace Exchange::Services::SickLeave;
template <> const TypeDescriptor &soapType<GetPrivateLNDataRequest>() { return GetPrivateLNDataRequestType; }
template <> const TypeDescriptor &soapType<GetPrivateLNDataResponse>() { return GetPrivateLNDataResponseType; }
template <> const TypeDescriptor &soapType<WSResult>() { return WSResultType; }
template <> const TypeDescriptor &soapType<FileOperationsLnUserGetLNDataOut>() { return FileOperationsLnUserGetLNDataOutType; }
template <> const TypeDescriptor &soapType<Data>() { return DataType; }
template <> const TypeDescriptor &soapType<OutRowset>() { return OutRowsetType; }
template <> const TypeDescriptor &soapType<Info>() { return InfoType; }
template <> const TypeDescriptor &soapType<infoRow>() { return infoRowType; }
template <> const TypeDescriptor &soapType<error>() { return errorType; }
template <> const TypeDescriptor &soapType<PrParseReestrFileRequest>() { return PrParseReestrFileRequestType; }
template <> const TypeDescriptor &soapType<PrParseReestrFileType>() { return PrParseReestrFileTypeType; }
template <> const TypeDescriptor &soapType<RowsetWrapper>() { return RowsetWrapperType; }
template <> const TypeDescriptor &soapType<Rowset>() { return RowsetType; }
template <> const TypeDescriptor &soapType<PrParseReestrFileResponse>() { return PrParseReestrFileResponseType; }
template <> const TypeDescriptor &soapType<TreatPeriod>() { return TreatPeriodType; }
template <> const TypeDescriptor &soapType<TreatFullPeriod>() { return TreatFullPeriodType; }
template <> const TypeDescriptor &soapType<ServFullData>() { return ServFullDataType; }
template <> const TypeDescriptor &soapType<LnResult>() { return LnResultType; }
template <> const TypeDescriptor &soapType<HospitalBreachInfo>() { return HospitalBreachInfoType; }
template <> const TypeDescriptor &soapType<row>() { return rowType; }
template <> const TypeDescriptor &soapType<ResponseRow>() { return ResponseRowType; }
} // namespace Platform::Net
