#include "loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int bindLoopback(int *port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

LoopbackHttp::LoopbackHttp() {
    m_listen = bindLoopback(&m_port);
    ::listen(m_listen, 8);
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttp::~LoopbackHttp() {
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
}

QString LoopbackHttp::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

void LoopbackHttp::reply(int status, const QByteArray &body) {
    std::lock_guard lock(m_mutex);
    m_status = status;
    m_body = body;
}

QStringList LoopbackHttp::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int LoopbackHttp::closedPort() {
    int port = 0;
    const int fd = bindLoopback(&port);
    ::close(fd);
    return port;
}

void LoopbackHttp::serve() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int c = ::accept(m_listen, nullptr, nullptr);
        if (c < 0)
            continue;
        QByteArray head;
        char buf[4096];
        while (!head.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            head.append(buf, n);
        }
        QByteArray response;
        {
            std::lock_guard lock(m_mutex);
            m_requests << QString::fromLatin1(head.left(head.indexOf("\r\n\r\n")));
            response = "HTTP/1.1 " + QByteArray::number(m_status) + (m_status == 200 ? " OK" : " Error")
                + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
        }
        ::send(c, response.constData(), size_t(response.size()), MSG_NOSIGNAL);
        ::close(c);
    }
}
