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
// Runs in the transaction of the account's post, after the account row itself was written, so
// that a refused account never changes a case and the commit after the post keeps both. Database
// errors reach the caller (the post then fails as a whole). Returns the number of cases changed.
int updateCasesOfAccount(Platform::Db::Transaction &transaction, int accountId, int personId, const QString &bik,
                         const QString &bankName, const QString &account);

} // namespace Refbooks::Insured
