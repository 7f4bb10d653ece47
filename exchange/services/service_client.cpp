#include "service_client.h"

#include <platform/net/net_error.h>
#include <platform/net/soap_codec.h>
#include <platform/net/soap_envelope.h>

#include <stdexcept>

namespace Exchange::Services {

using namespace Platform::Net;

std::shared_ptr<SoapTransport> bindServiceTransport(bool useDescription, const QString &address,
                                                    std::shared_ptr<SoapTransport> transport,
                                                    const BeforeExecuteHook &requestHook,
                                                    const AfterExecuteHook &responseHook,
                                                    const HttpProxy &signingProxy, const ServiceBinding &binding) {
    QString target = address;
    if (target.isEmpty())
        target = useDescription ? binding.defaultDescription : binding.defaultEndpoint;
    if (!transport)
        transport = std::make_shared<SoapTransport>();
    if (!useDescription) {
        transport->setEndpoint(target);
        return transport;
    }
    transport->setDescription(target, binding.service, binding.port);
    if (!signingProxy.host.isEmpty() && signingProxy.port != 0) {
        transport->setProxy(signingProxy.host + u':' + QString::number(signingProxy.port));
        if (!signingProxy.userName.isEmpty()) {
            transport->setUserName(signingProxy.userName);
            transport->setPassword(signingProxy.password);
            transport->probeDescriptionAddress();
        }
    }
    if (!transport->beforeExecute && requestHook)
        transport->beforeExecute = requestHook;
    if (!transport->afterExecute && responseHook)
        transport->afterExecute = responseHook;
    return transport;
}

ServiceClient::ServiceClient(std::shared_ptr<SoapTransport> transport, QStringList namespaces,
                             std::function<QString(const QString &)> defaultAction, FaultMapper mapFault,
                             ReplyElement replyElement)
    : m_transport(std::move(transport)), m_namespaces(std::move(namespaces)),
      m_defaultAction(std::move(defaultAction)), m_mapFault(std::move(mapFault)), m_replyElement(replyElement) {}

QString ServiceClient::requestText(const OperationDescriptor &operation, const SoapObject &request) const {
    if (&request.type() != operation.request)
        throw std::logic_error("request of another type passed to " + QString::fromUtf16(operation.name).toStdString());
    return writeSoapEnvelope(writeSoapElement(request, QString::fromUtf16(operation.requestElement), m_namespaces));
}

std::unique_ptr<SoapObject> ServiceClient::invoke(const OperationDescriptor &operation, const SoapObject &request) {
    const QString text = requestText(operation, request);
    const QString name = QString::fromUtf16(operation.name);
    SoapReply reply;
    try {
        reply = m_transport->call(name, m_defaultAction(name), text);
    } catch (const SoapFault &fault) {
        if (m_mapFault)
            m_mapFault(fault);
        throw;
    }
    const QString ns = typeNamespace(*operation.response, m_namespaces);
    const QStringView element(operation.responseElement);
    auto response = std::make_unique<SoapObject>(*operation.response);
    if (!reply.payload || reply.payload->name != element || reply.payload->namespaceUri != ns) {
        if (m_replyElement == ReplyElement::Optional)
            return response;
        throw NetError(NetError::Kind::BadReply,
                       QStringLiteral("В ответе сервиса нет элемента %1.").arg(element.toString()));
    }
    readSoapElement(*reply.payload, *response, m_namespaces);
    return response;
}

} // namespace Exchange::Services
