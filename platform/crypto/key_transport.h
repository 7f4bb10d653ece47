#pragma once

#include "certificate.h"

#include <QByteArray>

namespace Platform::Crypto {

// A GOST 28147-89 session key carried to one recipient: the 32-byte key is wrapped under a key
// agreed (VKO GOST R 34.10) between a fresh ephemeral key and the recipient's public key, and the
// result is the DER of the GostR3410-KeyTransport structure (RFC 4490), which carries the
// ephemeral public key, the wrapped key with its MAC and the parameter set of the wrapping
// (CryptoPro-A for a GOST R 34.10-2001 key, TC26 Z for a 2012 key). Raises CryptoError.
QByteArray wrapSessionKey(const Certificate &recipient, const QByteArray &sessionKey);
// The session key out of a GostR3410-KeyTransport with the recipient's private key. Raises
// CryptoError when the structure is not one or was not made for this key.
QByteArray unwrapSessionKey(const PrivateKey &key, const QByteArray &transport);

// A fresh random GOST 28147-89 key (32 bytes) and initialisation vector (8 bytes).
QByteArray randomSessionKey();
QByteArray randomIv();

// GOST 28147-89 in CFB mode with the CryptoPro-A parameter set and its key meshing (the engine's
// "gost89" cipher). Raises CryptoError.
QByteArray gost28147CfbEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &data);
QByteArray gost28147CfbDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &data);

} // namespace Platform::Crypto
