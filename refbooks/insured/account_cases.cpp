#include "account_cases.h"

#include <platform/db/statement.h>

namespace Refbooks::Insured {

int updateCasesOfAccount(Platform::Db::Transaction &transaction, int accountId, int personId, const QString &bik,
                         const QString &bankName, const QString &account) {
    Platform::Db::Statement update(
        transaction,
        QStringLiteral("update BD_HL set ACCOUNT_BIC = :BIC, ACCOUNT_NAME = :BANK_NAME, ACCOUNT = :ACCOUNT "
                       "where ID_EMP_ACCOUNT = :ID_ACCOUNT and ID_EMPLOYES_NEW = :ID_PERSON "
                       "and ACCOUNT_BIC is not null and ACCOUNT_NAME is not null and ACCOUNT is not null"));
    update.setParam(QStringLiteral("BIC"), bik);
    update.setParam(QStringLiteral("BANK_NAME"), bankName);
    update.setParam(QStringLiteral("ACCOUNT"), account);
    update.setParam(QStringLiteral("ID_ACCOUNT"), accountId);
    update.setParam(QStringLiteral("ID_PERSON"), personId);
    if (!update.execute())
        return 0;
    return int(update.rowsAffected());
}

namespace {
void run(Platform::Db::Transaction &transaction, const QString &sql) {
    Platform::Db::Statement s(transaction, sql);
    s.execute();
}
} // namespace

void AccountCasesSavepoint::begin() {
    if (m_pending)
        rollback();
    run(m_transaction, QStringLiteral("SAVEPOINT ACCOUNT_CASES"));
    m_pending = true;
}

void AccountCasesSavepoint::release() {
    if (!m_pending)
        return;
    m_pending = false;
    run(m_transaction, QStringLiteral("RELEASE SAVEPOINT ACCOUNT_CASES"));
}

void AccountCasesSavepoint::rollback() {
    if (!m_pending)
        return;
    m_pending = false;
    run(m_transaction, QStringLiteral("ROLLBACK TO SAVEPOINT ACCOUNT_CASES"));
    run(m_transaction, QStringLiteral("RELEASE SAVEPOINT ACCOUNT_CASES"));
}

} // namespace Refbooks::Insured
