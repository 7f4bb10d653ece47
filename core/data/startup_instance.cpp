#include "startup_instance.h"

#include <platform/settings/registry.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace Core {

SingleInstanceGuard::SingleInstanceGuard(QString key, QObject *parent)
    : QObject(parent), m_key(key.isEmpty() ? defaultKey() : std::move(key)) {
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            bringForward();
        }
    });
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::defaultKey() {
    const QByteArray root = QDir(Platform::Settings::settingsRoot()).absolutePath().toUtf8();
    return QStringLiteral("velgor-")
        + QString::fromLatin1(QCryptographicHash::hash(root, QCryptographicHash::Sha1).toHex().left(16));
}

bool SingleInstanceGuard::acquire() {
    if (m_lock && m_lock->isLocked())
        return true;
    auto lock = std::make_unique<QLockFile>(QDir::temp().absoluteFilePath(m_key + QStringLiteral(".lock")));
    // Only a lock whose process is gone is stale, never one that is merely old.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        QLocalServer::removeServer(m_key); // a socket file a crashed instance left
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_server.listen(m_key);
        return true;
    }
    QLocalSocket socket;
    socket.connectToServer(m_key);
    // The connection itself is the request; the first instance accepts it even after this one
    // has gone.
    socket.waitForConnected(2000);
    return false;
}

void SingleInstanceGuard::bringForward() {
    QWidget *target = QApplication::activeModalWidget();
    if (!target)
        target = m_window;
    if (target) {
        if (target->isMinimized())
            target->showNormal();
        target->raise();
        target->activateWindow();
    }
    Q_EMIT activationRequested();
}

} // namespace Core
