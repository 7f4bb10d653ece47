#pragma once

#include <platform/net/http_transport.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace Core {
class TDM;
}
namespace Exchange::Services {
class TdmKrvSOAP;
}
namespace Platform::Net {
class SoapObject;
class SoapTransport;
}

// Sending the employer's part of the certificate open in the editor to the fund's sick-leave
// service as a registry request of one row, and the hooks of the editor's transport that sign,
// encrypt, decrypt and check that exchange. Main thread only.
namespace SickLeave {

// The registration number the insurer sends under: with a subordination code (EMPL_PARENT_NO)
// whose fifth character is "2" the additional number, with another one the main number, with
// none the reg_num column.
QString ReestrRegNum(const QString &parentNo, const QString &regNo, const QString &regNo2, const QString &regNum);

// The registry request for the editor's certificate (DM.dsELNEdit) and the journal's row
// (authors); fields whose condition does not hold are left out.
std::unique_ptr<Platform::Net::SoapObject> BuildReestrRequest(Core::TDM &dm, const QString &versionSoftware);

// Sends the certificate through transport (whose hooks sign and encrypt). Status 1 stores the
// returned state and hash and sets Visible; another status fills ErrorText, shows it and writes
// the exchange log. Transport, fault and hook failures are not caught. readSetting reads
// "ProxySet.ini" (section, name); ReadIniString when empty.
void SendEln20(Core::TDM &dm, Platform::Net::SoapTransport &transport, bool &Visible, QString &ErrorText,
               const std::function<QString(const QString &, const QString &)> &readSetting = {});

// The hooks of the editor's transport.
// Before-execute: the request becomes the one signed row in its registry request, signed by the
// three signers, with the insurer's certificate, kept in LastElnRequest and encrypted. A value
// of the row that windows-1251 cannot hold stops the send (ElnFailure) before anything is signed.
void ElnReestrBeforeExecute(Exchange::Services::TdmKrvSOAP &krvSoap, QString &SOAPRequest);
// Before-post: the time-outs and the proxy credentials of the settings.
void ElnReestrBeforePost(const std::function<QString(const QString &, const QString &)> &readSetting,
                         Platform::Net::HttpTimeouts &timeouts, Platform::Net::HttpProxy &proxy);
// After-execute: the answer decrypted into the stream and kept in LastElnResponse; its signature
// checked. A signature that is not valid, or an answer without encrypted content that is no SOAP
// fault, is refused (ElnFailure) and nothing of it is read.
void ElnReestrAfterExecute(Exchange::Services::TdmKrvSOAP &krvSoap, QByteArray &SOAPResponse);

} // namespace SickLeave
