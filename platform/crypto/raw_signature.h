#pragma once

#include "certificate.h"

#include <QByteArray>

namespace Platform::Crypto {

// The digest of data under a GOST hash, in the byte order the algorithm's standard output has.
// Raises CryptoError.
QByteArray digest(HashKind kind, const QByteArray &data);

// A GOST signature of a digest made by digest() with the key's own hash: the standard form
// (s || r, big-endian), as XML signatures and signed data carry it. Raises CryptoError.
QByteArray signDigest(const PrivateKey &key, const QByteArray &digestValue);

// Whether signature is a valid signature of digestValue by the certificate's key. False for a
// wrong signature; raises CryptoError when the certificate's key can't be used at all.
bool verifyDigest(const Certificate &certificate, const QByteArray &digestValue,
                  const QByteArray &signature);

} // namespace Platform::Crypto
