#include "key_transport.h"

#include "crypto_error.h"
#include "gost_engine.h"

#include <openssl/asn1.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>

namespace Platform::Crypto {
namespace {

struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX *ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

const unsigned char *bytes(const QByteArray &a) { return reinterpret_cast<const unsigned char *>(a.constData()); }

QByteArray randomBytes(int count) {
    ensureGostEngine();
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        throw Internal::openSslError(QStringLiteral("Ошибка генерации случайных данных"));
    return out;
}

// One DER element at pos: its tag byte and the bounds of its contents; false when it does not fit.
bool derElement(const QByteArray &der, qsizetype pos, unsigned char &tag, qsizetype &contents, qsizetype &length) {
    if (pos + 2 > der.size())
        return false;
    tag = static_cast<unsigned char>(der[pos]);
    qsizetype at = pos + 1;
    const auto first = static_cast<unsigned char>(der[at++]);
    if (first < 0x80) {
        length = first;
    } else {
        const int octets = first & 0x7f;
        if (octets == 0 || octets > 4 || at + octets > der.size())
            return false;
        length = 0;
        for (int i = 0; i < octets; ++i)
            length = (length << 8) | static_cast<unsigned char>(der[at++]);
    }
    contents = at;
    return length >= 0 && contents + length <= der.size();
}

QByteArray runCipher(const QByteArray &key, const QByteArray &iv, const QByteArray &data, const QString &paramSet,
                     bool encrypt) {
    ensureGostEngine();
    Internal::clearOpenSslErrors();
    const QString failure = encrypt ? QStringLiteral("Ошибка шифрования") : QStringLiteral("Ошибка расшифровки");
    const EVP_CIPHER *cipher = EVP_get_cipherbyname("gost89");
    const QByteArray set = paramSet.toLatin1();
    if (!cipher || set.isEmpty() || OBJ_txt2nid(set.constData()) == NID_undef
        || key.size() != EVP_CIPHER_get_key_length(cipher) || iv.size() != EVP_CIPHER_get_iv_length(cipher))
        throw CryptoError(failure);
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    QByteArray out(data.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    int length = 0, tail = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    // The parameter set is chosen before the key goes in, so the engine's default never applies.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_SET_SBOX, 0, const_cast<char *>(set.constData())) != 1
        || EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(iv), encrypt ? 1 : 0) != 1
        || EVP_CipherUpdate(ctx.get(), o, &length, bytes(data), int(data.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), o + length, &tail) != 1)
        throw Internal::openSslError(failure);
    out.resize(length + tail);
    return out;
}

} // namespace

QString gost28147ParamSetFor(KeyKind kind) {
    switch (kind) {
    case KeyKind::Gost2001: return QStringLiteral("1.2.643.2.2.31.1");
    case KeyKind::Gost2012_256:
    case KeyKind::Gost2012_512: return QStringLiteral("1.2.643.7.1.2.5.1.1");
    case KeyKind::Other: break;
    }
    return {};
}

QString keyTransportParamSet(const QByteArray &transport) {
    // GostR3410-KeyTransport ::= SEQUENCE { sessionEncryptedKey, [0] IMPLICIT
    //   GostR3410-TransportParameters { encryptionParamSet OBJECT IDENTIFIER, ... } }
    unsigned char tag = 0;
    qsizetype contents = 0, length = 0;
    if (!derElement(transport, 0, tag, contents, length) || tag != 0x30)
        return {};
    const qsizetype end = contents + length;
    qsizetype keyContents = 0, keyLength = 0;
    if (!derElement(transport, contents, tag, keyContents, keyLength) || tag != 0x30)
        return {};
    qsizetype at = keyContents + keyLength;
    qsizetype paramsContents = 0, paramsLength = 0;
    if (at >= end || !derElement(transport, at, tag, paramsContents, paramsLength) || tag != 0xa0)
        return {};
    qsizetype oidContents = 0, oidLength = 0;
    if (!derElement(transport, paramsContents, tag, oidContents, oidLength) || tag != 0x06)
        return {};
    const QByteArray oidDer = transport.mid(paramsContents, oidContents + oidLength - paramsContents);
    const unsigned char *p = bytes(oidDer);
    ASN1_OBJECT *object = d2i_ASN1_OBJECT(nullptr, &p, long(oidDer.size()));
    if (!object)
        return {};
    char text[128];
    const int n = OBJ_obj2txt(text, sizeof text, object, 1);
    ASN1_OBJECT_free(object);
    return n > 0 && n < int(sizeof text) ? QString::fromLatin1(text, n) : QString();
}

QByteArray wrapSessionKey(const Certificate &recipient, const QByteArray &sessionKey) {
    ensureGostEngine();
    Internal::clearOpenSslErrors();
    const QString failure = QStringLiteral("Ошибка шифрования ключа для получателя");
    EVP_PKEY *publicKey = recipient.isNull() ? nullptr : X509_get0_pubkey(recipient.handle());
    if (!publicKey)
        throw CryptoError(failure);
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new(publicKey, nullptr));
    size_t length = 0;
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0
        || EVP_PKEY_encrypt(ctx.get(), nullptr, &length, bytes(sessionKey), size_t(sessionKey.size())) <= 0)
        throw Internal::openSslError(failure);
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &length, bytes(sessionKey),
                         size_t(sessionKey.size())) <= 0)
        throw Internal::openSslError(failure);
    out.resize(qsizetype(length));
    if (keyTransportParamSet(out) != gost28147ParamSetFor(recipient.keyKind()))
        throw CryptoError(failure);
    return out;
}

QByteArray unwrapSessionKey(const PrivateKey &key, const QByteArray &transport) {
    ensureGostEngine();
    Internal::clearOpenSslErrors();
    const QString failure = QStringLiteral("Ошибка расшифровки ключа");
    if (key.isNull())
        throw CryptoError(QStringLiteral("Закрытый ключ не найден"));
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new(key.handle(), nullptr));
    unsigned char out[64];
    size_t length = sizeof out;
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0
        || EVP_PKEY_decrypt(ctx.get(), out, &length, bytes(transport), size_t(transport.size())) <= 0)
        throw Internal::openSslError(failure);
    return QByteArray(reinterpret_cast<const char *>(out), qsizetype(length));
}

QByteArray randomSessionKey() { return randomBytes(32); }
QByteArray randomIv() { return randomBytes(8); }

QByteArray gost28147CfbEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &data,
                               const QString &paramSet) {
    return runCipher(key, iv, data, paramSet, true);
}

QByteArray gost28147CfbDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &data,
                               const QString &paramSet) {
    return runCipher(key, iv, data, paramSet, false);
}

} // namespace Platform::Crypto
