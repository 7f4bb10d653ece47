#include <refbooks/insured/person_import.h>

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/text/codepage.h>
#include <platform/xml/reader.h>
#include <tests/support_db/db_fixture.h>

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace Platform::Db;
using Refbooks::Insured::escapeImportField;
using Refbooks::Insured::importPersonsFromXml;
using Refbooks::Insured::importRowsFromXml;

// The texts of the work table's rows for a file, without their person numbers.
QStringList importLinesFromXml(const QByteArray &bytes) {
    QStringList lines;
    for (const Refbooks::Insured::ImportLine &line : importRowsFromXml(bytes))
        lines << line.text;
    return lines;
}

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

TEST(ImportLines, EachLineCarriesItsPersonElement) {
    // The third person has no known element: it gives no line, yet the next one is the fourth.
    const auto rows = importRowsFromXml(doc("<P><SNILS>1</SNILS><NAME>a</NAME></P><P><ID_NO>2</ID_NO></P>"
                                            "<P><OTHER>x</OTHER></P><P><ID_NO>3</ID_NO><ID_NO>4</ID_NO></P>"));
    std::vector<int> persons;
    for (const auto &row : rows)
        persons.push_back(row.person);
    EXPECT_EQ(persons, (std::vector<int>{0, 1, 1, 2, 4, 4}));
    EXPECT_EQ(rows[3].text, QStringLiteral("ID_NO~2~BD_DOC_EMPLOYES~~NUM~~Z~"));
}

TEST(ImportLines, PersonFieldWithElementsAndHostileFilesAreRefused) {
    EXPECT_THROW(importLinesFromXml(doc("<P><SURNAME><B>x</B></SURNAME></P>")), Platform::Xml::XmlReadError);
    EXPECT_THROW(importLinesFromXml(fixture("entity_expansion.xml")), Platform::Xml::XmlReadError);
    EXPECT_THROW(importLinesFromXml(fixture("not_well_formed.xml")), Platform::Xml::XmlReadError);
}

// A file far larger than one block of the reading: the same lines in UTF-8 (with and without a
// byte order mark), in windows-1251 and in UTF-16, with characters of two bytes across every block boundary;
// invalid bytes deep in the file and a file cut short are refused as the document layer refuses
// them.
TEST(ImportLines, LargeFilesReadTheSameInEveryEncoding) {
    QString body;
    for (int i = 0; i < 4000; ++i)
        body += QStringLiteral("<P><SNILS>%1</SNILS><SURNAME>Фамилия-%1</SURNAME><ADDR>Ёлкино, ул. Щорса, %1</ADDR></P>\n")
                    .arg(i);
    const QString text = QStringLiteral("<R author=\"а\" software=\"с\" version_software=\"1\">\n") + body +
                         QStringLiteral("</R>\n");
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + text.toUtf8();
    const QByteArray cp1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + Platform::Text::toCp1251(text);
    ASSERT_GT(utf8.size(), 400 * 1024); // more than one block of the reading
    const auto expected = importRowsFromXml(utf8);
    ASSERT_EQ(expected.size(), size_t(1 + 3 * 4000));
    EXPECT_EQ(expected[3 * 3999 + 3].text, QStringLiteral("ADDR~Ёлкино, ул. Щорса, 3999~BD_ADDRESS~~ADDRESS~~Z~"));
    EXPECT_EQ(expected.back().person, 4000);
    const QString declared16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + text;
    const QByteArray utf16 = QByteArray("\xFF\xFE") +
                             QByteArray(reinterpret_cast<const char *>(declared16.utf16()), declared16.size() * 2);
    for (const QByteArray &file : {QByteArray(QByteArray("\xEF\xBB\xBF") + utf8), cp1251, utf16}) {
        const auto rows = importRowsFromXml(file);
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i].text, expected[i].text) << i;
    }
    QByteArray invalid = utf8;
    invalid[invalid.size() - 100] = char(0xFF);
    try {
        importRowsFromXml(invalid);
        ADD_FAILURE() << "invalid bytes were read";
    } catch (const Platform::Xml::XmlReadError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Документ XML содержит байты, недопустимые в кодировке UTF-8."));
    }
    EXPECT_THROW(importRowsFromXml(utf8.left(utf8.size() - 30)), Platform::Xml::XmlReadError);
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

// Each person element is one person, whatever elements it begins with: the documents that open
// the second person and the address that opens the third stay theirs, and a person's several
// documents and addresses are each their own row with nothing of one landing on another (one
// address of a kind is the actual one, so the further one is kept as not actual).
TEST_F(PersonImport, PersonsEndWhereTheirElementsEnd) {
    for (int pass = 0; pass < 2; ++pass) {
        const auto outcome = importPersonsFromXml(tr, fixture("persons_in_a_row.xml"));
        EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.front().text.toStdString();
        ASSERT_EQ(outcome.result, 3) << pass;
        tr.commit();
    }
    EXPECT_EQ(persons(), 3);
    const auto rowsOf = [this](const char *surname, const char *select, const char *table, const char *key) {
        return one(QStringLiteral("select list(r, ' / ') from (select %1 as r from %2 x "
                                  "join bd_employes_insur e on e.id = x.%3 where e.surname = '%4' order by x.id)")
                       .arg(QString::fromLatin1(select), QString::fromLatin1(table), QString::fromLatin1(key),
                            QString::fromUtf8(surname)))
            .toString();
    };
    const char *docs = "x.num || '|' || x.datedoc || '|' || coalesce(x.dept, '-')";
    const char *addresses = "x.a_index || '|' || x.a_home || '|' || coalesce(x.a_flat, '-') || '|' || x.isactual";
    EXPECT_EQ(rowsOf("Иванова", docs, "bd_doc_employes", "id_employes_new"), QString());
    EXPECT_EQ(rowsOf("Иванова", addresses, "bd_address", "id_employe_new"), QString());
    EXPECT_EQ(rowsOf("Петров", docs, "bd_doc_employes", "id_employes_new"),
              QStringLiteral("45 10 123456|2010-05-20|ОВД Тверского района г. Москвы / АБ 7654321|2005-06-01|-"));
    EXPECT_EQ(rowsOf("Петров", addresses, "bd_address", "id_employe_new"), QString());
    EXPECT_EQ(rowsOf("Сидорова", docs, "bd_doc_employes", "id_employes_new"), QString());
    EXPECT_EQ(rowsOf("Сидорова", addresses, "bd_address", "id_employe_new"),
              QStringLiteral("125009|7|12|1 / 190000|1|-|0"));
    // The first document and the first address of a person are the main ones.
    EXPECT_EQ(one(QStringLiteral("select d.num from bd_employes_insur e join bd_doc_employes d on d.id = "
                                 "e.id_doc_employes where e.surname = 'Петров'")).toString(),
              QStringLiteral("45 10 123456"));
    EXPECT_EQ(one(QStringLiteral("select a.a_index from bd_employes_insur e join bd_address a on a.id = "
                                 "e.id_address_main where e.surname = 'Сидорова'")).toString(),
              QStringLiteral("125009"));
    EXPECT_EQ(one(QStringLiteral("select snils from bd_employes_insur where surname = 'Петров'")).toString(),
              QStringLiteral("123-456-789 64"));
    // Two employers of one person: two places of work, the flag and the INN with their own one.
    EXPECT_EQ(one(QStringLiteral("select list(r, ' / ') from (select o.name || '|' || coalesce(o.inn, '-') || '|' || "
                                 "w.ismain as r from bd_employe_in_insured w join bd_insureds_org o on o.id = "
                                 "w.id_insureds_new order by o.reg_num)")).toString(),
              QStringLiteral("ООО \"Ромашка\"|7701234567|0 / ООО \"Лютик\"|-|1"));
}

// A person without SNILS refuses the file with its own name, even when the next person begins
// with a SNILS; what the transaction held before the import stays.
TEST_F(PersonImport, BrokenPersonRefusesTheFileAndKeepsEarlierWork) {
    Statement earlier(tr, QStringLiteral("insert into bd_employes_insur (snils, surname, fstname, is_resident, insur_yy, "
                                         "insur_mm, insur_date_record) values ('111-111-111 45', 'Ранее', 'Иван', 1, 0, 0, "
                                         "current_date)"));
    ASSERT_TRUE(earlier.execute());
    const auto outcome = importPersonsFromXml(tr, fixture("first_person_without_snils.xml"));
    EXPECT_EQ(outcome.result, 0);
    ASSERT_FALSE(outcome.messages.empty());
    EXPECT_EQ(outcome.messages.front().text,
              QStringLiteral("Ошибка импорта:не заполнены фамилия, имя или СНИЛС застрахованного лица (Петров)"));
    tr.commit();
    EXPECT_EQ(one(QStringLiteral("select list(surname) from bd_employes_insur")).toString(), QStringLiteral("Ранее"));
}

// A person without a SNILS is refused as such whatever its records hold: a value too long for its
// column or a date that is none is not taken before the refusal.
TEST_F(PersonImport, PersonWithoutSnilsIsRefusedWhateverItsRecordsHold) {
    const QByteArray records[] = {
        "<ID_NO>" + QByteArray(60, '1') + "</ID_NO>",
        "<ID_DT>не дата</ID_DT>",
        "<EMPL_REG_NO>77010000012345</EMPL_REG_NO>",
    };
    for (const QByteArray &record : records) {
        const QByteArray person = "<P><SURNAME>Петров</SURNAME><NAME>Пётр</NAME>" + record + "</P>";
        const auto outcome = importPersonsFromXml(tr, doc(person.constData()));
        EXPECT_EQ(outcome.result, 0) << record.constData();
        ASSERT_FALSE(outcome.messages.empty()) << record.constData();
        EXPECT_EQ(outcome.messages.front().text,
                  QStringLiteral("Ошибка импорта:не заполнены фамилия, имя или СНИЛС застрахованного лица (Петров)"))
            << record.constData();
    }
    EXPECT_EQ(persons(), 0);
}

// Lines written by text alone, without their person, still import: a person ends where an
// element it already has comes again.
TEST_F(PersonImport, LinesWithoutTheirPersonAreSplitAtARepeatedElement) {
    Statement insert(tr, QStringLiteral("insert into temp1 (text0) values (?)"));
    for (const char *line : {"R~a~s~1~Z~", "SNILS~112-233-445 95~~~~~Z~", "SURNAME~Иванова~~~~~Z~", "NAME~Мария~~~~~Z~",
                             "SNILS~123-456-789 64~~~~~Z~", "SURNAME~Петров~~~~~Z~", "NAME~Пётр~~~~~Z~"}) {
        insert.setParamAt(0, QString::fromUtf8(line));
        ASSERT_TRUE(insert.execute());
    }
    EXPECT_EQ(one(QStringLiteral("select result from pr_import_empl_from_temp1")).toInt(), 2);
    EXPECT_EQ(one(QStringLiteral("select list(surname || ' ' || snils, ', ') from (select * from bd_employes_insur "
                                 "order by id)")).toString(),
              QStringLiteral("Иванова 112-233-445 95, Петров 123-456-789 64"));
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

// Every stored column of the persons and their records, by name, for a comparison with a record
// made once: an import must store the same rows whatever way it goes about it. The audit columns
// (who and when) are left out, and today's date stands as <today>.
QStringList storedPersons(Transaction &tr) {
    QStringList out;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const char *table : {"bd_employes_insur", "bd_doc_employes", "bd_address", "bd_account", "bd_paycard",
                              "bd_insureds_org", "bd_employe_in_insured"}) {
        Statement s(tr, QStringLiteral("select * from %1 order by id").arg(QLatin1String(table)));
        EXPECT_TRUE(s.execute()) << table;
        for (int row = 1; !s.eof(); s.next(), ++row) {
            for (int c = 0; c < s.columnCount(); ++c) {
                const QString name = s.column(c).name;
                if (name.endsWith(QLatin1String("_USER")) ||
                    (name.endsWith(QLatin1String("_DATE")) &&
                     (name.startsWith(QLatin1String("CREATE")) || name.startsWith(QLatin1String("MODIFY")))))
                    continue;
                const QVariant v = s.value(c);
                QString text = !v.isValid() ? QStringLiteral("<null>")
                               : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                                                                    : v.toString();
                if (text.startsWith(today))
                    text = QStringLiteral("<today>");
                out.append(QStringLiteral("%1 %2 %3=%4").arg(QLatin1String(table)).arg(row).arg(name, text));
            }
        }
    }
    return out;
}

// A person whose records are one of each kind, a second time in the same file over the records
// the first time made (the same document, account and employer, another address, a further card);
// a person with no record at all; an employer found by INN and KPP; a separator and a backslash
// in a record's value.
const char *const kOnceAndAgain =
    "<P><SNILS>112-233-445 95</SNILS><SURNAME>Иванова</SURNAME><NAME>Мария</NAME>"
    "<ID_NO>4510123456</ID_NO><ID_DT>2010-05-20</ID_DT><POST_INDEX>125009</POST_INDEX>"
    "<ADDR>Москва~Тверская, 7\\1</ADDR><ADDR_HOUSE>7</ADDR_HOUSE><ACCOUNT_BIC>044525225</ACCOUNT_BIC>"
    "<ACCOUNT>40817810938160925982</ACCOUNT><PAYCARD_NUM>2200123456789012</PAYCARD_NUM>"
    "<EMPLOYER>ООО Ромашка</EMPLOYER><EMPL_INN>7701234567</EMPL_INN><EMPL_KPP>770101001</EMPL_KPP></P>"
    "<P><SNILS>12345678964</SNILS><SURNAME>Петров</SURNAME><NAME>Пётр</NAME></P>"
    "<P><ADDR_FLAT>3</ADDR_FLAT><SNILS>11223344595</SNILS><ID_TYPE>21</ID_TYPE><ID_NO>45 10 123456</ID_NO>"
    "<ID_DEPT>ОВД</ID_DEPT><SURNAME>Иванова</SURNAME><NAME>Мария</NAME><ADDR>Тула</ADDR>"
    "<ACCOUNT_BIC>044525225</ACCOUNT_BIC><ACCOUNT>40817810938160925982</ACCOUNT>"
    "<PAYCARD_NUM>2200000000000001</PAYCARD_NUM><EMPL_INN>7701234567</EMPL_INN><EMPL_KPP>770101001</EMPL_KPP>"
    "<EMPL_FLAG>1</EMPL_FLAG></P>";

// Files with every element, imported twice (the second time over the persons of the first), store
// exactly the rows recorded for them (tests/fixtures/insured_import/stored.txt;
// VELGOR_RECORD_STORED_ROWS=1 writes the record instead).
TEST_F(PersonImport, StoresTheRecordedRows) {
    QStringList rows;
    const std::pair<const char *, QByteArray> files[] = {
        {"every_field.xml", fixture("every_field.xml")},
        {"two_persons.xml", fixture("two_persons.xml")},
        {"persons_in_a_row.xml", fixture("persons_in_a_row.xml")},
        {"once and again", doc(kOnceAndAgain)},
    };
    for (const auto &[file, bytes] : files) {
        for (int pass = 1; pass <= 2; ++pass) {
            const auto outcome = importPersonsFromXml(tr, bytes);
            EXPECT_GT(outcome.result, 0) << file;
            tr.commit();
            rows.append(QStringLiteral("%1 pass %2").arg(QLatin1String(file)).arg(pass));
            rows.append(storedPersons(tr));
            tr.commit();
        }
    }
    QFile f(QStringLiteral(VELGOR_FIXTURES_DIR "/insured_import/stored.txt"));
    if (qEnvironmentVariableIsSet("VELGOR_RECORD_STORED_ROWS")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(rows.join(u'\n').toUtf8() + '\n');
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(f.readAll()).trimmed().split(u'\n');
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].toStdString(), expected[i].toStdString());
}

// A file that breaks after thousands of persons' lines were written leaves the work table and
// every person as they were.
TEST_F(PersonImport, AFileBrokenLateChangesNothing) {
    ASSERT_EQ(importPersonsFromXml(tr, fixture("two_persons.xml")).result, 2);
    tr.commit();
    const QVariant lines = one(QStringLiteral("select count(*) || '/' || max(text0) from temp1"));
    QByteArray many;
    for (int i = 0; i < 3000; ++i)
        many += "<P><SNILS>" + QByteArray::number(10000000000LL + i) + "</SNILS><SURNAME>x</SURNAME><NAME>y</NAME></P>";
    const auto outcome = importPersonsFromXml(tr, doc(many.constData()).replace("</R>", "</Q>"));
    EXPECT_EQ(outcome.result, 0);
    ASSERT_FALSE(outcome.messages.empty());
    EXPECT_TRUE(outcome.messages.front().text.startsWith(QStringLiteral("Ошибка :Ошибка разбора документа XML")))
        << outcome.messages.front().text.toStdString();
    tr.commit();
    EXPECT_EQ(one(QStringLiteral("select count(*) || '/' || max(text0) from temp1")), lines);
    EXPECT_EQ(persons(), 2);
}

} // namespace
