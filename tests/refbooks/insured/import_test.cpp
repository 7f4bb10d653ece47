#include <refbooks/insured/person_import.h>

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/xml/reader.h>
#include <tests/support_db/db_fixture.h>

#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace Platform::Db;
using Refbooks::Insured::escapeImportField;
using Refbooks::Insured::importLinesFromXml;
using Refbooks::Insured::importPersonsFromXml;

QByteArray fixture(const char *name) {
    QFile f(QStringLiteral(VELGOR_FIXTURES_DIR "/insured_import/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QByteArray doc(const char *persons, const char *root = "<R author=\"a\" software=\"s\" version_software=\"1\">") {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + root + persons + "</R>";
}

TEST(ImportLines, HeaderAndOneLinePerKnownElement) {
    const QStringList lines = importLinesFromXml(
        doc("<P><SURNAME>Иванова</SURNAME><surname>x</surname><OTHER>y</OTHER>"
            "<REFORDERS><O><N>1</N></O></REFORDERS><SNILS>112-233-445 95</SNILS><ID_TYPE/></P>"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("R~a~s~1~Z~"));
    EXPECT_EQ(lines[1], QStringLiteral("SURNAME~Иванова~BD_EMPLOYES~~SURNAME~~Z~"));
    EXPECT_EQ(lines[2], QStringLiteral("SNILS~112-233-445 95~BD_EMPLOYES~~SNILS~~Z~"));
    EXPECT_EQ(lines[3], QStringLiteral("ID_TYPE~~BD_DOC_EMPLOYES~KL_VIEW_DOC_EMPLOYE~ID_VIEW_DOC_EMPLOYE~CODE~Z~"));
}

TEST(ImportLines, RootWithoutItsAttributesGivesAnEmptyHeader) {
    const QStringList lines = importLinesFromXml(doc("<P><NAME>Мария</NAME></P>", "<R author=\"a\">"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].isEmpty());
}

TEST(ImportLines, SeparatorsAndLineBreaksInValuesAreEscaped) {
    const struct {
        QString value;
        QString escaped;
    } cases[] = {
        {QStringLiteral("О'Коннор"), QStringLiteral("О'Коннор")},
        {QStringLiteral("a~b"), QStringLiteral("a\\sb")},
        {QStringLiteral("a\nb\r"), QStringLiteral("a\\nb\\r")},
        {QStringLiteral("c:\\s"), QStringLiteral("c:\\\\s")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(escapeImportField(c.value), c.escaped) << c.value.toStdString();
        EXPECT_FALSE(escapeImportField(c.value).contains(QLatin1Char('~')));
    }
    const QStringList lines = importLinesFromXml(doc("<P><ADDR>1~2\n3</ADDR></P>"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].count(QLatin1Char('~')), 7);
}

TEST(ImportLines, PersonFieldWithElementsAndHostileFilesAreRefused) {
    EXPECT_THROW(importLinesFromXml(doc("<P><SURNAME><B>x</B></SURNAME></P>")), Platform::Xml::XmlReadError);
    EXPECT_THROW(importLinesFromXml(fixture("entity_expansion.xml")), Platform::Xml::XmlReadError);
    EXPECT_THROW(importLinesFromXml(fixture("not_well_formed.xml")), Platform::Xml::XmlReadError);
}

class PersonImport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        att.connect(db.params());
    }
    QVariant one(const QString &sql) {
        Statement s(tr, sql);
        EXPECT_TRUE(s.execute());
        return s.eof() ? QVariant() : s.value(0);
    }
    int persons() { return one(QStringLiteral("select count(*) from bd_employes_insur")).toInt(); }

    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
};

TEST_F(PersonImport, CreatesPersonsWithTheirRecordsAndUpdatesThemOnASecondImport) {
    for (int pass = 0; pass < 2; ++pass) {
        const auto outcome = importPersonsFromXml(tr, fixture("two_persons.xml"));
        EXPECT_EQ(outcome.result, 2) << pass;
        EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.front().text.toStdString();
        tr.commit();
    }
    EXPECT_EQ(persons(), 2);
    EXPECT_EQ(one(QStringLiteral("select surname from bd_employes_insur where snils = '123-456-789 64'")).toString(),
              QStringLiteral("О'Коннор~Смит"));
    EXPECT_EQ(one(QStringLiteral("select sex || '/' || is_resident || '/' || birthday || '/' || insur_yy "
                                 "from bd_employes_insur where snils = '112-233-445 95'")).toString(),
              QStringLiteral("1/1/1985-03-14/12"));
    EXPECT_EQ(one(QStringLiteral("select d.num || '|' || d.dept from bd_doc_employes d "
                                 "join bd_employes_insur e on e.id_doc_employes = d.id")).toString(),
              QStringLiteral("45 10 123456|ОВД Тверского района г. Москвы"));
    EXPECT_EQ(one(QStringLiteral("select a.a_index || '|' || a.a_home || '|' || a.a_flat from bd_address a "
                                 "where a.type_object = 1")).toString(),
              QStringLiteral("125009|7|12"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from bd_account")).toInt(), 1);
    EXPECT_EQ(one(QStringLiteral("select count(*) from bd_insureds_org")).toInt(), 1);
    EXPECT_EQ(one(QStringLiteral("select count(*) || '/' || sum(ismain) from bd_employe_in_insured")).toString(),
              QStringLiteral("2/1"));
}

TEST_F(PersonImport, BadFilesChangeNoPerson) {
    ASSERT_EQ(importPersonsFromXml(tr, fixture("two_persons.xml")).result, 2);
    tr.commit();
    const QString before = one(QStringLiteral("select list(surname || snils) from bd_employes_insur")).toString();
    const struct {
        const char *file;
        const char *message;
    } cases[] = {
        {"not_well_formed.xml", "Ошибка :"},
        {"entity_expansion.xml", "Ошибка :"},
        {"root_without_attributes.xml", "Ошибка импорта:у корневого элемента"},
        {"second_person_without_snils.xml", "Ошибка импорта:не заполнены фамилия, имя или СНИЛС"},
    };
    for (const auto &c : cases) {
        const auto outcome = importPersonsFromXml(tr, fixture(c.file));
        EXPECT_EQ(outcome.result, 0) << c.file;
        ASSERT_FALSE(outcome.messages.empty()) << c.file;
        EXPECT_TRUE(outcome.messages.front().text.startsWith(QString::fromUtf8(c.message)))
            << c.file << ": " << outcome.messages.front().text.toStdString();
        tr.commit();
        EXPECT_EQ(one(QStringLiteral("select list(surname || snils) from bd_employes_insur")).toString(), before)
            << c.file;
    }
    // The first person of the refused file would have been new: it is not kept either.
    EXPECT_EQ(persons(), 2);
}

TEST_F(PersonImport, ValueTooLongForItsLineRollsEverythingBack) {
    const QByteArray huge = "<P><SNILS>112-233-445 95</SNILS><SURNAME>" + QByteArray(5000, 'x') +
                            "</SURNAME><NAME>a</NAME></P>";
    const auto outcome = importPersonsFromXml(tr, doc(huge.constData()));
    EXPECT_EQ(outcome.result, 0);
    ASSERT_FALSE(outcome.messages.empty());
    EXPECT_EQ(outcome.messages.front().text, QStringLiteral("Ошибка при записи в TEMP1!"));
    EXPECT_EQ(persons(), 0);
}

TEST_F(PersonImport, WorkTableIsPrivateToItsAttachment) {
    ASSERT_EQ(importPersonsFromXml(tr, fixture("two_persons.xml")).result, 2);
    tr.commit();
    EXPECT_GT(one(QStringLiteral("select count(*) from temp1")).toInt(), 1);
    Attachment other;
    other.connect(db.params());
    Transaction otherTr(other);
    Statement s(otherTr, QStringLiteral("select count(*) from temp1"));
    ASSERT_TRUE(s.execute());
    EXPECT_EQ(s.value(0).toInt(), 0);
    Statement p(otherTr, QStringLiteral("select result, msg from pr_import_empl_from_temp1"));
    ASSERT_TRUE(p.execute());
    EXPECT_EQ(p.value(0).toInt(), 0);
}

} // namespace
