#include <report4xml/core/form4a_writer.h>
#include <report4xml/core/report_errors.h>
#include <report4xml/dialog/form4a_export_dialog.h>

#include <platform/text/codepage.h>
#include <tests/support/test_support.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Core4 = Report4Xml::Core;

namespace {

using Values = QHash<QString, QVariant>;

class Handoff : public Core4::ISigningHandoff {
public:
    QString fileName = QStringLiteral("older.xml");
    QString exportFileName() const override { return fileName; }
    void setExportFileName(const QString &path) override { fileName = path; }
    void setSignedFileExt(const QString &) override {}
};

QByteArray cp1251(const QString &text) { return Platform::Text::encode(text, Platform::Text::CodePage::Windows1251); }

Values required() {
    return {{QStringLiteral("REG_NUM"), QStringLiteral("1234567890")},
            {QStringLiteral("INN"), QStringLiteral("7701234567")},
            {QStringLiteral("YEAR_NUM"), 2012},
            {QStringLiteral("NAME"), QStringLiteral("Иванов Иван Иванович")}};
}

QByteArray write(const Values &values, QStringList &errors) {
    Core4::TXMLKRV2011F4a writer(errors);
    writer.WriteReport([&values](const QString &column) { return values.value(column); });
    return writer.toByteArray();
}

const QString kHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                     "<?F4AFORM version=\"0.1\"?>\r\n"
                                     "<F4AREPORT>\r\n");

TEST(Form4aWriter, RequiredValuesOnlyGiveTheFourTitleAttributesAndAnEmptyInfo) {
    QStringList errors;
    const QByteArray out = write(required(), errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(out, cp1251(kHead + QStringLiteral("  <TITLE REG_NUM=\"1234567890\" INN=\"7701234567\" YEAR_NUM=\"2012\" "
                                                 "NAME=\"Иванов Иван Иванович\"/>\r\n"
                                                 "  <F4AINFO/>\r\n"
                                                 "</F4AREPORT>\r\n")));
}

TEST(Form4aWriter, FullReportInFileOrder) {
    Values v = required();
    v.insert({{QStringLiteral("KPS_NUM"), QStringLiteral("12345")},
              {QStringLiteral("OGRN"), QStringLiteral("304770000012345")},
              {QStringLiteral("CRE_DATE"), QDate(2013, 1, 15)},
              {QStringLiteral("PHONE"), QStringLiteral("123-45-67")},
              {QStringLiteral("EMAIL"), QStringLiteral("a@b.ru")},
              {QStringLiteral("CADDR"), QStringLiteral("Москва")},
              {QStringLiteral("T1SSG"), 12345.6},
              {QStringLiteral("T1PD1"), QStringLiteral("п/п")},
              {QStringLiteral("T1PD2"), QStringLiteral("квитанция")},
              {QStringLiteral("T1ND1"), QStringLiteral("17")},
              {QStringLiteral("T1DD1"), QDate(2012, 3, 31)},
              {QStringLiteral("T1SD1"), 1234.5},
              {QStringLiteral("T1SD2"), -5.0},
              {QStringLiteral("T2CNS1"), 3},
              {QStringLiteral("T2SD1"), 100.0},
              {QStringLiteral("T2SD4"), 0.0},
              {QStringLiteral("T2SD8"), 8.25},
              {QStringLiteral("T2CALC9"), 108.25}});
    QStringList errors;
    const QByteArray out = write(v, errors);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(out, cp1251(kHead + QStringLiteral(
                                      "  <TITLE REG_NUM=\"1234567890\" KPS_NUM=\"12345\" INN=\"7701234567\" "
                                      "OGRN=\"304770000012345\" YEAR_NUM=\"2012\" NAME=\"Иванов Иван Иванович\" "
                                      "CRE_DATE=\"2013-01-15\" PHONE=\"123-45-67\" EMAIL=\"a@b.ru\" CADDR=\"Москва\"/>\r\n"
                                      "  <F4AINFO T1SSG=\"12345.60\" T1PD1=\"п/п\" T1PD2=\"квитанция\" T1ND1=\"17\" "
                                      "T1DD1=\"2012-03-31\" T1SD1=\"1234.50\" T1SD2=\"-5.00\" T2CnS1=\"3\" "
                                      "T2SD1=\"100.00\" T2SD8=\"8.25\"/>\r\n"
                                      "</F4AREPORT>\r\n")));
}

TEST(Form4aWriter, EdgeCases) {
    struct Case {
        const char *what;
        QString column;
        QVariant value;
        QString expected; // the attribute's text; empty: left out
    } cases[] = {
        {"a year of 0 is written", QStringLiteral("YEAR_NUM"), 0, QStringLiteral("0")},
        {"a zero amount is left out", QStringLiteral("T1SD3"), 0.0, QString()},
        {"an amount keeps two decimals", QStringLiteral("T1SD3"), 1234.5, QStringLiteral("1234.50")},
        {"an address is cut to 128", QStringLiteral("CADDR"), QString(130, u'а'), QString(128, u'а')},
        {"a payment document is cut to 120", QStringLiteral("T1PD3"), QString(200, u'x'), QString(120, u'x')},
        {"a date drops its time of day", QStringLiteral("CRE_DATE"), QDateTime(QDate(2012, 3, 31), QTime(15, 30)),
         QStringLiteral("2012-03-31")},
        {"an empty text is left out", QStringLiteral("PHONE"), QString(), QString()},
        {"no cases is left out", QStringLiteral("T2CNS1"), 0, QString()},
    };
    for (const Case &c : cases) {
        Values v = required();
        v.insert(c.column, c.value);
        QStringList errors;
        const QByteArray out = write(v, errors);
        EXPECT_TRUE(errors.isEmpty()) << c.what;
        const QString name = c.column == u"T2CNS1" ? QStringLiteral("T2CnS1") : c.column;
        const QByteArray attribute = cp1251(QStringLiteral(" ") + name + QStringLiteral("=\"") + c.expected + u'"');
        if (c.expected.isEmpty())
            EXPECT_FALSE(out.contains(cp1251(QStringLiteral(" ") + name + QStringLiteral("=")))) << c.what;
        else
            EXPECT_TRUE(out.contains(attribute)) << c.what << "\n" << out.toStdString();
    }
}

TEST(Form4aWriter, MissingRequiredValuesAreListedInTableOrder) {
    Values v = required();
    v.remove(QStringLiteral("NAME"));
    v.insert(QStringLiteral("INN"), QString());
    QStringList errors;
    const QByteArray out = write(v, errors);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], QStringLiteral("Для обязательного элемента INN \"ИНН\" не определено значение"));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Для обязательного элемента NAME \"Полное наименование")));
    EXPECT_FALSE(out.contains(" INN="));
}

TEST(Form4aWriter, FormatInt) {
    EXPECT_EQ(Core4::TXMLKRV2011F4a::FormatInt(QStringLiteral("42"), u"A5"), QStringLiteral("00042"));
    EXPECT_EQ(Core4::TXMLKRV2011F4a::FormatInt(QStringLiteral("123456"), u"A5"), QStringLiteral("123456"));
    EXPECT_EQ(Core4::TXMLKRV2011F4a::FormatInt(QStringLiteral("3"), u"#0"), QStringLiteral("3"));
    EXPECT_THROW(Core4::TXMLKRV2011F4a::FormatInt(QStringLiteral("3"), u"Ax"), Core4::ReportExportError);
}

class Form4aExport : public ::testing::Test {
protected:
    void SetUp() override { Testing::makeTempDir(m_dir); }
    QString path(const char *name) const { return QDir(m_dir.path()).filePath(QLatin1String(name)); }

    int exportWith(const Values &values, const QString &chosen) {
        Report4Xml::Dialog::TDMXML_F4a xml(nullptr, handoff, [&values](const QString &c) { return values.value(c); },
                                           errors);
        xml.askPath = [this, chosen](const QString &name, const QString &) {
            proposed = name;
            return chosen;
        };
        return xml.ExportReport();
    }

    QTemporaryDir m_dir;
    Handoff handoff;
    QStringList errors;
    QString proposed;
};

TEST_F(Form4aExport, WritesTheFileAndLeavesItsPathForSigning) {
    Testing::MessageRecorder boxes;
    Values v = required();
    v.insert(QStringLiteral("DOP_NUM"), QStringLiteral("0987654321"));
    EXPECT_EQ(exportWith(v, path("out.xml")), 1);
    EXPECT_EQ(proposed, QStringLiteral("0987654321_2012.xml"));
    EXPECT_EQ(handoff.fileName, path("out.xml"));
    QFile f(path("out.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("REG_NUM=\"1234567890\""));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Form4aExport, MissingValuesLeaveAnExistingFileAsItWas) {
    const QByteArray before = "<keep/>";
    Testing::writeFile(path("out.xml"), before);
    Testing::MessageRecorder boxes;
    Values v = required();
    v.remove(QStringLiteral("INN"));
    v.remove(QStringLiteral("NAME"));
    EXPECT_EQ(exportWith(v, path("out.xml")), 3);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        QStringLiteral("Файл не сформирован. Необходимо ввести обязательные поля\n\r\n\rДля обязательного элемента INN")));
    EXPECT_EQ(boxes.shown()[0].text.count(QStringLiteral("Для обязательного элемента")), 2);
    QFile f(path("out.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(handoff.fileName.isEmpty());
}

TEST_F(Form4aExport, CancelAndMissingYear) {
    Testing::MessageRecorder boxes;
    EXPECT_EQ(exportWith(required(), QString()), 2);
    EXPECT_TRUE(handoff.fileName.isEmpty());

    handoff.fileName = QStringLiteral("older.xml");
    Values v = required();
    v.remove(QStringLiteral("YEAR_NUM"));
    proposed.clear();
    EXPECT_THROW(exportWith(v, path("out.xml")), Core4::ReportExportError);
    EXPECT_TRUE(proposed.isEmpty());
    EXPECT_TRUE(handoff.fileName.isEmpty());
    EXPECT_FALSE(QFile::exists(path("out.xml")));
}

} // namespace
