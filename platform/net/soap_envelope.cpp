/*
 * Wraps serialised content in a SOAP 1.1 envelope and takes reply bytes apart into a payload
 * pointer or an exception. Reading goes from bytes to an XML tree, then to the envelope, its body
 * and the body's first element. A fault leaves as a thrown SoapFault, so a returned SoapReply
 * never stands for one.
 */
#include "soap_envelope.h"

namespace Platform::Net {

const QString SoapEnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Both arguments go in verbatim, so they must already be well-formed, escaped XML. The xsi prefix
// declared here is the one that nil elements inside the body rely on.
QString writeSoapEnvelope(const QString &bodyContent, const QString &headerContent) {
    QString out = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
        " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
    if (!headerContent.isEmpty())
        out += u"<SOAP-ENV:Header>" + headerContent + u"</SOAP-ENV:Header>";
    out += u"<SOAP-ENV:Body>" + bodyContent + u"</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return out;
}

// The fault string becomes the NetError message, which is where faultString() reads it back from.
SoapFault::SoapFault(const QString &faultCode, const QString &faultString,
                     std::shared_ptr<const Platform::Xml::XmlNode> detail)
    : NetError(Kind::Fault, faultString), m_faultCode(faultCode), m_detail(std::move(detail)) {}

SoapReply readSoapReply(const QByteArray &bytes) {
    using Platform::Xml::XmlNode;
    SoapReply reply;
    try {
        reply.document = Platform::Xml::readXml(bytes);
    } catch (const Platform::Xml::XmlReadError &e) {
        throw NetError(NetError::Kind::BadReply, QStringLiteral("Ответ сервиса не является документом XML. ") + e.message());
    }
    XmlNode &envelope = *reply.document;
    // Compared by namespace, not prefix: any prefix bound to the SOAP 1.1 namespace passes, while
    // a SOAP 1.2 envelope, whose namespace differs, is refused.
    if (envelope.name != u"Envelope" || envelope.namespaceUri != SoapEnvelopeNamespace)
        throw NetError(NetError::Kind::BadReply, QStringLiteral("Ответ сервиса не является конвертом SOAP 1.1."));
    XmlNode *body = nullptr;
    for (auto &c : envelope.children) {
        if (c->name == u"Body" && c->namespaceUri == SoapEnvelopeNamespace)
            body = c.get();
    }
    if (!body)
        throw NetError(NetError::Kind::BadReply, QStringLiteral("В ответе сервиса нет элемента Body."));
    for (auto &c : body->children) {
        if (c->name == u"Fault" && c->namespaceUri == SoapEnvelopeNamespace) {
            // SOAP 1.1 fault children are unqualified.
            const XmlNode *code = c->child(u"", u"faultcode");
            const XmlNode *text = c->child(u"", u"faultstring");
            std::shared_ptr<const XmlNode> detail;
            for (auto &d : c->children) {
                // The detail node is moved out of the tree because the throw below destroys
                // reply.document; shared ownership then lets the exception be copied. The code and
                // text pointers stay valid, since they point at sibling nodes.
                if (d->name == u"detail" && d->namespaceUri.isEmpty())
                    detail = std::shared_ptr<const XmlNode>(std::move(d));
            }
            QString message = text ? text->text.trimmed() : QString();
            if (message.isEmpty())
                message = QStringLiteral("Сервис вернул ошибку без описания.");
            throw SoapFault(code ? code->text.trimmed() : QString(), message, std::move(detail));
        }
    }
    // The payload points into the tree that reply.document owns, so it is valid only as long as
    // that document lives. Moving the SoapReply keeps it valid, because the nodes themselves stay
    // where they are.
    if (!body->children.empty())
        reply.payload = body->children.front().get();
    return reply;
}

} // namespace Platform::Net
