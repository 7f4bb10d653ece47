#include "wsdl.h"

#include "net_error.h"

#include <platform/xml/reader.h>

#include <QUrl>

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

std::unique_ptr<Platform::Xml::XmlNode> readDefinitions(const QByteArray &wsdl) {
    std::unique_ptr<Platform::Xml::XmlNode> root;
    try {
        root = Platform::Xml::readXml(wsdl);
    } catch (const Platform::Xml::XmlReadError &e) {
        throw NetError(NetError::Kind::BadReply, QStringLiteral("Описание сервиса не является документом XML. ") + e.message());
    }
    if (root->name != u"definitions" || root->namespaceUri != WsdlNs)
        throw NetError(NetError::Kind::Description, QStringLiteral("Полученный документ не является описанием сервиса (WSDL)."));
    return root;
}

const Platform::Xml::XmlNode *findBinding(const Platform::Xml::XmlNode &root, const QString &name) {
    for (const auto &b : root.children) {
        if (b->namespaceUri == WsdlNs && b->name == u"binding" && b->attribute(u"", u"name") == name)
            return b.get();
    }
    return nullptr;
}

} // namespace

ServiceEndpoint readServiceDescription(const QByteArray &wsdl, const QString &service, const QString &port,
                                       const DescriptionFetcher &fetchImport, const QString &baseAddress) {
    using Platform::Xml::XmlNode;
    const std::unique_ptr<XmlNode> root = readDefinitions(wsdl);

    const XmlNode *portElement = nullptr;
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
    const XmlNode *address = portElement->child(WsdlSoapNs, u"address");
    if (!address || address->attribute(u"", u"location").trimmed().isEmpty())
        missing(QStringLiteral("адреса порта «%1»").arg(port));

    ServiceEndpoint endpoint;
    endpoint.address = address->attribute(u"", u"location").trimmed();
    const QString bindingName = localPart(portElement->attribute(u"", u"binding"));
    const XmlNode *binding = findBinding(*root, bindingName);
    std::vector<std::unique_ptr<XmlNode>> imported; // keeps the binding found in one alive
    if (!binding && fetchImport) {
        for (const auto &i : root->children) {
            if (binding || i->namespaceUri != WsdlNs || i->name != u"import")
                continue;
            const QString location = i->attribute(u"", u"location").trimmed();
            if (location.isEmpty())
                continue;
            const QString address = QUrl(baseAddress).resolved(QUrl(location)).toString();
            imported.push_back(readDefinitions(fetchImport(address)));
            binding = findBinding(*imported.back(), bindingName);
        }
    }
    if (!binding)
        missing(QStringLiteral("привязки «%1»").arg(bindingName));
    for (const auto &op : binding->children) {
        if (op->namespaceUri != WsdlNs || op->name != u"operation")
            continue;
        const XmlNode *soapOp = op->child(WsdlSoapNs, u"operation");
        endpoint.soapActions.insert(op->attribute(u"", u"name"), soapOp ? soapOp->attribute(u"", u"soapAction") : QString());
    }
    return endpoint;
}

} // namespace Platform::Net
