#include "receipt_side.h"

#include "fund_side.h"

#include <platform/crypto/cms.h>
#include <platform/crypto/crypto_error.h>
#include <platform/zip/zip_archive.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace ReceiptSide {

namespace {

QJsonObject lastUpload;

QByteArray readFile(const QString &name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fail(const QString &why) {
    QTextStream(stderr) << "no receipt: " << why << Qt::endl;
    return {};
}

} // namespace

void noteUpload(const QJsonObject &upload) {
    if (!upload.contains("error"))
        lastUpload = upload;
}

QByteArray buildReceipt(const QString &id, const QJsonObject &options, bool Upload) {
    using namespace Platform::Crypto;
    Certificate signer = FundSide::certificate();
    PrivateKey key = FundSide::key();
    if (options.contains("signerCert")) {
        const auto certs = Certificate::fromPemOrDer(readFile(options.value("signerCert").toString()));
        signer = certs.isEmpty() ? Certificate() : certs.first();
        key = PrivateKey::fromPem(readFile(options.value("signerKey").toString()));
    }
    if (signer.isNull() || key.isNull())
        return fail(QStringLiteral("no signer"));
    Certificate recipient;
    if (options.contains("recipientCert")) {
        const auto certs = Certificate::fromPemOrDer(readFile(options.value("recipientCert").toString()));
        if (!certs.isEmpty())
            recipient = certs.first();
    } else {
        recipient = Certificate::fromDer(QByteArray::fromBase64(lastUpload.value("signerCert").toString().toLatin1()));
    }
    if (recipient.isNull())
        return fail(QStringLiteral("no recipient"));

    QTemporaryDir dir;
    const QString zipFile = dir.filePath(QStringLiteral("receipt.zip"));
    try {
        Platform::Zip::ZipWriter zip(zipFile);
        if (!options.value("noHtm").toBool())
            zip.addBytes(id + QStringLiteral(".htm"),
                         options.value("html")
                             .toString(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>Квитанция о "
                                                      "приеме %1</body></html>")
                                           .arg(id))
                             .toUtf8());
        if (Upload)
            zip.addBytes(id + QStringLiteral(".p7m"),
                         QByteArray::fromBase64(lastUpload.value("signedData").toString().toLatin1()));
        zip.addBytes(QStringLiteral("readme.txt"), "receipt of the fund");
        zip.commit();
    } catch (const Platform::Zip::ZipError &e) {
        return fail(e.message());
    }
    try {
        return signAndEncrypt(readFile(zipFile), signer, key, hashKindFor(signer.keyKind()), recipient,
                              QStringLiteral("1.2.643.2.2.21"));
    } catch (const CryptoError &e) {
        return fail(e.message());
    }
}

} // namespace ReceiptSide
