#pragma once

#include <updater/engine/package_signature.h>

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace Testing {

// The private key that signs the build's own packages (the development key of a build without a
// maker's key); empty when the build has none.
inline QString PackageSigningKey() { return QStringLiteral(VELGOR_TEST_SIGNING_KEY); }

// Signs an archive as the build signs its packages: "X.zip.sig" beside it.
inline void SignPackageFile(const QString &zipPath, const QString &key = PackageSigningKey()) {
    QFile zip(zipPath);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly)) << zipPath.toStdString();
    const QByteArray signature = Updater::SignPackage(zip.readAll(), key);
    QFile sig(Updater::SignatureFileOf(zipPath));
    ASSERT_TRUE(sig.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sig.write(signature);
}

// Copies a package and its signature.
inline bool CopyPackage(const QString &from, const QString &to) {
    return QFile::copy(from, to) && QFile::copy(Updater::SignatureFileOf(from), Updater::SignatureFileOf(to));
}

} // namespace Testing
