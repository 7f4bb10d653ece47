#include <platform/xml/writer.h>

#include <tests/support/test_support.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Platform::Xml;

namespace {

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The exact bytes: the declaration naming the encoding, CRLF after every line, indentation by
// depth, attributes in the order set, <X/> for an element without children, escaping, and a
// character reference for a character the code page cannot hold.
TEST(XmlDocument, WritesTheDeclaredEncodingAndTheLayoutByteForByte) {
    XmlDocument doc(QStringLiteral("windows-1251"));
    doc.addProcessingInstruction(QStringLiteral("F4FORM"), QStringLiteral("version=\"0.5\""));
    XmlElement &root = doc.setDocumentElement(QStringLiteral("ROOT"));
    XmlElement &a = root.addChild(QStringLiteral("A"));
    a.setAttribute(QStringLiteral("z"), QStringLiteral("Ёж"));
    a.setAttribute(QStringLiteral("b"), QStringLiteral("1 & <2> \"3\""));
    a.setAttribute(QStringLiteral("z"), QStringLiteral("Щи Ω")); // keeps its first place
    XmlElement &b = root.addChild(QStringLiteral("B"));
    b.addChild(QStringLiteral("C")).setAttribute(QStringLiteral("t"), QStringLiteral("a\tb\nc\x01"));
    root.addChild(QStringLiteral("D"));

    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
        "<?F4FORM version=\"0.5\"?>\r\n"
        "<ROOT>\r\n"
        "  <A z=\"\xD9\xE8 &#937;\" b=\"1 &amp; &lt;2&gt; &quot;3&quot;\"/>\r\n"
        "  <B>\r\n"
        "    <C t=\"a&#9;b&#10;c\"/>\r\n"
        "  </B>\r\n"
        "  <D/>\r\n"
        "</ROOT>\r\n";
    EXPECT_EQ(doc.toByteArray(), expected);

    XmlDocument utf8(QStringLiteral("UTF-8"), XmlDocument::Layout{QStringLiteral("\n"), QStringLiteral("\t")});
    utf8.setDocumentElement(QStringLiteral("R")).addChild(QStringLiteral("X")).setAttribute(
        QStringLiteral("v"), QStringLiteral("Ω"));
    EXPECT_EQ(utf8.toByteArray(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n\t<X v=\"\xCE\xA9\"/>\n</R>\n"));
}

// Element text on the element's line, escaped; the standalone declaration; two blanks before the
// document element's first attribute when the format asks for them.
TEST(XmlDocument, WritesElementTextStandaloneAndTheDocumentElementGap) {
    XmlDocument doc(QStringLiteral("UTF-8"));
    doc.setStandalone(true);
    doc.setDocumentElementGap(QStringLiteral("  "));
    XmlElement &root = doc.setDocumentElement(QStringLiteral("ROWSET"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.7.7"));
    root.setAttribute(QStringLiteral("software"), QStringLiteral("v"));
    XmlElement &row = root.addChild(QStringLiteral("ROW"));
    row.addChild(QStringLiteral("A")).setText(QStringLiteral("1 & <2> \"3\" Ω\x01"));
    row.addChild(QStringLiteral("B")).setText(QString());
    row.addChild(QStringLiteral("C")).setText(QStringLiteral(" "));
    EXPECT_EQ(doc.toByteArray(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                         "<ROWSET  version=\"1.7.7\" software=\"v\">\r\n"
                         "  <ROW>\r\n"
                         "    <A>1 &amp; &lt;2&gt; \"3\" \xCE\xA9</A>\r\n"
                         "    <B/>\r\n"
                         "    <C> </C>\r\n"
                         "  </ROW>\r\n"
                         "</ROWSET>\r\n"));
}

TEST(XmlDocument, RefusesWhatWouldNotBeWellFormed) {
    EXPECT_THROW(XmlDocument(QStringLiteral("koi8-r")), XmlWriteError);
    XmlDocument doc(QStringLiteral("windows-1251"));
    EXPECT_THROW(doc.addProcessingInstruction(QStringLiteral("xml"), QString()), XmlWriteError);
    EXPECT_THROW(doc.addProcessingInstruction(QStringLiteral("P"), QStringLiteral("a?>b")), XmlWriteError);
    for (const QString &bad : {QStringLiteral("1A"), QStringLiteral("a b"), QStringLiteral("a\"")}) {
        XmlDocument d(QStringLiteral("windows-1251"));
        d.setDocumentElement(QStringLiteral("R")).setAttribute(bad, QStringLiteral("v"));
        EXPECT_THROW(d.toByteArray(), XmlWriteError) << bad.toStdString();
    }
}

TEST(XmlDocument, SavesThroughATemporaryFileAndLeavesNothingOnFailure) {
    QTemporaryDir dir;
    Testing::makeTempDir(dir);
    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older");
    }
    XmlDocument doc(QStringLiteral("windows-1251"));
    doc.setDocumentElement(QStringLiteral("R"));
    doc.save(path);
    EXPECT_EQ(readFile(path), doc.toByteArray());

    const QString missing = dir.filePath(QStringLiteral("no/such/doc.xml"));
    EXPECT_THROW(doc.save(missing), XmlWriteError);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.xml")});
}

} // namespace
