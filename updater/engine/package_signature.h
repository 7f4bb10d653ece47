#pragma once

#include <QByteArray>
#include <QString>

namespace Updater {

// Update packages are signed: beside "X.zip" lies "X.zip.sig", the Ed25519 signature (64 bytes)
// of the archive's bytes. The library accepts only packages signed with the private key of the
// public key built into it.

// The public key built into the library (the DER form of an Ed25519 key).
QByteArray PackagePublicKey();
// True when the built-in key is the development key the build made for itself.
bool IsDevelopmentBuild();

// True when signature is a valid Ed25519 signature of data under the public key (DER).
bool VerifyPackageSignature(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKeyDer);
// The Ed25519 signature of data with the private key of the PEM file at privateKeyPath; throws
// std::runtime_error when the key cannot be read or the signing fails.
QByteArray SignPackage(const QByteArray &data, const QString &privateKeyPath);

// The name of a package's signature file.
inline QString SignatureFileOf(const QString &zipPath) { return zipPath + QStringLiteral(".sig"); }

} // namespace Updater
