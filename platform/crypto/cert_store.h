#pragma once

#include "certificate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Platform::Crypto {

// The user's certificate stores: eight folders under the settings root ("certstores/My",
// "certstores/Root", ...), addressed by index in the order of storeName(). A store folder holds
//   - certificates: "*.cer", "*.crt", "*.der", "*.pem" (DER, or PEM with one or more certificates);
//   - personal certificates with their keys: "*.p12"/"*.pfx" (PKCS#12, with or without a pass
//     phrase; one with a pass phrase is listed when its certificate is readable without it, and
//     the pass phrase is asked through the PassPhraseProvider when its key is first used), or a
//     certificate beside an unencrypted PEM private key ("*.key", "*.pem") that matches its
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
    // The same; the certificate and PKCS#12 files that could not be read (no access, not a
    // certificate, a PKCS#12 whose certificate needs the pass phrase) are added to *unreadable.
    QList<Certificate> certificates(QStringList *unreadable) const;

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

// Asks the user for the pass phrase of a PKCS#12 file holding the key of the certificate whose
// subject is given; retry is true after a wrong one. No value: the user declined. The pass
// phrase is used for this one opening and never kept.
using PassPhraseProvider =
    std::function<std::optional<QString>(const QString &file, const QString &subject, bool retry)>;
// Installs the provider (the windows install one that asks in a dialog) and returns the previous.
PassPhraseProvider setPassPhraseProvider(PassPhraseProvider provider);
bool hasPassPhraseProvider();

// The private key of a certificate read from a store: from its PKCS#12 file, or the PEM key
// beside it whose public key is the certificate's. Null when there is none, or when the user
// declined to give the pass phrase of its PKCS#12 file. A key opened with a pass phrase is kept
// in memory for the rest of the run (the pass phrase itself is not), so it is asked once.
PrivateKey findPrivateKey(const Certificate &certificate);
// Whether the certificate has a private key in its store, without asking for a pass phrase.
bool hasPrivateKey(const Certificate &certificate);

} // namespace Platform::Crypto
