#include "test_pki.h"

#include <platform/crypto/cert_store.h>
#include <platform/crypto/cms.h>
#include <platform/crypto/crypto_error.h>
#include <platform/crypto/key_transport.h>
#include <platform/settings/registry.h>
#include <tests/support/test_support.h>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/objects.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Platform::Crypto;
using Testing::TestPki;

namespace {

QString objectText(const ASN1_OBJECT *object) {
    char buffer[80];
    OBJ_obj2txt(buffer, sizeof buffer, object, 1);
    return QString::fromLatin1(buffer);
}

CMS_ContentInfo *parseCms(const QByteArray &der) {
    BIO *bio = BIO_new_mem_buf(der.constData(), der.size());
    CMS_ContentInfo *cms = d2i_CMS_bio(bio, nullptr);
    BIO_free(bio);
    return cms;
}

// The digest algorithm of the first signer of signed data.
QString signerDigestOid(const QByteArray &signedData) {
    CMS_ContentInfo *cms = parseCms(signedData);
    if (!cms)
        return {};
    CMS_SignerInfo *signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0);
    X509_ALGOR *digest = nullptr;
    CMS_SignerInfo_get0_algs(signer, nullptr, nullptr, &digest, nullptr);
    const ASN1_OBJECT *object = nullptr;
    X509_ALGOR_get0(&object, nullptr, nullptr, digest);
    const QString oid = objectText(object);
    CMS_ContentInfo_free(cms);
    return oid;
}

// Whether the envelope names GOST 28147-89 (1.2.643.2.2.21): its DER identifier appears only as
// the content encryption algorithm, the key transport names its own parameter sets.
bool namesGost28147(const QByteArray &envelope) {
    return envelope.contains(QByteArray::fromHex("06062a8503020215"));
}

// The encryptionParamSet (dotted) of the envelope's Gost28147-89-Parameters, which follow the
// content encryption algorithm: SEQUENCE { iv OCTET STRING (8 bytes), OBJECT IDENTIFIER }.
QString contentParamSet(const QByteArray &envelope) {
    const QByteArray algorithm = QByteArray::fromHex("06062a8503020215");
    const qsizetype at = envelope.indexOf(algorithm);
    if (at < 0)
        return {};
    const qsizetype params = at + algorithm.size();
    if (envelope.mid(params, 1) != "\x30" || envelope.mid(params + 2, 2) != QByteArray("\x04\x08", 2))
        return {};
    const qsizetype oid = params + 4 + 8;
    const auto *p = reinterpret_cast<const unsigned char *>(envelope.constData()) + oid;
    ASN1_OBJECT *object = d2i_ASN1_OBJECT(nullptr, &p, long(envelope.size() - oid));
    if (!object)
        return {};
    const QString text = objectText(object);
    ASN1_OBJECT_free(object);
    return text;
}

// How many signed attributes the first signer of signed data carries.
int signedAttributeCount(const QByteArray &signedData) {
    CMS_ContentInfo *cms = parseCms(signedData);
    if (!cms)
        return -2;
    CMS_SignerInfo *signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0);
    const int count = std::max(0, CMS_signed_get_attr_count(signer));
    CMS_ContentInfo_free(cms);
    return count;
}

class CmsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = Platform::Settings::settingsRoot();
        Platform::Settings::setSettingsRoot(Testing::makeTempDir(m_dir));
    }
    void TearDown() override { Platform::Settings::setSettingsRoot(m_previousRoot); }

    // The fund's side: its personal store holds its certificate and key.
    QList<Certificate> fundStore(KeyKind kind) {
        const CertStore my = CertStore::openSystem(0);
        EXPECT_TRUE(my.addPersonal(TestPki::fund(kind).certificate, TestPki::fund(kind).key));
        return my.certificates();
    }

    QTemporaryDir m_dir;
    QString m_previousRoot;
};

struct KindPair {
    KeyKind signer;
    KeyKind recipient;
};

class CmsRoundTrip : public CmsTest, public ::testing::WithParamInterface<KindPair> {};

TEST_P(CmsRoundTrip, FundDecryptsAndVerifiesWhatTheInsurerSigned) {
    const auto &insurer = TestPki::insurer(GetParam().signer);
    const auto &fund = TestPki::fund(GetParam().recipient);
    QByteArray content("<?xml version=\"1.0\" encoding=\"windows-1251\"?><F4REPORT/>");
    content += QByteArray(5000, '\x01');
    const QByteArray message = signAndEncrypt(content, insurer.certificate, insurer.key,
                                              hashKindFor(GetParam().signer), fund.certificate,
                                              QStringLiteral("1.2.643.2.2.21"));
    EXPECT_TRUE(namesGost28147(message));
    // The content cipher's set is the one paired with the recipient's key, not the engine's.
    EXPECT_EQ(contentParamSet(message), gost28147ParamSetFor(GetParam().recipient));

    const QByteArray signedData = decrypt(message, fundStore(GetParam().recipient));
    EXPECT_EQ(signerDigestOid(signedData), hashOid(hashKindFor(GetParam().signer)));
    // The signature is over the content itself: no signed attributes.
    EXPECT_EQ(signedAttributeCount(signedData), 0);
    const VerifiedContent verified = verify(signedData);
    EXPECT_EQ(verified.content, content);
    EXPECT_TRUE(verified.signer == insurer.certificate);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CmsRoundTrip,
                         ::testing::Values(KindPair{KeyKind::Gost2001, KeyKind::Gost2001},
                                           KindPair{KeyKind::Gost2012_256, KeyKind::Gost2012_256},
                                           KindPair{KeyKind::Gost2012_512, KeyKind::Gost2012_512},
                                           KindPair{KeyKind::Gost2012_256, KeyKind::Gost2001}));

TEST_F(CmsTest, TamperedContentFailsVerification) {
    const auto &insurer = TestPki::insurer(KeyKind::Gost2012_256);
    const auto &fund = TestPki::fund(KeyKind::Gost2012_256);
    const QByteArray content = "<F4REPORT><SUM>1000.00</SUM></F4REPORT>" + QByteArray(200, ' ');
    const QByteArray message = signAndEncrypt(content, insurer.certificate, insurer.key,
                                              HashKind::Gost2012_256, fund.certificate,
                                              QStringLiteral("1.2.643.2.2.21"));
    QByteArray signedData = decrypt(message, fundStore(KeyKind::Gost2012_256));
    ASSERT_NO_THROW(verify(signedData));

    const qsizetype at = signedData.indexOf("1000.00");
    ASSERT_GE(at, 0);
    signedData[at] = '9';
    EXPECT_THROW(verify(signedData), CryptoError);
    EXPECT_THROW(verify(QByteArray("not signed data")), CryptoError);
    EXPECT_THROW(verify(message), CryptoError); // enveloped, not signed
}

TEST_F(CmsTest, DecryptNeedsTheRecipientsKey) {
    const auto &insurer = TestPki::insurer(KeyKind::Gost2012_256);
    const auto &fund = TestPki::fund(KeyKind::Gost2012_256);
    const QByteArray message = signAndEncrypt(QByteArray(300, 'a'), insurer.certificate, insurer.key,
                                              HashKind::Gost2012_256, fund.certificate,
                                              QStringLiteral("1.2.643.2.2.21"));
    // The insurer holds its own key but is not the recipient; the fund's certificate without its
    // key can't open the message either.
    const CertStore my = CertStore::openSystem(0);
    ASSERT_TRUE(my.addPersonal(insurer.certificate, insurer.key));
    const CertStore book = CertStore::openSystem(7);
    ASSERT_EQ(book.addCertificate(fund.certificate), CertStore::AddResult::Added);
    CertStore both = CertStore::collection();
    both.add(my);
    both.add(book);
    EXPECT_THROW(decrypt(message, both.certificates()), CryptoError);
    EXPECT_THROW(decrypt(QByteArray(300, 'b'), fundStore(KeyKind::Gost2012_256)), CryptoError);
}

TEST_F(CmsTest, UnknownCipherIsRefused) {
    const auto &insurer = TestPki::insurer(KeyKind::Gost2012_256);
    EXPECT_THROW(signAndEncrypt("x", insurer.certificate, insurer.key, HashKind::Gost2012_256,
                                TestPki::fund(KeyKind::Gost2012_256).certificate,
                                QStringLiteral("1.2.3.4")),
                 CryptoError);
}

} // namespace
