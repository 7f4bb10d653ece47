#include "power_of_attorney.h"

#include <QRegularExpression>

namespace Exchange::Services {

const QString SignatureUrn = QStringLiteral("urn:ru:krv:integration:types:signature:v01");
const QString MchdUrn = QStringLiteral("urn:ru:krv:integration:types:mchd:v01");
const QString XmlDsigNamespace = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString WsseNamespace =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd");
const QString WsuNamespace =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd");

MrpaIdError::MrpaIdError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

QString checkedMrpaId(const QString &typed) {
    const QString id = typed.trimmed();
    if (id.isEmpty())
        return id;
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!uuid.match(id).hasMatch()) {
        throw MrpaIdError(QStringLiteral("Идентификатор МЧД «%1» записан неверно: ожидается вид "
                                         "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX из шестнадцатеричных цифр.")
                              .arg(id.left(64)));
    }
    return id;
}

QString MrpaObject(const QString &typedId) {
    const QString id = checkedMrpaId(typedId);
    if (id.isEmpty())
        return id;
    return u"<object><authority xmlns=\"" + SignatureUrn + u"\"><powerOfAttorneyLink xmlns=\"" + MchdUrn
           + u"\"><uuid>" + id + u"</uuid></powerOfAttorneyLink></authority></object>";
}

QString MrpaSecurityHeader(const QString &typedId, const QString &commonTypesNamespace) {
    const QString id = checkedMrpaId(typedId);
    if (id.isEmpty())
        return id;
    return u"<wsse:Security xmlns:ds=\"" + XmlDsigNamespace + u"\" xmlns:wsse=\"" + WsseNamespace
           + u"\" xmlns:wsu=\"" + WsuNamespace + u"\"><Signature xmlns=\"" + XmlDsigNamespace
           + u"\"><object><urn:authorities xmlns:urn=\"" + SignatureUrn + u"\" xmlns:urn1=\"" + MchdUrn
           + u"\" xmlns:v01=\"" + commonTypesNamespace
           + u"\"><urn:authority><urn1:powerOfAttorneyLink><urn1:uuid>" + id
           + u"</urn1:uuid></urn1:powerOfAttorneyLink></urn:authority></urn:authorities></object></Signature>"
             u"</wsse:Security>";
}

void InsertMrpaHeader(const QString &typedId, const QString &commonTypesNamespace, QString &request) {
    const QString block = MrpaSecurityHeader(typedId, commonTypesNamespace);
    if (block.isEmpty())
        return;
    for (const QStringView endTag : {u"</SOAP-ENV:Header>", u"</soapenv:Header>"}) {
        const qsizetype at = request.indexOf(endTag);
        if (at >= 0) {
            request.insert(at, block);
            return;
        }
    }
    // An empty header written as one tag would otherwise get a second header before the body,
    // which a SOAP processor refuses: open it and put the block inside.
    static const QRegularExpression selfClosing(QStringLiteral("<(SOAP-ENV|soapenv):Header(\\s[^<>]*)?/>"));
    const auto m = selfClosing.match(request);
    if (m.hasMatch()) {
        QString attributes = m.captured(2);
        while (attributes.endsWith(u' ') || attributes.endsWith(u'\t') || attributes.endsWith(u'\r')
               || attributes.endsWith(u'\n'))
            attributes.chop(1);
        const QString prefix = m.captured(1);
        request.replace(m.capturedStart(), m.capturedLength(),
                        u'<' + prefix + u":Header" + attributes + u'>' + block + u"</" + prefix + u":Header>");
        return;
    }
    for (const QString &prefix : {QStringLiteral("SOAP-ENV"), QStringLiteral("soapenv")}) {
        const qsizetype at = request.indexOf(u'<' + prefix + u":Body>");
        if (at >= 0) {
            request.insert(at, u'<' + prefix + u":Header>" + block + u"</" + prefix + u":Header>");
            return;
        }
    }
}

} // namespace Exchange::Services
