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
    const XmlNode *body = root->child(u"urn:s", u"B");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->children.size(), 2u);
    const XmlNode &first = *body->children[0];
    EXPECT_EQ(first.namespaceUri, u"urn:d");
    EXPECT_EQ(first.text, u"x<y>");
    EXPECT_TRUE(first.hasAttribute(u"urn:i", u"nil"));
    EXPECT_EQ(first.attribute(u"", u"plain"), u"1");
    EXPECT_FALSE(first.hasAttribute(u"", u"nil"));
    EXPECT_EQ(body->children[1]->namespaceUri, u"");
    EXPECT_EQ(body->child(u"urn:d", u"R"), &first);
}

namespace {

QByteArray nested(int levels) {
    return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
}

QByteArray withAttributes(int count, const char *name) {
    QByteArray doc = "<a";
    for (int i = 0; i < count; ++i)
        doc += ' ' + QByteArray(name) + QByteArray::number(i) + "=\"u\"";
    return doc + "/>";
}

} // namespace

TEST(XmlReader, AcceptsUpToEachLimitAndRefusesPastIt) {
    const struct {
        const char *name;
        QByteArray atLimit;
        QByteArray pastLimit;
        const char *messagePart;
    } cases[] = {
        {"nesting", nested(MaxXmlDepth), "\n" + nested(MaxXmlDepth + 1), "уровней (строка 2)"},
        {"attributes", withAttributes(MaxXmlAttributes, "a"), withAttributes(MaxXmlAttributes + 1, "a"),
         "атрибутов (строка 1)"},
        {"namespaces on one element", withAttributes(MaxXmlNamespacesInScope, "xmlns:p"),
         withAttributes(MaxXmlNamespacesInScope + 1, "xmlns:p"), "пространств имён"},
        {"namespaces of ancestors", "<r xmlns:q='urn:q'>" + withAttributes(MaxXmlNamespacesInScope - 1, "xmlns:p") + "</r>",
         "<r xmlns:q='urn:q'>" + withAttributes(MaxXmlNamespacesInScope, "xmlns:p") + "</r>", "пространств имён"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(readXml(c.atLimit));
        try {
            readXml(c.pastLimit);
            ADD_FAILURE() << "read without error";
        } catch (const XmlReadError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << e.message().toStdString();
        }
    }
}

TEST(XmlReader, CountsOnlyMarkupTowardsTheLimits) {
    // Equals signs in text, values, comments and CDATA are no attributes; siblings do not nest.
    QByteArray doc = "<r><!-- " + QByteArray("a=1 ").repeated(2000) + "--><![CDATA[" + QByteArray("<b c=1>").repeated(2000)
                     + "]]>" + QByteArray("x=y ").repeated(2000) + "<e v=\"" + QByteArray("=").repeated(5000) + "\"/>"
                     + QByteArray("<s></s>").repeated(MaxXmlDepth * 2) + "</r>";
    const auto root = readXml(doc);
    EXPECT_EQ(root->children.size(), size_t(1 + MaxXmlDepth * 2));
}

TEST(XmlReader, FreesADeepTreeWithoutRecursion) {
    // Far deeper than the reader accepts, and deeper than a recursive destructor survives: a tree
    // built by hand must still be freed in a loop.
    auto root = std::make_unique<XmlNode>();
    XmlNode *last = root.get();
    for (int i = 0; i < 300'000; ++i) {
        last->children.push_back(std::make_unique<XmlNode>());
        last = last->children.back().get();
    }
    root.reset();
    SUCCEED();
}

TEST(XmlReader, AStreamOfElementsReadsAndRefusesAsTheTreeDoes) {
    XmlElementReader reader(QStringLiteral("<?xml version='1.0'?><r xmlns:p='urn:p'><!-- c --><a p:k='1' v='2'>t"
                                           "<![CDATA[<u>]]><x><y z='3'/></x></a><b/></r>"));
    QStringList events;
    for (XmlElementReader::Event e = reader.next(); e != XmlElementReader::Event::Finished; e = reader.next()) {
        const QString at = QString::number(reader.depth());
        switch (e) {
        case XmlElementReader::Event::Start: {
            QString line = at + u'<' + reader.element().name;
            for (const XmlAttribute &a : reader.element().attributes)
                line += u' ' + a.namespaceUri + u'|' + a.name + u'=' + a.value;
            events.append(line);
            if (reader.element().name == u"x")
                reader.skipElement();
            break;
        }
        case XmlElementReader::Event::Text: events.append(at + u'"' + reader.text()); break;
        case XmlElementReader::Event::End: events.append(at + u'/'); break;
        case XmlElementReader::Event::Finished: break;
        }
    }
    EXPECT_EQ(events.join(u'\n'), QStringLiteral("0<r\n1<a urn:p|k=1 |v=2\n1\"t\n1\"<u>\n2<x\n1/\n1<b\n1/\n0/"));

    // A fault is raised where the stream reaches it, with the tree's message.
    const QByteArray bad[] = {"<a><b></a>", "<!DOCTYPE a><a/>", "<a>&nbsp;</a>", "", "text", "<a/><b/>",
                              withAttributes(MaxXmlAttributes + 1, "a"), nested(MaxXmlDepth + 1)};
    for (const QByteArray &doc : bad) {
        SCOPED_TRACE(doc.left(40).toStdString());
        QString treeMessage;
        try {
            readXml(doc);
        } catch (const XmlReadError &e) {
            treeMessage = e.message();
        }
        ASSERT_FALSE(treeMessage.isEmpty());
        try {
            XmlElementReader stream(QString::fromUtf8(doc));
            while (stream.next() != XmlElementReader::Event::Finished) {
            }
            ADD_FAILURE() << "read without error";
        } catch (const XmlReadError &e) {
            EXPECT_EQ(e.message(), treeMessage);
        }
    }
}
