#include <core/data/login.h>
#include <core/util/constants.h>
#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <refbooks/persons/person_book.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

using namespace Refbooks::Persons;
using Platform::Db::DataSet;
using Platform::Db::DataSetState;

namespace {

class PersonBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("insert into BD_MED_ORG (ID, OGRN, NAME) values (1, '1027700000001', 'Поликлиника 1')"),
                QStringLiteral("insert into BD_MED_ORG (ID, OGRN, NAME) values (2, '1027700000002', 'Больница 2')"),
                QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME) values (1, 'ООО Ромашка')"),
                QStringLiteral("insert into BD_EMPLOYES_INSUR (ID, SURNAME, FSTNAME) values (1, 'Андреева', 'Анна')"),
                QStringLiteral("insert into BD_EMPLOYES_INSUR (ID, SURNAME, FSTNAME) values (2, 'Андреев', 'Борис')")});
        att.connect(db.params());
    }

    // A value read through an attachment of its own: only what was committed.
    QVariant committed(const QString &sql) {
        Platform::Db::Attachment other;
        other.connect(db.params());
        Platform::Db::Transaction t(other);
        Platform::Db::Statement st(t, sql);
        st.execute();
        return st.eof() ? QVariant() : st.value(0);
    }

    // Starts a new person with the name parts given (null where empty).
    static void insertPerson(PersonBook &book, const char *surname, const char *fstname) {
        book.dsRefer.Insert();
        if (*surname)
            book.dsRefer.FieldByName(QStringLiteral("SURNAME")).setValue(QString::fromUtf8(surname));
        if (*fstname)
            book.dsRefer.FieldByName(QStringLiteral("FSTNAME")).setValue(QString::fromUtf8(fstname));
    }

    // The item position of a person type in the book's list.
    static int typePosition(const PersonBook &book, const char *name) {
        return int(book.typeItemNames.indexOf(QString::fromUtf8(name)));
    }

    Testing::MessageRecorder messages;
    Testing::TestDatabase db;
    Platform::Db::Attachment att;
    Platform::Db::Transaction tr{att, Platform::Db::TransactionParams::writeNowaitReadCommitted()};
};

TEST_F(PersonBookTest, EachBookRefusesAPersonWithoutSurnameOrName) {
    struct Case {
        const char *surname, *fstname;
        bool posted;
        const char *message;
    };
    const Case cases[] = {
        {"Иванов", "Иван", true, ""},
        {"", "Иван", false, "Необходимо ввести обязательные поля. \n\r[Фамилия]\n\r"},
        {"Иванов", "", false, "Необходимо ввести обязательные поля. \n\r[Имя]\n\r"},
        {"", "", false, "Необходимо ввести обязательные поля. \n\r[Фамилия]\n\r[Имя]\n\r"},
    };
    for (BookKind kind : {BookKind::Doctors, BookKind::Others, BookKind::Relatives}) {
        DataSet master(tr);
        PersonBook book(kind, tr, master);
        book.FormCreateData();
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2/%3").arg(book.tableName(), c.surname, c.fstname).toStdString());
            const size_t before = messages.shown().size();
            book.FPostRejected = false;
            insertPerson(book, c.surname, c.fstname);
            if (c.posted) {
                book.dsRefer.Post();
                EXPECT_EQ(book.dsRefer.state(), DataSetState::Browse);
                EXPECT_TRUE(book.dsRefer.Locate(QStringLiteral("SURNAME"), QString::fromUtf8(c.surname)));
                EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("SHORTNAME")).asString(), QStringLiteral("Иванов И."));
            } else {
                EXPECT_THROW(book.dsRefer.Post(), Platform::Db::AbortError);
                EXPECT_EQ(book.dsRefer.state(), DataSetState::Insert);
                EXPECT_TRUE(book.FPostRejected);
                ASSERT_EQ(messages.shown().size(), before + 1);
                EXPECT_EQ(messages.shown().back().text, QString::fromUtf8(c.message));
                EXPECT_EQ(messages.shown().back().caption, QStringLiteral("Внимание"));
                book.dsRefer.Cancel();
            }
        }
        EXPECT_EQ(committed(QStringLiteral("select count(*) from ") + book.tableName()).toInt(), 1);
    }
}

TEST_F(PersonBookTest, TickedTypesBecomeTheTypeBitsAndTheTypeNames) {
    DataSet master(tr);
    PersonBook book(BookKind::Doctors, tr, master);
    book.FormCreateData();
    ASSERT_EQ(book.typeItemNames, (QStringList{QStringLiteral("Врач"), QStringLiteral("Председатель ВК"),
                                               QStringLiteral("Фельдшер, зубной врач")}));
    insertPerson(book, "Сергеев", "Сергей");
    const int chair = typePosition(book, "Председатель ВК");
    const int nurse = typePosition(book, "Фельдшер, зубной врач");
    book.dsRefer.FieldByName(QStringLiteral("TYPE_EMPL_INTRF")).setValue((1 << chair) | (1 << nurse));
    book.dsRefer.Post();
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("SURNAME"), QStringLiteral("Сергеев")));
    const int typeEmpl = book.dsRefer.FieldByName(QStringLiteral("TYPE_EMPL")).asInteger();
    EXPECT_EQ(typeEmpl, (1 << book.typeItemIds.at(chair)) | (1 << book.typeItemIds.at(nurse)));
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("NAMETYPELIST")).asString(),
              QStringLiteral("Председатель ВК; Фельдшер, зубной врач"));
    // The doctors' select of the pick callers finds him through the same bits.
    EXPECT_EQ(committed(QStringLiteral("select count(*) from bd_employes_doc e left join kl_type_employe k on "
                                       "k.code = 'DVK' left join get_bit_info(e.type_empl, k.id) pr on 1 = 1 "
                                       "where pr.result = 1")).toInt(), 1);

    // Unticking one type clears only its bit.
    book.dsRefer.Edit();
    book.dsRefer.FieldByName(QStringLiteral("TYPE_EMPL_INTRF")).setValue(1 << nurse);
    book.dsRefer.Post();
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("SURNAME"), QStringLiteral("Сергеев")));
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("TYPE_EMPL")).asInteger(), 1 << book.typeItemIds.at(nurse));
}

TEST_F(PersonBookTest, DoctorsPlacesOfWork) {
    DataSet master(tr);
    PersonBook book(BookKind::Doctors, tr, master);
    book.openCaseMedOrg = [] { return QVariant(2); };
    book.FormCreateData();
    insertPerson(book, "Борисов", "Борис");
    book.dsRefer.Post();
    // Saved while a case of "Больница 2" is open: that is his place of work.
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("SURNAME"), QStringLiteral("Борисов")));
    book.reloadDetails();
    ASSERT_EQ(book.dsInsEmp.RecordCount(), 1);
    EXPECT_EQ(book.dsInsEmp.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Больница 2"));

    // "<" adds the focused organisation; the list column joins the names. The first place of work
    // is the main job, a further one a job besides it.
    ASSERT_TRUE(book.dsFreeInsr.Locate(QStringLiteral("ID"), 1));
    ASSERT_TRUE(book.insertLink());
    EXPECT_EQ(book.dsInsEmp.RecordCount(), 2);
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select i.name || ':' || e.ismain from "
                                                               "bd_employe_in_insured e join bd_med_org i on i.id = "
                                                               "e.id_insureds_new order by e.id")),
              (QStringList{QStringLiteral("Больница 2:1"), QStringLiteral("Поликлиника 1:0")}));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from bd_employe_in_insured where type_object = 2 and "
                                       "type_object_ins = 7")).toInt(), 2);
    book.dsRefer.Close();
    book.dsRefer.Open();
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("SURNAME"), QStringLiteral("Борисов")));
    const QString insured = book.dsRefer.FieldByName(QStringLiteral("INSURED")).asString();
    EXPECT_TRUE(insured == QStringLiteral("Больница 2;Поликлиника 1") || insured == QStringLiteral("Поликлиника 1;Больница 2"))
        << insured.toStdString();

    // A second link to the same organisation is refused by the database; the lists stay.
    book.reloadDetails();
    ASSERT_TRUE(book.dsFreeInsr.Locate(QStringLiteral("ID"), 1));
    EXPECT_THROW(book.insertLink(), Platform::Db::Error);
    EXPECT_EQ(book.dsInsEmp.RecordCount(), 2);

    // ">" removes the focused link.
    ASSERT_TRUE(book.dsInsEmp.Locate(QStringLiteral("NAME"), QStringLiteral("Поликлиника 1")));
    ASSERT_TRUE(book.deleteLink());
    EXPECT_EQ(book.dsInsEmp.RecordCount(), 1);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from bd_employe_in_insured")).toInt(), 1);
}

TEST_F(PersonBookTest, DeletedPersonIsCommittedAtOnce) {
    db.run({QStringLiteral("insert into BD_EMPLOYES_DOC (ID, SURNAME, FSTNAME) values (5, 'Удалов', 'Дмитрий')")});
    DataSet master(tr);
    PersonBook book(BookKind::Doctors, tr, master);
    book.FormCreateData();
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 5));
    book.dsRefer.Delete();
    EXPECT_TRUE(committed(QStringLiteral("select count(*) from bd_employes_doc")).toInt() == 0);
}

TEST_F(PersonBookTest, RelativeSnilsIsCheckedOnPost) {
    struct Case {
        const char *snils;
        bool posted;
        QVariant stored;
    };
    const Case cases[] = {
        {"", true, QVariant()},
        {"   -   -    ", true, QVariant()},
        {"123-45", false, QVariant()},
        {"123-456-789 01", true, QStringLiteral("123-456-789 01")},
    };
    DataSet master(tr);
    PersonBook book(BookKind::Relatives, tr, master);
    book.FormCreateData();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.snils);
        const QString surname = QStringLiteral("Петров%1").arg(++n);
        book.dsRefer.Insert();
        book.dsRefer.FieldByName(QStringLiteral("SURNAME")).setValue(surname);
        book.dsRefer.FieldByName(QStringLiteral("FSTNAME")).setValue(QStringLiteral("Петя"));
        book.dsRefer.FieldByName(QStringLiteral("SNILS")).setValue(QString::fromUtf8(c.snils));
        if (!c.posted) {
            try {
                book.dsRefer.Post();
                ADD_FAILURE() << "posted";
            } catch (const Platform::Db::AbortError &) {
                ADD_FAILURE() << "aborted silently";
            } catch (const Platform::Db::Error &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Ошибка ввода поля СНИЛС"));
            }
            EXPECT_EQ(book.dsRefer.state(), DataSetState::Insert);
            book.dsRefer.Cancel();
            continue;
        }
        book.dsRefer.Post();
        const QVariant stored = committed(QStringLiteral("select snils from bd_employes_rel where surname = '%1'").arg(surname));
        EXPECT_EQ(stored.isValid() && !stored.isNull(), c.stored.isValid());
        if (c.stored.isValid())
            EXPECT_EQ(stored.toString(), c.stored.toString());
    }
}

TEST_F(PersonBookTest, CareLinksOfARelative) {
    DataSet master(tr);
    PersonBook book(BookKind::Relatives, tr, master);
    // Opened by a case of insured person 1 on her relatives only; a relative created there is
    // tied to her on the post and then listed.
    book.FormCreateData();
    book.RelParentId = 1;
    book.dsRefer.Close();
    book.dsRefer.SelectSQL = Core::SqlPersonRelatives + QStringLiteral("1 and ") + Core::ActualCondition +
                             QStringLiteral(" order by e.shortname");
    book.dsRefer.Open();
    EXPECT_EQ(book.dsRefer.RecordCount(), 0);
    insertPerson(book, "Андреев", "Кирилл");
    book.dsRefer.Post();
    ASSERT_EQ(book.dsRefer.RecordCount(), 1);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("SURNAME"), QStringLiteral("Андреев")));
    book.reloadDetails();
    ASSERT_EQ(book.dsRelatTrue().RecordCount(), 1);
    EXPECT_EQ(book.dsRelatTrue().FieldByName(QStringLiteral("ID_EMPLOYE_PAR")).asInteger(), 1);
    EXPECT_EQ(book.dsRelatTrue().FieldByName(QStringLiteral("RELATIVNAME")).asString(), QStringLiteral("НЕ ВЫБРАНО"));

    // The relationship is edited in place and committed.
    int posted = 0;
    book.careLinkPosted = [&posted] { ++posted; };
    book.dsRelatTrue().Edit();
    book.dsRelatTrue().FieldByName(QStringLiteral("ID_RELATIVE_LINK")).setValue(1);
    book.dsRelatTrue().FieldByName(QStringLiteral("YEAR_SERV_DAYS")).setValue(2010);
    book.dsRelatTrue().FieldByName(QStringLiteral("SERV_DAYS")).setValue(12);
    book.dsRelatTrue().Post();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(committed(QStringLiteral("select id_relative_link from bd_link_parent_relat")).toInt(), 1);

    // "<" on the other insured person takes the relationship of the current care row.
    book.reloadDetails();
    ASSERT_TRUE(book.dsEmplAll().Locate(QStringLiteral("ID"), 2));
    ASSERT_TRUE(book.insertLink());
    ASSERT_EQ(book.dsRelatTrue().RecordCount(), 2);
    EXPECT_EQ(committed(QStringLiteral("select id_relative_link from bd_link_parent_relat where id_employe_par = 2")).toInt(), 1);

    // The same caring person, relative and year again is refused; the lists stay.
    ASSERT_TRUE(book.dsEmplAll().Locate(QStringLiteral("ID"), 2));
    EXPECT_THROW(book.insertLink(), Platform::Db::Error);
    EXPECT_EQ(book.dsRelatTrue().RecordCount(), 2);

    // A relative with care links is not deleted.
    EXPECT_ANY_THROW(book.dsRefer.Delete());
    EXPECT_EQ(committed(QStringLiteral("select count(*) from bd_employes_rel")).toInt(), 1);

    // ">" removes the focused care link.
    book.reloadDetails();
    ASSERT_TRUE(book.dsRelatTrue().Locate(QStringLiteral("ID_EMPLOYE_PAR"), 2));
    ASSERT_TRUE(book.deleteLink());
    EXPECT_EQ(committed(QStringLiteral("select count(*) from bd_link_parent_relat")).toInt(), 1);
}

TEST_F(PersonBookTest, UserAccountIsCreatedSignedInWithAndItsPasswordChanged) {
    DataSet master(tr);
    PersonBook book(BookKind::Others, tr, master);
    book.FormCreateData();
    const int author = typePosition(book, "Пользователь программы");
    ASSERT_GE(author, 0);
    insertPerson(book, "Кассирова", "Ольга");
    book.dsRefer.FieldByName(QStringLiteral("TYPE_EMPL_INTRF")).setValue(1 << author);
    book.dsRefer.FieldByName(QStringLiteral("ACCESS_NAME")).setValue(QStringLiteral("olga"));
    book.dsRefer.FieldByName(QStringLiteral("ACCESS_PASS")).setValue(QStringLiteral("Секрет1"));
    book.dsRefer.FieldByName(QStringLiteral("ACCESS_ROLE")).setValue(0);
    book.dsRefer.Post();

    // The password is stored hashed, never as typed.
    const QString stored = committed(QStringLiteral("select access_pass from bd_employes_other")).toString();
    EXPECT_NE(stored, QStringLiteral("Секрет1"));
    EXPECT_TRUE(Core::IsHashedUserPassword(stored));

    Platform::Db::Transaction login(att, Platform::Db::TransactionParams::writeNowaitReadCommitted());
    Core::StoredAccount account = Core::LookupUser(login, QStringLiteral("olga"));
    ASSERT_NE(account.userId, 0);
    EXPECT_EQ(account.role, 0);
    EXPECT_TRUE(account.passwordMatches(QStringLiteral("Секрет1")));
    EXPECT_FALSE(account.passwordMatches(QStringLiteral("секрет1")));

    Core::SavePassword(login, QStringLiteral("olga"), QStringLiteral("Новый2"), account.role, account.userId);
    account = Core::LookupUser(login, QStringLiteral("olga"));
    EXPECT_TRUE(account.passwordMatches(QStringLiteral("Новый2")));
    EXPECT_FALSE(account.passwordMatches(QStringLiteral("Секрет1")));

    // Editing the person's other fields keeps the stored hash.
    book.dsRefer.Close();
    book.dsRefer.Open();
    book.dsRefer.Edit();
    book.dsRefer.FieldByName(QStringLiteral("PHONE")).setValue(QStringLiteral("123"));
    book.dsRefer.Post();
    EXPECT_TRUE(Core::LookupUser(login, QStringLiteral("olga")).passwordMatches(QStringLiteral("Новый2")));

    // A second person with the same login is refused.
    insertPerson(book, "Другая", "Ольга");
    book.dsRefer.FieldByName(QStringLiteral("ACCESS_NAME")).setValue(QStringLiteral("olga"));
    EXPECT_ANY_THROW(book.dsRefer.Post());
    book.dsRefer.Cancel();
}

TEST_F(PersonBookTest, IdentityDocumentsOfAnOtherPerson) {
    db.run({QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, SURNAME, FSTNAME) values (7, 'Доверенный', 'Денис')")});
    DataSet master(tr);
    PersonBook book(BookKind::Others, tr, master);
    book.FormCreateData();
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 7));
    book.reloadDetails();
    DataSet &docs = book.dsDocEmpl;

    // A new document is a passport by default and takes the passport's checks.
    struct Case {
        const char *series, *number;
        const char *message; // empty: saved
    };
    const Case cases[] = {
        {"4510", "123456", "Неправильный номер серии паспорта гражданина РФ."},
        {"4 5 1", "123456", "Неправильный номер серии паспорта гражданина РФ."},
        {"45 10", "12345", "Неправильный номер паспорта гражданина РФ."},
        {"45 10", "123 56", "Неправильный номер паспорта гражданина РФ."},
        {"45 10", "123456", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.series, c.number).toStdString());
        const size_t before = messages.shown().size();
        docs.Insert();
        EXPECT_EQ(book.documentTypeCode(), QStringLiteral("21"));
        docs.FieldByName(QStringLiteral("SER_DOC")).setValue(QString::fromUtf8(c.series));
        docs.FieldByName(QStringLiteral("NUM_DOC")).setValue(QString::fromUtf8(c.number));
        if (*c.message) {
            EXPECT_THROW(docs.Post(), Platform::Db::AbortError);
            ASSERT_EQ(messages.shown().size(), before + 1);
            EXPECT_EQ(messages.shown().back().text, QString::fromUtf8(c.message));
            EXPECT_EQ(docs.state(), DataSetState::Insert);
            docs.Cancel();
        } else {
            docs.Post();
        }
    }
    EXPECT_EQ(committed(QStringLiteral("select num from bd_doc_employes where type_object = 4 and id_employes_new = 7")),
              QVariant(QStringLiteral("45 10 123456")));

    // Another type takes any series and number; without a series NUM starts with the blank.
    docs.Insert();
    docs.FieldByName(QStringLiteral("ID_VIEW_DOC_EMPLOYE"))
        .setValue(committed(QStringLiteral("select id from kl_view_doc_employe where code = '91'")));
    docs.FieldByName(QStringLiteral("NUM_DOC")).setValue(QStringLiteral("A1"));
    docs.Post();
    EXPECT_EQ(committed(QStringLiteral("select num from bd_doc_employes where num_doc = 'A1'")), QVariant(QStringLiteral(" A1")));

    // Editing a document's number keeps its stored NUM in step.
    ASSERT_TRUE(docs.Locate(QStringLiteral("NUM_DOC"), QStringLiteral("A1")));
    docs.Edit();
    docs.FieldByName(QStringLiteral("SER_DOC")).setValue(QStringLiteral("II"));
    docs.FieldByName(QStringLiteral("NUM_DOC")).setValue(QStringLiteral("B2"));
    docs.Post();
    EXPECT_EQ(committed(QStringLiteral("select num from bd_doc_employes where num_doc = 'B2'")), QVariant(QStringLiteral("II B2")));

    // An address saved without an index keeps "000000" as index and text.
    DataSet &addr = book.dsAddrEmpl;
    addr.Insert();
    addr.FieldByName(QStringLiteral("ID_TYPE_ADDRESS")).setValue(3);
    addr.FieldByName(QStringLiteral("ISACTUAL")).setValue(1);
    addr.FieldByName(QStringLiteral("A_STREET")).setValue(QStringLiteral("Ленина"));
    addr.Post();
    EXPECT_EQ(committed(QStringLiteral("select a_index || '|' || address from bd_address where type_object = 4 "
                                       "and id_employe_new = 7")),
              QVariant(QStringLiteral("000000|000000")));
}

} // namespace
