#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace Platform::Net {

// The part of a WSDL 1.1 service description that a call needs: the address of one port of one
// service and the SOAPAction of each operation of that port's SOAP binding.
struct ServiceEndpoint {
    QString address;
    QHash<QString, QString> soapActions; // operation name -> SOAPAction
};

// Reads a description (one document; imports are not followed). Raises NetError (Description)
// when the service, the port, its binding or its address is missing, and NetError (BadReply) when
// the text is not XML.
ServiceEndpoint readServiceDescription(const QByteArray &wsdl, const QString &service, const QString &port);

} // namespace Platform::Net
