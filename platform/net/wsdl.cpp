#include "wsdl.h"

#include "net_error.h"

#include <platform/xml/reader.h>

namespace Platform::Net {

namespace {

const QString WsdlNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString WsdlSoapNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

QString localPart(const QString &qname) {
    const qsizetype colon = qname.indexOf(u':');
    return colon < 0 ? qname : qname.mid(colon + 1);
}

[[noreturn]] void missing(const QString &what) {
    throw NetError(NetError::Kind::Description, QStringLiteral("В описании сервиса (WSDL) нет %1.").arg(what));
}

} // namespace

ServiceEndpoint readServiceDescription(const QByteArray &wsdl, const QString &service, const QString &port) {
    using Platform::Xml::XmlElement;
    std::unique_ptr<XmlElement> root;
    try {
        root = Platform::Xml::readXml(wsdl);
    } catch (const Platform::Xml::XmlReadError &e) {
        throw NetError(NetError::Kind::BadReply, QStringLiteral("Описание сервиса не является документом XML. ") + e.message());
    }
    if (root->name != u"definitions" || root->namespaceUri != WsdlNs)
        throw NetError(NetError::Kind::Description, QStringLiteral("Полученный документ не является описанием сервиса (WSDL)."));

    const XmlElement *portElement = nullptr;
    bool serviceFound = false;
    for (const auto &s : root->children) {
        if (s->namespaceUri != WsdlNs || s->name != u"service" || s->attribute(u"", u"name") != service)
            continue;
        serviceFound = true;
        for (const auto &p : s->children) {
            if (p->namespaceUri == WsdlNs && p->name == u"port" && p->attribute(u"", u"name") == port)
                portElement = p.get();
        }
    }
    if (!serviceFound)
        missing(QStringLiteral("службы «%1»").arg(service));
    if (!portElement)
        missing(QStringLiteral("порта «%1» службы «%2»").arg(port, service));
    const XmlElement *address = portElement->child(WsdlSoapNs, u"address");
    if (!address || address->attribute(u"", u"location").trimmed().isEmpty())
        missing(QStringLiteral("адреса порта «%1»").arg(port));

    ServiceEndpoint endpoint;
    endpoint.address = address->attribute(u"", u"location").trimmed();
    const QString bindingName = localPart(portElement->attribute(u"", u"binding"));
    const XmlElement *binding = nullptr;
    for (const auto &b : root->children) {
        if (b->namespaceUri == WsdlNs && b->name == u"binding" && b->attribute(u"", u"name") == bindingName)
            binding = b.get();
    }
    if (!binding)
        missing(QStringLiteral("привязки «%1»").arg(bindingName));
    for (const auto &op : binding->children) {
        if (op->namespaceUri != WsdlNs || op->name != u"operation")
            continue;
        const XmlElement *soapOp = op->child(WsdlSoapNs, u"operation");
        endpoint.soapActions.insert(op->attribute(u"", u"name"), soapOp ? soapOp->attribute(u"", u"soapAction") : QString());
    }
    return endpoint;
}

} // namespace Platform::Net
