#pragma once

#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace Platform::Db {

// The statements of a named savepoint: set, roll back to and release. A caller that opens the
// savepoint many times keeps them, so that each is prepared once. The name is fixed by the caller
// (a program constant, never outside input).
struct SavepointStatements {
    SavepointStatements(Transaction &transaction, const QString &name)
        : begin(transaction, QStringLiteral("SAVEPOINT ") + name),
          rollbackTo(transaction, QStringLiteral("ROLLBACK TO SAVEPOINT ") + name),
          release(transaction, QStringLiteral("RELEASE SAVEPOINT ") + name + QStringLiteral(" ONLY")) {}

    Statement begin;
    Statement rollbackTo;
    Statement release;
};

// A savepoint of a transaction for the life of a scope: the work done inside is undone when the
// scope ends without release(), whatever ended it. Nested guards take different names. A commit of
// the transaction inside the scope ends the savepoint with it, so a caller that relies on the
// rollback holds its commits until release().
class SavepointScope {
public:
    SavepointScope(Transaction &transaction, const QString &name) : m_own(std::in_place, transaction, name), m_st(*m_own) {
        start();
    }
    // The same through statements the caller keeps from scope to scope.
    explicit SavepointScope(SavepointStatements &statements) : m_st(statements) { start(); }
    ~SavepointScope() {
        if (!m_active)
            return;
        try {
            m_st.rollbackTo.execute();
            m_st.release.execute();
        } catch (const std::exception &) {
            // The transaction is gone with its work; nothing is left to undo.
        }
    }
    SavepointScope(const SavepointScope &) = delete;
    SavepointScope &operator=(const SavepointScope &) = delete;

    bool isActive() const { return m_active; }
    // Keeps the work of the scope in the transaction.
    void release() {
        m_st.release.execute();
        m_active = false;
    }

private:
    void start() { m_active = m_st.begin.execute(); }

    std::optional<SavepointStatements> m_own;
    SavepointStatements &m_st;
    bool m_active = false;
};

} // namespace Platform::Db
