#include "crypro_server.h"

#include "power_of_attorney.h"
#include "xml_canonical.h"

#include <exchange/crypto/crypto_helpers.h>
#include <platform/crypto/cert_store.h>
#include <platform/crypto/crypto_error.h>
#include <platform/crypto/key_transport.h>
#include <platform/crypto/raw_signature.h>

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace Exchange::Services {

namespace Pc = Platform::Crypto;

namespace {

const QString XmlEncNs = QStringLiteral("http://www.w3.org/2001/04/xmlenc#");
const QString ExcC14n = QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#");
const QString Base64Binary =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary");
const QString X509v3 =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509v3");

QByteArray fromBase64(const QString &text) {
    return QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64Encoding);
}

// The first certificate with this serial in any of the user's stores.
Pc::Certificate findBySerial(const QString &serial) {
    if (serial.isEmpty())
        return {};
    Pc::CertStore all = Pc::CertStore::collection();
    for (int i = 0; i < Pc::StoreCount; ++i)
        all.add(Pc::CertStore::openSystem(i));
    for (const Pc::Certificate &c : all.certificates()) {
        if (c.serialText() == serial)
            return c;
    }
    return {};
}

Pc::PrivateKey keyOf(const Pc::Certificate &certificate) {
    if (!Pc::hasPassPhraseProvider())
        Exchange::Crypto::InstallPassPhrasePrompt();
    return Pc::findPrivateKey(certificate);
}

QString elementText(const QString &message, const QString &localName, qsizetype from, qsizetype to, qsizetype *end) {
    static const QRegularExpression tag(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?%1>"));
    const QRegularExpression open(tag.pattern().arg(localName));
    const QRegularExpression close(QStringLiteral("</(?:[A-Za-z_][\\w.-]*:)?%1>").arg(localName));
    const auto o = open.match(message, from);
    if (!o.hasMatch() || (to >= 0 && o.capturedStart() >= to))
        return {};
    const auto c = close.match(message, o.capturedEnd());
    if (!c.hasMatch())
        return {};
    if (end)
        *end = c.capturedEnd();
    return message.mid(o.capturedEnd(), c.capturedStart() - o.capturedEnd());
}

// The element at the path with the Id, as text, with the declarations in scope around it as
// "prefix=URI" lines.
struct Located {
    qsizetype start = -1;
    qsizetype end = -1;
    QString namespaceLines;
};

Located locate(const QString &message, const QString &path, const QString &id) {
    QXmlStreamReader reader(message);
    QStringList names;
    std::vector<QXmlStreamNamespaceDeclarations> scopes;
    Located found;
    int depth = -1; // depth of the found element while inside it
    qsizetype before = 0;
    while (!reader.atEnd()) {
        before = reader.characterOffset();
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            names.append(reader.qualifiedName().toString());
            if (depth < 0 && found.start < 0 && u'/' + names.join(u'/') == path) {
                bool matches = false;
                for (const QXmlStreamAttribute &a : reader.attributes())
                    matches = matches || (a.name() == u"Id" && a.value() == id);
                if (matches) {
                    found.start = before;
                    depth = int(names.size());
                    QHash<QString, QString> inScope;
                    for (const auto &scope : scopes) {
                        for (const auto &d : scope)
                            inScope.insert(d.prefix().toString(), d.namespaceUri().toString());
                    }
                    for (auto it = inScope.cbegin(); it != inScope.cend(); ++it)
                        found.namespaceLines += it.key() + u'=' + it.value() + u'\n';
                }
            }
            scopes.push_back(reader.namespaceDeclarations());
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == names.size()) {
                found.end = reader.characterOffset();
                return found;
            }
            names.removeLast();
            scopes.pop_back();
        }
    }
    return {};
}

} // namespace

QString ElnBase64(const QByteArray &bytes) {
    const QByteArray plain = bytes.toBase64();
    QString out;
    out.reserve(plain.size() + plain.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < plain.size(); i += 76) {
        out += QString::fromLatin1(plain.mid(i, 76));
        if (plain.size() - i >= 76)
            out += QStringLiteral("\r\n");
    }
    return out;
}

QString SignatureMethodOfKey(Pc::KeyKind kind) {
    switch (kind) {
    case Pc::KeyKind::Gost2001: return QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#gostr34102001-gostr3411");
    case Pc::KeyKind::Gost2012_256:
        return QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-256");
    case Pc::KeyKind::Gost2012_512:
        return QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-512");
    case Pc::KeyKind::Other: break;
    }
    return {};
}

QString DigestMethodOfKey(Pc::KeyKind kind) {
    switch (kind) {
    case Pc::KeyKind::Gost2001: return QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#gostr3411");
    case Pc::KeyKind::Gost2012_256: return QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256");
    case Pc::KeyKind::Gost2012_512: return QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-512");
    case Pc::KeyKind::Other: break;
    }
    return {};
}

QString WsSignedInfo(const QString &signatureMethod, const QString &digestMethod, const QString &referenceId,
                     const QString &digestText) {
    return u"<ds:SignedInfo xmlns:ds=\"" + XmlDsigNamespace + u"\"><ds:CanonicalizationMethod Algorithm=\"" + ExcC14n
           + u"\"></ds:CanonicalizationMethod><ds:SignatureMethod Algorithm=\"" + signatureMethod
           + u"\"></ds:SignatureMethod><ds:Reference URI=\"#" + referenceId
           + u"\"><ds:Transforms><ds:Transform Algorithm=\"" + ExcC14n
           + u"\"></ds:Transform></ds:Transforms><ds:DigestMethod Algorithm=\"" + digestMethod
           + u"\"></ds:DigestMethod><ds:DigestValue>" + digestText + u"</ds:DigestValue></ds:Reference></ds:SignedInfo>";
}

QString WsSecurityDeclarations() {
    return u" xmlns:wsse=\"" + WsseNamespace + u"\" xmlns:wsu=\"" + WsuNamespace + u'"';
}

QString WsSecurityBlockText(const QString &envelopePrefix, const QString &actor, const QByteArray &certificateDer,
                            const QByteArray &canonicalSignedInfo, const QByteArray &signature,
                            const WsSecurityForm &form) {
    return u"<wsse:Security " + envelopePrefix + u":actor=\"" + actor + u'"' + form.declarations
           + u"><wsse:BinarySecurityToken" + form.tokenGap + u" EncodingType=\"" + Base64Binary + u"\" ValueType=\""
           + X509v3 + u"\" wsu:Id=\"" + actor + u"\">" + ElnBase64(certificateDer)
           + u"</wsse:BinarySecurityToken><ds:Signature xmlns:ds=\"" + XmlDsigNamespace + u"\">"
           + QString::fromUtf8(canonicalSignedInfo) + u"<ds:SignatureValue>" + ElnBase64(signature)
           + u"</ds:SignatureValue><ds:KeyInfo><wsse:SecurityTokenReference><wsse:Reference URI=\"#" + actor
           + u"\" ValueType=\"" + X509v3 + u"\"></wsse:Reference></wsse:SecurityTokenReference></ds:KeyInfo>"
           + form.object + u"</ds:Signature></wsse:Security>";
}

QString WsSecurityBlock(const QString &envelopePrefix, const QString &actor, const Pc::Certificate &signer,
                        const Pc::PrivateKey &key, const QString &referenceId, const QByteArray &canonicalElement) {
    const Pc::KeyKind kind = signer.keyKind();
    if (kind == Pc::KeyKind::Other)
        throw Pc::CryptoError(QStringLiteral("Сертификат не относится к алгоритмам ГОСТ"));
    const Pc::HashKind hash = Pc::hashKindFor(kind);
    const QByteArray canonicalSignedInfo = CanonicalizeXml(WsSignedInfo(
        SignatureMethodOfKey(kind), DigestMethodOfKey(kind), referenceId, ElnBase64(Pc::digest(hash, canonicalElement))));
    const QByteArray signature = Pc::signDigest(key, Pc::digest(hash, canonicalSignedInfo));
    WsSecurityForm form;
    form.declarations = WsSecurityDeclarations();
    return WsSecurityBlockText(envelopePrefix, actor, signer.der(), canonicalSignedInfo, signature, form);
}

bool InsertIntoSoapHeader(QString &message, const QString &envelopePrefix, const QString &block) {
    const QString p = envelopePrefix;
    const qsizetype end = message.indexOf(u"</" + p + u":Header>");
    if (end >= 0) {
        message.insert(end, block);
        return true;
    }
    static const QRegularExpression selfClosing(QStringLiteral("<%1:Header\\s*/>"));
    const auto empty = QRegularExpression(selfClosing.pattern().arg(QRegularExpression::escape(p))).match(message);
    if (empty.hasMatch()) {
        message.replace(empty.capturedStart(), empty.capturedLength(),
                        u'<' + p + u":Header>" + block + u"</" + p + u":Header>");
        return true;
    }
    const qsizetype body = message.indexOf(u'<' + p + u":Body");
    if (body < 0)
        return false;
    message.insert(body, u'<' + p + u":Header>" + block + u"</" + p + u":Header>");
    return true;
}

CryproServerError::CryproServerError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

void CheckCryproStatus(const ICryproServer01 &server, int status) {
    if (status != 0)
        throw CryproServerError(server.ErrorText());
}

int CryproServer01::fail(const QString &text) {
    m_error = text;
    return 1;
}

bool CryproServer01::personal(const QString &serial, Pc::Certificate &certificate, Pc::PrivateKey &key) {
    certificate = findBySerial(serial);
    if (certificate.isNull()) {
        fail(QStringLiteral("Не найден сертификат с серийным номером %1").arg(serial));
        return false;
    }
    key = keyOf(certificate);
    if (key.isNull()) {
        fail(QStringLiteral("Не найден закрытый ключ сертификата с серийным номером %1").arg(serial));
        return false;
    }
    return true;
}

int CryproServer01::EncryptMessage(const QString &ProviderShortName, const QString &PrivSernum,
                                   const QString &PubSernum, const QString &Message, QString &Result) {
    Result.clear();
    if (ProviderShortName.isEmpty())
        return fail(QStringLiteral("Не задан криптопровайдер"));
    const Pc::Certificate sender = findBySerial(PrivSernum);
    if (sender.isNull())
        return fail(QStringLiteral("Не найден сертификат отправителя с серийным номером %1").arg(PrivSernum));
    const Pc::Certificate recipient = findBySerial(PubSernum);
    if (recipient.isNull())
        return fail(QStringLiteral("Не найден сертификат получателя с серийным номером %1").arg(PubSernum));
    try {
        const QByteArray key = Pc::randomSessionKey();
        const QByteArray iv = Pc::randomIv();
        const QByteArray transport = Pc::wrapSessionKey(recipient, key);
        // The data is encrypted under the parameter set the key transport names for the fund.
        const QByteArray data =
            iv + Pc::gost28147CfbEncrypt(key, iv, Message.toUtf8(), Pc::keyTransportParamSet(transport));
        Result = u"<EncryptedData xmlns=\"" + XmlEncNs + u"\" Type=\"" + XmlEncNs
                 + u"Element\"><EncryptionMethod Algorithm=\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gost28147\"/>"
                   u"<KeyInfo xmlns=\""
                 + XmlDsigNamespace + u"\"><EncryptedKey xmlns=\"" + XmlEncNs
                 + u"\"><EncryptionMethod Algorithm=\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:transport-gost2001\"/>"
                   u"<KeyInfo xmlns=\""
                 + XmlDsigNamespace + u"\"><X509Data><X509Certificate>" + ElnBase64(sender.der())
                 + u"</X509Certificate></X509Data></KeyInfo><CipherData><CipherValue>" + ElnBase64(transport)
                 + u"</CipherValue></CipherData></EncryptedKey></KeyInfo><CipherData><CipherValue>" + ElnBase64(data)
                 + u"</CipherValue></CipherData></EncryptedData>";
    } catch (const Pc::CryptoError &error) {
        return fail(error.message());
    }
    return 0;
}

int CryproServer01::DecryptMessage(const QString &ProviderShortName, const QString &PrivSernum, const QString &Message,
                                   QString &Result) {
    Result.clear();
    if (ProviderShortName.isEmpty())
        return fail(QStringLiteral("Не задан криптопровайдер"));
    static const QRegularExpression keyEnd(QStringLiteral("</(?:[A-Za-z_][\\w.-]*:)?EncryptedKey>"));
    const auto end = keyEnd.match(Message);
    const QString keyCipher = end.hasMatch() ? elementText(Message, QStringLiteral("CipherValue"), 0, end.capturedStart(), nullptr)
                                             : QString();
    const QString dataCipher =
        end.hasMatch() ? elementText(Message, QStringLiteral("CipherValue"), end.capturedEnd(), -1, nullptr) : QString();
    if (keyCipher.trimmed().isEmpty() || dataCipher.trimmed().isEmpty())
        return fail(QStringLiteral("Сообщение не содержит зашифрованного ключа и данных"));
    Pc::Certificate own;
    Pc::PrivateKey key;
    if (!personal(PrivSernum, own, key))
        return 1;
    try {
        const QByteArray transport = fromBase64(keyCipher);
        const QByteArray sessionKey = Pc::unwrapSessionKey(key, transport);
        const QByteArray data = fromBase64(dataCipher);
        if (data.size() < 8)
            return fail(QStringLiteral("Ошибка расшифровки: данные повреждены"));
        // The data is opened under the parameter set the sender's key transport names.
        const QByteArray plain =
            Pc::gost28147CfbDecrypt(sessionKey, data.left(8), data.mid(8), Pc::keyTransportParamSet(transport));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        Result = utf8.decode(plain);
        if (utf8.hasError()) {
            Result.clear();
            return fail(QStringLiteral("Ошибка расшифровки: данные повреждены"));
        }
    } catch (const Pc::CryptoError &error) {
        return fail(error.message());
    }
    return 0;
}

int CryproServer01::SignElement(const QString &ProviderShortName, const QString &Message, const QString &PrivSernum,
                                const QString &ElementPath, const QString &ElementId, const QString &Actor,
                                QString &Result) {
    Result.clear();
    if (ProviderShortName.isEmpty())
        return fail(QStringLiteral("Не задан криптопровайдер"));
    Pc::Certificate signer;
    Pc::PrivateKey key;
    if (!personal(PrivSernum, signer, key))
        return 1;
    const Located element = locate(Message, ElementPath, ElementId);
    if (element.start < 0)
        return fail(QStringLiteral("Не найден подписываемый элемент %1 с идентификатором %2").arg(ElementPath, ElementId));
    const QString envelopePrefix = ElementPath.section(u'/', 1, 1).section(u':', 0, 0);
    try {
        const QByteArray canonical =
            CanonicalizeXml(Message.mid(element.start, element.end - element.start), element.namespaceLines);
        const QString block = WsSecurityBlock(envelopePrefix, Actor, signer, key, ElementId, canonical);
        QString signedMessage = Message;
        if (!InsertIntoSoapHeader(signedMessage, envelopePrefix, block))
            return fail(QStringLiteral("Не найден заголовок конверта SOAP"));
        Result = signedMessage;
    } catch (const XmlCanonicalError &error) {
        return fail(error.message());
    } catch (const Pc::CryptoError &error) {
        return fail(error.message());
    }
    return 0;
}

std::unique_ptr<ICryproServer01> CreateCryproServer01() { return std::make_unique<CryproServer01>(); }

} // namespace Exchange::Services
