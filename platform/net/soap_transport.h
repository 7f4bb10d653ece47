#pragma once

#include "http_transport.h"
#include "soap_envelope.h"
#include "wsdl.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace Platform::Net {

// Runs before a request is sent, with the operation name and the serialised request text, which
// it may rewrite; an exception it raises aborts the call before anything is sent.
using BeforeExecuteHook = std::function<void(const QString &operation, QString &request)>;
// Runs on the raw reply before it is read; it may replace the bytes.
using AfterExecuteHook = std::function<void(const QString &operation, QByteArray &reply)>;
// Runs on the HTTP options of each post, after the before-execute hook; it may change the
// time-outs and the proxy credentials of that one post.
using BeforePostHook = std::function<void(HttpTimeouts &timeouts, HttpProxy &proxy)>;

// The SOAP 1.1 transport of the service clients: bound either to a service description (address,
// service and port, from which the endpoint address and each operation's SOAPAction are taken) or
// to an endpoint address, with a proxy, its credentials, time-outs and the two hooks.
//
// Synchronous and for one thread: a call blocks until the reply or a failure, and a transport
// serves one call at a time. The description is fetched at the first call and kept until the
// description address, service or port changes.
class SoapTransport {
public:
    void setDescription(const QString &address, const QString &service, const QString &port);
    QString descriptionAddress() const { return m_descriptionAddress; }
    QString service() const { return m_service; }
    QString port() const { return m_port; }
    // Binds to an endpoint address and forgets any description address.
    void setEndpoint(const QString &address);
    QString endpoint() const { return m_endpoint; }

    // "server:port"; empty for none. A text without ":" is a server on port 80.
    void setProxy(const QString &serverAndPort);
    QString proxy() const { return m_proxy; }
    // Credentials for the proxy; used only while a proxy is set.
    void setUserName(const QString &userName) { m_userName = userName; }
    void setPassword(const QString &password) { m_password = password; }
    QString userName() const { return m_userName; }
    QString password() const { return m_password; }
    void setTimeouts(const HttpTimeouts &timeouts) { m_timeouts = timeouts; }
    HttpTimeouts timeouts() const { return m_timeouts; }
    // A reply (or service description) longer than this is refused with NetError (BadReply)
    // while it arrives, before any of it is read.
    static constexpr qsizetype DefaultMaxReplyBytes = 128 * 1024 * 1024;
    void setMaxReplyBytes(qsizetype bytes) { m_maxReplyBytes = bytes; }
    qsizetype maxReplyBytes() const { return m_maxReplyBytes; }

    BeforeExecuteHook beforeExecute;
    BeforePostHook beforePost;
    AfterExecuteHook afterExecute;

    // Opens a connection to the description address with the proxy and its credentials and
    // closes it again; raises NetError when that is impossible.
    void probeDescriptionAddress() const;

    // One call: the endpoint and action are resolved (the description's, or the endpoint address
    // and defaultAction), the before-execute hook runs, then the before-post hook, the request goes
    // as UTF-8 with the action in the "SOAPAction" header in double quotes, the after-execute hook
    // runs on the reply and the reply is read.
    // Raises NetError (also for an HTTP error status without a fault) and SoapFault.
    SoapReply call(const QString &operation, const QString &defaultAction, QString request);

private:
    HttpProxy httpProxy() const;
    const ServiceEndpoint &description();

    QString m_descriptionAddress;
    QString m_service;
    QString m_port;
    QString m_endpoint;
    QString m_proxy;
    QString m_userName;
    QString m_password;
    HttpTimeouts m_timeouts;
    qsizetype m_maxReplyBytes = DefaultMaxReplyBytes;
    std::optional<ServiceEndpoint> m_description;
};

} // namespace Platform::Net
