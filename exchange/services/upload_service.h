#pragma once

#include "service_client.h"
#include "service_settings.h"

#include <platform/net/soap_envelope.h>
#include <platform/net/soap_object.h>

#include <memory>

// The client of the fund's upload service of quarterly reports. Its types and namespaces are its
// own; the gateway (gateway_service.h) has look-alike types that must not be mixed with these.
namespace Exchange::Services::Upload {

// Indexes of the service's namespaces (see namespaces()).
enum Namespace { ServiceNs, ContractNs, ModelNs };

// Message types: each enum lists the type's fields in wire order; objects are
// Platform::Net::SoapObject made with SoapObject::make<Type>(). Every field is optional.
enum class SendFile { data, fileName };                      // bytes, text
enum class SendFileResponse { SendFileResult };              // UploadResult
enum class UploadGetByExtID { id };                          // text
enum class UploadGetByExtIDResponse { UploadGetByExtIDResult }; // UPLOADS
enum class UploadsGet { regNum, filter };                    // text, DateFilter
enum class UploadsGetResponse { UploadsGetResult };          // list of UPLOADS (ArrayOfUPLOADS)
enum class UploadResult { ExtID, RegNum };
enum class UPLOADS {
    CR_DATE, EXT_ID, FILE_TICKET, FILE_TICKET_ENC, KRV_ERROR, LAST_EXCEPTION, MD_DATE, STATE, STATE_ID
};
enum class ExtServiceException { ExceptionDetail, InnerException };
// Stored as the number of its value and written as its name.
enum class DateFilter { Day, TwoDays, Week, Month, Year, TwoYear, ThreeYear };

// The service's namespaces in the order of Namespace, from the settings.
QStringList namespaces(const ServiceSettings &settings);

// A fault whose detail holds an ExtServiceException element; detail() has its two fields.
class ExtServiceExceptionFault : public Platform::Net::SoapFault {
public:
    ExtServiceExceptionFault(const Platform::Net::SoapFault &fault, std::shared_ptr<const Platform::Net::SoapObject> detail);
    const Platform::Net::SoapObject &exceptionDetail() const { return *m_detail; }

private:
    std::shared_ptr<const Platform::Net::SoapObject> m_detail;
};

// The service's three operations. Each takes a request object of its type and returns the reply
// object, owned by the caller; it raises Platform::Net::NetError for transport failures and bad
// replies, Platform::Net::SoapFault for faults (ExtServiceExceptionFault when typed). Calls block.
class IExtService {
public:
    IExtService(std::shared_ptr<Platform::Net::SoapTransport> transport, const ServiceSettings &settings);

    std::unique_ptr<Platform::Net::SoapObject> SendFile(const Platform::Net::SoapObject &request);
    std::unique_ptr<Platform::Net::SoapObject> UploadGetByExtID(const Platform::Net::SoapObject &request);
    std::unique_ptr<Platform::Net::SoapObject> UploadsGet(const Platform::Net::SoapObject &request);

    Platform::Net::SoapTransport &transport() const { return m_client.transport(); }

private:
    ServiceClient m_client;
};

// Binds the service (see bindServiceTransport for the steps). An empty address becomes, with the
// description flag, the test description address of the settings; without it it stays empty.
// The service is "F4ExtService", the port "BasicHttpBinding_IExtService". signingProxy is the
// proxy of the signing window's HTTP client, which the caller hands in.
std::shared_ptr<IExtService> GetIExtService(bool useDescription, const QString &address = QString(),
                                            std::shared_ptr<Platform::Net::SoapTransport> transport = nullptr,
                                            const Platform::Net::BeforeExecuteHook &requestHook = nullptr,
                                            const Platform::Net::AfterExecuteHook &responseHook = nullptr,
                                            const Platform::Net::HttpProxy &signingProxy = {});

} // namespace Exchange::Services::Upload

namespace Platform::Net {
template <> const TypeDescriptor &soapType<Exchange::Services::Upload::SendFile>();
template <> const TypeDescriptor &soapType<Exchange::Services::Upload::SendFileResponse>();
template <> const TypeDescriptor &soapType<Exchange::Services::Upload::UploadGetByExtID>();
template <> const TypeDescriptor &soapType<Exchange::Services::Upload::UploadGetByExtIDResponse>();
template <> const TypeDescriptor &soapType<Exchange::Services::Upload::UploadsGet>();
template <> const TypeDescriptor &soapType<Exchange::Services::Upload::UploadsGetResponse>();
template <> const TypeDescriptor &soapType<Exchange::Services::Upload::UploadResult>();
template <> const TypeDescriptor &soapType<Exchange::Services::Upload::UPLOADS>();
template <> const TypeDescriptor &soapType<Exchange::Services::Upload::ExtServiceException>();
} // namespace Platform::Net
