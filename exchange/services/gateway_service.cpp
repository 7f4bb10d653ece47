#include "gateway_service.h"

#include <platform/net/soap_codec.h>

namespace Exchange::Services::Gateway {

using namespace Platform::Net;
using K = FieldKind;

namespace {

const char16_t *const DateFilterNames[] = {u"Day", u"TwoDays", u"Week", u"Month", u"Year", u"TwoYear", u"ThreeYear"};
const EnumDescriptor DateFilterType{DateFilterNames};

extern const TypeDescriptor UploadResultType;
extern const TypeDescriptor UploadsType;

const FieldDescriptor SendFileFields[] = {{u"data", K::Bytes}, {u"fileName", K::Text}};
const FieldDescriptor SendFileResponseFields[] = {{u"SendFileResult", K::Object, Occurrence::Optional, &UploadResultType}};
const FieldDescriptor UploadsGetFields[] = {
    {u"regNum", K::Text}, {u"filter", K::Enum, Occurrence::Optional, nullptr, nullptr, &DateFilterType}};
const FieldDescriptor UploadsGetResponseFields[] = {
    {u"UploadsGetResult", K::List, Occurrence::Optional, &UploadsType, u"UPLOADS"}};
const FieldDescriptor UploadGetByExtIDFields[] = {{u"id", K::Text}};
const FieldDescriptor UploadGetByExtIDResponseFields[] = {
    {u"UploadGetByExtIDResult", K::Object, Occurrence::Optional, &UploadsType}};
const FieldDescriptor GetDocStatesFields[] = {{u"id", K::Text}};
const FieldDescriptor GetDocStatesResponseFields[] = {{u"GetDocStatesResult", K::Bytes}};
const FieldDescriptor UploadResultFields[] = {{u"ExtID", K::Text}, {u"RegNum", K::Text}};
const FieldDescriptor GeneralFaultFields[] = {{u"ErrorMessage", K::Text}};
const FieldDescriptor UploadsFields[] = {
    {u"CERT_DATA", K::Bytes},       {u"CNT_LN_PROCEED", K::Int}, {u"CNT_LN_VALID", K::Int},
    {u"CR_DATE", K::DateTime},      {u"EXT_ID", K::Text},        {u"FILE_DATA_SIGNED", K::Bytes},
    {u"FILE_FILENAME", K::Text},    {u"FILE_TICKET", K::Bytes},  {u"FILE_TICKET_ENC", K::Bytes},
    {u"KRV_ERROR", K::Int},         {u"LAST_EXCEPTION", K::Bytes}, {u"MD_DATE", K::DateTime},
    {u"STATE", K::Text},            {u"STATE_ID", K::Int},
};

// Each table has exactly the fields of its enum.
static_assert(std::size(SendFileFields) == size_t(SendFile::fileName) + 1);
static_assert(std::size(UploadsGetFields) == size_t(UploadsGet::filter) + 1);
static_assert(std::size(UploadResultFields) == size_t(UploadResult::RegNum) + 1);
static_assert(std::size(UploadsFields) == size_t(UPLOADS::STATE_ID) + 1);
static_assert(std::size(DateFilterNames) == size_t(DateFilter::ThreeYear) + 1);

const TypeDescriptor SendFileType{u"SendFile", ServiceNs, SendFileFields};
const TypeDescriptor SendFileResponseType{u"SendFileResponse", ServiceNs, SendFileResponseFields};
const TypeDescriptor UploadsGetType{u"UploadsGet", ServiceNs, UploadsGetFields};
const TypeDescriptor UploadsGetResponseType{u"UploadsGetResponse", ServiceNs, UploadsGetResponseFields};
const TypeDescriptor UploadGetByExtIDType{u"UploadGetByExtID", ServiceNs, UploadGetByExtIDFields};
const TypeDescriptor UploadGetByExtIDResponseType{u"UploadGetByExtIDResponse", ServiceNs, UploadGetByExtIDResponseFields};
const TypeDescriptor GetDocStatesType{u"GetDocStates", ServiceNs, GetDocStatesFields};
const TypeDescriptor GetDocStatesResponseType{u"GetDocStatesResponse", ServiceNs, GetDocStatesResponseFields};
const TypeDescriptor UploadResultType{u"UploadResult", ModelNs, UploadResultFields};
const TypeDescriptor GeneralFaultType{u"GeneralFault", ModelNs, GeneralFaultFields};
const TypeDescriptor UploadsType{u"UPLOADS", DataNs, UploadsFields};

const OperationDescriptor SendFileOperation{u"SendFile", &SendFileType, &SendFileResponseType, u"SendFile",
                                            u"SendFileResponse"};
const OperationDescriptor UploadsGetOperation{u"UploadsGet", &UploadsGetType, &UploadsGetResponseType, u"UploadsGet",
                                              u"UploadsGetResponse"};
const OperationDescriptor UploadGetByExtIDOperation{u"UploadGetByExtID", &UploadGetByExtIDType,
                                                    &UploadGetByExtIDResponseType, u"UploadGetByExtID",
                                                    u"UploadGetByExtIDResponse"};
const OperationDescriptor GetDocStatesOperation{u"GetDocStates", &GetDocStatesType, &GetDocStatesResponseType,
                                                u"GetDocStates", u"GetDocStatesResponse"};

} // namespace

QStringList namespaces(const ServiceSettings &settings) {
    return {settings.gatewayServiceNamespace,
            settings.dataContractNamespaceBase + u"/2004/07/AS.KRV.Gateway.ExtService.Model",
            settings.dataContractNamespaceBase + u"/2004/07/AS.KRV.Gateway.DataAccess.Model"};
}

GeneralFaultError::GeneralFaultError(const SoapFault &fault, std::shared_ptr<const SoapObject> detail)
    : SoapFault(fault), m_detail(std::move(detail)) {}

IGatewayService::IGatewayService(std::shared_ptr<SoapTransport> transport, const ServiceSettings &settings)
    : m_client(std::move(transport), namespaces(settings),
               [ns = settings.gatewayServiceNamespace](const QString &operation) -> QString {
                   return ns + u"/IGatewayService/" + operation;
               },
               [ns = namespaces(settings)](const SoapFault &fault) {
                   if (!fault.detail())
                       return;
                   if (const auto *e = fault.detail()->child(ns[ModelNs], u"GeneralFault")) {
                       auto detail = SoapObject::make<GeneralFault>();
                       readSoapElement(*e, *detail, ns);
                       throw GeneralFaultError(fault, std::move(detail));
                   }
               }) {}

std::unique_ptr<SoapObject> IGatewayService::SendFile(const SoapObject &request) {
    return m_client.invoke(SendFileOperation, request);
}

std::unique_ptr<SoapObject> IGatewayService::UploadsGet(const SoapObject &request) {
    return m_client.invoke(UploadsGetOperation, request);
}

std::unique_ptr<SoapObject> IGatewayService::UploadGetByExtID(const SoapObject &request) {
    return m_client.invoke(UploadGetByExtIDOperation, request);
}

std::unique_ptr<SoapObject> IGatewayService::GetDocStates(const SoapObject &request) {
    return m_client.invoke(GetDocStatesOperation, request);
}

std::shared_ptr<IGatewayService> GetIGatewayService(bool useDescription, const QString &address,
                                                    std::shared_ptr<SoapTransport> transport,
                                                    const BeforeExecuteHook &requestHook,
                                                    const AfterExecuteHook &responseHook, const HttpProxy &signingProxy) {
    const ServiceSettings settings = ServiceSettings::load();
    ServiceBinding binding{settings.gatewayDescription(false), settings.gatewayEndpoint(true),
                           QStringLiteral("GatewayService"), QStringLiteral("BasicHttpBinding_IGatewayService")};
    auto bound = bindServiceTransport(useDescription, address, std::move(transport), requestHook, responseHook,
                                      signingProxy, binding);
    return std::make_shared<IGatewayService>(std::move(bound), settings);
}

} // namespace Exchange::Services::Gateway

namespace Platform::Net {
using namespace Exchange::Services::Gateway;
template <> const TypeDescriptor &soapType<SendFile>() { return SendFileType; }
template <> const TypeDescriptor &soapType<SendFileResponse>() { return SendFileResponseType; }
template <> const TypeDescriptor &soapType<UploadsGet>() { return UploadsGetType; }
template <> const TypeDescriptor &soapType<UploadsGetResponse>() { return UploadsGetResponseType; }
template <> const TypeDescriptor &soapType<UploadGetByExtID>() { return UploadGetByExtIDType; }
template <> const TypeDescriptor &soapType<UploadGetByExtIDResponse>() { return UploadGetByExtIDResponseType; }
template <> const TypeDescriptor &soapType<GetDocStates>() { return GetDocStatesType; }
template <> const TypeDescriptor &soapType<GetDocStatesResponse>() { return GetDocStatesResponseType; }
template <> const TypeDescriptor &soapType<UploadResult>() { return UploadResultType; }
template <> const TypeDescriptor &soapType<GeneralFault>() { return GeneralFaultType; }
template <> const TypeDescriptor &soapType<UPLOADS>() { return UploadsType; }
} // namespace Platform::Net
