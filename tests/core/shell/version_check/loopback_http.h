#pragma once

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

// A tiny HTTP server on 127.0.0.1 for the tests: answers every request with one configured reply
// on a thread of its own (the code under test blocks the main thread while it waits) and keeps
// the request heads it received.
class LoopbackHttp {
public:
    LoopbackHttp();
    ~LoopbackHttp();
    LoopbackHttp(const LoopbackHttp &) = delete;
    LoopbackHttp &operator=(const LoopbackHttp &) = delete;

    int port() const { return m_port; }
    QString url() const;
    void reply(int status, const QByteArray &body);
    QStringList requests() const; // the request heads, up to the blank line

    // A port on 127.0.0.1 on which nothing listens.
    static int closedPort();

private:
    void serve();

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    int m_status = 200;
    QByteArray m_body;
    QStringList m_requests;
    std::thread m_thread;
};
