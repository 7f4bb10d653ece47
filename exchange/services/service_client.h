#pragma once

#include <platform/net/http_transport.h>
#include <platform/net/soap_object.h>
#include <platform/net/soap_transport.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Exchange::Services {

// One operation of a document/literal service: the request element (in the service namespace,
// holding the request type's fields) and the reply element. The request type is the element's.
struct OperationDescriptor {
    const char16_t *name;
    const Platform::Net::TypeDescriptor *request;
    const Platform::Net::TypeDescriptor *response;
    const char16_t *requestElement;
    const char16_t *responseElement;
};

// What a getter binds: the service's defaults and names.
struct ServiceBinding {
    QString defaultDescription; // the address an empty one becomes with the description flag
    QString defaultEndpoint;    // ... and without it (empty: stays empty)
    QString service;
    QString port;
};

// The getters' common steps: an empty address becomes the default of the flag; the transport is
// the one given or a new one; with the description flag the transport is bound to the
// description, takes the signing window's proxy (server and a non-zero port; with a user name also
// the user name and password, and then the connection to the description address is opened once
// and closed, which raises NetError when impossible) and the hooks that it does not have yet;
// without the flag it is bound to the address as endpoint, with no proxy and no hooks copied.
std::shared_ptr<Platform::Net::SoapTransport> bindServiceTransport(
    bool useDescription, const QString &address, std::shared_ptr<Platform::Net::SoapTransport> transport,
    const Platform::Net::BeforeExecuteHook &requestHook, const Platform::Net::AfterExecuteHook &responseHook,
    const Platform::Net::HttpProxy &signingProxy, const ServiceBinding &binding);

// Calls of one service over a shared transport. Raises what the transport raises; a fault is
// first handed to `mapFault`, which may raise a typed fault in its place.
class ServiceClient {
public:
    using FaultMapper = std::function<void(const Platform::Net::SoapFault &)>;
    // Whether a reply without the reply element is an error or a response with defaults.
    enum class ReplyElement { Required, Optional };

    ServiceClient(std::shared_ptr<Platform::Net::SoapTransport> transport, QStringList namespaces,
                  std::function<QString(const QString &operation)> defaultAction, FaultMapper mapFault,
                  ReplyElement replyElement = ReplyElement::Required);

    // The serialised request envelope of the operation, as the before-execute hook receives it.
    QString requestText(const OperationDescriptor &operation, const Platform::Net::SoapObject &request) const;

    // Sends request (of the operation's request type) and reads the reply element into a new
    // response object. A reply whose body lacks the reply element raises NetError (BadReply) or
    // gives the defaults, as the client was made.
    std::unique_ptr<Platform::Net::SoapObject> invoke(const OperationDescriptor &operation,
                                                      const Platform::Net::SoapObject &request);

    Platform::Net::SoapTransport &transport() const { return *m_transport; }
    std::shared_ptr<Platform::Net::SoapTransport> sharedTransport() const { return m_transport; }
    const QStringList &namespaces() const { return m_namespaces; }

private:
    std::shared_ptr<Platform::Net::SoapTransport> m_transport; // shared with the caller, if given
    QStringList m_namespaces;
    std::function<QString(const QString &)> m_defaultAction;
    FaultMapper m_mapFault;
    ReplyElement m_replyElement;
};

} // namespace Exchange::Services
