#include <refbooks/insured/account_cases.h>

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

namespace {

using namespace Platform::Db;

TEST(AccountCases, NewDetailsReachTheFilledCasesOfThatAccountOnly) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("insert into bd_account (id, bank_name, account, account_bik, type_object, id_employes_new) "
                           "values (3, 'Старый банк', '40817810938160925982', '044525225', 1, 5)"),
            QStringLiteral("insert into bd_hl (id, id_employe_in_insured, id_view_aid, id_employes_new, id_emp_account, "
                           "account_bic, account_name, account) values (1, 1, 2, 5, 3, '044525225', 'Старый банк', "
                           "'40817810938160925982')"),
            QStringLiteral("insert into bd_hl (id, id_employe_in_insured, id_view_aid, id_employes_new, id_emp_account, "
                           "account_bic, account_name, account) values (2, 1, 2, 5, 3, '044525225', 'Старый банк', null)"),
            QStringLiteral("insert into bd_hl (id, id_employe_in_insured, id_view_aid, id_employes_new, id_emp_account, "
                           "account_bic, account_name, account) values (3, 1, 2, 6, 3, '044525225', 'Старый банк', "
                           "'40817810938160925982')")});
    Attachment att;
    att.connect(db.params());
    Transaction tr(att);
    // The account's own row first, as its post writes it; then its cases, in the same transaction.
    Statement post(tr, QStringLiteral("update bd_account set bank_name = 'Новый банк' where id = 3"));
    ASSERT_TRUE(post.execute());
    EXPECT_EQ(Refbooks::Insured::updateCasesOfAccount(tr, 3, 5, QStringLiteral("044525225"),
                                                      QStringLiteral("Новый банк"),
                                                      QStringLiteral("40817810938160925982")),
              1);
    tr.commit();
    Statement s(tr, QStringLiteral("select list(id || ':' || coalesce(account_name, '-'), ' ') from "
                                   "(select id, account_name from bd_hl order by id)"));
    ASSERT_TRUE(s.execute());
    EXPECT_EQ(s.value(0).toString(), QStringLiteral("1:Новый банк 2:Старый банк 3:Старый банк"));
}

} // namespace
