#include "krv_soap_module.h"

#include "power_of_attorney.h"
#include "xml_canonical.h"

#include <core/shell/window_registry.h>
#include <core/util/text_services.h>
#include <platform/crypto/crypto_error.h>
#include <platform/crypto/raw_signature.h>
#include <platform/db/data_set.h>
#include <platform/text/outside_text.h>
#include <platform/ui/message_box.h>

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <climits>
#include <stdexcept>

namespace Exchange::Services {

namespace Pc = Platform::Crypto;
namespace Ec = Exchange::Crypto;

TdmKrvSOAP *dmKrvSOAP = nullptr;

namespace {

constexpr int DefaultTimeoutMs = 1200000;

QString actorBase() {
    QString base = ServiceSettings::load().elnActorBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QByteArray fromBase64(const QString &text) {
    return QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64Encoding);
}

// The encrypted part: from the first "<xenc:EncryptedData" up to the first
// "</xenc:EncryptedData>" after it; -1 when either is missing.
qsizetype encryptedPartLength(const QString &text) {
    const qsizetype start = text.indexOf(u"<xenc:EncryptedData");
    if (start < 0)
        return -1;
    const qsizetype end = text.indexOf(u"</xenc:EncryptedData>", start);
    return end < 0 ? -1 : end - start;
}

QString between(const QString &text, const QString &open, const QString &close, qsizetype from = 0) {
    const qsizetype a = text.indexOf(open, from);
    if (a < 0)
        return {};
    const qsizetype b = text.indexOf(close, a + open.size());
    return b < 0 ? QString() : text.mid(a + open.size(), b - a - open.size());
}

} // namespace

TdmKrvSOAP::TdmKrvSOAP(Core::WindowRegistry &registry, QObject *parent) : QObject(parent), m_registry(&registry) {
    DataModuleCreate();
}

TdmKrvSOAP::TdmKrvSOAP(IElnSigningWindow &window, QObject *parent)
    : QObject(parent), m_window(&window), m_certificates(std::make_unique<ElnCertificates>(window)) {}

TdmKrvSOAP::~TdmKrvSOAP() {
    if (dmKrvSOAP == this)
        dmKrvSOAP = nullptr;
}

void TdmKrvSOAP::DataModuleCreate() {
    if (!m_registry)
        return;
    QWidget *existing = m_registry->instance(Core::WindowKind::MainForm);
    if (!existing) {
        existing = m_registry->create(Core::WindowKind::MainForm);
        if (existing)
            m_registry->setInstance(Core::WindowKind::MainForm, existing);
    }
    m_window = elnSigningWindowOf(existing);
    m_certificates.reset(m_window ? new ElnCertificates(*m_window) : nullptr);
}

IElnSigningWindow &TdmKrvSOAP::window() {
    // The signing window may have been made again since (it lives for the run, but a test or a
    // failed start may replace it): look it up each time through the registry.
    if (m_registry) {
        IElnSigningWindow *current = elnSigningWindowOf(m_registry->instance(Core::WindowKind::MainForm));
        if (!current)
            DataModuleCreate();
        else if (current != m_window) {
            m_window = current;
            m_certificates = std::make_unique<ElnCertificates>(*m_window);
        }
    }
    if (!m_window)
        throw std::runtime_error(QStringLiteral("Окно подписания и шифрования недоступно.").toStdString());
    return *m_window;
}

ElnCertificates &TdmKrvSOAP::certificates() {
    window();
    return *m_certificates;
}

QString TdmKrvSOAP::providerShortName() { return Ec::GetProviderShortName(window().ElnProviderName()); }

void TdmKrvSOAP::ConfigureRIO(const QString &WSDLLocation, const QString &ProxyPassword, const QString &ProxyPort,
                              const QString &ProxyServer, const QString &ProxyUsername, const QString &ProxyTimeout,
                              Platform::Net::SoapTransport &Transport) {
    bool ok = false;
    const qint64 units = ProxyTimeout.trimmed().toLongLong(&ok);
    // A negative product would make every call fail at once, and a huge one overflow.
    int ms = DefaultTimeoutMs;
    if (ok && units >= 0)
        ms = units > INT_MAX / 10000 ? INT_MAX : int(units * 10000);
    Transport.setTimeouts({ms, ms, ms});
    Transport.setDescription(WSDLLocation, Transport.service(), Transport.port());
    if (ProxyServer.isEmpty() || ProxyPort == u"0")
        return;
    Transport.setProxy(ProxyServer + u':' + ProxyPort);
    if (!ProxyUsername.isEmpty()) {
        Transport.setUserName(ProxyUsername);
        Transport.setPassword(ProxyPassword);
    }
}

void TdmKrvSOAP::ConfigureRIOFromProxySet(Platform::Net::SoapTransport &Transport) {
    const QString file = QStringLiteral("ProxySet.ini");
    const auto proxy = [&](const char *name) {
        return Core::ReadIniString(file, QStringLiteral("PROXYPARAM"), QString::fromLatin1(name), QString());
    };
    ConfigureRIO(Core::ReadIniString(file, QStringLiteral("KRV_WEB_SERVICE_20"), QStringLiteral("WSDLLocation"), QString()),
                 proxy("ProxyPassword"), proxy("ProxyPort"), proxy("ProxyServer"), proxy("ProxyUsername"),
                 proxy("ProxyTimeout"), Transport);
}

void TdmKrvSOAP::SignSoapMsg(QString &SOAPRequest, const QString &vRegNo) {
    const QString shortName = providerShortName();
    if (shortName.isEmpty())
        return;
    // Read first: an identifier that is no UUID stops the call before anything is signed.
    const QString object = certificates().GetMrpaObjectInsurer(false);
    if (certificates().GetPrivSernumEln().trimmed().isEmpty())
        throw CryproServerError(CertificateNotChosenText(ElnSlotLabel(ElnSigner::Insurer)));
    auto server = CreateCryproServer();
    QString signedText;
    CheckCryproStatus(*server, server->SignElement(shortName, SOAPRequest, certificates().GetPrivSernumEln(),
                                                   QStringLiteral("/soapenv:Envelope/soapenv:Body"),
                                                   u"REGNO_" + vRegNo,
                                                   actorBase() + u"/actor/insurer/" + vRegNo, signedText));
    const QString end = QStringLiteral("</ds:Signature>");
    const qsizetype at = signedText.indexOf(end);
    if (!object.isEmpty() && at >= 0)
        signedText.insert(at, object);
    SOAPRequest = signedText;
}

void TdmKrvSOAP::InsertOwnCertificate(QString &Request) {
    Ec::ProviderContext provider;
    Ec::Certificate own, fund;
    if (!certificates().OpenInsurerCertificates(provider, own, fund))
        return;
    qsizetype at = Request.indexOf(u"</S:Header>");
    if (at < 0)
        at = Request.indexOf(u"</soapenv:Header>");
    if (at < 0)
        return;
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QByteArray der;
    Ec::HashAndSignStream(provider, own, &empty, &der, nullptr, nullptr, nullptr);
    Request.insert(at, u"<ds:X509Certificate xmlns:ds=\"" + XmlDsigNamespace + u"\">" + ElnBase64(der)
                           + u"</ds:X509Certificate>");
}

void TdmKrvSOAP::EncryptSoapMsg(QString &SOAPRequest) {
    Ec::ProviderContext provider;
    Ec::Certificate own, fund;
    if (!certificates().OpenInsurerCertificates(provider, own, fund))
        Platform::Db::Abort();
    const QString message = SOAPRequest + QStringLiteral("\r\n");
    const QString shortName = providerShortName();
    if (shortName.isEmpty()) {
        SOAPRequest.clear();
        return;
    }
    auto server = CreateCryproServer();
    QString result;
    CheckCryproStatus(*server, server->EncryptMessage(shortName, certificates().GetPrivSernumEln(),
                                                      certificates().GetPubSernumEln(), message, result));
    const QString certificate = between(result, QStringLiteral("<X509Certificate>"), QStringLiteral("</X509Certificate>"));
    const QString keyCipher = between(result, QStringLiteral("<CipherValue>"), QStringLiteral("</CipherValue>"));
    const qsizetype keyEnd = result.indexOf(u"</EncryptedKey>");
    const QString dataCipher = keyEnd < 0 ? QString()
                                          : between(result, QStringLiteral("<CipherValue>"),
                                                    QStringLiteral("</CipherValue>"), keyEnd);
    if (certificate.isEmpty() || keyCipher.isEmpty() || dataCipher.isEmpty())
        throw CryproServerError(QStringLiteral("Ошибка шифрования: ответ компонента шифрования неполон."));
    SOAPRequest =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       "<SOAP-ENV:Header/>"
                       "<SOAP-ENV:Body>"
                       "<xenc:EncryptedData Type=\"http://www.w3.org/2001/04/xmlenc#Element\" "
                       "xmlns:xenc=\"http://www.w3.org/2001/04/xmlenc#\">"
                       "   <xenc:EncryptionMethod Algorithm=\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gost28147\"/>"
                       "   <ds:KeyInfo xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">"
                       "      <xenc:EncryptedKey>"
                       "         <xenc:EncryptionMethod "
                       "Algorithm=\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:transport-gost2001\"/>"
                       "         <ds:KeyInfo>"
                       "            <ds:X509Data>"
                       "               <ds:X509Certificate>")
        + certificate
        + QStringLiteral("</ds:X509Certificate>"
                         "            </ds:X509Data>"
                         "         </ds:KeyInfo>"
                         "         <xenc:CipherData>"
                         "            <xenc:CipherValue>")
        + keyCipher
        + QStringLiteral("</xenc:CipherValue>"
                         "         </xenc:CipherData>"
                         "      </xenc:EncryptedKey>"
                         "   </ds:KeyInfo>"
                         "   <xenc:CipherData>"
                         "      <xenc:CipherValue>")
        + dataCipher
        + QStringLiteral("</xenc:CipherValue>"
                         "   </xenc:CipherData>"
                         "</xenc:EncryptedData>"
                         "</SOAP-ENV:Body>"
                         "</SOAP-ENV:Envelope>");
}

void TdmKrvSOAP::DecryptSoapMsg(QString &res) {
    Ec::ProviderContext provider;
    Ec::Certificate own, fund;
    if (!certificates().OpenInsurerCertificates(provider, own, fund))
        return;
    const QString text = res + QStringLiteral("\r\n");
    const QString shortName = providerShortName();
    if (shortName.isEmpty() || encryptedPartLength(text) < 30) {
        res.clear();
        return;
    }
    // The private key must be usable before the component is asked.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QByteArray der;
    Ec::HashAndSignStream(provider, own, &empty, &der, nullptr, nullptr, nullptr);
    auto server = CreateCryproServer();
    QString plain;
    CheckCryproStatus(*server, server->DecryptMessage(shortName, certificates().GetPrivSernumEln(), text, plain));
    res = QStringLiteral("<?xml version='1.0' encoding='windows-1251'?>") + plain;
}

namespace {

// The in-scope declarations of a stack of elements as "prefix=URI" lines, inner ones last.
QString namespaceLines(const std::vector<QXmlStreamNamespaceDeclarations> &scopes) {
    QString lines;
    for (const auto &scope : scopes)
        for (const auto &d : scope)
            lines += d.prefix().toString() + u'=' + d.namespaceUri().toString() + u'\n';
    return lines;
}

// The one Reference of a canonical SignedInfo: its URI and DigestValue; false when there is not
// exactly one, or not exactly one DigestValue in it, or the text is not a ds:SignedInfo.
bool signedReference(const QByteArray &canonicalSignedInfo, QString &uri, QString &digest) {
    QXmlStreamReader r(canonicalSignedInfo);
    int references = 0, digests = 0, depth = 0;
    bool inReference = false, inDigest = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            const bool ds = r.namespaceUri() == XmlDsigNamespace;
            if (depth++ == 0 && !(ds && r.name() == u"SignedInfo"))
                return false;
            if (ds && r.name() == u"Reference") {
                if (++references > 1 || inReference)
                    return false;
                inReference = true;
                uri = r.attributes().value(QString(), QStringLiteral("URI")).toString();
            } else if (ds && r.name() == u"DigestValue") {
                if (!inReference || ++digests > 1)
                    return false;
                inDigest = true;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            if (r.namespaceUri() == XmlDsigNamespace && r.name() == u"Reference")
                inReference = false;
            else if (r.namespaceUri() == XmlDsigNamespace && r.name() == u"DigestValue")
                inDigest = false;
            break;
        case QXmlStreamReader::Characters:
            if (inDigest)
                digest += r.text();
            break;
        default: break;
        }
    }
    return !r.hasError() && references == 1 && digests == 1;
}

} // namespace

SignedReply CutSignedReply(const QString &reply) {
    SignedReply out;
    const auto unfit = [&out](const QString &why) {
        out = SignedReply();
        out.fault = why;
        return out;
    };
    // Each element's start is the last "<" before the end of its start tag (no "<" stands
    // inside a tag); an end tag's token ends where the element ends.
    const auto tagStart = [&reply](qint64 offset) { return reply.lastIndexOf(u'<', qsizetype(offset) - 1); };
    QXmlStreamReader r(reply);
    std::vector<QXmlStreamNamespaceDeclarations> scopes;
    int bodies = 0, signatures = 0, signedInfos = 0, values = 0, tokens = 0;
    qsizetype bodyStart = -1, signedInfoStart = -1;
    int bodyDepth = -1, signedInfoDepth = -1, signatureDepth = -1, valueDepth = -1, tokenDepth = -1;
    while (!r.atEnd()) {
        const auto kind = r.readNext();
        if (kind == QXmlStreamReader::DTD || kind == QXmlStreamReader::EntityReference)
            return unfit(QStringLiteral("ответ содержит объявление типа документа"));
        if (kind == QXmlStreamReader::StartElement) {
            const int depth = int(scopes.size());
            const QStringView name = r.name();
            const QStringView ns = r.namespaceUri();
            if (name == u"Body") {
                if (++bodies > 1)
                    return unfit(QStringLiteral("ответ содержит больше одного элемента Body"));
                bodyStart = tagStart(r.characterOffset());
                bodyDepth = depth;
                out.bodyNamespaces = namespaceLines(scopes);
                out.bodyId = r.attributes().value(WsuNamespace, QStringLiteral("Id")).toString();
            } else if (ns == XmlDsigNamespace && name == u"Signature") {
                if (++signatures > 1)
                    return unfit(QStringLiteral("ответ содержит больше одной подписи"));
                signatureDepth = depth;
            } else if (ns == XmlDsigNamespace && name == u"SignedInfo") {
                if (++signedInfos > 1 || signatureDepth < 0)
                    return unfit(QStringLiteral("элемент SignedInfo вне подписи или повторен"));
                signedInfoStart = tagStart(r.characterOffset());
                signedInfoDepth = depth;
                out.signedInfoNamespaces = namespaceLines(scopes);
            } else if (ns == XmlDsigNamespace && name == u"SignatureValue") {
                if (++values > 1 || signatureDepth < 0)
                    return unfit(QStringLiteral("элемент SignatureValue вне подписи или повторен"));
                valueDepth = depth;
            } else if (ns == WsseNamespace && name == u"BinarySecurityToken") {
                if (++tokens > 1)
                    return unfit(QStringLiteral("ответ содержит больше одного сертификата"));
                tokenDepth = depth;
            }
            scopes.push_back(r.namespaceDeclarations());
        } else if (kind == QXmlStreamReader::EndElement) {
            scopes.pop_back();
            const int depth = int(scopes.size());
            const qsizetype end = qsizetype(r.characterOffset());
            if (depth == bodyDepth) {
                out.body = reply.mid(bodyStart, end - bodyStart);
                bodyDepth = -1;
            } else if (depth == signedInfoDepth) {
                out.signedInfo = reply.mid(signedInfoStart, end - signedInfoStart);
                signedInfoDepth = -1;
            } else if (depth == valueDepth) {
                valueDepth = -1;
            } else if (depth == tokenDepth) {
                tokenDepth = -1;
            } else if (depth == signatureDepth) {
                signatureDepth = -1;
            }
        } else if (kind == QXmlStreamReader::Characters) {
            if (valueDepth >= 0)
                out.signature += r.text();
            else if (tokenDepth >= 0)
                out.cert += r.text();
        }
    }
    if (r.hasError())
        return unfit(QStringLiteral("ответ не является документом XML: ") + r.errorString());
    if (bodies != 1 || out.body.isEmpty())
        return unfit(QStringLiteral("в ответе нет элемента Body"));
    if (signatures != 1 || out.signedInfo.isEmpty() || values != 1 || tokens != 1)
        return unfit(QStringLiteral("в ответе нет подписи"));
    if (out.bodyId.isEmpty())
        return unfit(QStringLiteral("у элемента Body нет атрибута wsu:Id"));
    return out;
}

bool TdmKrvSOAP::validateSign(const QString &reply, QString *why) {
    const SignedReply pieces = CutSignedReply(reply);
    if (!pieces.fault.isEmpty()) {
        if (why)
            *why = pieces.fault;
        return false;
    }
    if (pieces.signature.trimmed().isEmpty() || pieces.cert.trimmed().isEmpty())
        return false;
    QByteArray canonicalBody, canonicalSignedInfo;
    try {
        canonicalBody = CanonicalizeXml(pieces.body, pieces.bodyNamespaces);
        canonicalSignedInfo = CanonicalizeXml(pieces.signedInfo, pieces.signedInfoNamespaces);
    } catch (const XmlCanonicalError &) {
        return false;
    }

    Ec::ProviderContext provider;
    Ec::Certificate own, fund;
    if (!certificates().OpenInsurerCertificates(provider, own, fund))
        return false;
    // Only the fund's own certificate vouches for the reply: a certificate the reply brings along
    // proves nothing by itself.
    const QByteArray certificate = fromBase64(pieces.cert);
    if (certificate != fund.der())
        return false;
    const Pc::KeyKind kind = fund.keyKind();
    if (kind == Pc::KeyKind::Other)
        return false;
    QBuffer data(&canonicalSignedInfo);
    data.open(QIODevice::ReadOnly);
    if (!Ec::VerifyStreamSignature(window().ElnProviderName(), window().ElnProviderType(), &data, certificate,
                                   fromBase64(pieces.signature)))
        return false;
    // What the signature covers is read from the SignedInfo it was verified over, never from
    // elsewhere in the reply.
    QString uri, signedDigest;
    if (!signedReference(canonicalSignedInfo, uri, signedDigest) || uri != u'#' + pieces.bodyId) {
        if (why)
            *why = QStringLiteral("подпись не относится к телу ответа");
        return false;
    }
    const QByteArray digest = Pc::digest(Pc::hashKindFor(kind), canonicalBody);
    if (digest != fromBase64(signedDigest.trimmed())) {
        window().ShowError(u"Ошибка! Не совпадают хэши сообщений. Рассчитанный хэш: " + ElnBase64(digest)
                           + u" Полученный хэш: " + signedDigest.trimmed());
        return false;
    }
    return true;
}

int TdmKrvSOAP::GostKeySize(const QString &ProviderShortName) {
    if (ProviderShortName.contains(u"512"))
        return 2;
    return ProviderShortName.contains(u"256") ? 1 : 0;
}

QString TdmKrvSOAP::SignatureMethodUri(int KeySize) {
    switch (KeySize) {
    case 1: return QStringLiteral("\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-256\"");
    case 2: return QStringLiteral("\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-512\"");
    default: return QStringLiteral("\"http://www.w3.org/2001/04/xmldsig-more#gostr34102001-gostr3411\"");
    }
}

QString TdmKrvSOAP::DigestMethodUri(int KeySize) {
    switch (KeySize) {
    case 1: return QStringLiteral("\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256\"");
    case 2: return QStringLiteral("\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-512\"");
    default: return QStringLiteral("\"http://www.w3.org/2001/04/xmldsig-more#gostr3411\"");
    }
}

void TdmKrvSOAP::SignReestrRequest(QString &Row, const QString &RegNum, const QString &VersionSoftware,
                                   const QString &Author, const QString &Phone, const QString &Email,
                                   const QString &LnCode) {
    std::array<ReestrSigner, 3> signers;
    const ElnSigner order[] = {ElnSigner::Insurer, ElnSigner::Chief, ElnSigner::Accountant};
    for (size_t i = 0; i < signers.size(); ++i) {
        Ec::Certificate fund;
        if (!certificates().OpenCertificates(order[i], signers[i].provider, signers[i].certificate, fund))
            Platform::Db::Abort();
    }
    for (size_t i = 0; i < signers.size(); ++i)
        signers[i].object = certificates().GetMrpaObject(order[i], false);
    Row = BuildReestrEnvelope(Row, RegNum, VersionSoftware, Author, Phone, Email, LnCode, signers);
}

QString TdmKrvSOAP::BuildReestrEnvelope(const QString &Row, const QString &RegNum, const QString &VersionSoftware,
                                        const QString &Author, const QString &Phone, const QString &Email,
                                        const QString &LnCode, const std::array<ReestrSigner, 3> &Signers) {
    const QString shortName = providerShortName();
    if (shortName.isEmpty())
        return {};
    const QByteArray canonicalRow = CanonicalizeXml(Row);
    static const char *const actorPaths[] = {"/actor/insurer/", "/actor/chief/", "/actor/accountant/"};
    const QString base = actorBase();
    QString blocks;
    for (size_t i = 0; i < Signers.size(); ++i) {
        const ReestrSigner &signer = Signers[i];
        // The identifiers name the algorithms of the signer's own key, which its digest and
        // signature use: the fund verifies each signer by them, whatever the provider's key size.
        int keySize = 0;
        switch (signer.certificate.keyKind()) {
        case Pc::KeyKind::Gost2001: keySize = 0; break;
        case Pc::KeyKind::Gost2012_256: keySize = 1; break;
        case Pc::KeyKind::Gost2012_512: keySize = 2; break;
        case Pc::KeyKind::Other:
            throw Pc::CryptoError(QStringLiteral("Сертификат не относится к алгоритмам ГОСТ"));
        }
        QString signedInfo = WsSignedInfo(SignatureMethodUri(keySize).mid(1).chopped(1),
                                          DigestMethodUri(keySize).mid(1).chopped(1), u"ELN_" + LnCode,
                                          QStringLiteral("HashStringBase64"));
        Ec::ProviderContext provider = signer.provider;
        QByteArray rowBytes = canonicalRow;
        QBuffer rowData(&rowBytes);
        rowData.open(QIODevice::ReadOnly);
        QByteArray digest;
        Ec::HashAndSignStream(provider, signer.certificate, &rowData, nullptr, nullptr, &digest, nullptr);
        const QString digestText = ElnBase64(digest);
        signedInfo.replace(QStringLiteral("HashStringBase64"), digestText, Qt::CaseInsensitive);
        QByteArray canonicalSignedInfo = CanonicalizeXml(signedInfo);
        // The canonical form has the digest's line breaks as LF; the message keeps them as CR LF,
        // which any reader of the message takes for the same LF.
        QString lineBreaks = digestText;
        lineBreaks.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray writtenSignedInfo =
            QString::fromUtf8(canonicalSignedInfo)
                .replace(u"<ds:DigestValue>" + lineBreaks + u"</ds:DigestValue>",
                         u"<ds:DigestValue>" + digestText + u"</ds:DigestValue>")
                .toUtf8();

        provider = signer.provider;
        QBuffer signedInfoData(&canonicalSignedInfo);
        signedInfoData.open(QIODevice::ReadOnly);
        QByteArray certificate, signature;
        Ec::HashAndSignStream(provider, signer.certificate, &signedInfoData, &certificate, nullptr, nullptr, &signature);

        WsSecurityForm form;
        // The accountant's token has a second blank before its first attribute.
        form.tokenGap = i == 2 ? QStringLiteral(" ") : QString();
        form.object = signer.object;
        const QString actor = base + QString::fromLatin1(actorPaths[i]) + RegNum + u'/' + LnCode;
        blocks += WsSecurityBlockText(QStringLiteral("soapenv"), actor, certificate, writtenSignedInfo, signature, form);
    }
    const QString ns = ServiceSettings::load().elnNamespaceBase;
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           u"<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ds=\""
           + XmlDsigNamespace + u"\" xmlns:wsse=\"" + WsseNamespace + u"\" xmlns:wsu=\"" + WsuNamespace
           + u"\"><soapenv:Header>" + blocks
           + u"</soapenv:Header><soapenv:Body><prParseReestrFileRequest xmlns=\"" + ns
           + u"/integration/types/eln/ins/v01\"><request><regNum>" + RegNum + u"</regNum><pXmlFile><rowset xmlns:ns2=\""
           + ns + u"/integration/types/eln/v01\" ns2:author=\"" + Author + u"\" ns2:email=\"" + Email
           + u"\" ns2:phone=\"" + Phone + u"\" ns2:software=\"VEL GOR\" ns2:version=\"2.0\" ns2:version_software=\""
           + VersionSoftware + u"\">" + Row
           + u"</rowset></pXmlFile></request></prParseReestrFileRequest></soapenv:Body></soapenv:Envelope>";
}

QString TdmKrvSOAP::StreamToBase64(QIODevice &Stream) {
    Stream.seek(0);
    return ElnBase64(Stream.readAll());
}

void TdmKrvSOAP::Base64ToStream(const QString &Text, QIODevice &Stream) { Stream.write(fromBase64(Text)); }

QByteArray TdmKrvSOAP::StreamToString(QBuffer &Stream) { return Stream.data(); }

std::optional<QDate> xmlTextToDate(const QString &text) {
    if (text.isEmpty()) {
        Platform::Ui::ShowMessageBox(QStringLiteral("xmlTextToDate empty"), QStringLiteral(" Внимание"),
                                     Platform::Ui::Mb::Ok);
        return std::nullopt;
    }
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const auto m = form.match(text);
    const QDate date = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    if (!date.isValid())
        throw std::invalid_argument(QStringLiteral("'%1' - неверные дата и время").arg(text).toStdString());
    return date;
}

double xmlTextToDouble(const QString &text, const QString &where) {
    Platform::Text::AmountLimits limits;
    limits.integerDigits = 15; // every amount of a certificate is a NUMERIC(18,2) or less
    return Platform::Text::ReadOutsideAmount(text, where.isEmpty() ? QStringLiteral("сумма") : where, limits);
}

int xmlTextToInt(const QString &text, const QString &where) {
    return int(Platform::Text::ReadOutsideInteger(text, where.isEmpty() ? QStringLiteral("целое число") : where));
}

bool xmlTextToBool(const QString &text) {
    const QString t = text.toLower();
    return t == u"1" || t == u"true";
}

} // namespace Exchange::Services
