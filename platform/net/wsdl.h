#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

namespace Platform::Net {

// The part of a WSDL 1.1 service description that a call needs: the address of one port of one
// service and the SOAPAction of each operation of that port's SOAP binding.
struct ServiceEndpoint {
    QString address;
    QHash<QString, QString> soapActions; // operation name -> SOAPAction
};

// Fetches the document at an absolute address (an imported description).
using DescriptionFetcher = std::function<QByteArray(const QString &address)>;

// Reads a description. When the port's binding is not in the document itself, the documents it
// imports (wsdl:import, resolved against baseAddress) are fetched and searched, one level deep,
// as services whose binding lives in another namespace publish them. Raises NetError
// (Description) when the service, the port, its binding or its address is missing, and NetError
// (BadReply) when a text is not XML.
ServiceEndpoint readServiceDescription(const QByteArray &wsdl, const QString &service, const QString &port,
                                       const DescriptionFetcher &fetchImport = nullptr,
                                       const QString &baseAddress = QString());

} // namespace Platform::Net
