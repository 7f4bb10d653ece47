#pragma once

#include <platform/net/http_transport.h>
#include <platform/net/soap_transport.h>

#include <QByteArray>
#include <QString>

// What the signing window's sending and certificate commands do apart from the window: the two
// upload calls, the reading of Firefox's proxy and the certificate texts.
namespace Exchange::Signing {

// The whole file; raises std::runtime_error with a Russian text when it can't be read.
QByteArray LoadFileBytes(const QString &FileName);

// SendFile of the file (its name without the folder, its bytes) to the upload service of form 4
// bound to the description Wsdl, or to the gateway: the window's proxy is copied into the
// transport and Hook runs before the request. The upload id the service gives (ExtID), empty when
// the reply has none. Raises Platform::Net::NetError (SoapFault included) and what Hook raises;
// callers show e.what()/message().
QString SendFileToExtService(const QString &Wsdl, const QString &FileName, const Platform::Net::HttpProxy &Proxy,
                             const Platform::Net::BeforeExecuteHook &Hook);
QString SendFileToGateway(const QString &Wsdl, const QString &FileName, const Platform::Net::HttpProxy &Proxy,
                          const Platform::Net::BeforeExecuteHook &Hook);

// Whether an upload id may name a folder of the archive: the whole id is the upload id pattern
// (\d{4}-\d{4}-\d{4,5}-\d{2}-\d{10}), so no separator, "." or ".." and nothing around it. The id
// is the fund's text and becomes a folder name as it stands.
bool IsSafeUploadId(const QString &Id);

// Firefox's proxy for plain HTTP, from the profile "Profile0" of profiles.ini in FirefoxFolder
// (~/.mozilla/firefox/): its prefs.js, lines user_pref("network.proxy.http", "host"); and
// user_pref("network.proxy.http_port", port); found by their exact start, at most 255 characters
// after it read. A host without a port line (or with a port that is no number) takes 80.
enum class FirefoxProxy {
    NoFirefox, // no profiles.ini: Firefox is not used here
    NoProfile, // no "Path" in "Profile0": detection ends without a proxy
    NoServer,  // no proxy line: nothing is set
    Found,
};
FirefoxProxy ReadFirefoxProxy(const QString &FirefoxFolder, QString &Host, int &Port);

// "Base64" of the certificate files: empty when the length is no multiple of 4, each group of
// four characters three bytes, a group ending in one or two "=" two or one.
QByteArray DecodeBase64Text(const QByteArray &Text);
// A text without "CERTIFICATE" is taken as DER and returned as it is; otherwise the PEM begin and
// end lines of a certificate are removed (case-insensitive) with every line break, and the rest is
// decoded by DecodeBase64Text.
QByteArray StripPemArmor(const QByteArray &Text);

// The answer of the fund to an upload: UploadGetByExtID of the upload service of form 4 (Upload)
// or of the gateway, without any request hook. An unassigned STATE_ID reads as 0. Raises
// Platform::Net::NetError (SoapFault included).
struct UploadAnswer {
    qint64 stateId = 0;
    QByteArray ticketEnc; // FILE_TICKET_ENC: the encrypted receipt
    QByteArray ticket;    // FILE_TICKET: the error ticket's page
};
UploadAnswer GetUploadAnswer(bool Upload, const QString &Wsdl, const QString &Id, const Platform::Net::HttpProxy &Proxy);

// GetDocStates of a benefit register from the gateway, without hooks: the page of the stages its
// documents passed, empty when there is none. Raises Platform::Net::NetError.
QByteArray GetRegisterDocStates(const QString &Wsdl, const QString &Id, const Platform::Net::HttpProxy &Proxy);

} // namespace Exchange::Signing
