#pragma once

#include "certificate.h"

#include <QByteArray>
#include <QString>

namespace Platform::Crypto {

// The GOST 28147-89 parameter set that goes with a recipient's key, named once for every cipher
// of the system (the XML data cipher, the CMS content cipher, the key transport): CryptoPro-A
// ("1.2.643.2.2.31.1") for a GOST R 34.10-2001 key, TC26 Z ("1.2.643.7.1.2.5.1.1") for a 2012
// key of either size; empty for any other key. The set never comes from the GOST engine's
// default, which the machine's OpenSSL configuration may change.
QString gost28147ParamSetFor(KeyKind kind);

// The encryptionParamSet (dotted object identifier) of a GostR3410-KeyTransport's
// GostR3410-TransportParameters; empty when the bytes are not such a structure or carry none.
QString keyTransportParamSet(const QByteArray &transport);

// A GOST 28147-89 session key carried to one recipient: the 32-byte key is wrapped under a key
// agreed (VKO GOST R 34.10) between a fresh ephemeral key and the recipient's public key, and the
// result is the DER of the GostR3410-KeyTransport structure (RFC 4490), which carries the
// ephemeral public key, the wrapped key with its MAC and the parameter set of the wrapping
// (gost28147ParamSetFor the recipient's key). Raises CryptoError, also when the structure made
// names another set.
QByteArray wrapSessionKey(const Certificate &recipient, const QByteArray &sessionKey);
// The session key out of a GostR3410-KeyTransport with the recipient's private key. Raises
// CryptoError when the structure is not one or was not made for this key.
QByteArray unwrapSessionKey(const PrivateKey &key, const QByteArray &transport);

// A fresh random GOST 28147-89 key (32 bytes) and initialisation vector (8 bytes).
QByteArray randomSessionKey();
QByteArray randomIv();

// GOST 28147-89 in CFB mode with key meshing (the engine's "gost89" cipher) under the parameter
// set named by its object identifier: encrypt under the one the key transport names, decrypt
// under the one the message names. Raises CryptoError, also for an empty or unknown set.
QByteArray gost28147CfbEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &data,
                               const QString &paramSet);
QByteArray gost28147CfbDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &data,
                               const QString &paramSet);

} // namespace Platform::Crypto
