#include "events.h"

#include "attachment.h"
#include "fb_api.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace Platform::Db {

using namespace Internal;

namespace {

// The engine's event parameter block: version 1, then per name its length, the name and a
// 32-bit little-endian count.
std::vector<unsigned char> eventBlock(const QStringList &names) {
    std::vector<unsigned char> block{1};
    for (const QString &name : names) {
        const QByteArray n = toConnectionText(name);
        block.push_back(static_cast<unsigned char>(n.size()));
        block.insert(block.end(), n.begin(), n.end());
        block.insert(block.end(), 4, 0);
    }
    return block;
}

quint32 countAt(const std::vector<unsigned char> &block, size_t pos) {
    return quint32(block[pos]) | quint32(block[pos + 1]) << 8 | quint32(block[pos + 2]) << 16 |
           quint32(block[pos + 3]) << 24;
}

} // namespace

// Shared with the engine's callback thread; outlives the alerter until the engine lets go.
struct EventAlerter::State : Firebird::IEventCallbackImpl<EventAlerter::State, Firebird::CheckStatusWrapper> {
    std::atomic<int> refs{1};
    std::mutex mutex;
    QPointer<EventAlerter> owner; // read on the owner's thread only
    std::vector<unsigned char> block;   // counts as of the last delivery
    std::vector<unsigned char> updated; // counts the engine reported last
    bool first = true;       // the engine's first answer only tells the counts as they stand
    bool waitingFirst = false; // registerEvents() waits for that answer itself
    std::condition_variable firstArrived;
    Firebird::IEvents *events = nullptr; // owned

    void addRef() override { ++refs; }
    int release() override {
        const int left = --refs;
        if (left == 0)
            delete this;
        return left;
    }
    void eventCallbackFunction(unsigned int length, const unsigned char *data) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            updated.assign(data, data + length);
            if (waitingFirst) {
                waitingFirst = false;
                firstArrived.notify_all();
                return;
            }
        }
        // The owner is touched on its own thread only; the queued call keeps this state alive,
        // and gives it back also when the call is dropped unrun (the application ends first).
        addRef();
        std::shared_ptr<State> keep(this, [](State *s) { s->release(); });
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [keep = std::move(keep)]() {
                if (EventAlerter *o = keep->owner.data())
                    o->deliver();
            },
            Qt::QueuedConnection);
    }
};

EventAlerter::EventAlerter(Attachment &attachment, QStringList names, QObject *parent)
    : QObject(parent), m_attachment(&attachment), m_names(std::move(names)) {}

EventAlerter::~EventAlerter() { unregisterEvents(); }

bool EventAlerter::isRegistered() const { return m_state != nullptr; }

void EventAlerter::registerEvents() {
    if (m_state)
        return;
    if (m_names.isEmpty() || m_names.size() > 15)
        throw Error(QStringLiteral("Можно зарегистрировать от 1 до 15 событий."));
    if (!m_attachment->handle())
        throw Error(QStringLiteral("Нет соединения с базой данных."));
    auto *state = new State;
    state->owner = this;
    state->block = eventBlock(m_names);
    m_state = std::shared_ptr<State>(state, [](State *s) { s->release(); });
    try {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->waitingFirst = true;
        }
        queue();
        // Take the engine's first answer as the base before returning, so that every event posted
        // after registration is delivered. Without an answer in time the main thread takes it.
        std::unique_lock<std::mutex> lock(state->mutex);
        const bool answered = state->firstArrived.wait_for(lock, std::chrono::seconds(5), [state] {
            return !state->waitingFirst;
        });
        if (answered) {
            if (state->updated.size() == state->block.size())
                state->block = state->updated;
            state->first = false;
            lock.unlock();
            state->events->release();
            state->events = nullptr;
            queue();
        } else {
            state->waitingFirst = false;
        }
    } catch (...) {
        unregisterEvents();
        throw;
    }
}

void EventAlerter::queue() {
    Status st;
    std::vector<unsigned char> block;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        block = m_state->block;
    }
    Firebird::IEvents *events =
        m_attachment->handle()->queEvents(&st, m_state.get(), unsigned(block.size()), block.data());
    st.check();
    if (m_state->events)
        m_state->events->release();
    m_state->events = events;
}

void EventAlerter::unregisterEvents() {
    if (!m_state)
        return;
    m_state->owner = nullptr;
    if (m_state->events) {
        Status st;
        // After a lost connection cancel fails; the handle is only dropped then.
        if (m_attachment->handle())
            m_state->events->cancel(&st);
        m_state->events->release();
        m_state->events = nullptr;
    }
    m_state.reset();
}

void EventAlerter::deliver() {
    if (!m_state)
        return;
    std::vector<std::pair<QString, int>> fired;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        const std::vector<unsigned char> &now = m_state->updated;
        if (now.size() == m_state->block.size()) {
            size_t pos = 1;
            for (const QString &name : m_names) {
                pos += 1 + size_t(m_state->block[pos]);
                const quint32 before = countAt(m_state->block, pos);
                const quint32 after = countAt(now, pos);
                // The engine's first answer only tells the counts as they stand.
                if (!m_state->first && after > before)
                    fired.emplace_back(name, int(after - before));
                pos += 4;
            }
            m_state->block = now;
        }
        m_state->first = false;
    }
    // The engine reports once per registration: register again for the next posts.
    if (m_state->events) {
        m_state->events->release();
        m_state->events = nullptr;
    }
    if (m_attachment->handle()) {
        try {
            queue();
        } catch (const DbError &) {
            // the connection is gone; nothing more will arrive
        }
    }
    for (const auto &[name, count] : fired)
        Q_EMIT eventAlert(name, count);
}

} // namespace Platform::Db
