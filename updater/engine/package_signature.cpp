#include "package_signature.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

namespace Updater {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

constexpr int kSignatureSize = 64;

} // namespace

QByteArray PackagePublicKey() { return QByteArray::fromHex(VELGOR_UPDATE_PUBLIC_KEY_HEX); }

bool IsDevelopmentBuild() { return VELGOR_UPDATE_DEVELOPMENT_KEY != 0; }

bool VerifyPackageSignature(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKeyDer) {
    if (signature.size() != kSignatureSize || publicKeyDer.isEmpty())
        return false;
    const auto *der = reinterpret_cast<const unsigned char *>(publicKeyDer.constData());
    Key key(d2i_PUBKEY(nullptr, &der, long(publicKeyDer.size())), &EVP_PKEY_free);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    Context ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size())) == 1;
}

QByteArray SignPackage(const QByteArray &data, const QString &privateKeyPath) {
    QFile file(privateKeyPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the signing key " + privateKeyPath.toStdString());
    const QByteArray pem = file.readAll();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        throw std::runtime_error("not an Ed25519 private key: " + privateKeyPath.toStdString());
    Context ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(kSignatureSize, '\0');
    size_t length = size_t(signature.size());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size())) != 1 ||
        length != size_t(kSignatureSize))
        throw std::runtime_error("signing failed");
    return signature;
}

} // namespace Updater
