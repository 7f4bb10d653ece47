#include "startup_instance.h"

#include <platform/settings/registry.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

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

QString SingleInstanceGuard::runtimeFolder() {
    // The user's own runtime folder (XDG_RUNTIME_DIR, or a private folder Qt makes): another
    // account cannot take the names there and block every start, as it could in the shared /tmp.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = Platform::Settings::settingsRoot();
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

bool SingleInstanceGuard::acquire() {
    if (m_lock && m_lock->isLocked())
        return true;
    const QString base = QDir(runtimeFolder()).absoluteFilePath(m_key);
    auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Only a lock whose process is gone is stale, never one that is merely old.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        QLocalServer::removeServer(base); // a socket file a crashed instance left
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_server.listen(base);
        return true;
    }
    QLocalSocket socket;
    socket.connectToServer(base);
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
