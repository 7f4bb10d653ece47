#include <core/util/constants.h>
#include <core/util/run_state.h>
#include <core/util/string_split.h>
#include <core/util/text_services.h>
#include <platform/settings/registry.h>
#include <tests/support/test_support.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Core;

namespace {

TEST(TextServices, GetDelimitedFieldCountsOnlyTerminatedFields) {
    struct Case { int n; const char *sep; const char *text; const char *expected; };
    const Case cases[] = {
        {3, "!", "a!b!c", ""},
        {3, "!", "a!b!c!", "c"},
        {1, "!", "  x!y  ", "x"},
        {2, "!", "a!!b!", ""},
        {3, "!", "a!!b!", "b"},
        {1, "!!", "a!!b!!", ""},   // a separator of two characters never matches
        {0, "!", "a!b!", ""},
        {5, "~", "1~2~", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetDelimitedField(c.n, QString::fromUtf8(c.sep), QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expected))
            << c.n << " " << c.text;
}

TEST(TextServices, QuoteStrDoublesTheQuote) {
    EXPECT_EQ(QuoteStr(QStringLiteral("it's"), u'\''), QStringLiteral("'it''s'"));
    EXPECT_EQ(QuoteStr(QString(), u'"'), QStringLiteral("\"\""));
}

TEST(TextServices, XmlEscapeAlwaysGivesWellFormedText) {
    struct Case { const char *in; const char *out; };
    const Case cases[] = {
        {"a<b", "a&#60;b"},
        {"x > y", "x &#62; y"},
        {"say \"hi\"", "say &#34;hi&#34;"},
        {"&quot;", "&#34;"},
        {"line\nbreak\r", "line&#10;break&#13;"},
        // A bare ampersand is escaped, so "ООО Рога & Копыта" stays well-formed XML; the reader
        // gives back "& " where the file says "&#38; ".
        {"& ", "&#38; "},
        {"ООО Рога & Копыта", "ООО Рога &#38; Копыта"},
        {"&#34;&amp;&lt;&gt;&apos;&#x22;", "&#34;&amp;&lt;&gt;&apos;&#x22;"},
        {"&nbsp; &#; &#x; &amp", "&#38;nbsp; &#38;#; &#38;#x; &#38;amp"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XmlEscape(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextServices, SplitStringKeepsEmptyPieces) {
    EXPECT_EQ(SplitString(QStringLiteral("a,b,,c"), QStringLiteral(",")),
              (QStringList{"a", "b", "", "c"}));
    EXPECT_EQ(SplitString(QStringLiteral(","), QStringLiteral(",")), (QStringList{"", ""}));
    EXPECT_EQ(SplitString(QStringLiteral("abc"), QStringLiteral(",")), QStringList{"abc"});
    EXPECT_EQ(SplitString(QStringLiteral("a;b,c"), QStringLiteral(",;")), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(SplitString(QString(), QStringLiteral(",")).isEmpty());
}

TEST(TextServices, StreamToWideStringReadsWindows1251FromThePosition) {
    QByteArray bytes("xx\xCF\xF0\xE8\xE2\xE5\xF2");
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    buf.seek(2);
    EXPECT_EQ(StreamToWideString(&buf), QStringLiteral("Привет"));
}

TEST(TextServices, VarToIntDef) {
    EXPECT_EQ(VarToIntDef(QVariant(), 5), 0);
    EXPECT_EQ(VarToIntDef(QVariant::fromValue(nullptr), 5), 0);
    EXPECT_EQ(VarToIntDef(QVariant(42), 5), 42);
    EXPECT_EQ(VarToIntDef(QVariant(qint64(7)), 5), 7);
    EXPECT_EQ(VarToIntDef(QVariant(QStringLiteral("12")), 5), 5);
    EXPECT_EQ(VarToIntDef(QVariant(1.5), 5), 5);
}

TEST(TextServices, ReadIniStringReadsWindows1251FromTheProgramFolder) {
    const QString path = programFolder() + QStringLiteral("/velgor_test_settings.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; comment\r\n[other]\r\nHost=wrong\r\n[PROXYPARAM]\r\n host = proxy.local \r\n"
                "User=\"\xC8\xE2\xE0\xED\"\r\n[KRV_WEB_SERVICE_20]\r\nWSDLLocation=http://x/?wsdl\r\n");
    }
    EXPECT_EQ(ReadIniString(QStringLiteral("velgor_test_settings.ini"), QStringLiteral("proxyparam"),
                            QStringLiteral("Host"), QStringLiteral("-")),
              QStringLiteral("proxy.local"));
    EXPECT_EQ(ReadIniString(QStringLiteral("velgor_test_settings.ini"), QStringLiteral("PROXYPARAM"),
                            QStringLiteral("User"), QString()),
              QStringLiteral("Иван"));
    EXPECT_EQ(ReadIniString(QStringLiteral("velgor_test_settings.ini"), QStringLiteral("PROXYPARAM"),
                            QStringLiteral("Port"), QStringLiteral("8080")),
              QStringLiteral("8080"));
    EXPECT_EQ(ReadIniString(QStringLiteral("missing.ini"), QStringLiteral("A"), QStringLiteral("B"),
                            QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(AppPath, programFolder());
    QFile::remove(path);
}

TEST(TextServices, FileVersionOnlyForTheProgramsOwnFiles) {
    EXPECT_FALSE(GetFileVersionStr(QCoreApplication::applicationFilePath()).isEmpty());
    EXPECT_TRUE(GetFileVersionStr(QStringLiteral("/etc/hostname")).isEmpty());
    EXPECT_TRUE(GetFileVersionStr(QStringLiteral("/no/such/file")).isEmpty());
}

TEST(TextServices, SaveOffsetReportWritesLeftAndTop) {
    QTemporaryDir dir;
    Platform::Settings::setSettingsRoot(dir.path());
    Testing::MessageRecorder messages;
    SaveOffsetReport(QStringLiteral("HL_REESTR"), 12, -3);
    Platform::Settings::Registry reg;
    ASSERT_TRUE(reg.openKey(FormsRegKey + QStringLiteral("\\Report\\HL_REESTR"), false));
    EXPECT_EQ(reg.readInteger(QStringLiteral("Left")), 12);
    EXPECT_EQ(reg.readInteger(QStringLiteral("Top")), -3);
    EXPECT_TRUE(messages.shown().empty());
}

TEST(Constants, PersonListPiecesFormOneSelect) {
    const QString sql = SqlPersonListHead + QStringLiteral("bd_employes_other") + SqlPersonListTypeJoin
        + QStringLiteral("'AUT'") + SqlPersonListTail;
    EXPECT_TRUE(sql.contains(QStringLiteral("from bd_employes_other e  left join kl_type_employe k on k.code = 'AUT' left join")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral("order by e.surname ")));
    EXPECT_EQ(ActualCondition,
              QStringLiteral(" coalesce(e.date_expiry, cast(' 01.01.2050' as d_date)) > cast('today' as d_date) "));
    EXPECT_EQ(ProgramRegKey, QStringLiteral("Software\\RODAZ\\VELGOR"));
    EXPECT_EQ(FormsRegKey, ProgramRegKey + QStringLiteral("\\FORMS"));
}

} // namespace
