#include "http_transport.h"

#include "net_error.h"

#include <curl/curl.h>

#include <QUrl>

#include <memory>
#include <mutex>
#include <utility>

namespace Platform::Net {

namespace {

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

struct ReplyBody {
    QByteArray data;
    qsizetype limit = 0; // 0: none
    bool tooLarge = false;
};

size_t appendBody(char *data, size_t size, size_t count, void *target) {
    auto *body = static_cast<ReplyBody *>(target);
    const size_t n = size * count;
    if (body->limit > 0 && body->data.size() + qsizetype(n) > body->limit) {
        // Returning less than was handed over makes libcurl stop with a write error.
        body->tooLarge = true;
        return 0;
    }
    body->data.append(data, qsizetype(n));
    return n;
}

// Sets the options shared by exchanges and probes. The strings handed to libcurl are copied by
// it, so the temporaries may go.
void configure(CURL *curl, const QString &url, const HttpProxy &proxy, const HttpTimeouts &timeouts) {
    curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts.connectMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeouts.connectMs) + timeouts.sendMs + timeouts.receiveMs);
    if (proxy.host.isEmpty() || proxy.port <= 0) {
        // An empty text switches off the proxy variables of the environment as well.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        return;
    }
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.host.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(proxy.port));
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    if (!proxy.userName.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.userName.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.toUtf8().constData());
    }
}

[[noreturn]] void raise(CURLcode code, const QString &url, const char *detail) {
    using Kind = NetError::Kind;
    const QString text = QString::fromUtf8(detail && *detail ? detail : curl_easy_strerror(code));
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        throw NetError(Kind::ConnectionRefused, QStringLiteral("Не удалось подключиться к %1: %2").arg(url, text));
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        throw NetError(Kind::HostNotFound, QStringLiteral("Не найден сервер для адреса %1: %2").arg(url, text));
    case CURLE_OPERATION_TIMEDOUT:
        throw NetError(Kind::Timeout, QStringLiteral("Истекло время ожидания ответа от %1: %2").arg(url, text));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        throw NetError(Kind::Tls, QStringLiteral("Ошибка защищённого соединения с %1: %2").arg(url, text));
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        throw NetError(Kind::Setup, QStringLiteral("Неверный адрес сервиса «%1»: %2").arg(url, text));
    default:
        throw NetError(Kind::Transport, QStringLiteral("Ошибка обмена с %1: %2").arg(url, text));
    }
}

[[noreturn]] void raiseProxyAuth() {
    throw NetError(NetError::Kind::ProxyAuthRequired,
                   QStringLiteral("Прокси-сервер требует авторизации. Проверьте имя пользователя и пароль прокси-сервера."),
                   407);
}

} // namespace

HttpResponse httpExchange(const HttpRequest &request, const HttpProxy &proxy, const HttpTimeouts &timeouts) {
    if (request.url.isEmpty())
        throw NetError(NetError::Kind::Setup, QStringLiteral("Не задан адрес сервиса."));
    initialiseCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw NetError(NetError::Kind::Transport, QStringLiteral("Не удалось подготовить соединение HTTP."));
    CURL *c = curl.get();
    configure(c, request.url, proxy, timeouts);

    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const auto &[name, value] : request.headers) {
        curl_slist *next = curl_slist_append(headers.get(), QByteArray(name + ": " + value).constData());
        headers.release();
        headers.reset(next);
    }
    // libcurl would otherwise send "Expect: 100-continue" and wait for it on larger bodies.
    curl_slist *next = curl_slist_append(headers.get(), "Expect:");
    headers.release();
    headers.reset(next);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    if (request.method == u"POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    } else {
        // Only plain reads follow redirects: a redirected POST would turn into a GET on the way.
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }

    ReplyBody body;
    body.limit = request.maxReplyBytes;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    long connectStatus = 0;
    curl_easy_getinfo(c, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    if (status == 407 || connectStatus == 407)
        raiseProxyAuth();
    if (body.tooLarge)
        throw NetError(NetError::Kind::BadReply, QStringLiteral("Слишком большой ответ сервера"));
    if (code != CURLE_OK)
        raise(code, request.url, error);
    HttpResponse response;
    response.status = int(status);
    response.body = std::move(body.data);
    char *type = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        response.contentType = type;
    return response;
}

void httpProbeConnection(const QString &url, const HttpProxy &proxy, const HttpTimeouts &timeouts) {
    if (url.isEmpty())
        throw NetError(NetError::Kind::Setup, QStringLiteral("Не задан адрес сервиса."));
    initialiseCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw NetError(NetError::Kind::Transport, QStringLiteral("Не удалось подготовить соединение HTTP."));
    configure(curl.get(), url, proxy, timeouts);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(curl.get());
    long connectStatus = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    if (connectStatus == 407)
        raiseProxyAuth();
    if (code != CURLE_OK)
        raise(code, url, error);
}

bool environmentProxy(HttpProxy &proxy) {
    QString text = qEnvironmentVariable("http_proxy");
    if (text.isEmpty())
        text = qEnvironmentVariable("HTTP_PROXY");
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    proxy.host = url.host();
    proxy.port = url.port(80);
    proxy.userName = url.userName();
    proxy.password = url.password();
    return true;
}

} // namespace Platform::Net
