#pragma once

#include "certificate.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Platform::Crypto {

// Signed data (CMS, one signer, the signer's certificate inside, the content inside) under the
// digest given, wrapped in enveloped data for one recipient under the content cipher named by
// its object identifier (GOST 28147-89: "1.2.643.2.2.21"). The envelope's content is the DER of
// the signed data's ContentInfo. Raises CryptoError.
QByteArray signAndEncrypt(const QByteArray &content, const Certificate &signer, const PrivateKey &key,
                          HashKind digest, const Certificate &recipient, const QString &cipherOid);

// Opens enveloped data with the first of the candidates that is one of its recipients and has a
// private key (findPrivateKey). Raises CryptoError when the bytes are not enveloped data, no
// candidate can open it, or the decryption fails.
QByteArray decrypt(const QByteArray &message, const QList<Certificate> &candidates);

struct VerifiedContent {
    QByteArray content;
    Certificate signer;
};

// Verifies signed data with the signer's certificate carried in the message and returns the
// content with that certificate. The certificate itself is not checked against any store: who
// signed is the caller's question. Accepts a ContentInfo and a bare SignedData. Raises
// CryptoError when the message is not signed data or its signature does not verify.
VerifiedContent verify(const QByteArray &message);

} // namespace Platform::Crypto
