#pragma once

#include "certificate.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Platform::Crypto {

// The user's certificate stores: eight folders under the settings root ("certstores/My",
// "certstores/Root", ...), addressed by index in the order of storeName(). A store folder holds
//   - certificates: "*.cer", "*.crt", "*.der", "*.pem" (DER, or PEM with one or more certificates);
//   - personal certificates with their keys: "*.p12"/"*.pfx" (PKCS#12 without a pass phrase),
//     or a certificate beside an unencrypted PEM private key ("*.key", "*.pem") that matches its
//     public key.
// Folders and key files are readable by their owner only. Certificates are enumerated file by
// file in the order of the file names, and within a file in the order they stand there.
inline constexpr int StoreCount = 8;

// "My", "Root", "Trust", "CA", "AuthRoot", "TrustedPublisher", "TrustedPeople", "AddressBook";
// empty for an index outside 0..7.
QString storeName(int index);
// settings root + "/certstores".
QString storesRoot();

class CertStore {
public:
    enum class AddResult { Added, Exists, Failed };

    // A store that is not opened: enumerates nothing, adds nothing.
    CertStore() = default;

    // System store number index, its folder created when missing. Null for a bad index or a
    // folder that can't be made.
    static CertStore openSystem(int index);
    // An empty collection to which stores are added.
    static CertStore collection();

    bool isNull() const { return !m_open; }
    // Adds the folders of another store (a collection gathers several).
    void add(const CertStore &store);
    QStringList folders() const { return m_folders; }

    QList<Certificate> certificates() const;

    // Adds a certificate to a system store as "<SHA-1>.cer"; a certificate already held (the
    // same DER, in any file of the store) is not written again.
    AddResult addCertificate(const Certificate &certificate) const;
    // Adds a personal certificate with its private key; the key file is created readable by its
    // owner only. False when the key does not belong to the certificate or a file can't be
    // written.
    bool addPersonal(const Certificate &certificate, const PrivateKey &key) const;

private:
    bool m_open = false;
    QStringList m_folders;
};

// The private key of a certificate read from a store: from its PKCS#12 file, or the PEM key
// beside it whose public key is the certificate's. Null when there is none.
PrivateKey findPrivateKey(const Certificate &certificate);

} // namespace Platform::Crypto
