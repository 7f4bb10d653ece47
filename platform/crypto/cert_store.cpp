#include "cert_store.h"

#include "crypto_error.h"
#include "gost_engine.h"

#include <platform/settings/registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace Platform::Crypto {
namespace {

const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool isCertificateFile(const QString &suffix) {
    return suffix == QLatin1String("cer") || suffix == QLatin1String("crt")
        || suffix == QLatin1String("der") || suffix == QLatin1String("pem");
}

bool isPkcs12File(const QString &suffix) {
    return suffix == QLatin1String("p12") || suffix == QLatin1String("pfx");
}

QFileInfoList storeFiles(const QString &folder) {
    return QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a PKCS#12 file that has no pass phrase. A file that asks for one is not a personal
// certificate of this store: nothing here ever prompts.
bool readPkcs12(const QString &path, Certificate *certificate, PrivateKey *key) {
    const QByteArray bytes = readAll(path);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, bytes.size());
    if (!p12) {
        Internal::clearOpenSslErrors();
        return false;
    }
    EVP_PKEY *pkey = nullptr;
    X509 *x509 = nullptr;
    bool ok = PKCS12_parse(p12, "", &pkey, &x509, nullptr) == 1;
    if (!ok)
        ok = PKCS12_parse(p12, nullptr, &pkey, &x509, nullptr) == 1;
    PKCS12_free(p12);
    Internal::clearOpenSslErrors();
    if (!ok || !x509) {
        EVP_PKEY_free(pkey);
        X509_free(x509);
        return false;
    }
    unsigned char *der = nullptr;
    const int length = i2d_X509(x509, &der);
    X509_free(x509);
    if (certificate && length > 0)
        *certificate = Certificate::fromDer(QByteArray(reinterpret_cast<const char *>(der), length));
    OPENSSL_free(der);
    if (key && pkey)
        *key = PrivateKey(pkey);
    else
        EVP_PKEY_free(pkey);
    return true;
}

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

bool makeOwnerFolder(const QString &path) {
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, OwnerOnly | QFileDevice::ExeOwner);
}

} // namespace

QString storeName(int index) {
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

void CertStore::add(const CertStore &store) {
    if (m_open)
        m_folders += store.m_folders;
}

QList<Certificate> CertStore::certificates() const {
    QList<Certificate> result;
    for (const QString &folder : m_folders) {
        for (const QFileInfo &info : storeFiles(folder)) {
            const QString suffix = info.suffix().toLower();
            if (isPkcs12File(suffix)) {
                Certificate certificate;
                if (readPkcs12(info.filePath(), &certificate, nullptr) && !certificate.isNull()) {
                    certificate.setOrigin(folder, info.filePath());
                    result.append(certificate);
                }
            } else if (isCertificateFile(suffix)) {
                for (Certificate certificate : Certificate::fromPemOrDer(readAll(info.filePath()))) {
                    certificate.setOrigin(folder);
                    result.append(certificate);
                }
            }
        }
    }
    return result;
}

CertStore::AddResult CertStore::addCertificate(const Certificate &certificate) const {
    if (!m_open || m_folders.size() != 1 || certificate.isNull())
        return AddResult::Failed;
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
    if (pem.isEmpty() || !writeFile(base + QStringLiteral(".key"), pem, true))
        return false;
    return addCertificate(certificate) != AddResult::Failed;
}

PrivateKey findPrivateKey(const Certificate &certificate) {
    if (certificate.isNull())
        return {};
    if (!certificate.keyContainer().isEmpty()) {
        PrivateKey key;
        readPkcs12(certificate.keyContainer(), nullptr, &key);
        return key.matches(certificate) ? key : PrivateKey();
    }
    if (certificate.folder().isEmpty())
        return {};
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

} // namespace Platform::Crypto
