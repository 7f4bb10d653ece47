// What the program signs is checked by OpenSSL's own command line, not by the program's code: the
// digest by "dgst", the raw signature of a digest by "pkeyutl -verify" and the signed data inside
// the fund's envelope by "cms -decrypt" and "cms -verify". A byte-order or r/s mistake, or a
// signed data naming algorithms of another key kind, fails here.
#include <tests/platform/crypto/test_pki.h>

#include <exchange/crypto/crypto_helpers.h>
#include <platform/settings/registry.h>
#include <tests/support/test_support.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Exchange::Crypto;
using Platform::Crypto::KeyKind;
using Testing::TestPki;

namespace {

struct KindCase {
    KeyKind kind;
    const char *digestOption;    // of "openssl dgst"
    const char *digestOid;       // the digest algorithm the signed data must name
    const char *signatureOid;    // the signature algorithm it must name
};

const KindCase Kinds[] = {
    {KeyKind::Gost2001, "-md_gost94", "1.2.643.2.2.9", "1.2.643.2.2.19"},
    {KeyKind::Gost2012_256, "-md_gost12_256", "1.2.643.7.1.1.2.2", "1.2.643.7.1.1.1.1"},
    {KeyKind::Gost2012_512, "-md_gost12_512", "1.2.643.7.1.1.2.3", "1.2.643.7.1.1.1.2"},
};

QByteArray pemOf(const QByteArray &der) {
    QByteArray body = der.toBase64();
    QByteArray pem = "-----BEGIN CERTIFICATE-----\n";
    for (qsizetype i = 0; i < body.size(); i += 64)
        pem += body.mid(i, 64) + '\n';
    return pem + "-----END CERTIFICATE-----\n";
}

class OpenSslCommandLine : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            << "the openssl command line is part of the build's packages";
        m_previousRoot = Platform::Settings::settingsRoot();
        Platform::Settings::setSettingsRoot(Testing::makeTempDir(m_root));
        ClearLastError();
    }
    void TearDown() override { Platform::Settings::setSettingsRoot(m_previousRoot); }

    QString file(const QString &name, const QByteArray &bytes) { return Testing::writeFile(m_work.filePath(name), bytes); }

    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Run openssl(const QStringList &arguments) {
        QProcess p;
        p.start(QStringLiteral("openssl"), arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }

    Certificate personal(const Testing::Party &party) {
        CertStore my;
        EXPECT_TRUE(OpenSystemStoreByIndex(0, my, true));
        EXPECT_TRUE(my.addPersonal(party.certificate, party.key));
        Certificate own;
        EXPECT_TRUE(FindCertificateBySerial(my, {}, party.certificate.serialText(), own));
        return own;
    }

    QTemporaryDir m_root, m_work;
    QString m_previousRoot;
};

TEST_P(OpenSslCommandLine, VerifiesTheDigestAndSignatureOfHashAndSignStream) {
    const KindCase &c = GetParam();
    const Certificate own = personal(TestPki::insurer(c.kind));
    const QByteArray signedText = "<ds:SignedInfo>подписываемое</ds:SignedInfo>";
    QBuffer data;
    data.setData(signedText);
    data.open(QIODevice::ReadOnly);
    // Whatever provider the window holds, the key decides the algorithms.
    ProviderContext provider{OfferedProviders()[2].name, 81};
    QByteArray hash, signature;
    HashAndSignStream(provider, own, &data, nullptr, nullptr, &hash, &signature);

    const QString dataFile = file(QStringLiteral("data"), signedText);
    const Run dgst = openssl({QStringLiteral("dgst"), QStringLiteral("-engine"), QStringLiteral("gost"),
                              QString::fromLatin1(c.digestOption), QStringLiteral("-binary"), dataFile});
    ASSERT_EQ(dgst.exitCode, 0) << dgst.err.constData();
    EXPECT_EQ(hash.toHex(), dgst.out.toHex());

    const QString certFile = file(QStringLiteral("cert.pem"), pemOf(own.der()));
    const QString digestFile = file(QStringLiteral("digest"), hash);
    const auto verify = [&](const QByteArray &sig) {
        const QString sigFile = file(QStringLiteral("sig"), sig);
        return openssl({QStringLiteral("pkeyutl"), QStringLiteral("-engine"), QStringLiteral("gost"),
                        QStringLiteral("-verify"), QStringLiteral("-certin"), QStringLiteral("-inkey"), certFile,
                        QStringLiteral("-in"), digestFile, QStringLiteral("-sigfile"), sigFile});
    };
    const Run good = verify(signature);
    EXPECT_EQ(good.exitCode, 0) << good.out.constData() << good.err.constData();
    EXPECT_TRUE(good.out.contains("Signature Verified Successfully"));

    // The halves swapped (r and s) or the bytes reversed are other signatures.
    const qsizetype half = signature.size() / 2;
    const QByteArray swapped = signature.mid(half) + signature.left(half);
    QByteArray reversed = signature;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_NE(verify(swapped).exitCode, 0);
    EXPECT_NE(verify(reversed).exitCode, 0);
}

TEST_P(OpenSslCommandLine, OpensTheEnvelopeAndVerifiesTheSignedDataWithTheKeysAlgorithms) {
    const KindCase &c = GetParam();
    const Certificate own = personal(TestPki::insurer(c.kind));
    const Testing::Party &fund = TestPki::fund(c.kind);
    ProviderContext provider;
    ASSERT_TRUE(AcquireProviderContext(OfferedProviders()[0].name, 75, provider));
    QString hashOid, encryptionOid;
    unsigned algId = 0;
    ASSERT_TRUE(GetGostAlgorithms(fund.certificate, hashOid, encryptionOid, algId));
    // The hash the window would name for another key kind: the signed data still follows the key.
    const QString otherHash = c.kind == KeyKind::Gost2001 ? QStringLiteral("1.2.643.7.1.2.1.2.1")
                                                          : QStringLiteral("1.2.643.2.2.35.1");
    const QByteArray content = "Расчёт 4-КРВ\r\n";
    QByteArray envelope;
    ASSERT_TRUE(SignAndEncryptBlob(provider, own, fund.certificate, envelope, content, encryptionOid, otherHash))
        << CryptoStatusText.toStdString();

    const QString envFile = file(QStringLiteral("env.der"), envelope);
    const QString fundCert = file(QStringLiteral("fund.pem"), pemOf(fund.certificate.der()));
    const QString fundKey = file(QStringLiteral("fund.key"), fund.key.toPem());
    const QString signedFile = m_work.filePath(QStringLiteral("signed.der"));
    const Run decrypt = openssl({QStringLiteral("cms"), QStringLiteral("-engine"), QStringLiteral("gost"),
                                 QStringLiteral("-decrypt"), QStringLiteral("-binary"), QStringLiteral("-inform"),
                                 QStringLiteral("DER"), QStringLiteral("-in"), envFile, QStringLiteral("-recip"),
                                 fundCert, QStringLiteral("-inkey"), fundKey, QStringLiteral("-out"), signedFile});
    ASSERT_EQ(decrypt.exitCode, 0) << decrypt.err.constData();

    const QString contentFile = m_work.filePath(QStringLiteral("content"));
    const Run verified = openssl({QStringLiteral("cms"), QStringLiteral("-engine"), QStringLiteral("gost"),
                                  QStringLiteral("-verify"), QStringLiteral("-noverify"), QStringLiteral("-binary"),
                                  QStringLiteral("-inform"), QStringLiteral("DER"), QStringLiteral("-in"), signedFile,
                                  QStringLiteral("-out"), contentFile});
    ASSERT_EQ(verified.exitCode, 0) << verified.err.constData();
    QFile out(contentFile);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), content);

    const Run printed = openssl({QStringLiteral("cms"), QStringLiteral("-engine"), QStringLiteral("gost"),
                                 QStringLiteral("-cmsout"), QStringLiteral("-print"), QStringLiteral("-inform"),
                                 QStringLiteral("DER"), QStringLiteral("-in"), signedFile});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.constData();
    // What the signed data itself names: the digest list before the certificates and the signer
    // information after them (the certificates carry their issuer's algorithms).
    const QString all = QString::fromUtf8(printed.out);
    const qsizetype certificates = all.indexOf(QLatin1String("certificates:"));
    const qsizetype signers = all.indexOf(QLatin1String("signerInfos:"));
    ASSERT_GE(certificates, 0);
    ASSERT_GT(signers, certificates);
    const QString text = all.left(certificates) + all.mid(signers);
    // The signature is over the content itself: the signer information carries no signed
    // attributes (no content type, signing time or message digest).
    for (const char *attribute : {"contentType", "signingTime", "messageDigest"})
        EXPECT_FALSE(all.mid(signers).contains(QLatin1String(attribute))) << attribute << text.toStdString();
    // Every algorithm the signed data names is one of this key: the digest (in the list and at
    // the signer) and the signature.
    EXPECT_EQ(text.count(QLatin1Char('(') + QLatin1String(c.digestOid) + QLatin1Char(')')), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1Char('(') + QLatin1String(c.signatureOid) + QLatin1Char(')')));
    for (const KindCase &other : Kinds) {
        if (other.kind == c.kind)
            continue;
        EXPECT_FALSE(text.contains(QLatin1Char('(') + QLatin1String(other.digestOid) + QLatin1Char(')')));
        EXPECT_FALSE(text.contains(QLatin1Char('(') + QLatin1String(other.signatureOid) + QLatin1Char(')')));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenSslCommandLine, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<KindCase> &info) {
                             return std::string(info.param.digestOption + 4);
                         });

} // namespace
