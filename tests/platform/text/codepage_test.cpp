#include <platform/text/codepage.h>

#include <QSet>

#include <gtest/gtest.h>

using namespace Platform::Text;

namespace {

class CodePageRoundTrip : public ::testing::TestWithParam<CodePage> {};

TEST_P(CodePageRoundTrip, EveryByteDecodesAndEncodesBack) {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = decode(all, GetParam());
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(encode(text, GetParam()), all);
    // No two bytes decode to one character.
    QSet<QChar> seen(text.begin(), text.end());
    EXPECT_EQ(seen.size(), 256);
}

INSTANTIATE_TEST_SUITE_P(Both, CodePageRoundTrip,
                         ::testing::Values(CodePage::Windows1251, CodePage::Cp866));

TEST(CodePage, CyrillicTextInBothPages) {
    const QString text = QStringLiteral("Ёлка ёж №5 «ООО» Щука");
    EXPECT_EQ(toCp1251(text), QByteArray("\xA8\xEB\xEA\xE0 \xB8\xE6 \xB9" "5 \xAB\xCE\xCE\xCE\xBB \xD9\xF3\xEA\xE0"));
    EXPECT_EQ(fromCp1251(toCp1251(text)), text);
    EXPECT_EQ(toCp866(QStringLiteral("Ёё")), QByteArray("\xF0\xF1"));
    EXPECT_EQ(fromCp866(QByteArray("\x80\xAF\xE0\xEF")), QStringLiteral("Апря"));
}

TEST(CodePage, UndefinedAndUnencodableCharacters) {
    // windows-1251 leaves 0x98 undefined; it decodes to U+0098 and back.
    EXPECT_EQ(fromCp1251(QByteArray("\x98")), QString(QChar(0x98)));
    // Characters without a byte become '?', a surrogate pair one '?'.
    EXPECT_EQ(toCp1251(QStringLiteral("a€ä中😀b")), QByteArray("a\x88?\x3F?b"));
    EXPECT_FALSE(canEncode(QStringLiteral("中"), CodePage::Windows1251));
    EXPECT_TRUE(canEncode(QStringLiteral("Привет"), CodePage::Cp866));
    EXPECT_FALSE(canEncode(QStringLiteral("€"), CodePage::Cp866));
}

TEST(CodePage, NamesAsDeclarationsSpellThem) {
    CodePage p;
    for (const char *name : {"windows-1251", "WINDOWS-1251", "cp1251", "WIN1251"}) {
        ASSERT_TRUE(codePageFromName(QString::fromLatin1(name), &p)) << name;
        EXPECT_EQ(p, CodePage::Windows1251);
    }
    ASSERT_TRUE(codePageFromName(u"IBM866", &p));
    EXPECT_EQ(p, CodePage::Cp866);
    EXPECT_FALSE(codePageFromName(u"koi8-r", &p));
}

} // namespace
