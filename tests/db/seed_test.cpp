// What a new installation's database holds before anybody types a row: every classifier a window
// or procedure offers, the reporting periods, and deletes that leave no row pointing at nothing.
#include <db/main/manifest.h>
#include <platform/db/error.h>
#include <platform/db/script_runner.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <tests/support_db/db_fixture.h>

#include <QDate>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

using Platform::Db::Attachment;
using Platform::Db::Statement;
using Platform::Db::Transaction;

int count(Attachment &att, const QString &sql) {
    Transaction tr(att);
    Statement st(tr, sql);
    st.execute();
    return st.value(0).toInt();
}

// Classifiers a new database leaves empty, each with its reason.
const QMap<QString, QString> kLeftEmpty = {
    {QStringLiteral("KL_WRO"),
     QStringLiteral("the fund's executive bodies are recorded as the loaded reports name them (pr_insert_wro)")},
    {QStringLiteral("KL_CODETITLE_DOCTOR"),
     QStringLiteral("the codes of doctors' positions are the health ministry's reference list 1.2.643.5.1.13.13.11.1002, "
                    "whose rows no public source at hand gives; the books name none")},
    {QStringLiteral("KL_STATUS_EMPLOYE"),
     QStringLiteral("no published list of the statuses of a benefit applicant; the books name none")},
    {QStringLiteral("KL_RECALC_REASON"),
     QStringLiteral("no published list of the register's recalculation reasons was found; the user's own")},
    {QStringLiteral("KL_RECALC_REASON174"),
     QStringLiteral("no published list of the recalculation reasons of register 1.7.4 was found; the user's own")},
    {QStringLiteral("KL_TYPE_DOC_CHILD_BIRTHDAY"),
     QStringLiteral("no published list of the kinds of a child's birth document was found; the user's own")},
    {QStringLiteral("KL_OTHER_INFO_FOR_GRANT"),
     QStringLiteral("no published list of the other information of a birth grant was found; the user's own")},
};


TEST(NewDatabase, EveryClassifierHasRowsUnlessItsReasonIsListed) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    const QStringList tables = Testing::firstColumn(
        db.params(), QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$relation_name "
                                    "starting with 'KL_' and coalesce(rdb$system_flag, 0) = 0 order by 1"));
    ASSERT_GE(tables.size(), 30);
    Attachment att;
    att.connect(db.params());
    for (const QString &table : tables) {
        const int rows = count(att, QStringLiteral("select count(*) from ") + table);
        if (kLeftEmpty.contains(table))
            EXPECT_EQ(rows, 0) << table.toStdString() << " has rows now: take it off the list";
        else
            EXPECT_GT(rows, 0) << table.toStdString() << " is empty in a new database";
    }
}

// The countries are the whole OKSM file; the first edition of OKVED is the whole published file,
// as a tree whose every parent is there.
TEST(NewDatabase, CountriesAndTheFirstOkvedEditionAreTheirPublishedFiles) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    QFile oksm(QStringLiteral(VELGOR_MAIN_DATA_DIR "/oksm.csv"));
    ASSERT_TRUE(oksm.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&oksm);
    in.readLine();
    QStringList expected;
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(';'));
        ASSERT_GE(f.size(), 4);
        QString line = f[0] + QLatin1Char('|') + f[1] + QLatin1Char('|') + f[3];
        expected << line.remove(QLatin1Char('"'));
    }
    EXPECT_EQ(expected.size(), 253);
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select iso_dig || '|' || iso_alpha2 || '|' || "
                                                               "short_name from kl_countrys order by iso_dig")),
              expected);
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select short_name from kl_countrys where id = 1")),
              QStringList{QStringLiteral("РОССИЯ")});

    Attachment att;
    att.connect(db.params());
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from kl_okved where code similar to '[0-9.]+'")), 2074);
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from kl_okved k where k.id_parent <> 0 and not exists "
                                        "(select 1 from kl_okved p where p.id = k.id_parent)")),
              0);
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select p.code from kl_okved k join kl_okved p on "
                                                               "p.id = k.id_parent where k.code = '51.70'")),
              QStringList{QStringLiteral("51.7")});
    // The voluntary insured of form 4a is a person type of the insured persons.
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from kl_type_employe where code = 'VLT' and "
                                        "code_type_object = 'ISR'")),
              1);
}

TEST(NewDatabase, HoldsEveryQuarterFrom2011ToNextYear) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    Attachment att;
    att.connect(db.params());
    const int nextYear = QDate::currentDate().year() + 1;
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from bd_period")), (nextYear - 2011 + 1) * 4);
    EXPECT_EQ(count(att, QStringLiteral("select count(distinct year_num * 10 + quart_num) from bd_period where "
                                        "year_num between 2011 and %1 and quart_num between 1 and 4")
                             .arg(nextYear)),
              (nextYear - 2011 + 1) * 4);
}

// The rows of a person and an insurer pointing at their owner; -1 when none is left.
struct Orphans {
    int workplaces, addresses, documents;
};

Orphans orphans(Attachment &att) {
    return {count(att, QStringLiteral("select count(*) from bd_employe_in_insured ei where not exists (select 1 "
                                      "from bd_employes_insur e where e.id = ei.id_employe_new) or not exists "
                                      "(select 1 from bd_insureds_org i where i.id = ei.id_insureds_new)")),
            count(att, QStringLiteral("select count(*) from bd_address a where (a.type_object = 1 and not exists "
                                      "(select 1 from bd_employes_insur e where e.id = a.id_employe_new)) or "
                                      "(a.type_object = 5 and not exists (select 1 from bd_insureds_org i where "
                                      "i.id = a.id_insured_new))")),
            count(att, QStringLiteral("select count(*) from bd_doc_employes d where not exists (select 1 from "
                                      "bd_employes_insur e where e.id = d.id_employes_new)"))};
}

const QStringList kPersonAndInsurer = {
    QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (100, 'Ромашка', '1234567890')"),
    QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (101, 'Лютик', '1234567891')"),
    QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (200, 'Иванов', 'Иван')"),
    QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (201, 'Петров', 'Петр')"),
    QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                   "type_object_ins) values (300, 200, 100, 1, 5)"),
    QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                   "type_object_ins) values (301, 201, 101, 1, 5)"),
    QStringLiteral("insert into bd_address (id, id_type_address, type_object, id_employe_new) values (400, 1, 1, 200)"),
    QStringLiteral("insert into bd_address (id, id_type_address, type_object, id_insured_new) values (401, 1, 5, 100)"),
    QStringLiteral("insert into bd_doc_employes (id, id_employes_new, num_doc, type_object) values (500, 200, '1', 1)"),
};

void deleteRow(Attachment &att, const QString &sql) {
    Transaction tr(att);
    Statement st(tr, sql);
    st.execute();
    tr.commit();
}

// Deleting an insurer with employees or a person with places of work, addresses and documents
// takes their own rows along; a person or insurer a document names is kept, with a refusal.
TEST(NewDatabase, DeletesLeaveNoRowPointingAtNothing) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    db.run(kPersonAndInsurer);
    Attachment att;
    att.connect(db.params());
    deleteRow(att, QStringLiteral("delete from bd_insureds_org where id = 100"));
    Orphans o = orphans(att);
    EXPECT_EQ(o.workplaces, 0);
    EXPECT_EQ(o.addresses, 0);
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from bd_address where id = 400")), 1); // the person's own
    deleteRow(att, QStringLiteral("delete from bd_employes_insur where id = 200"));
    o = orphans(att);
    EXPECT_EQ(o.workplaces + o.addresses + o.documents, 0);
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from bd_address")), 0);

    // A case of person 201 at workplace 301 and a report of insurer 101: nothing of them goes.
    db.run({QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid) values "
                           "(600, 201, 301, (select min(id) from kl_view_aid))"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new) values (700, (select min(id) from "
                           "bd_period), 101)")});
    for (const QString &sql : {QStringLiteral("delete from bd_employes_insur where id = 201"),
                               QStringLiteral("delete from bd_employe_in_insured where id = 301"),
                               QStringLiteral("delete from bd_insureds_org where id = 101")}) {
        SCOPED_TRACE(sql.toStdString());
        try {
            deleteRow(att, sql);
            ADD_FAILURE() << "the delete went through";
        } catch (const Platform::Db::Error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("E_DELETE_REFUSED"))) << e.what();
        }
    }
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from bd_employe_in_insured where id = 301")), 1);
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from bd_employes_insur where id = 201")), 1);
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from bd_insureds_org where id = 101")), 1);
}

// A person's main document and address follow what is typed on the persons book's pages: the
// first current one is linked, a further one leaves the link alone, and when the linked one stops
// being current or is deleted the other current one takes its place.
TEST(NewDatabase, APersonsMainDocumentAndAddressAreKeptByTheDatabase) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (200, 'Иванов', 'Иван')")});
    Attachment att;
    att.connect(db.params());
    const auto links = [&] {
        return std::pair{count(att, QStringLiteral("select coalesce(id_doc_employes, 0) from bd_employes_insur where id = 200")),
                         count(att, QStringLiteral("select coalesce(id_address_main, 0) from bd_employes_insur where id = 200"))};
    };
    struct Step {
        const char *sql;
        int doc, address;
    };
    const Step steps[] = {
        {"insert into bd_doc_employes (id, id_employes_new, num_doc, type_object) values (500, 200, '1', 1)", 500, 0},
        {"insert into bd_doc_employes (id, id_employes_new, num_doc, type_object) values (501, 200, '2', 1)", 500, 0},
        {"insert into bd_address (id, id_type_address, type_object, id_employe_new, isactual) values (400, (select id from kl_type_address where code = 'REG'), 1, 200, 1)", 500, 400},
        {"insert into bd_address (id, id_type_address, type_object, id_employe_new, isactual) values (401, (select id from kl_type_address where code = 'FCT'), 1, 200, 0)", 500, 400},
        {"update bd_doc_employes set is_actual = 0 where id = 500", 501, 400},
        {"update bd_address set isactual = 1 where id = 401", 501, 400},
        {"delete from bd_doc_employes where id = 501", 0, 400},
        {"delete from bd_address where id = 400", 0, 401},
        {"update bd_doc_employes set is_actual = 1 where id = 500", 500, 401},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.sql);
        deleteRow(att, QString::fromUtf8(step.sql));
        EXPECT_EQ(links(), std::pair(step.doc, step.address));
    }
    // The person goes with all of it.
    deleteRow(att, QStringLiteral("delete from bd_employes_insur where id = 200"));
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from bd_doc_employes")), 0);
}

// A database in use whose places of work, addresses and documents already point at nothing
// still updates: the version script removes those rows and writes each into BD_UPDATE_LOG, and a
// case keeps only the link to its place of work that is gone.
TEST(UpdatedDatabase, RowsPointingAtNothingAreRemovedAndLogged) {
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Version120);
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("insert into bd_insureds_org (id, name) values (100, 'Ромашка')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (200, 'Иванов', 'Иван')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (300, 200, 100, 1, 5)"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (301, 999, 100, 1, 5)"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (302, 200, 998, 1, 5)"),
            QStringLiteral("insert into bd_address (id, id_type_address, type_object, id_employe_new) values "
                           "(400, 1, 1, 200)"),
            QStringLiteral("insert into bd_address (id, id_type_address, type_object, id_employe_new) values "
                           "(401, 1, 1, 999)"),
            QStringLiteral("insert into bd_address (id, id_type_address, type_object, id_insured_new) values "
                           "(402, 1, 5, 998)"),
            QStringLiteral("insert into bd_doc_employes (id, id_employes_new, num_doc, type_object) values "
                           "(500, 999, '1', 1)"),
            QStringLiteral("insert into bd_hl (id, id_employe, id_insured, id_view_aid, ln_type) values "
                           "(600, 200, 301, (select min(id) from kl_view_aid), 0)")});
    Attachment att;
    att.connect(db.params());
    for (int v = Db::kMainBaselineVersion + 1; v <= Db::kMainSchemaVersion; ++v) {
        Transaction tr(att);
        Platform::Db::ScriptRunner runner(tr);
        runner.setCommitMode(Platform::Db::ScriptRunner::CommitMode::PerStatement); // as the updater runs them
        runner.runFile(QStringLiteral(VELGOR_MAIN_VERSIONS_DIR "/%1.sql").arg(v));
    }
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select id from bd_employe_in_insured order by 1")),
              QStringList{QStringLiteral("300")});
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select id from bd_address order by 1")),
              QStringList{QStringLiteral("400")});
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from bd_doc_employes")), 0);
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from bd_hl where id = 600 and id_employe_in_insured is null "
                                        "and id_employes_new = 200")),
              1);
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select trim(table_name) || ' ' || row_id from "
                                                               "bd_update_log order by table_name, row_id")),
              (QStringList{QStringLiteral("BD_ADDRESS 401"), QStringLiteral("BD_ADDRESS 402"),
                           QStringLiteral("BD_DOC_EMPLOYES 500"), QStringLiteral("BD_EMPLOYE_IN_INSURED 301"),
                           QStringLiteral("BD_EMPLOYE_IN_INSURED 302"), QStringLiteral("BD_HL 600")}));
}

} // namespace
