#include "http_transport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace Core {

namespace {

// A version file or a classifier date is a few lines; a reply far beyond that is refused.
constexpr qsizetype kMaxReplyBytes = 4 * 1024 * 1024;

struct Body {
    QByteArray data;
    bool tooLarge = false;
};

size_t writeBody(char *ptr, size_t size, size_t count, void *user) {
    auto *body = static_cast<Body *>(user);
    const size_t n = size * count;
    if (body->data.size() + qsizetype(n) > kMaxReplyBytes) {
        body->tooLarge = true;
        return 0;
    }
    body->data.append(ptr, qsizetype(n));
    return n;
}

void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HttpError::HttpError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

CurlHttpTransport::CurlHttpTransport() { initCurl(); }

QByteArray CurlHttpTransport::get(const QString &url, const HttpProxy &proxy) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw HttpError(QStringLiteral("Не удалось начать HTTP-запрос"));
    CURL *h = curl.get();
    const QByteArray u = url.toUtf8();
    Body body;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, u.constData());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(connectTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);

    const QByteArray server = proxy.server.toUtf8();
    const QByteArray user = proxy.user.toUtf8();
    const QByteArray password = proxy.password.toUtf8();
    // An empty proxy text turns off libcurl's own reading of the proxy variables.
    curl_easy_setopt(h, CURLOPT_PROXY, server.constData());
    if (!proxy.server.isEmpty()) {
        if (proxy.port > 0)
            curl_easy_setopt(h, CURLOPT_PROXYPORT, long(proxy.port));
        if (!proxy.user.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, user.constData());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, password.constData());
        }
    }

    const CURLcode rc = curl_easy_perform(h);
    if (body.tooLarge)
        throw HttpError(QStringLiteral("Слишком большой ответ сервера"));
    if (rc != CURLE_OK) {
        const QString text = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(rc));
        throw HttpError(text);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        throw HttpError(QStringLiteral("HTTP/1.1 %1").arg(status));
    return body.data;
}

} // namespace Core
