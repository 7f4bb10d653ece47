/*
 * Encrypts the passwords of a user list with AES-256-GCM and reads and writes that list as
 * "name=value" lines. A protected value is the Base32 text of mark, nonce, ciphertext and tag,
 * while a Base32 value without the mark holds a plain password. Loading protects such plain values
 * again in the returned lines only, so they reach the disk when the caller saves those lines. All
 * calls share one key file: protecting creates it when no usable key can be read, unprotecting
 * only reads it.
 */
#include "update_users.h"

#include <platform/settings/registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace Updater {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
// A protected value starts with this mark, which tells it from the Base32 of a plain password.
const QByteArray kMark = QByteArrayLiteral("qvp1");
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// A file that can't be opened and one of the wrong length both count as no key: makeKey then
// writes a new one, decrypt gives up.
std::optional<QByteArray> readKey() {
    QFile f(UserKeyFile());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = f.readAll();
    if (key.size() != kKeySize)
        return std::nullopt;
    return key;
}

QByteArray makeKey() {
    // An existing key must be reused, since values protected under it can't be opened with
    // another.
    if (std::optional<QByteArray> key = readKey())
        return *key;
    QByteArray key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeySize) != 1)
        throw std::runtime_error("Не удалось создать ключ защиты паролей");
    const QString path = UserKeyFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous file in
    // place. The permissions are narrowed before the key bytes are written.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerOnly) || f.write(key) != kKeySize || !f.commit())
        throw std::runtime_error("Не удалось записать ключ защиты паролей");
    return key;
}

std::optional<QString> decrypt(const QByteArray &blob) {
    if (blob.size() < kMark.size() + kNonceSize + kTagSize || !blob.startsWith(kMark))
        return std::nullopt;
    const std::optional<QByteArray> key = readKey();
    if (!key)
        return std::nullopt;
    const QByteArray nonce = blob.mid(kMark.size(), kNonceSize);
    // The ciphertext is what remains between nonce and tag: a 5-byte password gives a blob of 4 +
    // 12 + 5 + 16 = 37 bytes, and the body is the 5 bytes from offset 16.
    const QByteArray body = blob.mid(kMark.size() + kNonceSize, blob.size() - kMark.size() - kNonceSize - kTagSize);
    QByteArray tag = blob.right(kTagSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray plain(body.size() + 16, '\0');
    int len = 0, tail = 0;
    const auto *k = reinterpret_cast<const unsigned char *>(key->constData());
    const auto *n = reinterpret_cast<const unsigned char *>(nonce.constData());
    // The order matters: cipher, nonce length, key and nonce, then the mark as authenticated data
    // (null output), the body, and the expected tag before the final call. That last call fails if
    // key, mark, nonce, body or tag don't match, and the bytes already decrypted are dropped.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k, n) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(kMark.constData()),
                          int(kMark.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &len,
                          reinterpret_cast<const unsigned char *>(body.constData()), int(body.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + len, &tail) != 1)
        return std::nullopt;
    plain.resize(len + tail);
    return QString::fromUtf8(plain);
}

} // namespace

// Takes 5 bits at a time from the top of the pending bits. The byte 0x41 gives 01000 = "I", then
// the left-over 001 is filled with zeros to 00100 = "E", and padding makes it "IE======".
QString Base32Encode(const QByteArray &data) {
    QString out;
    quint64 buffer = 0;
    int bits = 0;
    for (const char c : data) {
        buffer = (buffer << 8) | quint8(c);
        bits += 8;
        while (bits >= 5) {
            out += QLatin1Char(kAlphabet[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    if (bits > 0)
        out += QLatin1Char(kAlphabet[(buffer << (5 - bits)) & 31]);
    while (out.size() % 8 != 0)
        out += QLatin1Char('=');
    return out;
}

// Reverses Base32Encode, accepting lower case too. Empty text gives an empty array, not a failure;
// left-over bits below a whole byte are dropped unchecked.
std::optional<QByteArray> Base32Decode(const QString &text) {
    if (text.size() % 8 != 0)
        return std::nullopt;
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char('='))
        --end;
    // Only the padding lengths whole bytes leave: 0, 1, 3, 4 or 6 "=".
    const qsizetype pad = text.size() - end;
    if (pad != 0 && pad != 1 && pad != 3 && pad != 4 && pad != 6)
        return std::nullopt;
    QByteArray out;
    quint64 buffer = 0;
    int bits = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = char(text[i].toUpper().unicode());
        // Without the range test, narrowing to char would let U+0141 pass as "A". The zero test is
        // needed because strchr also finds the terminating zero.
        const char *at = text[i].unicode() < 128 && c ? std::strchr(kAlphabet, c) : nullptr;
        if (!at)
            return std::nullopt;
        buffer = (buffer << 5) | quint64(at - kAlphabet);
        bits += 5;
        if (bits >= 8) {
            out += char((buffer >> (bits - 8)) & 0xFF);
            bits -= 8;
        }
    }
    return out;
}

QString UserKeyFile() { return Platform::Settings::settingsRoot() + QStringLiteral("/qvupdate_users.key"); }

// Each call draws a new nonce, because GCM must not repeat one under the same key; the same
// password therefore gives a different text each time. Throws std::runtime_error on failure.
QString ProtectPassword(const QString &password) {
    const QByteArray key = makeKey();
    QByteArray nonce(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceSize) != 1)
        throw std::runtime_error("Не удалось защитить пароль");
    const QByteArray plain = password.toUtf8();
    QByteArray body(plain.size() + 16, '\0');
    QByteArray tag(kTagSize, '\0');
    int len = 0, tail = 0;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *n = reinterpret_cast<const unsigned char *>(nonce.constData());
    // Mirrors the sequence in decrypt, except that the tag can be read only after the final call.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, n) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(kMark.constData()),
                          int(kMark.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(body.data()), &len,
                          reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(body.data()) + len, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
        throw std::runtime_error("Не удалось защитить пароль");
    body.resize(len + tail);
    return Base32Encode(kMark + nonce + body + tag);
}

// Sets older only when the value decodes but isn't in the protected form, including an empty
// value. Text that isn't Base32 gives an empty password with older false, so LoadUsersFile leaves
// its line alone.
QString UnprotectPassword(const QString &value, bool *older) {
    if (older)
        *older = false;
    const std::optional<QByteArray> blob = Base32Decode(value.trimmed());
    if (!blob)
        return {};
    if (blob->startsWith(kMark) && blob->size() >= kMark.size() + kNonceSize + kTagSize) {
        // A protected value that this user's key does not open gives no password at all.
        return decrypt(*blob).value_or(QString());
    }
    if (older)
        *older = true;
    return QString::fromUtf8(*blob);
}

QStringList LoadUsersFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        QString line = QString::fromUtf8(raw);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines with no "=" or with nothing before it are kept unchanged. Splitting at the first
        // "=" leaves the Base32 padding in the value.
        if (eq > 0) {
            bool older = false;
            const QString password = UnprotectPassword(line.mid(eq + 1), &older);
            if (older) {
                try {
                    line = line.left(eq + 1) + ProtectPassword(password);
                } catch (const std::exception &) {
                    // no key can be made: the older value stays as it was
                }
            }
        }
        lines << line;
    }
    return lines;
}

// Single writes aren't checked because QSaveFile remembers a write error and makes commit fail.
// False can also mean that the file was replaced but its permissions couldn't be set afterwards.
bool SaveUsersFile(const QString &path, const QStringList &lines) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerOnly))
        return false;
    for (const QString &line : lines)
        f.write(line.toUtf8() + "\n");
    return f.commit() && QFile::setPermissions(path, kOwnerOnly);
}

} // namespace Updater
