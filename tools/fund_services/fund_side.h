#pragma once

#include <platform/crypto/certificate.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The fund's own side of the double: its key opens the uploads, and it publishes its
// certificates on the personal-cabinet paths.
namespace FundSide {

// Reads the fund's certificate and private key (PEM files) and the two certificate files served
// (PEM or DER, given as they are). Empty names leave the part off. False with a message on
// standard error when a given file can't be read.
bool configure(const QString &fundCertFile, const QString &fundKeyFile, const QString &gateCertFile,
               const QString &elnCertFile);

// The fund's certificate and key as configured; null when none was given.
const Platform::Crypto::Certificate &certificate();
const Platform::Crypto::PrivateKey &key();

// The bytes of a published certificate for a request path ("/krv_certs_2022/krv_gate_prod.cer",
// "/krv_certs_2022/eln_prod.cer"); null when the path is none of them or no file was given.
QByteArray publishedCertificate(const QString &path);

// The SendFile upload of a SOAP request body opened with the fund's key by OpenSSL's CMS calls:
// {"signerSerial", "signerSubject", "signerCert" (DER, base64), "signedData" (the signed data's
// DER, base64), "content" (base64)} or {"error"}. Empty when no key is
// configured or the body holds no SendFile data.
QJsonObject openUpload(const QByteArray &soapBody);

} // namespace FundSide
