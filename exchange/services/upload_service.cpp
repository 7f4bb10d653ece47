#include "upload_service.h"

#include <platform/net/soap_codec.h>

namespace Exchange::Services::Upload {

using namespace Platform::Net;
using K = FieldKind;

namespace {

const char16_t *const DateFilterNames[] = {u"Day", u"TwoDays", u"Week", u"Month", u"Year", u"TwoYear", u"ThreeYear"};
const EnumDescriptor DateFilterType{DateFilterNames};

extern const TypeDescriptor UploadResultType;
extern const TypeDescriptor UploadsType;

const FieldDescriptor SendFileFields[] = {{u"data", K::Bytes}, {u"fileName", K::Text}};
const FieldDescriptor SendFileResponseFields[] = {{u"SendFileResult", K::Object, Occurrence::Optional, &UploadResultType}};
const FieldDescriptor UploadGetByExtIDFields[] = {{u"id", K::Text}};
const FieldDescriptor UploadGetByExtIDResponseFields[] = {
    {u"UploadGetByExtIDResult", K::Object, Occurrence::Optional, &UploadsType}};
const FieldDescriptor UploadsGetFields[] = {
    {u"regNum", K::Text}, {u"filter", K::Enum, Occurrence::Optional, nullptr, nullptr, &DateFilterType}};
const FieldDescriptor UploadsGetResponseFields[] = {
    {u"UploadsGetResult", K::List, Occurrence::Optional, &UploadsType, u"UPLOADS"}};
const FieldDescriptor UploadResultFields[] = {{u"ExtID", K::Text}, {u"RegNum", K::Text}};
const FieldDescriptor UploadsFields[] = {
    {u"CR_DATE", K::DateTime}, {u"EXT_ID", K::Text},      {u"FILE_TICKET", K::Bytes},
    {u"FILE_TICKET_ENC", K::Bytes}, {u"KRV_ERROR", K::Int}, {u"LAST_EXCEPTION", K::Bytes},
    {u"MD_DATE", K::DateTime}, {u"STATE", K::Text},       {u"STATE_ID", K::Int},
};
const FieldDescriptor ExtServiceExceptionFields[] = {{u"ExceptionDetail", K::Text}, {u"InnerException", K::Text}};

// Each table has exactly the fields of its enum.
static_assert(std::size(SendFileFields) == size_t(SendFile::fileName) + 1);
static_assert(std::size(UploadsGetFields) == size_t(UploadsGet::filter) + 1);
static_assert(std::size(UploadResultFields) == size_t(UploadResult::RegNum) + 1);
static_assert(std::size(UploadsFields) == size_t(UPLOADS::STATE_ID) + 1);
static_assert(std::size(ExtServiceExceptionFields) == size_t(ExtServiceException::InnerException) + 1);
static_assert(std::size(DateFilterNames) == size_t(DateFilter::ThreeYear) + 1);

const TypeDescriptor SendFileType{u"SendFile", ServiceNs, SendFileFields};
const TypeDescriptor SendFileResponseType{u"SendFileResponse", ServiceNs, SendFileResponseFields};
const TypeDescriptor UploadGetByExtIDType{u"UploadGetByExtID", ServiceNs, UploadGetByExtIDFields};
const TypeDescriptor UploadGetByExtIDResponseType{u"UploadGetByExtIDResponse", ServiceNs, UploadGetByExtIDResponseFields};
const TypeDescriptor UploadsGetType{u"UploadsGet", ServiceNs, UploadsGetFields};
const TypeDescriptor UploadsGetResponseType{u"UploadsGetResponse", ServiceNs, UploadsGetResponseFields};
const TypeDescriptor UploadResultType{u"UploadResult", ContractNs, UploadResultFields};
const TypeDescriptor UploadsType{u"UPLOADS", ModelNs, UploadsFields};
const TypeDescriptor ExtServiceExceptionType{u"ExtServiceException", ModelNs, ExtServiceExceptionFields};

const OperationDescriptor SendFileOperation{u"SendFile", &SendFileType, &SendFileResponseType, u"SendFile",
                                            u"SendFileResponse"};
const OperationDescriptor UploadGetByExtIDOperation{u"UploadGetByExtID", &UploadGetByExtIDType,
                                                    &UploadGetByExtIDResponseType, u"UploadGetByExtID",
                                                    u"UploadGetByExtIDResponse"};
const OperationDescriptor UploadsGetOperation{u"UploadsGet", &UploadsGetType, &UploadsGetResponseType, u"UploadsGet",
                                              u"UploadsGetResponse"};

} // namespace

QStringList namespaces(const ServiceSettings &settings) {
    return {settings.uploadServiceNamespace, settings.dataContractNamespaceBase + u"/2004/07/ExtServices",
            settings.dataContractNamespaceBase + u"/2004/07/ExtServices.Model"};
}

ExtServiceExceptionFault::ExtServiceExceptionFault(const SoapFault &fault, std::shared_ptr<const SoapObject> detail)
    : SoapFault(fault), m_detail(std::move(detail)) {}

IExtService::IExtService(std::shared_ptr<SoapTransport> transport, const ServiceSettings &settings)
    : m_client(std::move(transport), namespaces(settings),
               [ns = settings.uploadServiceNamespace](const QString &operation) -> QString {
                   return ns + u"IExtService/" + operation;
               },
               [ns = namespaces(settings)](const SoapFault &fault) {
                   if (!fault.detail())
                       return;
                   if (const auto *e = fault.detail()->child(ns[ModelNs], u"ExtServiceException")) {
                       auto detail = SoapObject::make<ExtServiceException>();
                       readSoapElement(*e, *detail, ns);
                       throw ExtServiceExceptionFault(fault, std::move(detail));
                   }
               }) {}

std::unique_ptr<SoapObject> IExtService::SendFile(const SoapObject &request) {
    return m_client.invoke(SendFileOperation, request);
}

std::unique_ptr<SoapObject> IExtService::UploadGetByExtID(const SoapObject &request) {
    return m_client.invoke(UploadGetByExtIDOperation, request);
}

std::unique_ptr<SoapObject> IExtService::UploadsGet(const SoapObject &request) {
    return m_client.invoke(UploadsGetOperation, request);
}

std::shared_ptr<IExtService> GetIExtService(bool useDescription, const QString &address,
                                            std::shared_ptr<SoapTransport> transport,
                                            const BeforeExecuteHook &requestHook, const AfterExecuteHook &responseHook,
                                            const HttpProxy &signingProxy) {
    const ServiceSettings settings = ServiceSettings::load();
    ServiceBinding binding{settings.uploadDescription(true), QString(), QStringLiteral("F4ExtService"),
                           QStringLiteral("BasicHttpBinding_IExtService")};
    auto bound = bindServiceTransport(useDescription, address, std::move(transport), requestHook, responseHook,
                                      signingProxy, binding);
    return std::make_shared<IExtService>(std::move(bound), settings);
}

} // namespace Exchange::Services::Upload

namespace Platform::Net {
using namespace Exchange::Services::Upload;
template <> const TypeDescriptor &soapType<SendFile>() { return SendFileType; }
template <> const TypeDescriptor &soapType<SendFileResponse>() { return SendFileResponseType; }
template <> const TypeDescriptor &soapType<UploadGetByExtID>() { return UploadGetByExtIDType; }
template <> const TypeDescriptor &soapType<UploadGetByExtIDResponse>() { return UploadGetByExtIDResponseType; }
template <> const TypeDescriptor &soapType<UploadsGet>() { return UploadsGetType; }
template <> const TypeDescriptor &soapType<UploadsGetResponse>() { return UploadsGetResponseType; }
template <> const TypeDescriptor &soapType<UploadResult>() { return UploadResultType; }
template <> const TypeDescriptor &soapType<UPLOADS>() { return UploadsType; }
template <> const TypeDescriptor &soapType<ExtServiceException>() { return ExtServiceExceptionType; }
} // namespace Platform::Net
