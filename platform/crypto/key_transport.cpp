#include "key_transport.h"

#include "crypto_error.h"
#include "gost_engine.h"

#include <openssl/evp.h>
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

QByteArray runCipher(const QByteArray &key, const QByteArray &iv, const QByteArray &data, bool encrypt) {
    ensureGostEngine();
    Internal::clearOpenSslErrors();
    const QString failure = encrypt ? QStringLiteral("Ошибка шифрования") : QStringLiteral("Ошибка расшифровки");
    const EVP_CIPHER *cipher = EVP_get_cipherbyname("gost89");
    if (!cipher || key.size() != EVP_CIPHER_get_key_length(cipher) || iv.size() != EVP_CIPHER_get_iv_length(cipher))
        throw CryptoError(failure);
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    QByteArray out(data.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    int length = 0, tail = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, bytes(key), bytes(iv), encrypt ? 1 : 0) != 1
        || EVP_CipherUpdate(ctx.get(), o, &length, bytes(data), int(data.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), o + length, &tail) != 1)
        throw Internal::openSslError(failure);
    out.resize(length + tail);
    return out;
}

} // namespace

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

QByteArray gost28147CfbEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &data) {
    return runCipher(key, iv, data, true);
}

QByteArray gost28147CfbDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &data) {
    return runCipher(key, iv, data, false);
}

} // namespace Platform::Crypto
