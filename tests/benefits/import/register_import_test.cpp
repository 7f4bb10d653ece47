#include <benefits/import/register_check.h>
#include <benefits/import/register_import.h>
#include <benefits/register/db_register_store.h>
#include <benefits/register/register_writer.h>
#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/xml/reader.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Benefits::Import;
using namespace Platform::Db;

QStringList linesOf(const QString &rows, const QString &root = QStringLiteral("<ROWSET>")) {
    const auto doc = Platform::Xml::readXmlText(root + rows + QStringLiteral("</ROWSET>"));
    return RegisterImportLines(*doc);
}

QString lineOf(const QStringList &lines, const QString &name) {
    for (const QString &l : lines)
        if (l.startsWith(name + u'~'))
            return l;
    return {};
}

QString fixturePath(const QString &name) { return QStringLiteral(VELGOR_FIXTURES_DIR "/") + name; }

QByteArray readFixture(const QString &name) {
    QFile f(fixturePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

TEST(RegisterImportLines, HeaderCaseAndPeriodLinesInDocumentOrder) {
    const QStringList lines = linesOf(
        QStringLiteral("<ROW><BATCH_NO>E_1:1</BATCH_NO><DOC_TYPE>1</DOC_TYPE><KRV_PAYMENT_FLAG>0</KRV_PAYMENT_FLAG>"
                       "<NOT_MAPPED>x</NOT_MAPPED><SURNAME>О'Нил</SURNAME><LN_TYPE/>"
                       "<PERIODS><PERIOD n=\"a\"><START_DATE> 2026-01-01 </START_DATE><END_DATE/></PERIOD>"
                       "<PERIOD><IDLE_AVERAGE>5</IDLE_AVERAGE></PERIOD></PERIODS>"
                       "<PERIODS_EXCL><PERIOD_EXCL n=\"b\"><TYPE_EXCL>1</TYPE_EXCL></PERIOD_EXCL></PERIODS_EXCL>"
                       "<EMPL_NOTE>a~b</EMPL_NOTE></ROW>"),
        QStringLiteral("<ROWSET version=\"1.7.7\" software=\"velgor\" version_software=\"1.0\" author=\"Иванов ИИ\" "
                       "phone=\"12\" email=\"a@b\">"));
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("ROWSET~a@b~12~Иванов ИИ~velgor~1.7.7~1.0~Z~"),
                         QStringLiteral("BATCH_NO~E_1:1~~~~~Z~"),
                         QStringLiteral("DOC_TYPE~1~BD_HL~KL_VIEW_AID~ID_VIEW_AID~CODE~Z~"),
                         QStringLiteral("SURNAME~О'Нил~BD_EMPLOYES~~SURNAME~~Z~"),
                         QStringLiteral("LN_TYPE~1~BD_HL~~IS_SHORT_REESTR~~I~"),
                         QStringLiteral("PERIODS~1~1~n~a~~P~"),
                         QStringLiteral("PERIODS~1~1~START_DATE~2026-01-01~~P~"),
                         QStringLiteral("PERIODS~1~2~END_DATE~~~P~"),
                         QStringLiteral("PERIODS~2~1~IDLE_AVERAGE~5~~P~"),
                         QStringLiteral("PERIODS_EXCL~1~1~TYPE_EXCL~1~~E~"),
                         QStringLiteral("EMPL_NOTE~a\\sb~BD_HL~~NOTES~~S~"),
                     }));
}

TEST(RegisterImportLines, ARootWithoutAttributesGivesEmptyHeaderFields) {
    EXPECT_EQ(linesOf(QString()), QStringList{QStringLiteral("ROWSET~~~~~~~Z~")});
}

// The check asks BATCH_NO of the first ROW only; every case still begins a case of its own.
TEST(RegisterImportLines, EveryCaseBeginsWithItsBatchNoLine) {
    const QStringList lines =
        linesOf(QStringLiteral("<ROW><BATCH_NO>E_1:1</BATCH_NO><SNILS>1</SNILS></ROW>"
                               "<ROW><SNILS>2</SNILS></ROW><ROW><SNILS>3</SNILS><BATCH_NO>E_1:3</BATCH_NO></ROW>"));
    QStringList names;
    for (const QString &l : lines.mid(1))
        names << l.section(u'~', 0, 1);
    EXPECT_EQ(names, (QStringList{QStringLiteral("BATCH_NO~E_1:1"), QStringLiteral("SNILS~1"),
                                  QStringLiteral("BATCH_NO~"), QStringLiteral("SNILS~2"),
                                  QStringLiteral("BATCH_NO~E_1:3"), QStringLiteral("SNILS~3")}));
}

TEST(RegisterImportLines, OrderElementsFollowTheLastBenefitTypeRead) {
    const struct {
        const char16_t *rows;
        const char16_t *column;
    } cases[] = {
        {u"<ROW><DOC_TYPE>2</DOC_TYPE><HOLID_ORD_NO>1</HOLID_ORD_NO></ROW>", u"ID_ORDER_BER"},
        {u"<ROW><DOC_TYPE>5</DOC_TYPE><HOLID_ORD_NO>1</HOLID_ORD_NO></ROW>", u"ID_ORDER_CARE"},
        // The type is not reset between cases.
        {u"<ROW><DOC_TYPE>2</DOC_TYPE></ROW><ROW><HOLID_ORD_NO>1</HOLID_ORD_NO></ROW>", u"ID_ORDER_BER"},
        {u"<ROW><HOLID_ORD_NO>1</HOLID_ORD_NO><DOC_TYPE>2</DOC_TYPE></ROW>", u"ID_ORDER_CARE"},
    };
    for (const auto &c : cases) {
        const QStringList lines = linesOf(QString::fromUtf16(c.rows));
        EXPECT_EQ(lineOf(lines, QStringLiteral("HOLID_ORD_NO")),
                  QStringLiteral("HOLID_ORD_NO~1~BD_HL~BD_ORDER~%1~NUMBER~Z~").arg(QString::fromUtf16(c.column)))
            << QString::fromUtf16(c.rows).toStdString();
    }
    const QStringList lines = linesOf(QStringLiteral(
        "<ROW><DOC_TYPE>2</DOC_TYPE><HOLID_ORD_DT>2026-01-15</HOLID_ORD_DT><HOLID_DT_ST>2026-01-16</HOLID_DT_ST>"
        "<HOLID_DT_FN>2026-06-01</HOLID_DT_FN><HOLID_CH_ORD_NO>c</HOLID_CH_ORD_NO></ROW>"));
    for (const char *name : {"HOLID_ORD_DT", "HOLID_DT_ST", "HOLID_DT_FN"})
        EXPECT_TRUE(lineOf(lines, QLatin1String(name)).contains(u"~ID_ORDER_BER~")) << name;
    EXPECT_TRUE(lineOf(lines, QStringLiteral("HOLID_CH_ORD_NO")).contains(u"~ID_ORDER_POST~"));
}

TEST(RegisterImportLines, PassportNumberOfACitizen) {
    const struct {
        const char16_t *idType;
        const char16_t *idNo;
        const char16_t *stored; // null: refused
    } cases[] = {
        {u"21", u"45 01 123456", u"45 01 123456"},
        {u"21", u"45 01  123456", u"45 01 123456"},
        {u"21", u" 45  01  123456 ", u"45 01 123456"},
        {u"21", u"4501123456", nullptr},
        {u"21", u"4501 123456", nullptr},
        {u"21", u"ABCDEFGHIJKL", u"ABCDEFGHIJKL"},
        {u"21", u"45 01 1234567", nullptr}, // eleven digits: the form would drop the last
        {u"14", u"4501123456", u"4501123456"},
    };
    for (const auto &c : cases) {
        const QString rows = QStringLiteral("<ROW><ID_TYPE>%1</ID_TYPE><ID_NO>%2</ID_NO></ROW>")
                                 .arg(QString::fromUtf16(c.idType), QString::fromUtf16(c.idNo));
        SCOPED_TRACE(rows.toStdString());
        if (!c.stored) {
            try {
                linesOf(rows);
                ADD_FAILURE() << "not refused";
            } catch (const RegisterImportError &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Неправильный номер паспорта гражданина РФ!"));
            }
            continue;
        }
        EXPECT_EQ(lineOf(linesOf(rows), QStringLiteral("ID_NO")).section(u'~', 1, 1), QString::fromUtf16(c.stored));
    }
    // A number before the document type, and one of the next case, is not a passport number.
    EXPECT_NO_THROW(linesOf(QStringLiteral("<ROW><ID_NO>1</ID_NO><ID_TYPE>21</ID_TYPE></ROW>")));
    EXPECT_NO_THROW(linesOf(QStringLiteral("<ROW><ID_TYPE>21</ID_TYPE></ROW><ROW><ID_NO>1</ID_NO></ROW>")));
}

TEST(RegisterImportLines, AnEmptyRequiredElementStopsTheImportAMissingOneDoesNot) {
    const struct {
        const char *element;
        const char16_t *message;
    } cases[] = {
        {"DOC_TYPE", u"Поле тип пособия должно быть заполнено\r"},
        {"SNILS", u"Поле СНИЛС застрахованного должно быть заполнено\r"},
        {"ID_DEPT", u"Поле кем выдан документ удостоверяющий личность застрахованного лица должно быть заполнено.\r"},
        {"EMPL_REG_NO", u"Поле рег. номер страхователя должно быть заполнено\r"},
    };
    for (const auto &c : cases) {
        try {
            linesOf(QStringLiteral("<ROW><BATCH_NO>1</BATCH_NO><%1/></ROW>").arg(QLatin1String(c.element)));
            ADD_FAILURE() << c.element;
        } catch (const RegisterImportError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf16(c.message));
        }
    }
    EXPECT_EQ(linesOf(QStringLiteral("<ROW><BATCH_NO>1</BATCH_NO><NAME>a</NAME></ROW>")).size(), 3);
}

// A fresh database with one line already in the attachment's TEMP1.
class RegisterImport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        att.connect(db.params());
        Statement s(tr, QStringLiteral("insert into temp1 (text0) values ('earlier')"));
        ASSERT_TRUE(s.execute());
        tr.commitRetaining();
        hooks.check = [](const Platform::Xml::XmlNode *root) {
            return root && RegisterFileFindings(*root, JournalRegisterRuleRows).isEmpty();
        };
        hooks.message = [this](const QString &text) { messages << text; };
    }
    QVariant one(const QString &sql) {
        Statement s(tr, sql);
        EXPECT_TRUE(s.execute());
        return s.eof() ? QVariant() : s.value(0);
    }
    QString temp1() { return one(QStringLiteral("select list(text0, '|') from temp1")).toString(); }
    int caseCount() { return one(QStringLiteral("select count(*) from bd_hl")).toInt(); }
    QString file(const QByteArray &bytes) {
        return Testing::writeFile(Testing::makeTempDir(dir) + QStringLiteral("/r.xml"), bytes);
    }
    int import(const QString &path) { return ImportRegisterFile(tr, path, hooks, loadError); }

    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
    RegisterImportHooks hooks;
    QStringList messages;
    bool loadError = false;
    QTemporaryDir dir;
};

// One complete paper certificate of kind 1 with the given extra elements.
QByteArray oneCase(const QByteArray &extra, const QByteArray &docType = "1") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROWSET version=\"1.7.7\"><ROW>"
           "<BATCH_NO>E_1234567890_2026_03_02_0001:1</BATCH_NO><TYPE_INFO>0</TYPE_INFO><DOC_TYPE>" +
           docType +
           "</DOC_TYPE><DOC_DT1>2026-03-02</DOC_DT1><SNILS>11223344595</SNILS><SURNAME>Антонова</SURNAME>"
           "<NAME>Анна</NAME><ID_TYPE>21</ID_TYPE><ID_NO>45 01 123456</ID_NO><ID_DT>2010-01-01</ID_DT>"
           "<ID_DEPT>ОВД</ID_DEPT><EMPLOYER>Ромашка</EMPLOYER><EMPL_REG_NO>1234567890</EMPL_REG_NO>"
           "<LN_CODE>123456789012</LN_CODE><LPU_NAME>Поликлиника</LPU_NAME>" +
           extra + "</ROW></ROWSET>";
}

TEST_F(RegisterImport, ARefusedFileLeavesTemp1AndTheTablesAsTheyWere) {
    const struct {
        const char *what;
        QByteArray bytes;
        int status;
        bool throws;
    } cases[] = {
        {"finding of the check", oneCase("<AVG_SAL>100</AVG_SAL>"), RegisterImportNotLoaded, false},
        {"empty required element", oneCase("<EMPL_REG_NO/>"), RegisterImportNotLoaded, true},
        {"external entity", readFixture(QStringLiteral("register_import/external_entity.xml")), 0, true},
        {"nested entities", readFixture(QStringLiteral("register_import/nested_entities.xml")), 0, true},
        {"not well-formed", oneCase("<AVG_SAL>"), 0, true},
        {"a date that is no date", oneCase("<LN_DATE>31.02.2026</LN_DATE>"), RegisterImportNotLoaded, true},
        {"a sex the procedure would store as null", oneCase("<GENDER>X</GENDER>"), RegisterImportNotLoaded, true},
        {"value the procedure cannot convert", oneCase("<LN_TYPE>99999</LN_TYPE>"), RegisterImportProcedureFailed,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        int status = 1;
        bool thrown = false;
        try {
            status = import(file(c.bytes));
        } catch (const RegisterImportError &) {
            thrown = true;
        } catch (const Platform::Xml::XmlReadError &) {
            thrown = true;
        }
        EXPECT_EQ(thrown, c.throws);
        if (!c.throws)
            EXPECT_EQ(status, c.status);
        EXPECT_EQ(temp1(), QStringLiteral("earlier"));
        EXPECT_EQ(caseCount(), 0);
        EXPECT_EQ(one(QStringLiteral("select count(*) from bd_employes_insur")).toInt(), 0);
    }
    // The conversion's failure was told in its two messages.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Ошибка обработки данных [процедура PR_INSERT_TEMP1]!")));
    EXPECT_EQ(messages[1], QStringLiteral("Ошибка при загрузке данных!"));
}

TEST_F(RegisterImport, ValuesAreStoredAsTheyStand) {
    const QByteArray note = "Первая~вторая\nстрока, д'Артаньян";
    const QByteArray bytes =
        oneCase("<EMPL_NOTE>" + note + "</EMPL_NOTE>").replace("Антонова", "О'Нил");
    EXPECT_EQ(import(file(bytes)), RegisterImportDone) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(loadError);
    EXPECT_EQ(one(QStringLiteral("select notes from bd_hl")).toString(), QString::fromUtf8(note));
    EXPECT_EQ(one(QStringLiteral("select surname from bd_employes_insur")).toString(), QStringLiteral("О'Нил"));
}

TEST_F(RegisterImport, EachRowIsACaseOfItsOwn) {
    QByteArray bytes = oneCase("");
    const QByteArray second = "<ROW><DOC_TYPE>1</DOC_TYPE><SNILS>11223344595</SNILS><LN_CODE>223456789012</LN_CODE>"
                              "<EMPLOYER>Ромашка</EMPLOYER><EMPL_REG_NO>1234567890</EMPL_REG_NO>"
                              "<LPU_NAME>Поликлиника</LPU_NAME></ROW>";
    bytes.insert(bytes.indexOf("</ROWSET>"), second);
    EXPECT_EQ(import(file(bytes)), RegisterImportDone) << messages.join(u'\n').toStdString();
    EXPECT_EQ(one(QStringLiteral("select list(number, ',') from (select number from bd_hl order by id)")).toString(),
              QStringLiteral("123456789012,223456789012"));
}

TEST_F(RegisterImport, OrdersOfACaseGoWhereItsBenefitTypeSays) {
    QByteArray bytes = oneCase("<HOLID_ORD_NO>7-б</HOLID_ORD_NO><HOLID_ORD_DT>2026-01-15</HOLID_ORD_DT>", "2");
    const QByteArray care = "<ROW><BATCH_NO>E_1234567890_2026_03_02_0001:2</BATCH_NO><DOC_TYPE>5</DOC_TYPE>"
                            "<SNILS>11223344595</SNILS><EMPLOYER>Ромашка</EMPLOYER><EMPL_REG_NO>1234567890</EMPL_REG_NO>"
                            "<HOLID_ORD_NO>12-о</HOLID_ORD_NO><HOLID_ORD_DT>2026-02-20</HOLID_ORD_DT></ROW>";
    bytes.insert(bytes.indexOf("</ROWSET>"), care);
    ASSERT_EQ(import(file(bytes)), RegisterImportDone) << messages.join(u'\n').toStdString();
    // The two cases in their order: the order of each as the benefit of pregnancy (ID_ORDER_BER)
    // or of child care (ID_ORDER_CARE).
    EXPECT_EQ(one(QStringLiteral(
                      "select list(t, ',') from (select (select code from kl_view_aid where id = h.id_view_aid) || ':' || "
                      "coalesce((select number from bd_order where id = h.id_order_ber), '-') || '/' || "
                      "coalesce((select number from bd_order where id = h.id_order_care), '-') t "
                      "from bd_hl h order by h.id)"))
                  .toString(),
              QStringLiteral("2:7-б/-,5:-/12-о"));
}

// A register file as the writer writes it, read into an empty database, gives cases whose export
// is the same file again, the line numbers aside.
struct RoundTripFile {
    const char *file;
    const char *version; // HLExportVersion of the export
};

class RegisterRoundTrip : public RegisterImport, public ::testing::WithParamInterface<RoundTripFile> {};

QString withoutBatchNumbers(QString xml) {
    static const QRegularExpression batch(QStringLiteral("<BATCH_NO>[^<]*</BATCH_NO>"));
    return xml.replace(batch, QStringLiteral("<BATCH_NO/>"));
}

TEST_P(RegisterRoundTrip, ExportOfTheImportedCasesIsTheFile) {
    const QByteArray bytes = readFixture(QStringLiteral("%1.xml").arg(QLatin1String(GetParam().file)));
    // The journal's check is of the 1.7.7 layout; an older file goes to the import unchecked.
    if (QLatin1String(GetParam().version) != u"177")
        hooks.check = nullptr;
    // The codes of the files that a new database's classifiers lack: the kinds of a birth
    // document.
    for (const char *sql : {"insert into kl_type_doc_child_birthday (id, code, name) values (1, '01', 'Свидетельство')",
                            "insert into kl_type_doc_child_birthday (id, code, name) values (2, '35', 'Иной')"}) {
        Statement seed(tr, QLatin1String(sql));
        ASSERT_TRUE(seed.execute()) << sql;
    }
    ASSERT_EQ(import(file(bytes)), RegisterImportDone) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    QList<int> ids;
    {
        Statement s(tr, QStringLiteral("select id from bd_hl order by id"));
        ASSERT_TRUE(s.execute());
        for (; !s.eof(); s.next())
            ids << s.value(0).toInt();
    }
    ASSERT_FALSE(ids.isEmpty());
    // 1.7.6 writes the kind "35" of a birth document only as the other document's elements in
    // place of the kind; the kind, which such a file cannot carry, is given back here.
    if (QLatin1String(GetParam().version) == u"176") {
        Statement kind(tr, QStringLiteral("update bd_hl set id_type_doc_child_birthday = 2 "
                                          "where id_reference_o is not null"));
        ASSERT_TRUE(kind.execute());
    }
    // The export asks for a calculation, which the import does not make.
    for (int id : ids) {
        Statement calc(tr, QStringLiteral("insert into bd_calc_hl (id, id_hl, result) "
                                          "values (gen_id(gen_bd_calc_hl_id, 1), :id, 1)"));
        calc.setParam(QStringLiteral("id"), id);
        ASSERT_TRUE(calc.execute());
    }

    const auto root = Platform::Xml::readXml(bytes);
    Benefits::Register::DbRegisterStore store(tr);
    QStringList listErrors, shown;
    QString version = QLatin1String(GetParam().version);
    Benefits::Register::WriterEnvironment env;
    env.store = &store;
    env.listErrors = &listErrors;
    env.exportVersion = &version;
    env.selectedIds = ids;
    env.asRegister = false; // the plain unload: the register's case checks are the writer's tests
    env.currentCase = {{QStringLiteral("AUTHORNAME"), root->attribute({}, u"author")},
                       {QStringLiteral("AUTHORPHONE"), root->attribute({}, u"phone")},
                       {QStringLiteral("AUTHOREMAIL"), root->attribute({}, u"email")}};
    env.softwareVersion = root->attribute({}, u"version_software");
    env.showErrors = [&shown](const QString &t) { shown << t; };
    env.message = [&shown](const QString &t, const QString &) { shown << t; };
    Benefits::Register::TXMLHL2011 writer(env);
    int count = 0;
    QString errors;
    const QString out = dir.path() + QStringLiteral("/export.xml");
    writer.WriteRowsetOf(version, out, QStringLiteral("E_1234567890_2026_12_17_0001:"), count, errors);
    EXPECT_EQ(count, ids.size()) << errors.toStdString() << shown.join(u'\n').toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << shown.join(u'\n').toStdString();
    const QByteArray again = written.readAll();
    const QString expected = withoutBatchNumbers(QString::fromUtf8(bytes));
    const QString actual = withoutBatchNumbers(QString::fromUtf8(again));
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
    // On a difference the file written is left beside the test program to be looked at.
    if (actual != expected) {
        QFile left(QStringLiteral(VELGOR_BINARY_DIR "/tests/%1.again.xml")
                       .arg(QFileInfo(QLatin1String(GetParam().file)).fileName()));
        if (left.open(QIODevice::WriteOnly))
            left.write(again);
    }
}

INSTANTIATE_TEST_SUITE_P(Register177, RegisterRoundTrip,
                         ::testing::Values(RoundTripFile{"register_import/round_trip_177", "177"}),
                         [](const auto &) { return std::string("round_trip_177"); });

// The older versions' files, as the writer's own tests keep them. Two cannot come back: the
// file of 1.7 pays by post office 3, which 1.7 writes by leaving PAYMENT_TYPE out, so it reads
// back as the default payment through the bank; and the short register of 1.7.2 carries no
// medical organisation, without which the import makes no paper case.
INSTANTIATE_TEST_SUITE_P(Register17x, RegisterRoundTrip,
                         ::testing::Values(RoundTripFile{"register17x/v171", "171"},
                                           RoundTripFile{"register17x/v172", "172"},
                                           RoundTripFile{"register17x/v173", "173"},
                                           RoundTripFile{"register17x/v174", "174"},
                                           RoundTripFile{"register17x/v175", "175"},
                                           RoundTripFile{"register17x/v176", "176"}),
                         [](const auto &info) {
                             return std::string(info.param.file).substr(std::string("register17x/").size());
                         });

} // namespace
