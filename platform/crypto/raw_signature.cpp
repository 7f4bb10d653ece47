#include "raw_signature.h"

#include "crypto_error.h"
#include "gost_engine.h"

#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <memory>

namespace Platform::Crypto {
namespace {

struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX *ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

int digestNid(HashKind kind) {
    switch (kind) {
    case HashKind::Gost94: return NID_id_GostR3411_94;
    case HashKind::Gost2012_256: return NID_id_GostR3411_2012_256;
    case HashKind::Gost2012_512: return NID_id_GostR3411_2012_512;
    }
    return NID_undef;
}

} // namespace

QByteArray digest(HashKind kind, const QByteArray &data) {
    ensureGostEngine();
    Internal::clearOpenSslErrors();
    const EVP_MD *md = EVP_get_digestbynid(digestNid(kind));
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!md || !EVP_Digest(data.constData(), size_t(data.size()), value, &length, md, nullptr))
        throw Internal::openSslError(QStringLiteral("Ошибка вычисления хэша"));
    return QByteArray(reinterpret_cast<const char *>(value), int(length));
}

QByteArray signDigest(const PrivateKey &key, const QByteArray &digestValue) {
    ensureGostEngine();
    Internal::clearOpenSslErrors();
    if (key.isNull())
        throw CryptoError(QStringLiteral("Закрытый ключ не найден"));
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new(key.handle(), nullptr));
    size_t length = 0;
    const auto *value = reinterpret_cast<const unsigned char *>(digestValue.constData());
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) <= 0
        || EVP_PKEY_sign(ctx.get(), nullptr, &length, value, size_t(digestValue.size())) <= 0)
        throw Internal::openSslError(QStringLiteral("Ошибка подписи хэша"));
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    if (EVP_PKEY_sign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length, value,
                      size_t(digestValue.size())) <= 0)
        throw Internal::openSslError(QStringLiteral("Ошибка подписи хэша"));
    signature.resize(qsizetype(length));
    return signature;
}

bool verifyDigest(const Certificate &certificate, const QByteArray &digestValue,
                  const QByteArray &signature) {
    ensureGostEngine();
    Internal::clearOpenSslErrors();
    EVP_PKEY *publicKey = certificate.isNull() ? nullptr : X509_get0_pubkey(certificate.handle());
    if (!publicKey)
        throw Internal::openSslError(QStringLiteral("Открытый ключ сертификата недоступен"));
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new(publicKey, nullptr));
    if (!ctx || EVP_PKEY_verify_init(ctx.get()) <= 0)
        throw Internal::openSslError(QStringLiteral("Открытый ключ сертификата недоступен"));
    const int result = EVP_PKEY_verify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                       size_t(signature.size()),
                                       reinterpret_cast<const unsigned char *>(digestValue.constData()),
                                       size_t(digestValue.size()));
    Internal::clearOpenSslErrors();
    return result == 1;
}

} // namespace Platform::Crypto
