#include "certificate.h"

#include "crypto_error.h"
#include "gost_engine.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace Platform::Crypto {
namespace {

QString objectText(const ASN1_OBJECT *object) {
    char buffer[128];
    const int length = OBJ_obj2txt(buffer, sizeof buffer, object, 1);
    return length > 0 ? QString::fromLatin1(buffer, qMin<int>(length, sizeof buffer - 1)) : QString();
}

QDateTime toDateTime(const ASN1_TIME *time) {
    struct tm parts {};
    if (!time || !ASN1_TIME_to_tm(time, &parts))
        return {};
    const QDate date(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    const QTime clock(parts.tm_hour, parts.tm_min, parts.tm_sec);
    return QDateTime(date, clock, Qt::UTC);
}

// The short attribute names of X.500 strings; the rest are written by their identifier.
QString attributeKey(const ASN1_OBJECT *object) {
    switch (OBJ_obj2nid(object)) {
    case NID_commonName: return QStringLiteral("CN");
    case NID_organizationName: return QStringLiteral("O");
    case NID_organizationalUnitName: return QStringLiteral("OU");
    case NID_localityName: return QStringLiteral("L");
    case NID_stateOrProvinceName: return QStringLiteral("S");
    case NID_countryName: return QStringLiteral("C");
    case NID_pkcs9_emailAddress: return QStringLiteral("E");
    case NID_streetAddress: return QStringLiteral("STREET");
    case NID_title: return QStringLiteral("T");
    case NID_givenName: return QStringLiteral("G");
    case NID_initials: return QStringLiteral("I");
    case NID_surname: return QStringLiteral("SN");
    case NID_serialNumber: return QStringLiteral("SERIALNUMBER");
    case NID_domainComponent: return QStringLiteral("DC");
    case NID_postalCode: return QStringLiteral("PostalCode");
    default: return objectText(object);
    }
}

QString quotedValue(const QString &value) {
    static const QString special = QStringLiteral(",+=\"\n<>#;");
    bool quote = value.isEmpty() || value.front().isSpace() || value.back().isSpace();
    for (QChar c : value)
        quote = quote || special.contains(c);
    if (!quote)
        return value;
    QString inner = value;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString nameText(const X509_NAME *name) {
    QString text;
    int previousSet = -1;
    const int count = X509_NAME_entry_count(name);
    for (int i = 0; i < count; ++i) {
        const X509_NAME_ENTRY *entry = X509_NAME_get_entry(name, i);
        const int set = X509_NAME_ENTRY_set(entry);
        if (i > 0)
            text += set == previousSet ? QStringLiteral(" + ") : QStringLiteral(", ");
        previousSet = set;
        unsigned char *utf8 = nullptr;
        const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
        const QString value = length >= 0
            ? QString::fromUtf8(reinterpret_cast<const char *>(utf8), length) : QString();
        OPENSSL_free(utf8);
        text += attributeKey(X509_NAME_ENTRY_get_object(entry)) + QLatin1Char('=') + quotedValue(value);
    }
    return text;
}

std::shared_ptr<X509> wrap(X509 *x509) { return std::shared_ptr<X509>(x509, X509_free); }

int noPassphrase(char *, int, int, void *) { return -1; }

} // namespace

KeyKind keyKindOfOid(const QString &oid) {
    if (oid == QLatin1String(Oid::Gost2001))
        return KeyKind::Gost2001;
    if (oid == QLatin1String(Oid::Gost2012_256))
        return KeyKind::Gost2012_256;
    if (oid == QLatin1String(Oid::Gost2012_512))
        return KeyKind::Gost2012_512;
    return KeyKind::Other;
}

HashKind hashKindFor(KeyKind kind) {
    switch (kind) {
    case KeyKind::Gost2012_256: return HashKind::Gost2012_256;
    case KeyKind::Gost2012_512: return HashKind::Gost2012_512;
    default: return HashKind::Gost94;
    }
}

QString hashOid(HashKind kind) {
    switch (kind) {
    case HashKind::Gost94: return QStringLiteral("1.2.643.2.2.9");
    case HashKind::Gost2012_256: return QStringLiteral("1.2.643.7.1.1.2.2");
    case HashKind::Gost2012_512: return QStringLiteral("1.2.643.7.1.1.2.3");
    }
    return {};
}

Certificate Certificate::fromDer(const QByteArray &der) {
    tryGostEngine();
    const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
    X509 *x509 = d2i_X509(nullptr, &p, der.size());
    // Trailing bytes mean this was not one certificate.
    if (x509 && p != reinterpret_cast<const unsigned char *>(der.constData()) + der.size()) {
        X509_free(x509);
        x509 = nullptr;
    }
    Internal::clearOpenSslErrors();
    return x509 ? Certificate(wrap(x509)) : Certificate();
}

QList<Certificate> Certificate::fromPemOrDer(const QByteArray &bytes) {
    tryGostEngine();
    QList<Certificate> result;
    if (!bytes.contains("-----BEGIN")) {
        Certificate one = fromDer(bytes);
        if (!one.isNull())
            result.append(one);
        return result;
    }
    BIO *bio = BIO_new_mem_buf(bytes.constData(), bytes.size());
    while (X509 *x509 = PEM_read_bio_X509(bio, nullptr, noPassphrase, nullptr))
        result.append(Certificate(wrap(x509)));
    BIO_free(bio);
    Internal::clearOpenSslErrors();
    return result;
}

QByteArray Certificate::der() const {
    if (!m_x509)
        return {};
    unsigned char *out = nullptr;
    const int length = i2d_X509(m_x509.get(), &out);
    if (length <= 0)
        return {};
    QByteArray result(reinterpret_cast<const char *>(out), length);
    OPENSSL_free(out);
    return result;
}

QString Certificate::serialText() const {
    if (!m_x509)
        return {};
    const ASN1_INTEGER *serial = X509_get0_serialNumber(m_x509.get());
    unsigned char *out = nullptr;
    const int length = i2d_ASN1_INTEGER(serial, &out);
    if (length <= 2) {
        OPENSSL_free(out);
        return {};
    }
    // Skip the tag and the length octets: what is left are the integer's own bytes.
    int header = 2;
    if (out[1] & 0x80)
        header += out[1] & 0x7f;
    const QByteArray bytes(reinterpret_cast<const char *>(out) + header, length - header);
    OPENSSL_free(out);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString Certificate::publicKeyOid() const {
    if (!m_x509)
        return {};
    ASN1_OBJECT *algorithm = nullptr;
    if (!X509_PUBKEY_get0_param(&algorithm, nullptr, nullptr, nullptr,
                                X509_get_X509_PUBKEY(m_x509.get())))
        return {};
    return objectText(algorithm);
}

QDateTime Certificate::notBefore() const {
    return m_x509 ? toDateTime(X509_get0_notBefore(m_x509.get())) : QDateTime();
}

QDateTime Certificate::notAfter() const {
    return m_x509 ? toDateTime(X509_get0_notAfter(m_x509.get())) : QDateTime();
}

QString Certificate::subjectText() const {
    return m_x509 ? nameText(X509_get_subject_name(m_x509.get())) : QString();
}

QString Certificate::issuerText() const {
    return m_x509 ? nameText(X509_get_issuer_name(m_x509.get())) : QString();
}

QByteArray Certificate::publicKeyInfo() const {
    if (!m_x509)
        return {};
    unsigned char *out = nullptr;
    const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(m_x509.get()), &out);
    if (length <= 0)
        return {};
    QByteArray result(reinterpret_cast<const char *>(out), length);
    OPENSSL_free(out);
    return result;
}

QByteArray Certificate::thumbprint() const {
    if (!m_x509)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!X509_digest(m_x509.get(), EVP_sha1(), digest, &length))
        return {};
    return QByteArray(reinterpret_cast<const char *>(digest), length);
}

bool Certificate::operator==(const Certificate &other) const {
    if (!m_x509 || !other.m_x509)
        return !m_x509 && !other.m_x509;
    return X509_cmp(m_x509.get(), other.m_x509.get()) == 0;
}

void Certificate::setOrigin(const QString &folder, const QString &keyContainer) {
    m_folder = folder;
    m_container = keyContainer;
}

PrivateKey::PrivateKey(EVP_PKEY *key) : m_key(key, EVP_PKEY_free) {}

PrivateKey PrivateKey::fromPem(const QByteArray &pem) {
    tryGostEngine();
    BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, noPassphrase, nullptr);
    BIO_free(bio);
    Internal::clearOpenSslErrors();
    return key ? PrivateKey(key) : PrivateKey();
}

QByteArray PrivateKey::toPem() const {
    if (!m_key)
        return {};
    BIO *bio = BIO_new(BIO_s_secmem());
    if (!bio)
        bio = BIO_new(BIO_s_mem());
    QByteArray result;
    if (PEM_write_bio_PrivateKey(bio, m_key.get(), nullptr, nullptr, 0, nullptr, nullptr)) {
        char *data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        result = QByteArray(data, int(length));
    }
    BIO_free(bio);
    return result;
}

bool PrivateKey::matches(const Certificate &certificate) const {
    if (!m_key || certificate.isNull())
        return false;
    const bool same = X509_check_private_key(certificate.handle(), m_key.get()) == 1;
    Internal::clearOpenSslErrors();
    return same;
}

} // namespace Platform::Crypto
