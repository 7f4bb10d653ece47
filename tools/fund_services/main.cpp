// A double of the fund's upload service of quarterly reports and of its gateway, listening on
// 127.0.0.1 only. It serves both service descriptions and answers every operation in the shape
// the fund's services use (prefixed data-contract elements, absent values as i:nil), from a
// script of replies, and it can stand in for an HTTP proxy with basic authentication.
//
//   velgor-fund-services [--port N] [--script replies.json] [--journal requests.jsonl]
//                        [--proxy-user U --proxy-password P]
//                        [--upload-ns NS] [--gateway-ns NS] [--contract-base URI]
//
// Prints "LISTENING <port>" once it listens (port 0 picks a free one).
//
// The script is a JSON object keyed "upload.<Operation>" or "gateway.<Operation>"; each value is
// one reply or an array of replies used in turn (the last one repeats). A reply may hold:
//   "fields": {name: text}   values of the result object (UploadResult or UPLOADS); a field left
//                            out is written as i:nil, a field given as null is not written at all
//   "items": [{...}, ...]    UploadsGet: the UPLOADS records of the array
//   "result": "base64"       GetDocStates: the result bytes; null leaves the element out
//   "noResult": true         the reply element without its result element
//   "emptyBody": true        a body without the reply element
//   "fault": {"code", "string", "detail": {"type": "ExtServiceException"|"GeneralFault", ...}}
//   "raw": "text"            the reply body as it stands; "status": the HTTP status
//   "delayMs": N             wait before answering
//   "receipt": {...}         UploadGetByExtID: FILE_TICKET_ENC := a receipt built for the id asked
//                            for, enveloped for the signer of the last upload (see receipt_side.h)
// Every request is appended to the journal as one JSON line: method, target, path, soapAction,
// proxied, proxyAuthorized, body; with --fund-key a SendFile request also gets "upload", the
// upload opened with the fund's key (see fund_side.h).
//
// With --gate-cert and --eln-cert it publishes the fund's certificates on the personal-cabinet
// paths "/krv_certs_2022/krv_gate_prod.cer" and "/krv_certs_2022/eln_prod.cer".

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>

#include "fund_side.h"
#include "receipt_side.h"

namespace {

const QString SoapNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

struct Service {
    QString key;         // "upload" or "gateway"
    QString wsdlPath;
    QString endpointPath;
    QString serviceName;
    QString portName;
    QString interfaceName;
    QString ns;          // target namespace
    QString resultNs;    // namespace of UploadResult
    QString uploadsNs;   // namespace of UPLOADS
    QString faultNs;     // namespace of the typed fault detail
    QString faultType;
    QStringList uploadsFields;
    QStringList operations;
    QString actionOf(const QString &operation) const {
        return ns + (ns.endsWith(u'/') ? QString() : QStringLiteral("/")) + interfaceName + u'/' + operation;
    }
};

struct Request {
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

QString esc(const QString &s) {
    QString out = s;
    out.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return out;
}

class Double : public QObject {
public:
    Double(QList<Service> services, QJsonObject script, QString journal, QString proxyUser, QString proxyPassword)
        : m_services(std::move(services)), m_script(std::move(script)), m_journal(std::move(journal)),
          m_proxyUser(std::move(proxyUser)), m_proxyPassword(std::move(proxyPassword)) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    bool listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }

private:
    void onData(QTcpSocket *s) {
        QByteArray &buffer = m_buffers[s];
        buffer += s->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        Request r;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = r.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        r.body = buffer.mid(headEnd + 4, length);
        m_buffers.remove(s);
        s->write(handle(r));
        s->flush();
        s->disconnectFromHost();
    }

    static QByteArray response(int status, const QByteArray &reason, const QByteArray &type, const QByteArray &body,
                               const QByteArray &extra = QByteArray()) {
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type
               + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra
               + "\r\n" + body;
    }

    QByteArray handle(const Request &r) {
        QString path = QString::fromUtf8(r.target);
        bool proxied = false;
        bool authorized = false;
        if (path.startsWith(u"http://")) {
            proxied = true;
            const QUrl url(path);
            const QByteArray expected =
                "Basic " + (m_proxyUser + u':' + m_proxyPassword).toUtf8().toBase64();
            authorized = r.headers.value("proxy-authorization") == expected;
            journal(r, path, proxied, authorized);
            if (!m_proxyUser.isEmpty() && !authorized)
                return response(407, "Proxy Authentication Required", "text/plain", "proxy credentials required",
                                "Proxy-Authenticate: Basic realm=\"loopback\"\r\n");
            if (url.host() != u"127.0.0.1" || url.port() != m_server.serverPort())
                return response(502, "Bad Gateway", "text/plain", "only this double is reachable");
            path = url.path() + (url.hasQuery() ? u'?' + url.query() : QString());
        } else {
            journal(r, path, proxied, authorized);
        }
        for (const Service &s : m_services) {
            if (r.method == "GET" && path == s.wsdlPath)
                return response(200, "OK", "text/xml; charset=utf-8", wsdl(s).toUtf8());
            if (r.method == "POST" && path == s.endpointPath)
                return operation(s, r);
        }
        if (const QByteArray cert = FundSide::publishedCertificate(path); r.method == "GET" && !cert.isNull())
            return response(200, "OK", "application/x-x509-ca-cert", cert);
        if (r.method == "GET" && path == u"/")
            return response(200, "OK", "text/html", "<html><body>fund services double</body></html>");
        return response(404, "Not Found", "text/plain", "not found");
    }

    void journal(const Request &r, const QString &path, bool proxied, bool authorized) {
        if (m_journal.isEmpty())
            return;
        QJsonObject o{{"method", QString::fromUtf8(r.method)},
                      {"path", path},
                      {"soapAction", QString::fromUtf8(r.headers.value("soapaction"))},
                      {"contentType", QString::fromUtf8(r.headers.value("content-type"))},
                      {"proxied", proxied},
                      {"proxyAuthorized", authorized},
                      {"body", QString::fromUtf8(r.body)}};
        if (const QJsonObject upload = FundSide::openUpload(r.body); !upload.isEmpty())
            o.insert("upload", upload);
        QFile f(m_journal);
        if (f.open(QIODevice::Append)) {
            f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
            f.write("\n");
        }
    }

    QString wsdl(const Service &s) const {
        const QString address = QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(s.endpointPath);
        QString ops;
        for (const QString &op : s.operations) {
            ops += QStringLiteral("<wsdl:operation name=\"%1\"><soap:operation soapAction=\"%2\" style=\"document\"/>"
                                  "<wsdl:input><soap:body use=\"literal\"/></wsdl:input>"
                                  "<wsdl:output><soap:body use=\"literal\"/></wsdl:output></wsdl:operation>")
                       .arg(op, s.actionOf(op));
        }
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                   "<wsdl:definitions name=\"%1\" targetNamespace=\"%2\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\""
                   " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:tns=\"%2\">"
                   "<wsdl:binding name=\"%3\" type=\"tns:%4\">"
                   "<soap:binding transport=\"http://schemas.xmlsoap.org/soap/http\"/>%5</wsdl:binding>"
                   "<wsdl:service name=\"%1\"><wsdl:port name=\"%3\" binding=\"tns:%3\">"
                   "<soap:address location=\"%6\"/></wsdl:port></wsdl:service></wsdl:definitions>")
            .arg(s.serviceName, s.ns, s.portName, s.interfaceName, ops, address);
    }

    // The operation element of the request body: its local name when it is in the service's namespace.
    static QString requestedOperation(const Service &s, const QByteArray &body) {
        QXmlStreamReader x(body);
        bool inBody = false;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (inBody)
                return x.namespaceUri() == s.ns ? x.name().toString() : QString();
            inBody = x.name() == u"Body" && x.namespaceUri() == SoapNs;
        }
        return QString();
    }

    // The text of the request's first element of that local name.
    static QString requestText(const QByteArray &body, const QString &name) {
        QXmlStreamReader x(body);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == name)
                return x.readElementText();
        return QString();
    }

    QJsonObject nextReply(const QString &key) {
        const QJsonValue v = m_script.value(key);
        if (v.isArray()) {
            const QJsonArray a = v.toArray();
            if (a.isEmpty())
                return {};
            const int i = std::min<int>(m_used[key]++, int(a.size()) - 1);
            return a.at(i).toObject();
        }
        return v.toObject();
    }

    static QString envelope(const QString &body) {
        return u"<s:Envelope xmlns:s=\"" + SoapNs + u"\"><s:Body>" + body + u"</s:Body></s:Envelope>";
    }

    static QString fault(const QString &code, const QString &text, const QString &detail) {
        return QStringLiteral("<s:Fault><faultcode>%1</faultcode><faultstring xml:lang=\"ru-RU\">%2</faultstring>%3</s:Fault>")
            .arg(esc(code), esc(text), detail.isEmpty() ? QString() : u"<detail>" + detail + u"</detail>");
    }

    static QString fields(const QStringList &order, const QJsonObject &values) {
        QString out;
        for (const QString &name : order) {
            if (!values.contains(name)) {
                out += QStringLiteral("<a:%1 i:nil=\"true\"/>").arg(name);
            } else if (!values.value(name).isNull()) {
                const QJsonValue v = values.value(name);
                const QString text = v.isString() ? v.toString() : QString::number(v.toInteger());
                out += QStringLiteral("<a:%1>%2</a:%1>").arg(name, esc(text));
            }
        }
        return out;
    }

    QByteArray operation(const Service &s, const Request &r) {
        const QString op = requestedOperation(s, r.body);
        auto soapFault = [&](const QString &text) {
            return response(500, "Internal Server Error", "text/xml; charset=utf-8",
                            envelope(fault(QStringLiteral("s:Client"), text, QString())).toUtf8());
        };
        if (!s.operations.contains(op))
            return soapFault(QStringLiteral("Unknown operation"));
        if (r.headers.value("soapaction") != '"' + s.actionOf(op).toUtf8() + '"')
            return soapFault(QStringLiteral("Wrong SOAPAction"));

        if (op == u"SendFile")
            ReceiptSide::noteUpload(FundSide::openUpload(r.body));
        const QJsonObject reply = nextReply(s.key + u'.' + op);
        if (reply.contains("delayMs"))
            QThread::msleep(reply.value("delayMs").toInt());
        const int status = reply.value("status").toInt(200);
        if (reply.contains("raw"))
            return response(status, "OK", "text/xml; charset=utf-8", reply.value("raw").toString().toUtf8());
        if (reply.contains("fault")) {
            const QJsonObject f = reply.value("fault").toObject();
            QString detail;
            if (f.contains("detail")) {
                const QJsonObject d = f.value("detail").toObject();
                const QString type = d.value("type").toString(s.faultType);
                QJsonObject values = d;
                values.remove("type");
                const QStringList order = type == u"ExtServiceException"
                                              ? QStringList{"ExceptionDetail", "InnerException"}
                                              : QStringList{"ErrorMessage"};
                detail = QStringLiteral("<%1 xmlns=\"%2\" xmlns:a=\"%2\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">%3</%1>")
                             .arg(type, s.faultNs, fields(order, values));
            }
            return response(500, "Internal Server Error", "text/xml; charset=utf-8",
                            envelope(fault(f.value("code").toString("s:Server"), f.value("string").toString(), detail))
                                .toUtf8());
        }
        if (reply.value("emptyBody").toBool())
            return response(status, "OK", "text/xml; charset=utf-8", envelope(QString()).toUtf8());

        QString result;
        const QString i = QStringLiteral(" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"");
        if (op == u"SendFile") {
            QJsonObject values = reply.value("fields").toObject();
            if (!reply.contains("fields"))
                values = QJsonObject{{"ExtID", QStringLiteral("1234-5678-12345-01-%1").arg(++m_uploads, 10, 10, QLatin1Char('0'))}};
            result = QStringLiteral("<SendFileResult xmlns:a=\"%1\"%2>%3</SendFileResult>")
                         .arg(s.resultNs, i, fields({"ExtID", "RegNum"}, values));
        } else if (op == u"UploadGetByExtID") {
            QJsonObject values = reply.value("fields").toObject();
            if (!reply.contains("fields"))
                values = QJsonObject{{"STATE_ID", 1}, {"STATE", QStringLiteral("Обрабатывается")}};
            if (reply.contains("receipt")) {
                const QByteArray receipt = ReceiptSide::buildReceipt(requestText(r.body, QStringLiteral("id")),
                                                                     reply.value("receipt").toObject(), s.key == u"upload");
                values.insert("FILE_TICKET_ENC", QString::fromLatin1(receipt.toBase64()));
            }
            result = QStringLiteral("<UploadGetByExtIDResult xmlns:a=\"%1\"%2>%3</UploadGetByExtIDResult>")
                         .arg(s.uploadsNs, i, fields(s.uploadsFields, values));
        } else if (op == u"UploadsGet") {
            QString items;
            for (const QJsonValue &item : reply.value("items").toArray())
                items += u"<a:UPLOADS>" + fields(s.uploadsFields, item.toObject()) + u"</a:UPLOADS>";
            result = QStringLiteral("<UploadsGetResult xmlns:a=\"%1\"%2>%3</UploadsGetResult>").arg(s.uploadsNs, i, items);
        } else if (op == u"GetDocStates") {
            if (!reply.contains("result") || !reply.value("result").isNull())
                result = u"<GetDocStatesResult>" + esc(reply.value("result").toString()) + u"</GetDocStatesResult>";
        }
        if (reply.value("noResult").toBool())
            result.clear();
        const QString body = QStringLiteral("<%1Response xmlns=\"%2\">%3</%1Response>").arg(op, s.ns, result);
        return response(status, "OK", "text/xml; charset=utf-8", envelope(body).toUtf8());
    }

    QTcpServer m_server;
    QList<Service> m_services;
    QJsonObject m_script;
    QString m_journal;
    QString m_proxyUser;
    QString m_proxyPassword;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, int> m_used;
    int m_uploads = 0;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOptions({{"port", "port to listen on (0: a free one)", "port", "0"},
                  {"script", "JSON file of scripted replies", "file"},
                  {"journal", "file to which every request is appended", "file"},
                  {"proxy-user", "user name a proxied request must authenticate with", "user"},
                  {"proxy-password", "password of the proxy user", "password"},
                  {"upload-ns", "upload service namespace", "uri", "http://ext.krv.example/"},
                  {"gateway-ns", "gateway service namespace", "uri", "http://gateway.krv.example"},
                  {"contract-base", "data contract namespace base", "uri", "http://schemas.datacontract.org"},
                  {"fund-cert", "the fund's certificate (PEM) that uploads are encrypted for", "file"},
                  {"fund-key", "the fund's private key (PEM) that opens the uploads", "file"},
                  {"gate-cert", "certificate file published as krv_gate_prod.cer", "file"},
                  {"eln-cert", "certificate file published as eln_prod.cer", "file"}});
    p.process(app);
    if (!FundSide::configure(p.value("fund-cert"), p.value("fund-key"), p.value("gate-cert"), p.value("eln-cert")))
        return 2;

    QJsonObject script;
    if (p.isSet("script")) {
        QFile f(p.value("script"));
        if (!f.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "cannot read the script " << p.value("script") << Qt::endl;
            return 2;
        }
        script = QJsonDocument::fromJson(f.readAll()).object();
    }
    const QString base = p.value("contract-base");
    const QStringList uploadFields{"CR_DATE", "EXT_ID", "FILE_TICKET", "FILE_TICKET_ENC", "KRV_ERROR",
                                   "LAST_EXCEPTION", "MD_DATE", "STATE", "STATE_ID"};
    const QStringList gatewayFields{"CERT_DATA", "CNT_LN_PROCEED", "CNT_LN_VALID", "CR_DATE", "EXT_ID",
                                    "FILE_DATA_SIGNED", "FILE_FILENAME", "FILE_TICKET", "FILE_TICKET_ENC",
                                    "KRV_ERROR", "LAST_EXCEPTION", "MD_DATE", "STATE", "STATE_ID"};
    QList<Service> services{
        {"upload", "/F4ExtService/ExtService.svc?wsdl", "/F4ExtService/ExtService.svc", "F4ExtService",
         "BasicHttpBinding_IExtService", "IExtService", p.value("upload-ns"), base + "/2004/07/ExtServices",
         base + "/2004/07/ExtServices.Model", base + "/2004/07/ExtServices.Model", "ExtServiceException", uploadFields,
         {"SendFile", "UploadGetByExtID", "UploadsGet"}},
        {"gateway", "/ExtService/GatewayService.svc?wsdl", "/ExtService/GatewayService.svc/http", "GatewayService",
         "BasicHttpBinding_IGatewayService", "IGatewayService", p.value("gateway-ns"),
         base + "/2004/07/AS.KRV.Gateway.ExtService.Model", base + "/2004/07/AS.KRV.Gateway.DataAccess.Model",
         base + "/2004/07/AS.KRV.Gateway.ExtService.Model", "GeneralFault", gatewayFields, {"SendFile", "UploadsGet", "UploadGetByExtID", "GetDocStates"}},
    };

    Double d(services, script, p.value("journal"), p.value("proxy-user"), p.value("proxy-password"));
    if (!d.listen(quint16(p.value("port").toUInt()))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << p.value("port") << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "LISTENING " << d.port() << Qt::endl;
    return app.exec();
}
