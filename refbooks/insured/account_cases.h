#pragma once

#include <QString>

namespace Platform::Db {
class Transaction;
}

namespace Refbooks::Insured {

// The benefit cases that took their bank details from the person's account accountId get its
// new details: bank code, bank name and account number, for the cases of that person whose three
// details are all filled in (cases whose details were cleared keep them empty). Values are bound.
//
// Runs in the transaction of the account's post, just before the account row is written and
// inside the post's AccountCasesSavepoint, so that the cases and the account are written together
// or not at all. Database errors reach the caller (the post then fails as a whole). Returns the
// number of cases changed.
int updateCasesOfAccount(Platform::Db::Transaction &transaction, int accountId, int personId, const QString &bik,
                         const QString &bankName, const QString &account);

// The savepoint that holds the cases' update and the account row of one post together: begun
// before the update, released after the row is written, rolled back when the update, the row's
// statement or the post as a whole fails or the edit is cancelled. A savepoint left pending by a
// post that stopped half-way is rolled back when the next one begins.
class AccountCasesSavepoint {
public:
    explicit AccountCasesSavepoint(Platform::Db::Transaction &transaction) : m_transaction(transaction) {}
    void begin();
    void release();
    void rollback();
    bool pending() const { return m_pending; }

private:
    Platform::Db::Transaction &m_transaction; // not owned
    bool m_pending = false;
};

} // namespace Refbooks::Insured
