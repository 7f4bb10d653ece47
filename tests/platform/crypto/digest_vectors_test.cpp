// Known answers of the GOST hash functions, so that a wrong parameter set or byte order of the
// digests the program signs is caught. GOST R 34.11-2012: the two examples of the standard, whose
// messages and hash codes it prints as numbers (most significant byte first); the digest bytes
// are those numbers' bytes from the least significant one, as the standard's own byte order has
// it. GOST R 34.11-94 with the CryptoPro parameter set, the set the signatures use.
#include <platform/crypto/raw_signature.h>
#include <platform/text/codepage.h>

#include <algorithm>

#include <gtest/gtest.h>

using Platform::Crypto::HashKind;

namespace {

QByteArray reversedHex(const char *hex) {
    QByteArray bytes = QByteArray::fromHex(hex);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// The first example's message, 0x3231...30 in the standard: the digits "012...012" in order.
const QByteArray M1 = "012345678901234567890123456789012345678901234567890123456789012";
// The second: a line of the Igor Tale in windows-1251.
QByteArray m2() {
    return Platform::Text::toCp1251(
        QStringLiteral("Се ветри, Стрибожи внуци, веютъ с моря стрелами на храбрыя плъкы Игоревы"));
}

TEST(DigestVectors, Streebog256And512OfTheStandardsExamples) {
    EXPECT_EQ(reversedHex("323130393837363534333231303938373635343332313039383736353433323130"
                          "393837363534333231303938373635343332313039383736353433323130"),
              M1)
        << "the message as the standard prints it";
    struct Case {
        HashKind kind;
        QByteArray message;
        const char *printed;
    };
    const Case cases[] = {
        {HashKind::Gost2012_512, M1,
         "486f64c1917879417fef082b3381a4e211c324f074654c38823a7b76f830ad00"
         "fa1fbae42b1285c0352f227524bc9ab16254288dd6863dccd5b9f54a1ad0541b"},
        {HashKind::Gost2012_256, M1, "00557be5e584fd52a449b16b0251d05d27f94ab76cbaa6da890b59d8ef1e159d"},
        {HashKind::Gost2012_512, m2(),
         "28fbc9bada033b1460642bdcddb90c3fb3e56c497ccd0f62b8a2ad4935e85f03"
         "7613966de4ee00531ae60f3b5a47f8dae06915d5f2f194996fcabf2622e6881e"},
        {HashKind::Gost2012_256, m2(), "508f7e553c06501d749a66fc28c6cac0b005746d97537fa85d9e40904efed29d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(Platform::Crypto::digest(c.kind, c.message).toHex(), reversedHex(c.printed).toHex());
    }
}

TEST(DigestVectors, Gost94WithTheCryptoProParameterSet) {
    const struct {
        const char *message;
        const char *digest;
    } cases[] = {
        {"a", "e74c52dd282183bf37af0079c9f78055715a103f17e3133ceff1aacf2f403011"},
        {"abc", "b285056dbf18d7392d7677369524dd14747459ed8143997e163b2986f92fd42c"},
        {"message digest", "bc6041dd2aa401ebfa6e9886734174febdb4729aa972d60f549ac39b29721ba0"},
        {"The quick brown fox jumps over the lazy dog",
         "9004294a361a508c586fe53d1f1b02746765e71b765472786e4770d565830a76"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Platform::Crypto::digest(HashKind::Gost94, QByteArray(c.message)).toHex(), QByteArray(c.digest));
    }
}

} // namespace
