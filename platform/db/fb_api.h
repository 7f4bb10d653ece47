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

// The login part of a DPB: the connection's character set, and the user, password (when not
// empty) and role (when not empty) in UTF-8 under isc_dpb_utf8_filename. Without that tag the
// client library converts every string of the DPB, and the file name, from the process's locale,
// and under the C locale it refuses any character beyond ASCII (a Cyrillic password or folder).
void insertDpbLogin(Firebird::IXpbBuilder *dpb, Status &st, const QString &user, const QString &password,
                    const QString &role = QString());
// The database's file name as a DPB with insertDpbLogin expects it.
inline QByteArray dpbFileName(const QString &path) { return path.toUtf8(); }

// Engine texts and CHAR/VARCHAR values come in the connection's character set, windows-1251.
QString fromConnectionText(const char *data, unsigned length);
QByteArray toConnectionText(const QString &text);

} // namespace Platform::Db::Internal
