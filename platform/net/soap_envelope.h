#pragma once

#include "net_error.h"

#include <platform/xml/reader.h>

#include <QByteArray>
#include <QString>

#include <memory>

namespace Platform::Net {

extern const QString SoapEnvelopeNamespace; // SOAP 1.1: http://schemas.xmlsoap.org/soap/envelope/

// The request text of a SOAP 1.1 call, UTF-8 declared. The envelope uses the prefix "SOAP-ENV"
// and declares xsi and xsd; the body start tag is exactly "<SOAP-ENV:Body>". A header element is
// written only around non-empty header content, and never as a self-closing tag, so that hooks
// can insert header blocks before "</SOAP-ENV:Header>" or "<SOAP-ENV:Body>".
QString writeSoapEnvelope(const QString &bodyContent, const QString &headerContent = QString());

// A SOAP fault of a reply. message() is the fault string; the detail element, when the fault has
// one, is kept for the service layer to read its typed detail from.
class SoapFault : public NetError {
public:
    SoapFault(const QString &faultCode, const QString &faultString,
              std::shared_ptr<const Platform::Xml::XmlNode> detail);
    QString faultCode() const { return m_faultCode; }
    QString faultString() const { return message(); }
    // The <detail> element (its children are the typed details), or nullptr.
    const Platform::Xml::XmlNode *detail() const { return m_detail.get(); }

private:
    QString m_faultCode;
    std::shared_ptr<const Platform::Xml::XmlNode> m_detail;
};

// A read reply: the document and its body's first element (the reply element), or nullptr for
// an empty body.
struct SoapReply {
    std::unique_ptr<Platform::Xml::XmlNode> document;
    const Platform::Xml::XmlNode *payload = nullptr;
};

// Reads reply bytes in the encoding their declaration names. Raises NetError (BadReply) for a
// reply that is not XML or not a SOAP 1.1 envelope with a body, and SoapFault for a fault.
SoapReply readSoapReply(const QByteArray &bytes);

} // namespace Platform::Net
