#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace Platform::Net {

struct HttpProxy {
    QString host; // empty: no proxy (the environment's proxy variables are not looked at either)
    int port = 0;
    QString userName; // empty: no proxy authentication
    QString password;
};

struct HttpTimeouts {
    int connectMs = 30000;
    int sendMs = 30000;
    int receiveMs = 60000;
};

struct HttpRequest {
    QString method = QStringLiteral("GET"); // GET or POST
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qsizetype maxReplyBytes = 0; // a longer reply body is refused; 0: no limit
};

struct HttpResponse {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// One synchronous HTTP exchange over libcurl, on the calling thread: no event loop runs while it
// waits. HTTPS goes through the machine's OpenSSL with the peer and host checked against the
// system's certificate authorities. A proxy gets basic authentication with the user and password
// given. A GET follows up to five redirects, over http and https only; a POST follows none. The
// whole exchange is bounded by connect + send + receive time-outs (libcurl has no separate send
// and receive limits).
//
// Raises NetError for transport failures (refused, time-out, host not found, TLS), for a proxy's
// 407 and for a reply body beyond request.maxReplyBytes (BadReply); any other HTTP status is
// returned for the caller to judge.
HttpResponse httpExchange(const HttpRequest &request, const HttpProxy &proxy, const HttpTimeouts &timeouts);

// Opens a connection to the address (through the proxy when one is given) and closes it again,
// sending nothing. Raises NetError when the connection cannot be made.
void httpProbeConnection(const QString &url, const HttpProxy &proxy, const HttpTimeouts &timeouts);

// The proxy the environment names for plain HTTP (http_proxy, else HTTP_PROXY: "host:port" or
// "http://user:password@host:port/"; port 80 when none is given), the stand-in for the browser's
// proxy setting. False, and proxy unchanged, when it names none.
bool environmentProxy(HttpProxy &proxy);

} // namespace Platform::Net
