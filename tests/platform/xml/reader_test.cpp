#include <platform/xml/reader.h>

#include <platform/text/codepage.h>

#include <gtest/gtest.h>

#include <QStringEncoder>

using namespace Platform::Xml;

namespace {

QByteArray utf16(const QString &text, QStringEncoder::Encoding e, bool bom) {
    QStringEncoder encoder(e, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder(text);
}

const QString Cyrillic = QStringLiteral("ООО «Ромашка» & Ко");

struct EncodingCase {
    const char *name;
    QByteArray bytes;
};

} // namespace

TEST(XmlReader, DecodesByByteOrderMarkOrDeclaration) {
    const QString doc = QStringLiteral("<a>") + QStringLiteral("ООО «Ромашка» &amp; Ко") + QStringLiteral("</a>");
    const EncodingCase cases[] = {
        {"utf-8 undeclared", doc.toUtf8()},
        {"utf-8 with bom", "\xEF\xBB\xBF" + doc.toUtf8()},
        {"utf-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + doc.toUtf8()},
        {"utf-16le bom", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + doc, QStringEncoder::Utf16LE, true)},
        {"utf-16be without bom", utf16(doc, QStringEncoder::Utf16BE, false)},
        {"windows-1251", "<?xml version='1.0' encoding='windows-1251'?>"
                             + Platform::Text::toCp1251(QStringLiteral("<a>ООО «Ромашка» &amp; Ко</a>"))},
        {"cp866", "<?xml version=\"1.0\" encoding=\"cp866\"?>"
                      + Platform::Text::toCp866(QStringLiteral("<a>ООО \"Ромашка\" &amp; Ко</a>"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto root = readXml(c.bytes);
        const QString expected = QString(c.name) == u"cp866" ? QStringLiteral("ООО \"Ромашка\" & Ко") : Cyrillic;
        EXPECT_EQ(root->text, expected);
    }
}

TEST(XmlReader, RefusesWhatItMustNotRead) {
    const struct {
        const char *name;
        QByteArray bytes;
        const char *messagePart;
    } cases[] = {
        {"internal entity", "<!DOCTYPE a [<!ENTITY x \"boom\">]><a>&x;</a>", "DOCTYPE"},
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>", "DOCTYPE"},
        {"external dtd", "<!DOCTYPE a SYSTEM \"http://127.0.0.1:1/a.dtd\"><a/>", "DOCTYPE"},
        {"undeclared entity", "<a>&nbsp;</a>", "строка 1"},
        {"not well-formed", "<a><b></a>", "Ошибка разбора"},
        {"not xml at all", "Service Unavailable", "Ошибка разбора"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"koi8-r\"?><a/>", "koi8-r"},
        {"invalid utf-8", "<a>\xC3\x28</a>", "UTF-8"},
        {"empty", "", "Ошибка разбора"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readXml(c.bytes);
            ADD_FAILURE() << "read without error";
        } catch (const XmlReadError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << e.message().toStdString();
        }
    }
}

TEST(XmlReader, ResolvesNamespacesOfElementsAndAttributes) {
    const auto root = readXml("<s:E xmlns:s=\"urn:s\" xmlns=\"urn:d\" xmlns:i=\"urn:i\">"
                              "<s:B><R i:nil=\"true\" plain=\"1\">x<![CDATA[<y>]]></R><R xmlns=\"\"/></s:B></s:E>");
    EXPECT_EQ(root->namespaceUri, u"urn:s");
    EXPECT_EQ(root->name, u"E");
    const XmlElement *body = root->child(u"urn:s", u"B");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->children.size(), 2u);
    const XmlElement &first = *body->children[0];
    EXPECT_EQ(first.namespaceUri, u"urn:d");
    EXPECT_EQ(first.text, u"x<y>");
    EXPECT_TRUE(first.hasAttribute(u"urn:i", u"nil"));
    EXPECT_EQ(first.attribute(u"", u"plain"), u"1");
    EXPECT_FALSE(first.hasAttribute(u"", u"nil"));
    EXPECT_EQ(body->children[1]->namespaceUri, u"");
    EXPECT_EQ(body->child(u"urn:d", u"R"), &first);
}
