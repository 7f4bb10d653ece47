#include "test_pki.h"

#include <platform/crypto/certificate.h>
#include <platform/crypto/raw_signature.h>

#include <gtest/gtest.h>

using namespace Platform::Crypto;
using Testing::CertProfile;
using Testing::makeParty;
using Testing::TestPki;

namespace {

struct SerialCase {
    const char *serialHex;
    const char *text;
};

class SerialText : public ::testing::TestWithParam<SerialCase> {};

// The text keeps the integer's own bytes: a number whose top bit is set has a leading zero byte,
// which a remembered serial holds too.
TEST_P(SerialText, IsTheIntegerBytesInUpperCaseHex) {
    CertProfile profile;
    profile.commonName = QStringLiteral("serial");
    profile.serialHex = GetParam().serialHex;
    const auto party = makeParty(profile, KeyKind::Gost2012_256, &TestPki::ca());
    EXPECT_EQ(party.certificate.serialText(), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Serials, SerialText,
                         ::testing::Values(SerialCase{"01", "01"}, SerialCase{"0102", "0102"},
                                           SerialCase{"a1b2c3", "00A1B2C3"},
                                           SerialCase{"7fff", "7FFF"},
                                           SerialCase{"120000000000000000000000000000000000ab",
                                                      "120000000000000000000000000000000000AB"}));

TEST(Certificate, NamesAndKeyKinds) {
    const auto &insurer = TestPki::insurer(KeyKind::Gost2012_512).certificate;
    EXPECT_EQ(insurer.subjectText(),
              QStringLiteral("C=RU, O=\"ООО \"\"Ромашка\"\"\", OU=Бухгалтерия, "
                             "1.2.643.3.131.1.1=007701234567, CN=Иванов Иван Иванович"));
    EXPECT_EQ(insurer.issuerText(), QStringLiteral("C=RU, O=Удостоверяющий центр, CN=Тестовый УЦ"));

    EXPECT_EQ(TestPki::fund(KeyKind::Gost2001).certificate.keyKind(), KeyKind::Gost2001);
    EXPECT_EQ(TestPki::fund(KeyKind::Gost2012_256).certificate.publicKeyOid(), QStringLiteral("1.2.643.7.1.1.1.1"));
    EXPECT_EQ(insurer.publicKeyOid(), QStringLiteral("1.2.643.7.1.1.1.2"));
    EXPECT_EQ(TestPki::fund(KeyKind::Other).certificate.keyKind(), KeyKind::Other);

    EXPECT_TRUE(Certificate::fromDer(insurer.der()) == insurer);
    EXPECT_TRUE(Certificate::fromDer(insurer.der() + "x").isNull());
    EXPECT_TRUE(Certificate::fromDer("not a certificate").isNull());
}

TEST(Certificate, ValidityTimesAreUtc) {
    CertProfile profile;
    profile.commonName = QStringLiteral("times");
    profile.notBefore = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC);
    profile.notAfter = QDateTime(QDate(2051, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const auto party = makeParty(profile, KeyKind::Gost2012_256);
    EXPECT_EQ(party.certificate.notBefore(), profile.notBefore);
    EXPECT_EQ(party.certificate.notAfter(), profile.notAfter);
    EXPECT_EQ(party.certificate.notAfter().timeSpec(), Qt::UTC);
}

TEST(RawSignature, DigestsFollowTheStandard) {
    // GOST R 34.11-2012 of the empty message.
    EXPECT_EQ(digest(HashKind::Gost2012_256, {}).toHex(),
              "3f539a213e97c802cc229d474c6aa32a825a360b2a933a949fd925208d9ce1bb");
    EXPECT_EQ(digest(HashKind::Gost2012_512, {}).toHex(),
              "8e945da209aa869f0455928529bcae4679e9873ab707b55315f56ceb98bef0a7"
              "362f715528356ee83cda5f2aac4c6ad2ba3a715c1bcd81cb8e9f90bf4c1c1a8a");
    EXPECT_EQ(digest(HashKind::Gost94, "abc").size(), 32);
}

class RawSignatureByKind : public ::testing::TestWithParam<KeyKind> {};

TEST_P(RawSignatureByKind, SignsAndVerifiesADigest) {
    const auto &party = TestPki::insurer(GetParam());
    const HashKind hash = hashKindFor(GetParam());
    const QByteArray value = digest(hash, "<SignedInfo>данные</SignedInfo>");
    const QByteArray signature = signDigest(party.key, value);
    EXPECT_EQ(signature.size(), GetParam() == KeyKind::Gost2012_512 ? 128 : 64);
    EXPECT_TRUE(verifyDigest(party.certificate, value, signature));
    EXPECT_FALSE(verifyDigest(party.certificate, digest(hash, "<SignedInfo>иное</SignedInfo>"), signature));
    EXPECT_FALSE(verifyDigest(TestPki::fund(GetParam()).certificate, value, signature));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RawSignatureByKind,
                         ::testing::Values(KeyKind::Gost2001, KeyKind::Gost2012_256, KeyKind::Gost2012_512));

} // namespace
