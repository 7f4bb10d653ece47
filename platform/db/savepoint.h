#pragma once

#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QString>

#include <exception>

namespace Platform::Db {

// A savepoint of a transaction for the life of a scope: the work done inside is undone when the
// scope ends without release(), whatever ended it. The name is fixed by the caller (a program
// constant, never outside input); nested guards take different names. A commit of the transaction
// inside the scope ends the savepoint with it, so a caller that relies on the rollback holds its
// commits until release().
class SavepointScope {
public:
    SavepointScope(Transaction &transaction, QString name)
        : m_transaction(transaction), m_name(std::move(name)) {
        Statement s(m_transaction, QStringLiteral("SAVEPOINT ") + m_name);
        m_active = s.execute();
    }
    ~SavepointScope() {
        if (!m_active)
            return;
        try {
            Statement s(m_transaction, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
            s.execute();
            Statement r(m_transaction, QStringLiteral("RELEASE SAVEPOINT ") + m_name + QStringLiteral(" ONLY"));
            r.execute();
        } catch (const std::exception &) {
            // The transaction is gone with its work; nothing is left to undo.
        }
    }
    SavepointScope(const SavepointScope &) = delete;
    SavepointScope &operator=(const SavepointScope &) = delete;

    bool isActive() const { return m_active; }
    // Keeps the work of the scope in the transaction.
    void release() {
        Statement s(m_transaction, QStringLiteral("RELEASE SAVEPOINT ") + m_name + QStringLiteral(" ONLY"));
        s.execute();
        m_active = false;
    }

private:
    Transaction &m_transaction;
    QString m_name;
    bool m_active = false;
};

} // namespace Platform::Db
