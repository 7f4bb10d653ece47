/*
 * Keeps certificates and private keys as plain files in per-store folders and finds the key that
 * belongs to a certificate. Enumeration reads the folders afresh on each call and stamps every
 * certificate with its origin; findPrivateKey later uses that origin to choose between opening a
 * PKCS#12 file and scanning the folder for a PEM key. The installed pass phrase provider and the
 * keys already unlocked are shared by the whole process, outside any CertStore object.
 */
#include "cert_store.h"

#include "crypto_error.h"
#include "gost_engine.h"

#include <platform/settings/registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <openssl/crypto.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <memory>

namespace Platform::Crypto {
namespace {

const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The comparison is exact, so callers lower the suffix first; "CER" would not match.
bool isCertificateFile(const QString &suffix) {
    return suffix == QLatin1String("cer") || suffix == QLatin1String("crt")
        || suffix == QLatin1String("der") || suffix == QLatin1String("pem");
}

bool isPkcs12File(const QString &suffix) {
    return suffix == QLatin1String("p12") || suffix == QLatin1String("pfx");
}

// Sorting by name fixes the order in which certificates are listed and PEM keys are tried.
QFileInfoList storeFiles(const QString &folder) {
    return QDir(folder).entryInfoList(QDir::Files, QDir::Name);
}

bool readAll(const QString &path, QByteArray *bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    // QFile::readAll gives back whatever it got before an error, so the error state is what tells
    // a failed read from an empty file.
    return file.error() == QFileDevice::NoError;
}

// Drops the success flag: a file that can't be opened gives empty bytes, which the key scan in
// findPrivateKey passes over.
QByteArray readAll(const QString &path) {
    QByteArray bytes;
    readAll(path, &bytes);
    return bytes;
}

struct P12Free {
    void operator()(PKCS12 *p12) const { PKCS12_free(p12); }
};
using P12Ptr = std::unique_ptr<PKCS12, P12Free>;

// Unreadable means the file could not be read or is not a PKCS#12 structure; failures after that
// point count as NeedsPassPhrase.
enum class P12Read { Ok, NeedsPassPhrase, Unreadable };

Certificate certificateOf(X509 *x509) {
    unsigned char *der = nullptr;
    // With a null pointer passed in, i2d_X509 allocates the buffer itself, so it has to be
    // released with OPENSSL_free below.
    const int length = i2d_X509(x509, &der);
    Certificate certificate;
    if (length > 0)
        certificate = Certificate::fromDer(QByteArray(reinterpret_cast<const char *>(der), length));
    OPENSSL_free(der);
    return certificate;
}

// The certificate of a PKCS#12 file that its pass phrase protects only in part: the one of the
// unencrypted certificate bags that carries a local key identifier (the key's own), else the
// first. Null when every certificate is encrypted too.
Certificate plainCertificate(PKCS12 *p12) {
    STACK_OF(PKCS7) *safes = PKCS12_unpack_authsafes(p12);
    if (!safes)
        return {};
    Certificate first, own;
    // Finding the key's own certificate ends both loops. With an issuer's bag first and the key's
    // bag second, first holds the issuer but the second one is returned.
    for (int i = 0; i < sk_PKCS7_num(safes) && own.isNull(); ++i) {
        PKCS7 *safe = sk_PKCS7_value(safes, i);
        // Only safes of the plain data type can be unpacked without a pass phrase; encrypted ones
        // are passed over.
        if (!PKCS7_type_is_data(safe))
            continue;
        STACK_OF(PKCS12_SAFEBAG) *bags = PKCS12_unpack_p7data(safe);
        for (int j = 0; bags && j < sk_PKCS12_SAFEBAG_num(bags); ++j) {
            const PKCS12_SAFEBAG *bag = sk_PKCS12_SAFEBAG_value(bags, j);
            if (PKCS12_SAFEBAG_get_nid(bag) != NID_certBag
                || PKCS12_SAFEBAG_get_bag_nid(bag) != NID_x509Certificate)
                continue;
            // get1 hands over a reference of its own, released as soon as the certificate has been
            // copied out through its DER form.
            X509 *x509 = PKCS12_SAFEBAG_get1_cert(bag);
            if (!x509)
                continue;
            const Certificate certificate = certificateOf(x509);
            X509_free(x509);
            if (first.isNull())
                first = certificate;
            if (PKCS12_SAFEBAG_get0_attr(bag, NID_localKeyID)) {
                own = certificate;
                break;
            }
        }
        sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
    }
    sk_PKCS7_pop_free(safes, PKCS7_free);
    Internal::clearOpenSslErrors();
    return own.isNull() ? first : own;
}

// Reads a PKCS#12 file, with the pass phrase given or, without one, as a file that has none.
// A file that needs a pass phrase (or got a wrong one) gives NeedsPassPhrase, with *certificate
// taken from its unencrypted part when it has one.
P12Read readPkcs12(const QString &path, const QString *passPhrase, Certificate *certificate,
                   PrivateKey *key) {
    QByteArray bytes;
    if (!readAll(path, &bytes))
        return P12Read::Unreadable;
    // d2i_PKCS12 moves the pointer it is given, so it gets this separate one and not the start of
    // the buffer.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    P12Ptr p12(d2i_PKCS12(nullptr, &p, bytes.size()));
    if (!p12) {
        Internal::clearOpenSslErrors();
        return P12Read::Unreadable;
    }
    EVP_PKEY *pkey = nullptr;
    X509 *x509 = nullptr;
    bool ok = false;
    if (passPhrase) {
        QByteArray secret = passPhrase->toUtf8();
        // The MAC, when there is one, is checked first, so a wrong pass phrase is turned down
        // before the contents are parsed. A file without a MAC goes straight to parsing.
        if (!PKCS12_mac_present(p12.get())
            || PKCS12_verify_mac(p12.get(), secret.constData(), int(secret.size())) == 1)
            ok = PKCS12_parse(p12.get(), secret.constData(), &pkey, &x509, nullptr) == 1;
        OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    } else {
        // The second attempt, with a null pass phrase, is made only when the first fails.
        ok = PKCS12_parse(p12.get(), "", &pkey, &x509, nullptr) == 1;
        if (!ok)
            ok = PKCS12_parse(p12.get(), nullptr, &pkey, &x509, nullptr) == 1;
    }
    // A failed attempt is an expected outcome here, so its errors are cleared from OpenSSL's
    // queue, where a later call could take them for its own.
    Internal::clearOpenSslErrors();
    if (!ok || !x509) {
        EVP_PKEY_free(pkey);
        X509_free(x509);
        // The unencrypted part is consulted only when no pass phrase was given, which is how
        // enumeration can list a locked file. After a wrong pass phrase *certificate stays as it
        // was.
        if (certificate && !passPhrase)
            *certificate = plainCertificate(p12.get());
        return P12Read::NeedsPassPhrase;
    }
    if (certificate)
        *certificate = certificateOf(x509);
    X509_free(x509);
    // The parsed key goes to the caller's PrivateKey if one was asked for; otherwise it must be
    // freed here.
    if (key && pkey)
        *key = PrivateKey(pkey);
    else
        EVP_PKEY_free(pkey);
    return P12Read::Ok;
}

PassPhraseProvider &passPhraseProvider() {
    static PassPhraseProvider provider;
    return provider;
}

// Keys opened with a pass phrase during this run, by file and its modification time.
QHash<QString, PrivateKey> &unlockedKeys() {
    static QHash<QString, PrivateKey> keys;
    return keys;
}

// The modification time is part of the id, so a replaced file is not answered with the key of its
// predecessor. For example, a.p12 modified at 5000 ms gives "a.p12|5000".
QString unlockedKeyId(const QString &path) {
    return path + QLatin1Char('|') + QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
}

// QSaveFile writes to a temporary file and puts it in place only at commit(), so each early return
// leaves an existing file at path untouched.
bool writeFile(const QString &path, const QByteArray &bytes, bool ownerOnly) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before anything is written, so the key never sits in a file others may read.
    if (ownerOnly && !file.setPermissions(OwnerOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// Permissions are set on every call, so a folder that already exists is narrowed too. The execute
// right is what lets the owner enter the folder.
bool makeOwnerFolder(const QString &path) {
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, OwnerOnly | QFileDevice::ExeOwner);
}

} // namespace

QString storeName(int index) {
    // The position in this table is the store's public index and the string its folder name, so
    // reordering would point callers at other folders: 3 gives "CA", 8 gives an empty name.
    static const char *const names[StoreCount] = {"My", "Root", "Trust", "CA", "AuthRoot",
                                                  "TrustedPublisher", "TrustedPeople", "AddressBook"};
    return index >= 0 && index < StoreCount ? QString::fromLatin1(names[index]) : QString();
}

QString storesRoot() { return Settings::settingsRoot() + QStringLiteral("/certstores"); }

CertStore CertStore::openSystem(int index) {
    CertStore store;
    const QString name = storeName(index);
    if (name.isEmpty())
        return store;
    const QString folder = storesRoot() + QLatin1Char('/') + name;
    // The root is made first so that it gets the owner-only permissions itself; mkpath for the
    // inner folder would create it without them.
    if (!makeOwnerFolder(storesRoot()) || !makeOwnerFolder(folder))
        return store;
    store.m_open = true;
    store.m_folders.append(folder);
    return store;
}

CertStore CertStore::collection() {
    CertStore store;
    store.m_open = true;
    return store;
}

// Does nothing on a store that is not open. Folders are not compared, so adding the same store
// twice lists its certificates twice.
void CertStore::add(const CertStore &store) {
    if (m_open)
        m_folders += store.m_folders;
}

QList<Certificate> CertStore::certificates() const { return certificates(nullptr); }

QList<Certificate> CertStore::certificates(QStringList *unreadable) const {
    QList<Certificate> result;
    const auto cannotRead = [unreadable](const QString &path) {
        if (unreadable)
            unreadable->append(path);
    };
    for (const QString &folder : m_folders) {
        for (const QFileInfo &info : storeFiles(folder)) {
            const QString suffix = info.suffix().toLower();
            if (isPkcs12File(suffix)) {
                Certificate certificate;
                const P12Read read = readPkcs12(info.filePath(), nullptr, &certificate, nullptr);
                // NeedsPassPhrase still counts as listed if the unencrypted part gave a
                // certificate. The file path goes into the origin because findPrivateKey has to
                // reopen this very file.
                if (read != P12Read::Unreadable && !certificate.isNull()) {
                    certificate.setOrigin(folder, info.filePath());
                    result.append(certificate);
                } else {
                    cannotRead(info.filePath());
                }
            } else if (isCertificateFile(suffix)) {
                QByteArray bytes;
                if (!readAll(info.filePath(), &bytes)) {
                    cannotRead(info.filePath());
                    continue;
                }
                const QList<Certificate> found = Certificate::fromPemOrDer(bytes);
                // A PEM file may hold only the private key of a certificate beside it.
                if (found.isEmpty() && !(suffix == QLatin1String("pem") && bytes.contains("PRIVATE KEY")))
                    cannotRead(info.filePath());
                for (Certificate certificate : found) {
                    // Only the folder is passed here, which sends findPrivateKey to its scan for a
                    // PEM key. Files with other suffixes, ".key" among them, are neither listed
                    // nor reported.
                    certificate.setOrigin(folder);
                    result.append(certificate);
                }
            }
        }
    }
    return result;
}

CertStore::AddResult CertStore::addCertificate(const Certificate &certificate) const {
    // Exactly one folder is required, since with several it would be unclear where to write; an
    // empty collection is refused as well.
    if (!m_open || m_folders.size() != 1 || certificate.isNull())
        return AddResult::Failed;
    // All files of the store are compared, so a certificate held inside a PKCS#12 file also counts
    // as existing.
    for (const Certificate &held : certificates()) {
        if (held == certificate)
            return AddResult::Exists;
    }
    const QString path = m_folders.front() + QLatin1Char('/')
        + QString::fromLatin1(certificate.thumbprint().toHex().toUpper()) + QStringLiteral(".cer");
    return writeFile(path, certificate.der(), false) ? AddResult::Added : AddResult::Failed;
}

bool CertStore::addPersonal(const Certificate &certificate, const PrivateKey &key) const {
    if (!m_open || m_folders.size() != 1 || !key.matches(certificate))
        return false;
    const QString base = m_folders.front() + QLatin1Char('/')
        + QString::fromLatin1(certificate.thumbprint().toHex().toUpper());
    const QByteArray pem = key.toPem();
    // The key goes in before the certificate, so a newly added certificate is not listed while its
    // key is still missing. Exists counts as success below, which lets a certificate already held
    // gain its key.
    if (pem.isEmpty() || !writeFile(base + QStringLiteral(".key"), pem, true))
        return false;
    return addCertificate(certificate) != AddResult::Failed;
}

PrivateKey findPrivateKey(const Certificate &certificate) {
    if (certificate.isNull())
        return {};
    if (!certificate.keyContainer().isEmpty()) {
        const QString path = certificate.keyContainer();
        PrivateKey key;
        // The file is first tried without a pass phrase; only when that fails do the unlocked keys
        // and then the provider come in.
        if (readPkcs12(path, nullptr, nullptr, &key) == P12Read::NeedsPassPhrase) {
            const QString id = unlockedKeyId(path);
            key = unlockedKeys().value(id);
            const PassPhraseProvider &ask = passPhraseProvider();
            // A key found in memory, or a missing provider, skips the loop. Otherwise it asks with
            // retry false, then with retry true, until a key opens, the user declines or the file
            // becomes unreadable.
            for (bool retry = false; key.isNull() && ask; retry = true) {
                std::optional<QString> phrase = ask(path, certificate.subjectText(), retry);
                if (!phrase)
                    return {};
                const P12Read read = readPkcs12(path, &*phrase, nullptr, &key);
                phrase->fill(QChar(0));
                if (read == P12Read::Unreadable)
                    return {};
            }
            // Only a key that fits the certificate is remembered.
            if (key.matches(certificate))
                unlockedKeys().insert(id, key);
        }
        return key.matches(certificate) ? key : PrivateKey();
    }
    if (certificate.folder().isEmpty())
        return {};
    // The key is recognised by its public half, not by its file name, so it may be called anything
    // with one of these two suffixes; the first match in name order wins.
    for (const QFileInfo &info : storeFiles(certificate.folder())) {
        const QString suffix = info.suffix().toLower();
        if (suffix != QLatin1String("key") && suffix != QLatin1String("pem"))
            continue;
        const QByteArray bytes = readAll(info.filePath());
        if (!bytes.contains("PRIVATE KEY"))
            continue;
        PrivateKey key = PrivateKey::fromPem(bytes);
        if (key.matches(certificate))
            return key;
    }
    return {};
}

// Returning the previous provider lets a caller put it back later. An empty provider switches
// asking off: locked files then yield a key only if it was unlocked earlier.
PassPhraseProvider setPassPhraseProvider(PassPhraseProvider provider) {
    PassPhraseProvider previous = std::move(passPhraseProvider());
    passPhraseProvider() = std::move(provider);
    return previous;
}

bool hasPassPhraseProvider() { return bool(passPhraseProvider()); }

bool hasPrivateKey(const Certificate &certificate) {
    if (certificate.isNull())
        return false;
    if (!certificate.keyContainer().isEmpty()) {
        PrivateKey key;
        const P12Read read = readPkcs12(certificate.keyContainer(), nullptr, nullptr, &key);
        // A file that needs its pass phrase holds the key; it is checked when it is opened.
        return read == P12Read::NeedsPassPhrase || key.matches(certificate);
    }
    // The key container is empty here, so findPrivateKey takes its folder scan and can't reach the
    // pass phrase prompt.
    return !findPrivateKey(certificate).isNull();
}

} // namespace Platform::Crypto
