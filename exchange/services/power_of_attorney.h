#pragma once

#include <QString>

#include <stdexcept>

// Texts that name a signer's machine-readable power of attorney (its identifier registered with
// the fund) in the requests: the object placed into a sick-leave signature and the WS-Security
// header of upload and gateway requests.
namespace Exchange::Services {

extern const QString SignatureUrn; // urn:ru:krv:integration:types:signature:v01
extern const QString MchdUrn;      // urn:ru:krv:integration:types:mchd:v01
extern const QString XmlDsigNamespace;
extern const QString WsseNamespace;
extern const QString WsuNamespace;

// A typed identifier that is not a UUID. message() is the text shown to the user.
class MrpaIdError : public std::runtime_error {
public:
    explicit MrpaIdError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The identifier as typed, trimmed; empty when none is used. Anything else than the UUID form
// (8-4-4-4-12 hexadecimal digits) raises MrpaIdError: the identifier is pasted into XML as it is,
// so it must not be able to carry markup.
QString checkedMrpaId(const QString &typed);

// "<object><authority xmlns=...><powerOfAttorneyLink xmlns=...><uuid>id</uuid>..." in one line;
// empty for an empty identifier. Raises MrpaIdError.
QString MrpaObject(const QString &typedId);

// The wsse:Security block naming the identifier; empty for an empty identifier. Raises
// MrpaIdError.
QString MrpaSecurityHeader(const QString &typedId, const QString &commonTypesNamespace);

// Puts the security block into a serialised request, as text, without re-reading the request:
// before "</SOAP-ENV:Header>", else before "</soapenv:Header>"; a self-closing header of either
// prefix is opened and gets the block inside; without a header, the block wrapped in a header of
// the body's prefix goes right before "<SOAP-ENV:Body>", else before "<soapenv:Body>". An empty
// identifier, or a request with none of these markers, leaves the request as it is. Raises
// MrpaIdError (the request is not changed and must not be sent).
void InsertMrpaHeader(const QString &typedId, const QString &commonTypesNamespace, QString &request);

} // namespace Exchange::Services
