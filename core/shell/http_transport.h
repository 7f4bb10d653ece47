#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace Core {

// Proxy of a request; an empty server means a direct connection.
struct HttpProxy {
    QString server;
    int port = 0;
    QString user;
    QString password; // never shown or logged
};

// A failed request: no connection, a time-out, an HTTP status of 400 or above. The message is
// for the user and holds no proxy password.
class HttpError : public std::runtime_error {
public:
    explicit HttpError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Plain HTTP(S) GET for the version and classifier checks. Synchronous: the call blocks until the
// reply is in or the time-out passes. Throws HttpError.
class IHttpTransport {
public:
    virtual ~IHttpTransport() = default;
    virtual QByteArray get(const QString &url, const HttpProxy &proxy) = 0;
};

// The transport over libcurl. Follows up to five redirects over http and https only; the
// environment's proxy variables are not read here (the caller decides the proxy).
class CurlHttpTransport final : public IHttpTransport {
public:
    CurlHttpTransport();
    QByteArray get(const QString &url, const HttpProxy &proxy) override;

    int connectTimeoutSeconds = 15;
    int timeoutSeconds = 30;
};

} // namespace Core
