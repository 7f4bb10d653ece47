#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace Core {

// Keeps one running instance of the program per settings store. The first instance takes a
// lock file and listens on a local socket of the same name; a later one finds the lock taken,
// asks the first through the socket to bring its window forward and is told to end. A lock left by
// a crashed instance is stale (its process is gone) and taken over. Main thread only.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // key names the lock and socket; the default derives it from the settings root.
    explicit SingleInstanceGuard(QString key = {}, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this is the only instance (it now holds the lock). False when another instance
    // runs; that instance has been asked to come forward, and this one should end at once.
    bool acquire();
    // The window brought forward when a later instance asks (not owned).
    void setWindow(QWidget *window) { m_window = window; }

    static QString defaultKey();
    // Where the lock file and the socket live: the user's runtime folder.
    static QString runtimeFolder();

Q_SIGNALS:
    void activationRequested();

private:
    void bringForward();

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QPointer<QWidget> m_window;
};

} // namespace Core
