// The program's select texts against the schema: each text, completed as its callers complete it,
// must prepare on the empty database once the tables and procedures it reads are there. Texts
// whose tables come with later subsystems are checked as soon as the schema has them.
#include <core/util/constants.h>
#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support_db/db_fixture.h>

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Platform::Db;

namespace {

struct SqlCase {
    const char *name;
    QString sql;
};

QList<SqlCase> cases() {
    using namespace Core;
    const QString personList = SqlPersonListHead + QStringLiteral("bd_employes_insur") + SqlPersonListTypeJoin
        + QStringLiteral("'ISR'") + SqlPersonListTail;
    return {
        {"SqlInsurerList", SqlInsurerList + QStringLiteral("e.id = 1")},
        {"SqlPersonWorkplaces", SqlPersonWorkplaces + QStringLiteral("1")},
        {"SqlInsurerEmployees", SqlInsurerEmployees + QStringLiteral("1")},
        {"SqlMedOrgList", SqlMedOrgList + QStringLiteral("e.id = 1")},
        {"SqlInsuredPersonList", SqlInsuredPersonList + QStringLiteral("e.id = 1")},
        {"SqlPersonRelatives", SqlPersonRelatives + QStringLiteral("1")},
        {"SqlWorkplaceInsurer", SqlWorkplaceInsurer + QStringLiteral("1")},
        {"SqlInsuredPersonById", SqlInsuredPersonById + QStringLiteral("1")},
        {"SqlDoctorList", SqlDoctorList},
        {"SqlDoctorListShort", SqlDoctorListShort},
        {"SqlDoctorsOfMedOrg", SqlDoctorsOfMedOrg + QStringLiteral("1")},
        {"SqlCommissionChairList", SqlCommissionChairList},
        {"SqlCommissionChairsOfMedOrg", SqlCommissionChairsOfMedOrg + QStringLiteral("1")},
        {"SqlCommissionChairListFull", SqlCommissionChairListFull},
        {"SqlAuthorisedPersonList", SqlAuthorisedPersonList},
        {"SqlProgramUserList", SqlProgramUserList},
        {"SqlParentCases", SqlParentCases},
        {"SqlPickDocuments", SqlPickDocuments + QStringLiteral(" where b.id = 1")},
        {"SqlPickOrders", SqlPickOrders + QStringLiteral(" where b.id = 1")},
        {"SqlPickAccounts", SqlPickAccounts + QStringLiteral(" where e.id = 1")},
        {"SqlPickPayCards", SqlPickPayCards + QStringLiteral(" where e.id = 1")},
        {"SqlPickCountries", SqlPickCountries + QStringLiteral(" where e.id = 1")},
        {"SqlPickOtherOrgs", SqlPickOtherOrgs + QStringLiteral(" where e.id = 1")},
        {"SqlDocumentKinds", SqlDocumentKinds + QStringLiteral("('01', '02')")},
        {"SqlOrderKinds", SqlOrderKinds + QStringLiteral("('01', '02')")},
        {"SqlPersonDocuments", SqlPersonDocuments},
        {"SqlPersonOrders", SqlPersonOrders},
        {"person list of insured persons", personList},
        {"person list of other persons",
         SqlPersonListHead + QStringLiteral("bd_employes_other") + SqlPersonListTypeJoin + QStringLiteral("'AUT'")
             + SqlPersonListTail},
        {"SqlInsuredPersonWhereId", SqlPersonListHead + SqlInsuredPersonWhereId + QStringLiteral("1")},
    };
}

// The tables and selectable procedures a text reads: the names after "from" and "join".
QSet<QString> objectsRead(const QString &sql) {
    static const QRegularExpression re(QStringLiteral("\\b(?:from|join)\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QSet<QString> names;
    for (auto it = re.globalMatch(sql); it.hasNext();)
        names.insert(it.next().captured(1).toUpper());
    names.remove(QStringLiteral("RDB$DATABASE"));
    return names;
}

TEST(ConstantsSql, EverySelectWhoseTablesExistPreparesOnTheSchema) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    Attachment att;
    att.connect(db.params());
    Transaction tr(att, TransactionParams::writeWaitReadCommitted());
    tr.start();
    QSet<QString> schema;
    {
        Statement q(tr, QStringLiteral("select trim(rdb$relation_name) from rdb$relations union all "
                                       "select trim(rdb$procedure_name) from rdb$procedures"));
        q.execute();
        for (; !q.eof(); q.next())
            schema.insert(q.value(0).toString().toUpper());
    }
    QStringList prepared;
    for (const SqlCase &c : cases()) {
        const QSet<QString> needed = objectsRead(c.sql);
        if (!schema.contains(needed))
            continue; // its subsystem has not brought its tables yet
        SCOPED_TRACE(c.name);
        Statement st(tr, c.sql);
        EXPECT_NO_THROW(st.prepare()) << c.sql.toStdString();
        prepared << QString::fromLatin1(c.name);
    }
    // The person lists read tables the schema has now, among them GET_DATE_ACTION.
    EXPECT_TRUE(prepared.contains(QStringLiteral("person list of insured persons"))) << prepared.join(u' ').toStdString();
    EXPECT_TRUE(prepared.contains(QStringLiteral("person list of other persons")));
    EXPECT_TRUE(prepared.contains(QStringLiteral("SqlProgramUserList")));
    tr.rollback();
}

// The person lists keep the persons whose expiry date is missing or still ahead.
TEST(ConstantsSql, DateActionTellsAnExpiredDate) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    Attachment att;
    att.connect(db.params());
    Transaction tr(att, TransactionParams::writeWaitReadCommitted());
    tr.start();
    const struct {
        const char *date;
        int result;
    } rows[] = {{"null", 0}, {"current_date + 1", 0}, {"current_date", 1}, {"current_date - 400", 1}};
    for (const auto &r : rows) {
        Statement q(tr, QStringLiteral("select result from get_date_action(cast(%1 as date))").arg(QLatin1String(r.date)));
        q.execute();
        ASSERT_FALSE(q.eof()) << r.date;
        EXPECT_EQ(q.value(0).toInt(), r.result) << r.date;
    }
    tr.rollback();
}

} // namespace
