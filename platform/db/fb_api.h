#pragma once

// Access to the engine's interface for the layer's own sources; nothing outside platform/db
// includes this header.
#include "error.h"

#include <firebird/Interface.h>

namespace Platform::Db::Internal {

Firebird::IMaster *master();
Firebird::IUtil *util();

// A status of its own per call site; errors are checked explicitly with check().
class Status {
public:
    Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::CheckStatusWrapper *operator&() { return &m_wrapper; }
    Firebird::CheckStatusWrapper *get() { return &m_wrapper; }
    bool failed() const { return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void clear() { m_wrapper.init(); }
    // The error the engine reported, as the layer's exception.
    DbError error() const;
    // Throws error() when the last call failed.
    void check() const {
        if (failed())
            throw error();
    }

private:
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Engine texts and CHAR/VARCHAR values come in the connection's character set, windows-1251.
QString fromConnectionText(const char *data, unsigned length);
QByteArray toConnectionText(const QString &text);

} // namespace Platform::Db::Internal
