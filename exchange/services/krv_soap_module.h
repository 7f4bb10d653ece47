#pragma once

#include "crypro_server.h"
#include "eln_signing_window.h"
#include "service_settings.h"

#include <platform/net/soap_transport.h>

#include <QBuffer>
#include <QDate>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace Core {
class WindowRegistry;
}

// The cryptography of the exchange with the fund's sick-leave service: the transport's proxy and
// time-outs, the insurer's WS-Security signature of a request, the insurer's certificate in its
// header, the encryption of a request for the fund, the decryption of the fund's reply and the
// check of the reply's signature. The certificate subsystem calls these from the before- and
// after-execute hooks of its transports.
//
// The module keeps nothing between calls: every operation reads the provider, the certificates
// and the powers of attorney from the signing window, reopens the certificates and makes the GOST
// component afresh. Main thread only.
namespace Exchange::Services {

// The pieces of the fund's signature over a decrypted reply, read with an XML parser so that
// what is checked is what the transport later reads: the one SOAP Body element as it stands in
// the text, its wsu:Id and the namespace declarations in scope around it ("prefix=URI" lines,
// "=URI" for the default), the one SignedInfo likewise, the signature value and the certificate
// of the one wsse:BinarySecurityToken. fault says why the reply is unfit (empty when it is not):
// text that does not parse, no Body or more than one, no ds:Signature or more than one, a piece
// missing or repeated, a Body without wsu:Id.
struct SignedReply {
    QString body, bodyId, bodyNamespaces;
    QString signedInfo, signedInfoNamespaces;
    QString signature, cert;
    QString fault;
};
SignedReply CutSignedReply(const QString &reply);

class TdmKrvSOAP : public QObject {
    Q_OBJECT

public:
    // Over the signing window of the registry, made there when there is none yet.
    explicit TdmKrvSOAP(Core::WindowRegistry &registry, QObject *parent = nullptr);
    // Over a given window (tests).
    explicit TdmKrvSOAP(IElnSigningWindow &window, QObject *parent = nullptr);
    ~TdmKrvSOAP() override;

    // Makes the signing window through the registry when it has none, so that its settings are
    // loaded from the program's start.
    void DataModuleCreate();

    // Time-outs (the text times 10000 ms; 1200000 ms when it is no integer or a negative one), the address
    // as description address, and the proxy unless the server is empty or the port "0"; the
    // user name and password only with a user name.
    static void ConfigureRIO(const QString &WSDLLocation, const QString &ProxyPassword, const QString &ProxyPort,
                             const QString &ProxyServer, const QString &ProxyUsername, const QString &ProxyTimeout,
                             Platform::Net::SoapTransport &Transport);
    // ConfigureRIO with the values of "ProxySet.ini" in the program folder (section "PROXYPARAM"
    // and "WSDLLocation" of "KRV_WEB_SERVICE_20"); a missing file means no proxy and 1200000 ms.
    static void ConfigureRIOFromProxySet(Platform::Net::SoapTransport &Transport);

    // Signs the body ("/soapenv:Envelope/soapenv:Body" with the id "REGNO_" + vRegNo) as the
    // insurer under the actor ElnActorBase + "/actor/insurer/" + vRegNo and puts the insurer's
    // power-of-attorney object before the first "</ds:Signature>". An unknown provider leaves the
    // request unsigned. Raises MrpaIdError (before anything is signed) and CryproServerError.
    void SignSoapMsg(QString &SOAPRequest, const QString &vRegNo);
    // The insurer's certificate as ds:X509Certificate before "</S:Header>", else before
    // "</soapenv:Header>"; unchanged when neither is there or the certificates can't be opened.
    void InsertOwnCertificate(QString &Request);
    // The request becomes the encrypted envelope for the fund (empty for an unknown provider).
    // Certificates that can't be opened end the call with a silent abort (Platform::Db::AbortError).
    void EncryptSoapMsg(QString &SOAPRequest);
    // The fund's encrypted reply becomes the plain reply behind a windows-1251 declaration; a reply
    // without an encrypted part of at least 30 characters, or an unknown provider, gives an empty
    // text; certificates that can't be opened leave it unchanged. Raises CryproServerError when
    // the reply can't be decrypted.
    void DecryptSoapMsg(QString &res);
    // Whether the decrypted reply was signed by the fund (CutSignedReply gives the pieces): the
    // certificate must be FundCertEln's, the signature of the canonical SignedInfo must verify,
    // that SignedInfo must hold one Reference, to "#" + the body's wsu:Id, and its DigestValue must
    // be the digest of the canonical body under that key's hash. A digest mismatch shows its
    // message. A reply unfit for the check, a fragment that can't be canonicalised or certificates
    // that can't be opened give false. The caller passes the reply as it was decrypted, before it
    // rewrites any of its text (the reader's date fix-ups among them): the fund signed the body as
    // it sent it. why, when given, receives the reason of a refusal the reply's form or the
    // signature's Reference gave.
    bool validateSign(const QString &reply, QString *why = nullptr);

    // The key size of a provider short name: 2 when it contains "512", else 1 when it contains
    // "256", else 0.
    static int GostKeySize(const QString &ProviderShortName);
    // The XML Signature identifiers of a key size with their double quotes; sizes other than 1
    // and 2 give those of GOST R 34.10-2001.
    static QString SignatureMethodUri(int KeySize);
    static QString DigestMethodUri(int KeySize);

    // Replaces Row, one certificate's row element, by the whole prParseReestrFileRequest signed by
    // the insurer, the chief and the chief accountant, each under its own actor. Their
    // certificates are opened in this order; one that can't be opened, or an abort at a validity
    // question, ends the call with a silent abort (Platform::Db::AbortError) and Row unchanged.
    // RegNum, LnCode and the rowset's attributes are inserted as passed (in XML form already).
    // Raises MrpaIdError, XmlCanonicalError for a row that can't be canonicalised and the
    // signing errors; Row is unchanged then.
    void SignReestrRequest(QString &Row, const QString &RegNum, const QString &VersionSoftware, const QString &Author,
                           const QString &Phone, const QString &Email, const QString &LnCode);

    // One signer of the registry request: its opened certificate and power-of-attorney object.
    struct ReestrSigner {
        Exchange::Crypto::ProviderContext provider;
        Exchange::Crypto::Certificate certificate;
        QString object;
    };
    // The signed request over the opened signers (insurer, chief, accountant); empty for an
    // unknown provider. Row declares the namespaces it uses and carries wsu:Id "ELN_" + LnCode.
    // The body holds Row unchanged; the digests are made over its canonical form. Each signer's
    // digest, signature and algorithm identifiers follow its own key.
    QString BuildReestrEnvelope(const QString &Row, const QString &RegNum, const QString &VersionSoftware,
                                const QString &Author, const QString &Phone, const QString &Email,
                                const QString &LnCode, const std::array<ReestrSigner, 3> &Signers);

    static QString StreamToBase64(QIODevice &Stream);
    static void Base64ToStream(const QString &Text, QIODevice &Stream);
    static QByteArray StreamToString(QBuffer &Stream);

    // The GOST component, made for each call; tests may replace it.
    std::function<std::unique_ptr<ICryproServer01>()> CreateCryproServer = &CreateCryproServer01;
    ElnCertificates &certificates();

private:
    IElnSigningWindow &window();
    QString providerShortName();

    Core::WindowRegistry *m_registry = nullptr; // not owned
    IElnSigningWindow *m_window = nullptr;       // not owned
    std::unique_ptr<ElnCertificates> m_certificates;
};

// The one module of the program, made by the program block; null until then.
extern TdmKrvSOAP *dmKrvSOAP;

// Converters of element texts of certificate data files.
// "yyyy-mm-dd"; an empty text shows "xmlTextToDate empty" and gives no date; another text that is
// no such date raises std::invalid_argument "'text' - неверные дата и время".
std::optional<QDate> xmlTextToDate(const QString &text);
// A decimal number with "." or "," (Platform::Text::ReadOutsideAmount, at most 15 digits before
// the separator); empty: 0. Anything else ("nan", "inf", "1e308", "1,500.25") raises
// Platform::Text::OutsideTextError naming `where` and the text.
double xmlTextToDouble(const QString &text, const QString &where = QString());
// A 32-bit integer; empty: 0. A text that is no integer or does not fit raises OutsideTextError.
int xmlTextToInt(const QString &text, const QString &where = QString());
// "1" or "true" in any case.
bool xmlTextToBool(const QString &text);

} // namespace Exchange::Services
