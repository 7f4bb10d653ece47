// The GOST 28147-89 parameter set of what the program encrypts is the one paired with the
// recipient's key, whatever the GOST engine's own default is: the tests also run under an
// OpenSSL configuration naming another set (foreign_gost.cnf), and the cipher is compared with
// OpenSSL's cipher under the set chosen by name.
#include "test_pki.h"

#include <platform/crypto/crypto_error.h>
#include <platform/crypto/key_transport.h>

#include <openssl/evp.h>

#include <gtest/gtest.h>

using namespace Platform::Crypto;
using Testing::TestPki;

namespace {

// GOST 28147-89 CFB of the engine under the set named, set before the key as the engine wants.
QByteArray referenceCipher(const char *set, const QByteArray &key, const QByteArray &iv, const QByteArray &data) {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    QByteArray out(data.size() + 16, '\0');
    int n = 0, tail = 0;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    const bool ok = EVP_CipherInit_ex(ctx, EVP_get_cipherbyname("gost89"), nullptr, nullptr, nullptr, 1) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_SET_SBOX, 0, const_cast<char *>(set)) == 1
                    && EVP_CipherInit_ex(ctx, nullptr, nullptr, k, v, 1) == 1
                    && EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n,
                                        reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))
                           == 1
                    && EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    out.resize(ok ? n + tail : 0);
    return out;
}

TEST(KeyTransport, TheDataCipherFollowsTheSetTheKeyTransportNames) {
    const struct {
        KeyKind kind;
        const char *oid, *name;
    } cases[] = {
        {KeyKind::Gost2001, "1.2.643.2.2.31.1", "id-Gost28147-89-CryptoPro-A-ParamSet"},
        {KeyKind::Gost2012_256, "1.2.643.7.1.2.5.1.1", "id-tc26-gost-28147-param-Z"},
        {KeyKind::Gost2012_512, "1.2.643.7.1.2.5.1.1", "id-tc26-gost-28147-param-Z"},
    };
    const QByteArray data = QByteArray("Расчёт по начисленным и уплаченным страховым взносам ") + QByteArray(3000, 'x');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString set = gost28147ParamSetFor(c.kind);
        EXPECT_EQ(set, QLatin1String(c.oid));
        const Testing::Party &fund = TestPki::fund(c.kind);
        const QByteArray key = randomSessionKey(), iv = randomIv();
        const QByteArray transport = wrapSessionKey(fund.certificate, key);
        EXPECT_EQ(keyTransportParamSet(transport), set);
        EXPECT_EQ(unwrapSessionKey(fund.key, transport), key);

        const QByteArray cipher = gost28147CfbEncrypt(key, iv, data, keyTransportParamSet(transport));
        EXPECT_EQ(cipher, referenceCipher(c.name, key, iv, data));
        EXPECT_EQ(gost28147CfbDecrypt(key, iv, cipher, set), data);
        // Another set is another cipher: the set is not a matter of indifference.
        const char *other = c.kind == KeyKind::Gost2001 ? "id-tc26-gost-28147-param-Z" : "id-Gost28147-89-CryptoPro-A-ParamSet";
        EXPECT_NE(cipher, referenceCipher(other, key, iv, data));
    }
    EXPECT_TRUE(gost28147ParamSetFor(KeyKind::Other).isEmpty());
    EXPECT_TRUE(keyTransportParamSet(QByteArray("\x30\x03\x02\x01\x01", 5)).isEmpty());
    EXPECT_TRUE(keyTransportParamSet(QByteArray()).isEmpty());
    const QByteArray key = randomSessionKey(), iv = randomIv();
    EXPECT_THROW(gost28147CfbEncrypt(key, iv, "x", QString()), CryptoError);
    EXPECT_THROW(gost28147CfbDecrypt(key, iv, "x", QStringLiteral("1.2.3.4")), CryptoError);
}

} // namespace
