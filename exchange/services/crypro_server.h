#pragma once

#include <platform/crypto/certificate.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

// The GOST component of the sick-leave exchange: encryption of a request for the fund, decryption
// of the fund's reply and the WS-Security signature of one element. It finds the certificates by
// their serial texts in the user's certificate stores and their private keys beside them.
//
// Formats, each chosen here once:
//  - Texts travel as UTF-8: a message is encrypted as its UTF-8 bytes and a decrypted message is
//    read as UTF-8.
//  - Base64 everywhere (certificates, key and data ciphers, digests, signature values) is standard
//    base64 with CR LF after every 76 characters (ElnBase64).
//  - EncryptMessage gives one EncryptedData element (XML Encryption, unprefixed, default
//    namespaces): EncryptionMethod gost28147; KeyInfo/EncryptedKey with EncryptionMethod
//    transport-gost2001, KeyInfo/X509Data/X509Certificate holding the sender's certificate (the
//    insurer's, so that the fund can encrypt its reply for it) and CipherData/CipherValue holding
//    the key cipher; then CipherData/CipherValue holding the data cipher.
//  - Key cipher: a fresh GOST 28147-89 key wrapped for the recipient's certificate by GOST R
//    34.10 key transport, the DER of GostR3410-KeyTransport (RFC 4490), wrapped under the
//    parameter set the engine takes for the recipient's key (CryptoPro-A for a 2001 key, TC26 Z
//    for a 2012 key), which the structure names.
//  - Data cipher: 8 random bytes of initialisation vector followed by the message encrypted under
//    GOST 28147-89 in CFB mode with the CryptoPro-A parameter set and its key meshing.
//  - DecryptMessage accepts any prefixes: the key cipher is the first CipherValue before the end
//    of EncryptedKey, the data cipher the first CipherValue after it.
//  - SignElement signs the element found by its path of qualified names and its Id attribute (any
//    prefix) over its exclusive canonical form (CanonicalizeXml with the declarations in scope
//    around it) and puts the signer's WS-Security block (WsSecurityBlock) into the envelope's
//    header, opening the header when there is none.
namespace Exchange::Services {

// Standard base64 with CR LF after every 76 characters of output, also after the last group
// when the length is an exact multiple of 76.
QString ElnBase64(const QByteArray &bytes);

// XML Signature algorithm identifiers of a key kind (GOST R 34.10-2001 with R 34.11-94, 2012 with
// 2012 of 256 or 512 bits); empty for a key of no GOST kind.
QString SignatureMethodOfKey(Platform::Crypto::KeyKind kind);
QString DigestMethodOfKey(Platform::Crypto::KeyKind kind);

// The wsse:Security block of one signer for the actor:
//   <wsse:Security P:actor="actor" xmlns:wsse=... xmlns:wsu=...>
//     <wsse:BinarySecurityToken EncodingType=Base64Binary ValueType=X509v3 wsu:Id="actor">cert
//     <ds:Signature xmlns:ds=...><ds:SignedInfo xmlns:ds=...> exc-c14n, the key's signature and
//       digest methods, one Reference to "#referenceId" with the exc-c14n transform and the
//       digest of canonicalElement </ds:SignedInfo> (canonical) <ds:SignatureValue>
//       <ds:KeyInfo><wsse:SecurityTokenReference><wsse:Reference URI="#actor" .../>
//     </ds:Signature></wsse:Security>
// P is the envelope's prefix, declared by the envelope. Raises CryptoError.
// Put together by WsSignedInfo and WsSecurityBlockText below.
QString WsSecurityBlock(const QString &envelopePrefix, const QString &actor, const Platform::Crypto::Certificate &signer,
                        const Platform::Crypto::PrivateKey &key, const QString &referenceId,
                        const QByteArray &canonicalElement);

// The SignedInfo of one reference (not canonical): exc-c14n, the signature and digest method
// identifiers as given, one Reference to "#referenceId" with the exc-c14n transform and the digest
// text as given.
QString WsSignedInfo(const QString &signatureMethod, const QString &digestMethod, const QString &referenceId,
                     const QString &digestText);

// How a block differs between messages.
struct WsSecurityForm {
    // Declarations after the actor on wsse:Security: the element signing declares wsse and wsu,
    // an envelope that declares them itself needs none.
    QString declarations;
    // Between "<wsse:BinarySecurityToken" and " EncodingType".
    QString tokenGap;
    // The signer's power-of-attorney object, before "</ds:Signature>".
    QString object;
};
// The declarations of wsse and wsu as an attribute text (with its leading blank).
QString WsSecurityDeclarations();

// The block's text around a signature made already: the token holds certificateDer, the
// signature the canonical SignedInfo and the signature value; both in ElnBase64.
QString WsSecurityBlockText(const QString &envelopePrefix, const QString &actor, const QByteArray &certificateDer,
                            const QByteArray &canonicalSignedInfo, const QByteArray &signature,
                            const WsSecurityForm &form);

// Puts the block at the end of the envelope's header (prefix P): before "</P:Header>", into a
// self-closing "<P:Header/>", or in a new header right before "<P:Body". False when none of them
// is there.
bool InsertIntoSoapHeader(QString &message, const QString &envelopePrefix, const QString &block);

// The component's methods. Each gives 0 on success and the result in its last argument; any
// other status leaves the result empty and ErrorText() says what failed.
class ICryproServer01 {
public:
    virtual ~ICryproServer01() = default;
    virtual int EncryptMessage(const QString &ProviderShortName, const QString &PrivSernum, const QString &PubSernum,
                               const QString &Message, QString &Result) = 0;
    virtual int DecryptMessage(const QString &ProviderShortName, const QString &PrivSernum, const QString &Message,
                               QString &Result) = 0;
    virtual int SignElement(const QString &ProviderShortName, const QString &Message, const QString &PrivSernum,
                            const QString &ElementPath, const QString &ElementId, const QString &Actor,
                            QString &Result) = 0;
    virtual QString ErrorText() const = 0;
};

// A failing status of the component, raised with its error text.
class CryproServerError : public std::runtime_error {
public:
    explicit CryproServerError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Raises CryproServerError with the component's text when status is not 0.
void CheckCryproStatus(const ICryproServer01 &server, int status);

// The component over OpenSSL's GOST engine and the user's certificate stores.
class CryproServer01 final : public ICryproServer01 {
public:
    int EncryptMessage(const QString &ProviderShortName, const QString &PrivSernum, const QString &PubSernum,
                       const QString &Message, QString &Result) override;
    int DecryptMessage(const QString &ProviderShortName, const QString &PrivSernum, const QString &Message,
                       QString &Result) override;
    int SignElement(const QString &ProviderShortName, const QString &Message, const QString &PrivSernum,
                    const QString &ElementPath, const QString &ElementId, const QString &Actor,
                    QString &Result) override;
    QString ErrorText() const override { return m_error; }

private:
    int fail(const QString &text);
    // The certificate of the serial in the stores with its private key; false with the error set.
    bool personal(const QString &serial, Platform::Crypto::Certificate &certificate,
                  Platform::Crypto::PrivateKey &key);
    QString m_error;
};

std::unique_ptr<ICryproServer01> CreateCryproServer01();

} // namespace Exchange::Services
