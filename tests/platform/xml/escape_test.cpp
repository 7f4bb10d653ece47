#include <platform/xml/escape.h>

#include <gtest/gtest.h>

using namespace Platform::Xml;

TEST(XmlEscape, TextAndAttributeValues) {
    EXPECT_EQ(escapeText(u"a & b < c > \"d\""), QStringLiteral("a &amp; b &lt; c &gt; \"d\""));
    EXPECT_EQ(escapeAttribute(u"ООО \"Ромашка\" & Ко\n\t"),
              QStringLiteral("ООО &quot;Ромашка&quot; &amp; Ко&#10;&#9;"));
}
