#include "test_pki.h"

#include <platform/crypto/gost_engine.h>

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <map>
#include <stdexcept>

namespace Testing {

using Platform::Crypto::KeyKind;

namespace {

void check(bool ok, const char *what) {
    if (!ok)
        throw std::runtime_error(std::string("test PKI: ") + what);
}

int keyNid(KeyKind kind) {
    switch (kind) {
    case KeyKind::Gost2001: return NID_id_GostR3410_2001;
    case KeyKind::Gost2012_256: return NID_id_GostR3410_2012_256;
    case KeyKind::Gost2012_512: return NID_id_GostR3410_2012_512;
    default: return NID_undef;
    }
}

const EVP_MD *signingDigest(KeyKind kind) {
    switch (kind) {
    case KeyKind::Gost2001: return EVP_get_digestbynid(NID_id_GostR3411_94);
    case KeyKind::Gost2012_256: return EVP_get_digestbynid(NID_id_GostR3411_2012_256);
    case KeyKind::Gost2012_512: return EVP_get_digestbynid(NID_id_GostR3411_2012_512);
    default: return EVP_sha256();
    }
}

KeyKind kindOfKey(EVP_PKEY *key) {
    switch (EVP_PKEY_get_base_id(key)) {
    case NID_id_GostR3410_2001: return KeyKind::Gost2001;
    case NID_id_GostR3410_2012_256: return KeyKind::Gost2012_256;
    case NID_id_GostR3410_2012_512: return KeyKind::Gost2012_512;
    default: return KeyKind::Other;
    }
}

void addEntry(X509_NAME *name, const char *field, const QString &value) {
    if (value.isEmpty())
        return;
    const QByteArray utf8 = value.toUtf8();
    check(X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char *>(utf8.constData()),
                                     utf8.size(), -1, 0),
          "name");
}

void setTime(ASN1_TIME *time, const QDateTime &when) {
    check(ASN1_TIME_set(time, time_t(when.toSecsSinceEpoch())), "time");
}

} // namespace

Platform::Crypto::PrivateKey generateKey(KeyKind kind) {
    EVP_PKEY *key = nullptr;
    if (kind == KeyKind::Other) {
        key = EVP_EC_gen("P-256");
    } else {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(keyNid(kind), Platform::Crypto::gostEngine());
        check(ctx && EVP_PKEY_keygen_init(ctx) > 0
                  && EVP_PKEY_CTX_ctrl_str(ctx, "paramset", "A") > 0
                  && EVP_PKEY_keygen(ctx, &key) > 0,
              "key generation");
        EVP_PKEY_CTX_free(ctx);
    }
    check(key != nullptr, "key generation");
    return Platform::Crypto::PrivateKey(key);
}

Party makeParty(const CertProfile &profile, KeyKind kind, const Party *issuer) {
    Party party;
    party.key = generateKey(kind);
    X509 *x509 = X509_new();
    check(X509_set_version(x509, 2), "version");
    BIGNUM *bn = nullptr;
    check(BN_hex2bn(&bn, profile.serialHex.constData()) > 0, "serial");
    ASN1_INTEGER *serial = BN_to_ASN1_INTEGER(bn, nullptr);
    BN_free(bn);
    X509_set_serialNumber(x509, serial);
    ASN1_INTEGER_free(serial);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    setTime(X509_getm_notBefore(x509), profile.notBefore.isValid() ? profile.notBefore : now.addDays(-1));
    setTime(X509_getm_notAfter(x509), profile.notAfter.isValid() ? profile.notAfter : now.addDays(365));
    X509_NAME *name = X509_NAME_new();
    addEntry(name, "C", QStringLiteral("RU"));
    addEntry(name, "O", profile.organization);
    addEntry(name, "OU", profile.unit);
    addEntry(name, "1.2.643.3.131.1.1", profile.inn);
    addEntry(name, "CN", profile.commonName);
    X509_set_subject_name(x509, name);
    X509_NAME_free(name);
    X509_set_issuer_name(x509, issuer ? X509_get_subject_name(issuer->certificate.handle())
                                      : X509_get_subject_name(x509));
    check(X509_set_pubkey(x509, party.key.handle()), "public key");
    EVP_PKEY *signingKey = issuer ? issuer->key.handle() : party.key.handle();
    check(X509_sign(x509, signingKey, signingDigest(kindOfKey(signingKey))) > 0, "signature");
    unsigned char *der = nullptr;
    const int length = i2d_X509(x509, &der);
    X509_free(x509);
    party.certificate = Platform::Crypto::Certificate::fromDer(
        QByteArray(reinterpret_cast<const char *>(der), length));
    OPENSSL_free(der);
    check(!party.certificate.isNull(), "certificate");
    return party;
}

// The parties are never destroyed: OpenSSL cleans up at exit, possibly before static objects
// would be, and a key freed after that crashes.
const Party &TestPki::ca() {
    static const Party *party = new Party([] {
        CertProfile profile;
        profile.commonName = QStringLiteral("Тестовый УЦ");
        profile.organization = QStringLiteral("Удостоверяющий центр");
        profile.serialHex = "0C0A";
        return makeParty(profile, KeyKind::Gost2012_256);
    }());
    return *party;
}

namespace {
int kindIndex(KeyKind kind) { return int(kind); }
} // namespace

const Party &TestPki::insurer(KeyKind kind) {
    static auto *parties = new std::map<int, Party>;
    auto it = parties->find(kindIndex(kind));
    if (it == parties->end()) {
        CertProfile profile;
        profile.commonName = QStringLiteral("Иванов Иван Иванович");
        profile.organization = QStringLiteral("ООО \"Ромашка\"");
        profile.unit = QStringLiteral("Бухгалтерия");
        profile.inn = QStringLiteral("007701234567");
        profile.serialHex = QByteArray("1A0") + QByteArray::number(kindIndex(kind));
        it = parties->emplace(kindIndex(kind), makeParty(profile, kind, &ca())).first;
    }
    return it->second;
}

const Party &TestPki::fund(KeyKind kind) {
    static auto *parties = new std::map<int, Party>;
    auto it = parties->find(kindIndex(kind));
    if (it == parties->end()) {
        CertProfile profile;
        profile.commonName = QStringLiteral("Уполномоченное лицо фонда");
        profile.organization = QStringLiteral("Фонд");
        profile.serialHex = QByteArray("F00") + QByteArray::number(kindIndex(kind));
        it = parties->emplace(kindIndex(kind), makeParty(profile, kind, &ca())).first;
    }
    return it->second;
}

} // namespace Testing
