/*
 * Seals a secret into printable text with AES-256-GCM and opens it again. ProtectForUser gets the
 * key through userKey and packs a fresh IV, the tag and the ciphertext into Base64 behind the
 * prefix; UnprotectForUser cuts the same three parts apart by their fixed sizes, so the two must
 * change together. A failure on either side comes back as an empty string, with no reason given.
 */
#include "user_protection.h"

#include <platform/settings/registry.h>

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace Exchange::Signing {

namespace {

constexpr int KeySize = 32;
constexpr int IvSize = 12;
constexpr int TagSize = 16;

QString keyPath() { return Platform::Settings::settingsRoot() + QStringLiteral("/user-protection.key"); }

// The user's key; created when missing. Empty when it can be neither read nor made.
QByteArray userKey(bool create) {
    QFile file(keyPath());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        // A file of another size is refused, not replaced: a new key could not open text sealed
        // under the old one.
        if (key.size() == KeySize)
            return key;
        return {};
    }
    if (!create)
        return {};
    QByteArray key(KeySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), KeySize) != 1)
        return {};
    QDir().mkpath(Platform::Settings::settingsRoot());
    QFile out(keyPath());
    // NewOnly fails if the file has appeared since the read above, so a key made meanwhile by
    // another process is not overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(key) != KeySize)
        return {};
    return key;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

auto *bytes(QByteArray &a) { return reinterpret_cast<unsigned char *>(a.data()); }
auto *bytes(const QByteArray &a) { return reinterpret_cast<const unsigned char *>(a.constData()); }

} // namespace

QString ProtectForUser(const QString &plain) {
    if (plain.isEmpty())
        return {};
    const QByteArray key = userKey(true);
    if (key.isEmpty())
        return {};
    const QByteArray data = plain.toUtf8();
    // GCM must not use an IV twice under one key, so each call draws a new one.
    QByteArray iv(IvSize, Qt::Uninitialized);
    if (RAND_bytes(bytes(iv), IvSize) != 1)
        return {};
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray cipher(data.size() + 16, Qt::Uninitialized);
    QByteArray tag(TagSize, Qt::Uninitialized);
    int len = 0, total = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(iv)) != 1
        || EVP_EncryptUpdate(ctx.get(), bytes(cipher), &len, bytes(data), int(data.size())) != 1)
        return {};
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + total, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) != 1)
        return {};
    cipher.resize(total + len);
    // A 5-byte text gives 12 + 16 + 5 = 33 bytes, which become 44 Base64 characters after the
    // prefix.
    return QString::fromUtf16(ProtectedPrefix) + QString::fromLatin1(QByteArray(iv + tag + cipher).toBase64());
}

QString UnprotectForUser(const QString &stored) {
    const QString prefix = QString::fromUtf16(ProtectedPrefix);
    if (!stored.startsWith(prefix))
        return stored;
    const QByteArray raw = QByteArray::fromBase64(stored.mid(prefix.size()).toLatin1());
    const QByteArray key = userKey(false);
    // Below 28 bytes the IV and tag can't both be there; exactly 28 means an empty ciphertext.
    if (key.isEmpty() || raw.size() < IvSize + TagSize)
        return {};
    const QByteArray iv = raw.left(IvSize);
    QByteArray tag = raw.mid(IvSize, TagSize);
    const QByteArray cipher = raw.mid(IvSize + TagSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray plain(cipher.size() + 16, Qt::Uninitialized);
    int len = 0, total = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(iv)) != 1
        || EVP_DecryptUpdate(ctx.get(), bytes(plain), &len, bytes(cipher), int(cipher.size())) != 1)
        return {};
    total = len;
    // The tag must be set before the final call, which checks it; until that succeeds the
    // decrypted bytes are unverified and must not be returned.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + total, &len) != 1)
        return {};
    plain.resize(total + len);
    return QString::fromUtf8(plain);
}

} // namespace Exchange::Signing
