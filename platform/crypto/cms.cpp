#include "cms.h"

#include "cert_store.h"
#include "crypto_error.h"
#include "gost_engine.h"
#include "key_transport.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/engine.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <memory>

namespace Platform::Crypto {
namespace {

struct BioFree {
    void operator()(BIO *bio) const { BIO_free(bio); }
};
struct CmsFree {
    void operator()(CMS_ContentInfo *cms) const { CMS_ContentInfo_free(cms); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;

BioPtr readBio(const QByteArray &bytes) {
    return BioPtr(BIO_new_mem_buf(bytes.constData(), bytes.size()));
}

QByteArray bioBytes(BIO *bio) {
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(length));
}

const EVP_MD *digestOf(HashKind kind) {
    switch (kind) {
    case HashKind::Gost94: return EVP_get_digestbynid(NID_id_GostR3411_94);
    case HashKind::Gost2012_256: return EVP_get_digestbynid(NID_id_GostR3411_2012_256);
    case HashKind::Gost2012_512: return EVP_get_digestbynid(NID_id_GostR3411_2012_512);
    }
    return nullptr;
}

QByteArray toDer(CMS_ContentInfo *cms) {
    BioPtr out(BIO_new(BIO_s_mem()));
    if (!i2d_CMS_bio(out.get(), cms))
        return {};
    return bioBytes(out.get());
}

// DER length octets.
QByteArray derLength(qsizetype length) {
    if (length < 0x80)
        return QByteArray(1, char(length));
    QByteArray octets;
    for (qsizetype rest = length; rest > 0; rest >>= 8)
        octets.prepend(char(rest & 0xff));
    return char(0x80 | octets.size()) + octets;
}

// ContentInfo { signedData, [0] EXPLICIT SignedData } around a bare SignedData, which some
// senders put into their envelopes in place of the whole ContentInfo.
QByteArray wrapSignedData(const QByteArray &signedData) {
    static const QByteArray oid = QByteArray::fromHex("06092a864886f70d010702");
    const QByteArray explicitContent = char(0xa0) + derLength(signedData.size()) + signedData;
    const QByteArray body = oid + explicitContent;
    return char(0x30) + derLength(body.size()) + body;
}

CmsPtr parse(const QByteArray &bytes) {
    BioPtr in = readBio(bytes);
    return CmsPtr(d2i_CMS_bio(in.get(), nullptr));
}

} // namespace

QByteArray signAndEncrypt(const QByteArray &content, const Certificate &signer, const PrivateKey &key,
                          HashKind digest, const Certificate &recipient, const QString &cipherOid) {
    ensureGostEngine();
    Internal::clearOpenSslErrors();
    if (signer.isNull() || key.isNull() || recipient.isNull())
        throw CryptoError(QStringLiteral("Не задан сертификат или закрытый ключ"));
    const EVP_MD *md = digestOf(digest);
    if (!md)
        throw Internal::openSslError(QStringLiteral("Алгоритм хэширования недоступен"));
    // No signed attributes: the signature is over the content itself.
    const int flags = CMS_BINARY | CMS_NOSMIMECAP | CMS_NOATTR;

    BioPtr in = readBio(content);
    CmsPtr signedData(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags | CMS_PARTIAL));
    if (!signedData || !CMS_add1_signer(signedData.get(), signer.handle(), key.handle(), md, flags)
        || !CMS_final(signedData.get(), in.get(), nullptr, flags))
        throw Internal::openSslError(QStringLiteral("Ошибка при подписании"));
    const QByteArray signedBytes = toDer(signedData.get());
    signedData.reset();
    if (signedBytes.isEmpty())
        throw Internal::openSslError(QStringLiteral("Ошибка при подписании"));

    ASN1_OBJECT *cipherObject = OBJ_txt2obj(cipherOid.toLatin1().constData(), 1);
    const EVP_CIPHER *cipher = cipherObject ? EVP_get_cipherbyobj(cipherObject) : nullptr;
    ASN1_OBJECT_free(cipherObject);
    if (!cipher)
        throw Internal::openSslError(QStringLiteral("Алгоритм шифрования недоступен"));
    // The content cipher's parameter set is the one paired with the recipient's key, as the key
    // transport names it; the engine takes it from its setting when the envelope's cipher starts,
    // so the setting is made here rather than left to the machine's configuration.
    const QByteArray paramSet = gost28147ParamSetFor(recipient.keyKind()).toLatin1();
    if (paramSet.isEmpty()
        || ENGINE_ctrl_cmd_string(gostEngine(), "CRYPT_PARAMS", paramSet.constData(), 0) != 1)
        throw Internal::openSslError(QStringLiteral("Алгоритм шифрования недоступен"));
    // CMS_KEY_PARAM: the recipient's key transport parameters are filled in by the GOST engine
    // when the envelope is finished; the default path asks it for them earlier through a control
    // it refuses.
    BioPtr signedIn = readBio(signedBytes);
    CmsPtr envelope(CMS_encrypt(nullptr, nullptr, cipher, CMS_BINARY | CMS_PARTIAL));
    if (!envelope || !CMS_add1_recipient_cert(envelope.get(), recipient.handle(), CMS_KEY_PARAM)
        || !CMS_final(envelope.get(), signedIn.get(), nullptr, CMS_BINARY))
        throw Internal::openSslError(QStringLiteral("Ошибка при шифровании"));
    const QByteArray result = toDer(envelope.get());
    if (result.isEmpty())
        throw Internal::openSslError(QStringLiteral("Ошибка при шифровании"));
    return result;
}

QByteArray decrypt(const QByteArray &message, const QList<Certificate> &candidates) {
    ensureGostEngine();
    Internal::clearOpenSslErrors();
    CmsPtr cms = parse(message);
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_enveloped)
        throw Internal::openSslError(QStringLiteral("Сообщение не является зашифрованным"));
    STACK_OF(CMS_RecipientInfo) *infos = CMS_get0_RecipientInfos(cms.get());
    for (const Certificate &candidate : candidates) {
        bool recipient = false;
        for (int i = 0; i < sk_CMS_RecipientInfo_num(infos) && !recipient; ++i) {
            CMS_RecipientInfo *info = sk_CMS_RecipientInfo_value(infos, i);
            recipient = CMS_RecipientInfo_type(info) == CMS_RECIPINFO_TRANS
                && CMS_RecipientInfo_ktri_cert_cmp(info, candidate.handle()) == 0;
        }
        if (!recipient)
            continue;
        const PrivateKey key = findPrivateKey(candidate);
        if (key.isNull())
            continue;
        BioPtr out(BIO_new(BIO_s_mem()));
        if (!CMS_decrypt(cms.get(), key.handle(), candidate.handle(), nullptr, out.get(), CMS_BINARY))
            throw Internal::openSslError(QStringLiteral("Ошибка расшифровки сообщения"));
        return bioBytes(out.get());
    }
    throw CryptoError(QStringLiteral("Не найден сертификат получателя с закрытым ключом"));
}

VerifiedContent verify(const QByteArray &message) {
    ensureGostEngine();
    Internal::clearOpenSslErrors();
    CmsPtr cms = parse(message);
    if (!cms) {
        Internal::clearOpenSslErrors();
        cms = parse(wrapSignedData(message));
    }
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        throw Internal::openSslError(QStringLiteral("Сообщение не является подписанным"));
    BioPtr out(BIO_new(BIO_s_mem()));
    if (!CMS_verify(cms.get(), nullptr, nullptr, nullptr, out.get(),
                    CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY))
        throw Internal::openSslError(QStringLiteral("Подпись сообщения неверна"));
    VerifiedContent result;
    result.content = bioBytes(out.get());
    STACK_OF(X509) *signers = CMS_get0_signers(cms.get());
    if (signers && sk_X509_num(signers) > 0) {
        X509 *first = sk_X509_value(signers, 0);
        unsigned char *der = nullptr;
        const int length = i2d_X509(first, &der);
        if (length > 0)
            result.signer = Certificate::fromDer(QByteArray(reinterpret_cast<const char *>(der), length));
        OPENSSL_free(der);
    }
    sk_X509_free(signers);
    return result;
}

} // namespace Platform::Crypto
