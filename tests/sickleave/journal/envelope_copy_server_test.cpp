// Copies into the benefit register by two attachments at once, against the loopback Firebird
// server (skipped without one, failed where the server is required).
#include <sickleave/journal/eln_copy.h>

#include <core/data/main_data_module.h>
#include <platform/db/statement.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

namespace {

// Two users copying at once: the second copy takes its case id while the first user's new case
// is not committed yet, and still gets an id of its own.
TEST(ElnCopyServer, TwoAttachmentsGetDistinctCaseIds) {
    VELGOR_REQUIRE_SERVER();
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Server);
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("insert into bd_employes_insur (id, surname, snils) values (1, 'Антонова', '123-456-789 01')"),
            QStringLiteral("insert into bd_eln (id, number, id_employes_new, id_status) values (1, '900000000001', 1, 8)"),
            QStringLiteral("insert into bd_eln (id, number, id_employes_new, id_status) values (2, '900000000002', 1, 8)")});
    Core::TDM first, second;
    for (Core::TDM *dm : {&first, &second}) {
        dm->BASE.connect(db.params());
    }
    // The first user is in the middle of a copy: a new case, not committed.
    Platform::Db::Statement pending(first.Transact, QStringLiteral(
        "insert into bd_hl (id, id_view_aid, number) values (gen_id(gen_bd_hl_id, 1), 2, '900000000009') returning id"));
    ASSERT_TRUE(pending.execute());
    const int pendingId = pending.value(0).toInt();
    SickLeave::CopyCertificateToHL(second, QStringLiteral("900000000002"), QStringLiteral("123-456-789 01"),
                                   QStringLiteral("2"));
    first.Transact.commit();
    const QStringList ids = Testing::firstColumn(db.params(), QStringLiteral("select id from bd_hl order by id"));
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_TRUE(ids.contains(QString::number(pendingId)));
}


} // namespace
