#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace Platform::Db {

class Attachment;

// Listens for events posted by the database (POST_EVENT) on one attachment and delivers them on
// the thread that owns the alerter (the main thread), through the event loop: eventAlert() is
// emitted once per name with the number of times it was posted since the last delivery.
// At most 15 names, the engine's limit for one registration.
class EventAlerter : public QObject {
    Q_OBJECT
public:
    EventAlerter(Attachment &attachment, QStringList names, QObject *parent = nullptr);
    ~EventAlerter() override; // unregisters

    const QStringList &names() const { return m_names; }
    // Throws DbError when the engine refuses the registration.
    void registerEvents();
    void unregisterEvents();
    bool isRegistered() const;

Q_SIGNALS:
    void eventAlert(const QString &name, int count);

private:
    struct State;
    void deliver();
    void queue();

    Attachment *m_attachment; // not owned
    QStringList m_names;
    std::shared_ptr<State> m_state;
};

} // namespace Platform::Db
