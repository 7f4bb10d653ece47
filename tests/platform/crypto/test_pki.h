#pragma once

#include <platform/crypto/certificate.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Testing {

// A certificate with its private key, made at test time.
struct Party {
    Platform::Crypto::Certificate certificate;
    Platform::Crypto::PrivateKey key;
};

struct CertProfile {
    QString commonName;
    QString organization;     // O, left out when empty
    QString unit;             // OU, left out when empty
    QString inn;              // attribute 1.2.643.3.131.1.1, left out when empty
    QByteArray serialHex = "01";
    QDateTime notBefore;      // default: a day ago
    QDateTime notAfter;       // default: in a year
};

// A fresh key: the GOST kinds with parameter set A, Other an elliptic-curve P-256 key.
Platform::Crypto::PrivateKey generateKey(Platform::Crypto::KeyKind kind);

// A certificate for a new key of the kind given, signed by issuer (self-signed when null).
Party makeParty(const CertProfile &profile, Platform::Crypto::KeyKind kind, const Party *issuer = nullptr);

// The test PKI of a run: a CA under GOST R 34.10-2012 (256) and an insurer and a fund for each key
// kind, with serials that differ. Keys are made once per process.
class TestPki {
public:
    static const Party &ca();
    static const Party &insurer(Platform::Crypto::KeyKind kind);
    static const Party &fund(Platform::Crypto::KeyKind kind);
};

} // namespace Testing
