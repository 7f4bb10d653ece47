#pragma once

#include "service_client.h"
#include "service_settings.h"

#include <platform/net/soap_envelope.h>
#include <platform/net/soap_object.h>

#include <memory>

// The client of the fund's gateway service, which takes every file other than a quarterly
// report. Its types and namespaces are its own, apart from the upload service's look-alikes.
namespace Exchange::Services::Gateway {

// Indexes of the service's namespaces (see namespaces()).
enum Namespace { ServiceNs, ModelNs, DataNs };

// Message types: each enum lists the type's fields in wire order; objects are
// Platform::Net::SoapObject made with SoapObject::make<Type>(). Every field is optional.
enum class SendFile { data, fileName };                         // bytes, text
enum class SendFileResponse { SendFileResult };                 // UploadResult
enum class UploadsGet { regNum, filter };                       // text, DateFilter
enum class UploadsGetResponse { UploadsGetResult };             // list of UPLOADS (ArrayOfUPLOADS)
enum class UploadGetByExtID { id };                             // text
enum class UploadGetByExtIDResponse { UploadGetByExtIDResult }; // UPLOADS
enum class GetDocStates { id };                                 // text
enum class GetDocStatesResponse { GetDocStatesResult };         // bytes
enum class UploadResult { ExtID, RegNum };
enum class GeneralFault { ErrorMessage };
enum class UPLOADS {
    CERT_DATA, CNT_LN_PROCEED, CNT_LN_VALID, CR_DATE, EXT_ID, FILE_DATA_SIGNED, FILE_FILENAME, FILE_TICKET,
    FILE_TICKET_ENC, KRV_ERROR, LAST_EXCEPTION, MD_DATE, STATE, STATE_ID
};
// Stored as the number of its value and written as its name.
enum class DateFilter { Day, TwoDays, Week, Month, Year, TwoYear, ThreeYear };

// The service's namespaces in the order of Namespace, from the settings.
QStringList namespaces(const ServiceSettings &settings);

// A fault whose detail holds a GeneralFault element; detail() has ErrorMessage.
class GeneralFaultError : public Platform::Net::SoapFault {
public:
    GeneralFaultError(const Platform::Net::SoapFault &fault, std::shared_ptr<const Platform::Net::SoapObject> detail);
    const Platform::Net::SoapObject &generalFault() const { return *m_detail; }

private:
    std::shared_ptr<const Platform::Net::SoapObject> m_detail;
};

// The service's four operations; as IExtService (upload_service.h), with GeneralFaultError for
// typed faults.
class IGatewayService {
public:
    IGatewayService(std::shared_ptr<Platform::Net::SoapTransport> transport, const ServiceSettings &settings);

    std::unique_ptr<Platform::Net::SoapObject> SendFile(const Platform::Net::SoapObject &request);
    std::unique_ptr<Platform::Net::SoapObject> UploadsGet(const Platform::Net::SoapObject &request);
    std::unique_ptr<Platform::Net::SoapObject> UploadGetByExtID(const Platform::Net::SoapObject &request);
    std::unique_ptr<Platform::Net::SoapObject> GetDocStates(const Platform::Net::SoapObject &request);

    Platform::Net::SoapTransport &transport() const { return m_client.transport(); }

private:
    ServiceClient m_client;
};

// Binds the service (see bindServiceTransport for the steps). An empty address becomes, with the
// description flag, the production description address of the settings, without it the test
// endpoint. The service is "GatewayService", the port "BasicHttpBinding_IGatewayService".
std::shared_ptr<IGatewayService> GetIGatewayService(bool useDescription, const QString &address = QString(),
                                                    std::shared_ptr<Platform::Net::SoapTransport> transport = nullptr,
                                                    const Platform::Net::BeforeExecuteHook &requestHook = nullptr,
                                                    const Platform::Net::AfterExecuteHook &responseHook = nullptr,
                                                    const Platform::Net::HttpProxy &signingProxy = {});

} // namespace Exchange::Services::Gateway

namespace Platform::Net {
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::SendFile>();
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::SendFileResponse>();
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::UploadsGet>();
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::UploadsGetResponse>();
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::UploadGetByExtID>();
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::UploadGetByExtIDResponse>();
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::GetDocStates>();
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::GetDocStatesResponse>();
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::UploadResult>();
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::GeneralFault>();
template <> const TypeDescriptor &soapType<Exchange::Services::Gateway::UPLOADS>();
} // namespace Platform::Net
