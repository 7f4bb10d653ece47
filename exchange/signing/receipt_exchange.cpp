#include "fund_exchange.h"

#include <exchange/services/gateway_service.h>
#include <exchange/services/upload_service.h>

namespace Exchange::Signing {

using Platform::Net::SoapObject;

namespace {

template <class Request, class Response, class Uploads, class Service>
UploadAnswer answerOf(Service &service, const QString &Id) {
    auto request = SoapObject::make<Request>();
    request->setText(Request::id, Id);
    const auto response = service.UploadGetByExtID(*request);
    UploadAnswer answer;
    const SoapObject *uploads = response->object(Response::UploadGetByExtIDResult);
    if (!uploads)
        return answer;
    if (uploads->isAssigned(Uploads::STATE_ID))
        answer.stateId = uploads->integer(Uploads::STATE_ID);
    answer.ticketEnc = uploads->bytes(Uploads::FILE_TICKET_ENC);
    answer.ticket = uploads->bytes(Uploads::FILE_TICKET);
    return answer;
}

} // namespace

UploadAnswer GetUploadAnswer(bool Upload, const QString &Wsdl, const QString &Id, const Platform::Net::HttpProxy &Proxy) {
    if (Upload) {
        namespace U = Exchange::Services::Upload;
        const auto service = U::GetIExtService(true, Wsdl, nullptr, nullptr, nullptr, Proxy);
        return answerOf<U::UploadGetByExtID, U::UploadGetByExtIDResponse, U::UPLOADS>(*service, Id);
    }
    namespace G = Exchange::Services::Gateway;
    const auto service = G::GetIGatewayService(true, Wsdl, nullptr, nullptr, nullptr, Proxy);
    return answerOf<G::UploadGetByExtID, G::UploadGetByExtIDResponse, G::UPLOADS>(*service, Id);
}

QByteArray GetRegisterDocStates(const QString &Wsdl, const QString &Id, const Platform::Net::HttpProxy &Proxy) {
    namespace G = Exchange::Services::Gateway;
    const auto service = G::GetIGatewayService(true, Wsdl, nullptr, nullptr, nullptr, Proxy);
    auto request = SoapObject::make<G::GetDocStates>();
    request->setText(G::GetDocStates::id, Id);
    const auto response = service->GetDocStates(*request);
    return response->bytes(G::GetDocStatesResponse::GetDocStatesResult);
}

} // namespace Exchange::Signing
