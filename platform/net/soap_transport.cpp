/*
 * Carries one serialised request over HTTP and turns the reply into a SoapReply or an exception.
 * call() takes address and action from the service description when a description address is set,
 * otherwise from the endpoint and the caller's default action. The description is read on first
 * need and cached; both binding setters drop that cache. Proxy settings are parsed anew for each
 * exchange, so a malformed proxy text raises its error there and not in the setter.
 */
#include "soap_transport.h"

namespace Platform::Net {

// An endpoint set earlier is kept but has no effect while the description address is non-empty,
// since call() prefers the description.
void SoapTransport::setDescription(const QString &address, const QString &service, const QString &port) {
    m_descriptionAddress = address;
    m_service = service;
    m_port = port;
    m_description.reset();
}

void SoapTransport::setEndpoint(const QString &address) {
    m_endpoint = address;
    // Without this, call() would go on resolving through the description and ignore the endpoint.
    m_descriptionAddress.clear();
    m_description.reset();
}

void SoapTransport::setProxy(const QString &serverAndPort) {
    m_proxy = serverAndPort;
}

HttpProxy SoapTransport::httpProxy() const {
    HttpProxy proxy;
    if (m_proxy.isEmpty())
        return proxy;
    const qsizetype colon = m_proxy.indexOf(u':');
    proxy.host = colon < 0 ? m_proxy : m_proxy.left(colon);
    bool ok = true;
    // "proxy:3128" gives port 3128 and "proxy" gives 80; "proxy:" fails because empty text is not
    // a number, and "proxy:0" fails the range check.
    proxy.port = colon < 0 ? 80 : m_proxy.mid(colon + 1).toInt(&ok);
    if (!ok || proxy.port <= 0 || proxy.port > 65535)
        throw NetError(NetError::Kind::Setup, QStringLiteral("Неверный порт прокси-сервера «%1».").arg(m_proxy));
    proxy.userName = m_userName;
    proxy.password = m_password;
    return proxy;
}

void SoapTransport::probeDescriptionAddress() const {
    httpProbeConnection(m_descriptionAddress, httpProxy(), m_timeouts);
}

const ServiceEndpoint &SoapTransport::description() {
    if (!m_description) {
        const auto fetch = [this](const QString &address) {
            HttpRequest request;
            request.url = address;
            request.maxReplyBytes = m_maxReplyBytes;
            const HttpResponse response = httpExchange(request, httpProxy(), m_timeouts);
            if (response.status < 200 || response.status > 299) {
                throw NetError(NetError::Kind::HttpStatus,
                               QStringLiteral("Не удалось получить описание сервиса %1: ошибка HTTP %2.")
                                   .arg(address).arg(response.status),
                               response.status);
            }
            return response.body;
        };
        // The same fetch is handed on, so further documents the reader asks for use the same
        // proxy, time-outs and size limit. The cache is filled only on success; after a failure
        // the next call tries again.
        m_description = readServiceDescription(fetch(m_descriptionAddress), m_service, m_port, fetch,
                                               m_descriptionAddress);
    }
    return *m_description;
}

SoapReply SoapTransport::call(const QString &operation, const QString &defaultAction, QString request) {
    QString address = m_endpoint;
    QString action = defaultAction;
    if (!m_descriptionAddress.isEmpty()) {
        const ServiceEndpoint &endpoint = description();
        if (!endpoint.soapActions.contains(operation)) {
            throw NetError(NetError::Kind::Description,
                           QStringLiteral("В описании сервиса (WSDL) нет операции «%1».").arg(operation));
        }
        address = endpoint.address;
        action = endpoint.soapActions.value(operation);
    }
    if (address.isEmpty())
        throw NetError(NetError::Kind::Setup, QStringLiteral("Не задан адрес сервиса."));
    // The hook edits this call's own copy of the request, and the UTF-8 conversion comes later so
    // that its changes are sent.
    if (beforeExecute)
        beforeExecute(operation, request);

    HttpRequest http;
    http.method = QStringLiteral("POST");
    http.url = address;
    http.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/xml; charset=utf-8")));
    http.headers.append(qMakePair(QByteArray("SOAPAction"), QByteArray('"' + action.toUtf8() + '"')));
    http.body = request.toUtf8();
    http.maxReplyBytes = m_maxReplyBytes;
    // Copies, so whatever the hook changes lasts for this post only.
    HttpTimeouts timeouts = m_timeouts;
    HttpProxy proxy = httpProxy();
    if (beforePost)
        beforePost(timeouts, proxy);
    HttpResponse response = httpExchange(http, proxy, timeouts);
    if (afterExecute)
        afterExecute(operation, response.body);

    const bool ok = response.status >= 200 && response.status <= 299;
    try {
        // The body is read whatever the status, because SOAP 1.1 sends faults with HTTP 500 and
        // the fault says more than the number.
        SoapReply reply = readSoapReply(response.body);
        if (!ok)
            throw NetError(NetError::Kind::HttpStatus,
                           QStringLiteral("Сервис ответил ошибкой HTTP %1.").arg(response.status), response.status);
        return reply;
    } catch (const SoapFault &) {
        throw;
    } catch (const NetError &e) {
        // An unreadable body is reported as such only for a success status. An HTML page with
        // status 502 becomes HttpStatus 502, while the same page with 200 stays BadReply.
        if (ok || e.kind() == NetError::Kind::HttpStatus)
            throw;
        throw NetError(NetError::Kind::HttpStatus,
                       QStringLiteral("Сервис ответил ошибкой HTTP %1.").arg(response.status), response.status);
    }
}

} // namespace Platform::Net
