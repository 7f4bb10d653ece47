#include "fund_side.h"

#include <platform/crypto/certificate.h>
#include <platform/crypto/gost_engine.h>

#include <QFile>
#include <QTextStream>
#include <QXmlStreamReader>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>

namespace FundSide {

namespace {

Platform::Crypto::Certificate fundCertificate;
Platform::Crypto::PrivateKey fundKey;
QByteArray gateCertificate, elnCertificate;

bool readFile(const QString &name, QByteArray &bytes) {
    if (name.isEmpty())
        return true;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "cannot read " << name << Qt::endl;
        return false;
    }
    bytes = f.readAll();
    return true;
}

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using Cms = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;

QByteArray bioBytes(BIO *bio) {
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

// The base64 text of the SendFile request's "data" element.
QByteArray uploadData(const QByteArray &body) {
    QXmlStreamReader x(body);
    bool inSendFile = false;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"SendFile")
            inSendFile = true;
        else if (inSendFile && x.name() == u"data")
            return QByteArray::fromBase64(x.readElementText().toLatin1());
    }
    return {};
}

} // namespace

bool configure(const QString &fundCertFile, const QString &fundKeyFile, const QString &gateCertFile,
               const QString &elnCertFile) {
    QByteArray cert, key;
    if (!readFile(fundCertFile, cert) || !readFile(fundKeyFile, key) || !readFile(gateCertFile, gateCertificate)
        || !readFile(elnCertFile, elnCertificate))
        return false;
    if (!fundKeyFile.isEmpty()) {
        Platform::Crypto::ensureGostEngine();
        const auto certificates = Platform::Crypto::Certificate::fromPemOrDer(cert);
        fundKey = Platform::Crypto::PrivateKey::fromPem(key);
        if (certificates.isEmpty() || fundKey.isNull()) {
            QTextStream(stderr) << "the fund's certificate or key is unreadable" << Qt::endl;
            return false;
        }
        fundCertificate = certificates.first();
    }
    return true;
}

const Platform::Crypto::Certificate &certificate() { return fundCertificate; }
const Platform::Crypto::PrivateKey &key() { return fundKey; }

QByteArray publishedCertificate(const QString &path) {
    if (path == u"/krv_certs_2022/krv_gate_prod.cer")
        return gateCertificate;
    if (path == u"/krv_certs_2022/eln_prod.cer")
        return elnCertificate;
    return {};
}

QJsonObject openUpload(const QByteArray &soapBody) {
    if (fundKey.isNull())
        return {};
    const QByteArray data = uploadData(soapBody);
    if (data.isEmpty())
        return {};
    const auto error = [](const char *what) { return QJsonObject{{"error", QString::fromLatin1(what)}}; };
    Bio in(BIO_new_mem_buf(data.constData(), int(data.size())), &BIO_free);
    Cms envelope(d2i_CMS_bio(in.get(), nullptr), &CMS_ContentInfo_free);
    if (!envelope)
        return error("not cms");
    Bio inner(BIO_new(BIO_s_mem()), &BIO_free);
    if (CMS_decrypt(envelope.get(), fundKey.handle(), fundCertificate.handle(), nullptr, inner.get(), CMS_BINARY) != 1)
        return error("not decrypted for the fund");
    Cms signedData(d2i_CMS_bio(inner.get(), nullptr), &CMS_ContentInfo_free);
    if (!signedData)
        return error("no signed data inside");
    Bio content(BIO_new(BIO_s_mem()), &BIO_free);
    if (CMS_verify(signedData.get(), nullptr, nullptr, nullptr, content.get(), CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY)
        != 1)
        return error("signature not verified");
    STACK_OF(X509) *signers = CMS_get0_signers(signedData.get());
    if (!signers || sk_X509_num(signers) != 1) {
        sk_X509_free(signers);
        return error("not one signer");
    }
    unsigned char *der = nullptr;
    const int length = i2d_X509(sk_X509_value(signers, 0), &der);
    sk_X509_free(signers);
    const QByteArray signerDer(reinterpret_cast<char *>(der), length);
    const auto signer = Platform::Crypto::Certificate::fromDer(signerDer);
    OPENSSL_free(der);
    unsigned char *signedDer = nullptr;
    const int signedLength = i2d_CMS_ContentInfo(signedData.get(), &signedDer);
    const QByteArray signedBytes(reinterpret_cast<char *>(signedDer), std::max(signedLength, 0));
    OPENSSL_free(signedDer);
    return QJsonObject{{"signerSerial", signer.serialText()},
                       {"signerSubject", signer.subjectText()},
                       {"signerCert", QString::fromLatin1(signerDer.toBase64())},
                       {"signedData", QString::fromLatin1(signedBytes.toBase64())},
                       {"content", QString::fromLatin1(bioBytes(content.get()).toBase64())}};
}

} // namespace FundSide
