#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <openssl/types.h>

#include <memory>

namespace Platform::Crypto {

// The GOST key kinds, by the certificate's subject public-key algorithm.
enum class KeyKind { Gost2001, Gost2012_256, Gost2012_512, Other };

// The digests that go with the key kinds: GOST R 34.11-94 and GOST R 34.11-2012 of 256 and
// 512 bits.
enum class HashKind { Gost94, Gost2012_256, Gost2012_512 };

namespace Oid {
inline constexpr char Gost2001[] = "1.2.643.2.2.19";
inline constexpr char Gost2012_256[] = "1.2.643.7.1.1.1.1";
inline constexpr char Gost2012_512[] = "1.2.643.7.1.1.1.2";
inline constexpr char Gost28147[] = "1.2.643.2.2.21";
inline constexpr char Inn[] = "1.2.643.3.131.1.1";
} // namespace Oid

KeyKind keyKindOfOid(const QString &publicKeyOid);
// The digest that signatures under a key of this kind use; Other has none (nullopt-like:
// callers check the kind first).
HashKind hashKindFor(KeyKind kind);
// The digest's object identifier as it is written into signed data.
QString hashOid(HashKind kind);

class PrivateKey;

// One X.509 certificate, shared by copies. A certificate read from a store remembers where it
// came from, so that its private key can be looked for beside it.
class Certificate {
public:
    Certificate() = default;

    // Null when the bytes are not one DER certificate.
    static Certificate fromDer(const QByteArray &der);
    // Every certificate of a PEM text, or the one certificate of DER bytes.
    static QList<Certificate> fromPemOrDer(const QByteArray &bytes);

    bool isNull() const { return !m_x509; }
    X509 *handle() const { return m_x509.get(); }

    QByteArray der() const;
    // The serial number as the program remembers it: the bytes of the DER integer (a leading
    // zero byte included when the number has one) in upper-case hexadecimal, two digits a byte.
    QString serialText() const;
    QString publicKeyOid() const;
    KeyKind keyKind() const { return keyKindOfOid(publicKeyOid()); }
    // UTC; invalid when the certificate's time can't be read.
    QDateTime notBefore() const;
    QDateTime notAfter() const;
    // The subject and issuer as X.500 strings in the form "C=RU, O=..., CN=...": attributes in
    // the order of the certificate, short names for the common ones and the dotted identifier
    // for the rest, values with a comma, quote or other special character in double quotes with
    // inner quotes doubled.
    QString subjectText() const;
    QString issuerText() const;
    // The DER SubjectPublicKeyInfo of the certificate's key.
    QByteArray publicKeyInfo() const;
    // SHA-1 of the DER form.
    QByteArray thumbprint() const;

    bool operator==(const Certificate &other) const;

    // Where the certificate was read from: its store folder, and the PKCS#12 file that holds
    // its private key as well (empty otherwise).
    QString folder() const { return m_folder; }
    QString keyContainer() const { return m_container; }
    void setOrigin(const QString &folder, const QString &keyContainer = {});

private:
    explicit Certificate(std::shared_ptr<X509> x509) : m_x509(std::move(x509)) {}

    std::shared_ptr<X509> m_x509;
    QString m_folder;
    QString m_container;
};

// A private key, shared by copies.
class PrivateKey {
public:
    PrivateKey() = default;
    explicit PrivateKey(EVP_PKEY *key); // takes ownership

    // Reads an unencrypted PEM private key; null otherwise (an encrypted key is never prompted
    // for).
    static PrivateKey fromPem(const QByteArray &pem);
    QByteArray toPem() const;

    bool isNull() const { return !m_key; }
    EVP_PKEY *handle() const { return m_key.get(); }
    bool matches(const Certificate &certificate) const;

private:
    std::shared_ptr<EVP_PKEY> m_key;
};

} // namespace Platform::Crypto
