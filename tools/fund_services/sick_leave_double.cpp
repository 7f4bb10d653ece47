// A double of the fund's sick-leave service, version 2.0, listening on 127.0.0.1 only. It opens
// each encrypted request with OpenSSL code of its own (the key cipher a GostR3410-KeyTransport for
// the fund's key, the data cipher 8 bytes of IV and GOST 28147-89 CFB under the parameter set the
// key transport names, never the engine's default, the plain text UTF-8), checks every WS-Security signature of the plain request with
// the independent verifier and the signer's power-of-attorney object, and answers
// GetPrivateLNData, or prParseReestrFile with the registry accepted, signed with the fund's test key and encrypted for the insurer whose
// certificate signed the request.
//
//   velgor-sick-leave-service --fund-cert F.der --fund-key F.pem [--other-cert O.der --other-key O.pem]
//                             [--port N] [--journal requests.jsonl] [--eln-ns BASE] [--actor-base BASE]
//                             [--expect-mrpa UUID] [--mode ok|fault|tampered-body|tampered-signedinfo|wrong-signer|no-result]
//                             [--state CODE] [--status N]
//
// --state and --status give the answered certificate's lnState and the answer's status.
// Prints "LISTENING <port>" once it listens. Modes: fault answers a plain SOAP fault; the tampered
// modes change the signed body, or the SignedInfo, after signing; wrong-signer signs with the
// other key and carries its certificate; no-result answers prParseReestrFile without its
// wsResult. A request whose signatures do not verify, or whose
// power-of-attorney object differs from --expect-mrpa, gets a fault. Every request is appended to
// the journal as one JSON line: soapAction, decrypted, plain, signatures (actor, digest,
// signature, mrpa, algorithms (whether the identifiers name the key's algorithms), certificate in
// base64), error.

#include "xml_signature_check.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <openssl/asn1.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <cstdio>
#include <stdexcept>

namespace {

namespace Check = Tools::XmlSignatureCheck;

const QString SoapNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString DsNs = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString WsseNs = QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd");
const QString WsuNs = QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd");
const QString ExcC14n = QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#");

struct Party {
    X509 *cert = nullptr;
    EVP_PKEY *key = nullptr;
    QByteArray der;
};

QByteArray readFile(const QString &name) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + name.toStdString());
    return f.readAll();
}

Party loadParty(const QString &certFile, const QString &keyFile) {
    Party p;
    p.der = readFile(certFile);
    const auto *d = reinterpret_cast<const unsigned char *>(p.der.constData());
    p.cert = d2i_X509(nullptr, &d, long(p.der.size()));
    const QByteArray pem = readFile(keyFile);
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    p.key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!p.cert || !p.key)
        throw std::runtime_error("cannot load " + certFile.toStdString());
    return p;
}

QString b64(const QByteArray &bytes) {
    const QByteArray plain = bytes.toBase64();
    QString out;
    for (qsizetype i = 0; i < plain.size(); i += 76) {
        out += QString::fromLatin1(plain.mid(i, 76));
        if (plain.size() - i >= 76)
            out += QStringLiteral("\r\n");
    }
    return out;
}

QByteArray unb64(const QString &text) { return QByteArray::fromBase64(text.toLatin1()); }

// The encryptionParamSet of a GostR3410-KeyTransport (SEQUENCE { SEQUENCE encrypted key,
// [0] { OBJECT IDENTIFIER, ... } }) as a dotted identifier; empty when there is none.
QByteArray transportParamSet(const QByteArray &transport) {
    const auto *p = reinterpret_cast<const unsigned char *>(transport.constData());
    const unsigned char *end = p + transport.size();
    long length = 0;
    int tag = 0, cls = 0;
    const auto next = [&](bool enter) {
        const int r = ASN1_get_object(&p, &length, &tag, &cls, long(end - p));
        if (r & 0x80)
            return false;
        if (!enter)
            p += length;
        return true;
    };
    if (!next(true) || tag != V_ASN1_SEQUENCE || !next(false) || tag != V_ASN1_SEQUENCE || p >= end || !next(true)
        || cls != V_ASN1_CONTEXT_SPECIFIC || tag != 0)
        return {};
    const unsigned char *oid = p;
    ASN1_OBJECT *object = d2i_ASN1_OBJECT(nullptr, &oid, long(end - p));
    if (!object)
        return {};
    char text[128];
    const int n = OBJ_obj2txt(text, sizeof text, object, 1);
    ASN1_OBJECT_free(object);
    return n > 0 && n < int(sizeof text) ? QByteArray(text, n) : QByteArray();
}

QByteArray gost89(const QByteArray &key, const QByteArray &iv, const QByteArray &data, int encrypt,
                  const QByteArray &paramSet) {
    const EVP_CIPHER *cipher = EVP_get_cipherbyname("gost89");
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    QByteArray out(data.size() + 16, '\0');
    int n = 0, tail = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    const bool ok = cipher && key.size() == 32 && iv.size() == 8 && !paramSet.isEmpty()
                    && EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, encrypt) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_SET_SBOX, 0, const_cast<char *>(paramSet.constData())) == 1
                    && EVP_CipherInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                                         reinterpret_cast<const unsigned char *>(iv.constData()), encrypt)
                           == 1
                    && EVP_CipherUpdate(ctx, o, &n, reinterpret_cast<const unsigned char *>(data.constData()),
                                        int(data.size()))
                           == 1
                    && EVP_CipherFinal_ex(ctx, o + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        throw std::runtime_error("gost89 failed");
    out.resize(n + tail);
    return out;
}

QString between(const QString &text, const QRegularExpression &open, const QRegularExpression &close, qsizetype from,
                qsizetype to) {
    const auto o = open.match(text, from);
    if (!o.hasMatch() || (to >= 0 && o.capturedStart() > to))
        return {};
    const auto c = close.match(text, o.capturedEnd());
    return c.hasMatch() ? text.mid(o.capturedEnd(), c.capturedStart() - o.capturedEnd()) : QString();
}

// The request's plain text: the key out of the GostR3410-KeyTransport with the fund's key, then
// the data.
QString openRequest(const QString &body, EVP_PKEY *fundKey) {
    static const QRegularExpression cvOpen(QStringLiteral("<(?:\\w+:)?CipherValue>"));
    static const QRegularExpression cvClose(QStringLiteral("</(?:\\w+:)?CipherValue>"));
    static const QRegularExpression keyEnd(QStringLiteral("</(?:\\w+:)?EncryptedKey>"));
    const auto end = keyEnd.match(body);
    if (!end.hasMatch())
        throw std::runtime_error("no EncryptedKey");
    const QByteArray transport = unb64(between(body, cvOpen, cvClose, 0, end.capturedStart()));
    const QByteArray data = unb64(between(body, cvOpen, cvClose, end.capturedEnd(), -1));
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(fundKey, nullptr);
    unsigned char key[64];
    size_t keyLength = sizeof key;
    const bool ok = ctx && EVP_PKEY_decrypt_init(ctx) > 0
                    && EVP_PKEY_decrypt(ctx, key, &keyLength, reinterpret_cast<const unsigned char *>(transport.constData()),
                                        size_t(transport.size()))
                           > 0;
    EVP_PKEY_CTX_free(ctx);
    if (!ok || data.size() < 8)
        throw std::runtime_error("the key cipher does not open with the fund's key");
    return QString::fromUtf8(gost89(QByteArray(reinterpret_cast<const char *>(key), int(keyLength)), data.left(8),
                                    data.mid(8), 0, transportParamSet(transport)));
}

QString sealFor(X509 *recipient, const QByteArray &fundDer, const QByteArray &plain) {
    QByteArray key(32, '\0'), iv(8, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), 32);
    RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), 8);
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(X509_get0_pubkey(recipient), nullptr);
    size_t length = 0;
    QByteArray transport;
    if (ctx && EVP_PKEY_encrypt_init(ctx) > 0
        && EVP_PKEY_encrypt(ctx, nullptr, &length, reinterpret_cast<const unsigned char *>(key.constData()), 32) > 0) {
        transport.resize(qsizetype(length));
        if (EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char *>(transport.data()), &length,
                             reinterpret_cast<const unsigned char *>(key.constData()), 32)
            <= 0)
            transport.clear();
        transport.resize(qsizetype(length));
    }
    EVP_PKEY_CTX_free(ctx);
    if (transport.isEmpty())
        throw std::runtime_error("cannot wrap the key for the insurer");
    const QByteArray data = iv + gost89(key, iv, plain, 1, transportParamSet(transport));
    return u"<soap:Envelope xmlns:soap=\"" + SoapNs + u"\"><soap:Body>"
           u"<xenc:EncryptedData xmlns:xenc=\"http://www.w3.org/2001/04/xmlenc#\" "
           u"Type=\"http://www.w3.org/2001/04/xmlenc#Element\">"
           u"<xenc:EncryptionMethod Algorithm=\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gost28147\"/>"
           u"<ds:KeyInfo xmlns:ds=\"" + DsNs + u"\"><xenc:EncryptedKey>"
           u"<xenc:EncryptionMethod Algorithm=\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:transport-gost2001\"/>"
           u"<ds:KeyInfo><ds:X509Data><ds:X509Certificate>" + b64(fundDer)
           + u"</ds:X509Certificate></ds:X509Data></ds:KeyInfo><xenc:CipherData><xenc:CipherValue>" + b64(transport)
           + u"</xenc:CipherValue></xenc:CipherData></xenc:EncryptedKey></ds:KeyInfo><xenc:CipherData><xenc:CipherValue>"
           + b64(data) + u"</xenc:CipherValue></xenc:CipherData></xenc:EncryptedData></soap:Body></soap:Envelope>";
}

// Algorithm identifiers and digest of a key by its public-key algorithm.
struct Algorithms {
    QString signatureUri, digestUri;
    const char *md;
};

Algorithms algorithmsOf(EVP_PKEY *key) {
    switch (EVP_PKEY_get_base_id(key)) {
    case NID_id_GostR3410_2001:
        return {QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#gostr34102001-gostr3411"),
                QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#gostr3411"), "md_gost94"};
    case NID_id_GostR3410_2012_512:
        return {QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-512"),
                QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-512"), "md_gost12_512"};
    default:
        return {QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-256"),
                QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256"), "md_gost12_256"};
    }
}

QByteArray digestOf(const char *md, const QByteArray &data) {
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_Digest(data.constData(), size_t(data.size()), value, &n, EVP_get_digestbyname(md), nullptr);
    return QByteArray(reinterpret_cast<const char *>(value), int(n));
}

QByteArray signWith(EVP_PKEY *key, const char *md, const QByteArray &data) {
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    size_t n = 0;
    QByteArray sig;
    if (EVP_DigestSignInit(ctx, nullptr, EVP_get_digestbyname(md), nullptr, key) == 1
        && EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
               == 1) {
        sig.resize(qsizetype(n));
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &n,
                       reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
        sig.resize(qsizetype(n));
    }
    EVP_MD_CTX_free(ctx);
    return sig;
}

QString esc(const QString &s) {
    QString out = s;
    return out.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

QString fault(const QString &text) {
    return u"<soap:Envelope xmlns:soap=\"" + SoapNs + u"\"><soap:Body><soap:Fault><faultcode>soap:Server</faultcode>"
           u"<faultstring>" + esc(text) + u"</faultstring></soap:Fault></soap:Body></soap:Envelope>";
}

QString firstText(const QString &plain, const QString &name) {
    const QRegularExpression re(u"<(?:\\w+:)?" + name + u">([^<]*)</(?:\\w+:)?" + name + u'>');
    return re.match(plain).captured(1);
}

class Double : public QObject {
public:
    Party fund, other;
    QString mode, journal, elnNs, actorBase, expectMrpa;
    QString state = QStringLiteral("030"), status = QStringLiteral("1"); // of the certificate answered

    void serve(QTcpSocket *socket) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray head = buffer.left(headerEnd);
            static const QRegularExpression lengthRe(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
            const qsizetype length = lengthRe.match(QString::fromLatin1(head)).captured(1).toLongLong();
            if (buffer.size() < headerEnd + 4 + length)
                return;
            static const QRegularExpression actionRe(QStringLiteral("(?im)^soapaction:\\s*(.*)$"));
            const QString action = actionRe.match(QString::fromLatin1(head)).captured(1).trimmed();
            const QByteArray body = buffer.mid(headerEnd + 4, length);
            m_buffers.remove(socket);
            int status = 200;
            const QByteArray reply = answer(action, QString::fromUtf8(body), status);
            socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Internal Server Error")
                          + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
                          + QByteArray::number(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    QByteArray answer(const QString &action, const QString &body, int &status) {
        QJsonObject entry{{"soapAction", action}, {"decrypted", false}};
        QString plain;
        try {
            plain = openRequest(body, fund.key);
            entry["decrypted"] = true;
            entry["plain"] = plain;
        } catch (const std::exception &e) {
            entry["error"] = QString::fromUtf8(e.what());
            return finish(entry, fault(QStringLiteral("Не удалось расшифровать запрос")), status);
        }
        QString parseError;
        const auto checks = Check::checkSignatures(plain.toUtf8(), &parseError);
        QJsonArray signatures;
        bool allOk = !checks.empty();
        const Check::SignatureCheck *insurer = nullptr;
        for (const auto &c : checks) {
            signatures.append(QJsonObject{{"actor", c.actor}, {"digest", c.digestMatches}, {"signature", c.signatureValid},
                                          {"mrpa", c.mrpaUuid}, {"algorithms", c.algorithmsMatchKey}, {"certificate", QString::fromLatin1(c.certificate.toBase64())},
                                          {"error", c.error}});
            allOk = allOk && c.ok() && (expectMrpa.isEmpty() || c.mrpaUuid == expectMrpa);
            if (!insurer && c.actor.contains(u"/actor/insurer/"))
                insurer = &c;
        }
        entry["signatures"] = signatures;
        if (!parseError.isEmpty())
            entry["error"] = parseError;
        if (!allOk || !insurer)
            return finish(entry, fault(QStringLiteral("Ошибка проверки подписи запроса")), status);
        if (mode == u"fault")
            return finish(entry, fault(QStringLiteral("Сервис временно недоступен")), status);

        const QByteArray der = insurer->certificate;
        const auto *d = reinterpret_cast<const unsigned char *>(der.constData());
        X509 *insurerCert = d2i_X509(nullptr, &d, long(der.size()));
        if (!insurerCert)
            return finish(entry, fault(QStringLiteral("Сертификат страхователя не читается")), status);
        const QString signedReply =
            plain.contains(u"prParseReestrFileRequest")
                ? reply(firstText(plain, QStringLiteral("regNum")), reestrBody(firstText(plain, QStringLiteral("regNum"))))
                : reply(firstText(plain, QStringLiteral("regNum")),
                        lnDataBody(firstText(plain, QStringLiteral("regNum")), firstText(plain, QStringLiteral("lnCode")),
                                   firstText(plain, QStringLiteral("snils"))));
        QString sealed;
        try {
            sealed = sealFor(insurerCert, fund.der, signedReply.toUtf8());
        } catch (const std::exception &e) {
            X509_free(insurerCert);
            entry["error"] = QString::fromUtf8(e.what());
            return finish(entry, fault(QStringLiteral("Не удалось зашифровать ответ")), status);
        }
        X509_free(insurerCert);
        entry["reply"] = signedReply;
        return finish(entry, sealed, status, 200);
    }

    QByteArray finish(QJsonObject entry, const QString &text, int &status, int code = 500) {
        status = code;
        if (!journal.isEmpty()) {
            QFile f(journal);
            if (f.open(QIODevice::Append)) {
                f.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
            }
        }
        return text.toUtf8();
    }

    // The body of GetPrivateLNData's reply. One date is the fund's "0001-01-01", which the
    // program's reply hook rewrites only after it cut the signed pieces.
    QString lnDataBody(const QString &regNum, const QString &lnCode, const QString &snils) {
        const QString ins = elnNs + u"/integration/types/eln/ins/v01";
        const QString eln = elnNs + u"/integration/types/eln/v01";
        const QString bodyId = u"OGRN_" + regNum;
        // The next certificate's number: the asked one with its last digit raised by one.
        QString next = lnCode;
        if (!next.isEmpty())
            next[next.size() - 1] = QChar(u'0' + (next.back().digitValue() + 1) % 10);
        return
            u"<soap:Body wsu:Id=\"" + bodyId + u"\"><ns4:getPrivateLNDataResponse xmlns:ns4=\"" + ins
            + u"\" xmlns:ns2=\"" + eln + u"\"><ns4:fileOperationsLnUserGetPrivateLNDataOut><ns2:requestId>r-" + regNum
            + u"</ns2:requestId><ns2:status>" + status + u"</ns2:status><ns2:mess>"
            + (status == u"1" ? QStringLiteral("Найдено") : QStringLiteral("ЭЛН не найден")) + u"</ns2:mess>"
              u"<ns4:data><ns4:outRowset>"
              u"<ns4:responseRow><ns4:snils>" + snils + u"</ns4:snils><ns4:surname>Петрова</ns4:surname>"
              u"<ns4:name>Анна</ns4:name><ns4:lnCode>" + lnCode + u"</ns4:lnCode><ns4:primaryFlag>true</ns4:primaryFlag>"
              u"<ns4:duplicateFlag>false</ns4:duplicateFlag><ns4:lnDate>2024-03-05</ns4:lnDate>"
              u"<ns4:lpuName>ГБУЗ «Поликлиника № 1» &amp; К°</ns4:lpuName>"
              u"<ns4:lpuAddress>г. Москва, ул. Лесная, д. 1</ns4:lpuAddress><ns4:lpuOgrn>1027700000000</ns4:lpuOgrn>"
              u"<ns4:birthday>1990-01-31</ns4:birthday><ns4:gender>1</ns4:gender><ns4:reason1>09</ns4:reason1>"
              u"<ns4:servData><ns4:servFullData><ns2:servRelationCode>38</ns2:servRelationCode>"
              u"<ns2:servDt1>2024-03-05</ns2:servDt1><ns2:servDt2>2024-03-12</ns2:servDt2>"
              u"<ns2:treatmentType>1</ns2:treatmentType><ns2:surname>Петров</ns2:surname><ns2:name>Иван</ns2:name>"
              u"<ns2:birthday>2018-06-01</ns2:birthday><ns2:reason1>09</ns2:reason1><ns4:servAge>5</ns4:servAge>"
              u"<ns4:servMm>9</ns4:servMm></ns4:servFullData></ns4:servData>"
              u"<ns4:hospitalDt1>0001-01-01</ns4:hospitalDt1>"
              u"<ns4:treatPeriods><ns4:treatFullPeriod><ns2:treatPeriod><ns2:treatDt1>2024-03-05</ns2:treatDt1>"
              u"<ns2:treatDt2>2024-03-12</ns2:treatDt2><ns2:treatDoctorRole>Терапевт</ns2:treatDoctorRole>"
              u"<ns2:treatDoctor>Сидоров</ns2:treatDoctor></ns2:treatPeriod></ns4:treatFullPeriod></ns4:treatPeriods>"
              u"<ns4:lnResult><ns2:returnDateLpu>2024-03-13</ns2:returnDateLpu><ns2:nextLnCode>" + next
            + u"</ns2:nextLnCode></ns4:lnResult>"
              u"<ns4:lnState>" + state + u"</ns4:lnState></ns4:responseRow></ns4:outRowset></ns4:data>"
              u"</ns4:fileOperationsLnUserGetPrivateLNDataOut></ns4:getPrivateLNDataResponse></soap:Body>";
    }

    // The body of prParseReestrFile's reply: the answer's status and, in one info row, the
    // certificate's state with a hash of it; a refusal lists two errors.
    QString reestrBody(const QString &regNum) {
        const QString ins = elnNs + u"/integration/types/eln/ins/v01";
        const QString eln = elnNs + u"/integration/types/eln/v01";
        if (mode == u"no-result")
            return u"<soap:Body wsu:Id=\"OGRN_" + regNum + u"\"><ns4:prParseReestrFileResponse xmlns:ns4=\"" + ins
                   + u"\"/></soap:Body>";
        return u"<soap:Body wsu:Id=\"OGRN_" + regNum + u"\"><ns4:prParseReestrFileResponse xmlns:ns4=\"" + ins
               + u"\" xmlns:ns2=\"" + eln + u"\"><ns4:wsResult><ns2:requestId>r-" + regNum
               + u"</ns2:requestId><ns2:status>" + status + u"</ns2:status><ns2:mess>"
               + (status == u"1" ? QStringLiteral("Принят") : QStringLiteral("Реестр не принят"))
               + u"</ns2:mess><ns4:info><ns2:infoRowset><ns2:infoRow><ns2:rowNo>1</ns2:rowNo><ns2:lnCode>"
                 u"900000000001</ns2:lnCode><ns2:lnHash>hash-" + state + u"</ns2:lnHash><ns2:lnState>" + state
               + u"</ns2:lnState><ns2:status>" + status + u"</ns2:status>"
               + (status == u"1" ? QString()
                                 : QStringLiteral("<ns2:errors><ns2:error><ns2:errCode>E1</ns2:errCode><ns2:errMess>"
                                                  "Неверный СНИЛС</ns2:errMess></ns2:error><ns2:error><ns2:errCode>E2"
                                                  "</ns2:errCode><ns2:errMess>Неверная дата</ns2:errMess></ns2:error>"
                                                  "</ns2:errors>"))
               + u"</ns2:infoRow></ns2:infoRowset></ns4:info></ns4:wsResult>"
                 u"</ns4:prParseReestrFileResponse></soap:Body>";
    }

    // The reply signed by the fund (or by the other key in the wrong-signer mode) around the body,
    // whose wsu:Id is "OGRN_" + regNum.
    QString reply(const QString &regNum, QString body) {
        const Party &signer = mode == u"wrong-signer" ? other : fund;
        const QString bodyId = u"OGRN_" + regNum;
        const QString actor = actorBase + u"/actor/krv";
        const Algorithms alg = algorithmsOf(signer.key);
        const QString head = u"<soap:Envelope xmlns:soap=\"" + SoapNs + u"\" xmlns:wsu=\"" + WsuNs + u"\"><soap:Header>"
                             u"<wsse:Security soap:actor=\"" + actor + u"\" xmlns:wsse=\"" + WsseNs + u"\">"
                             u"<wsse:BinarySecurityToken EncodingType=\"http://docs.oasis-open.org/wss/2004/01/"
                             u"oasis-200401-wss-soap-message-security-1.0#Base64Binary\" ValueType=\"http://docs.oasis-"
                             u"open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509v3\" wsu:Id=\"krv\">"
                             + b64(signer.der) + u"</wsse:BinarySecurityToken><Signature xmlns=\"" + DsNs + u"\">";
        const QString tail = QStringLiteral("<KeyInfo><wsse:SecurityTokenReference><wsse:Reference URI=\"#krv\"/>"
                                            "</wsse:SecurityTokenReference></KeyInfo></Signature></wsse:Security></soap:Header>");
        const auto envelope = [&](const QString &signedInfo, const QString &signatureValue, const QString &b) -> QString {
            return head + signedInfo + u"<SignatureValue>" + signatureValue + u"</SignatureValue>" + tail + b
                   + u"</soap:Envelope>";
        };
        const QString draft = envelope(QString(), QString(), body);
        const QByteArray canonicalBody = Check::canonicalElementById(draft.toUtf8(), bodyId);
        QString signedInfo = u"<SignedInfo><CanonicalizationMethod Algorithm=\"" + ExcC14n
                             + u"\"/><SignatureMethod Algorithm=\"" + alg.signatureUri + u"\"/><Reference URI=\"#" + bodyId
                             + u"\"><Transforms><Transform Algorithm=\"" + ExcC14n + u"\"/></Transforms>"
                             u"<DigestMethod Algorithm=\"" + alg.digestUri + u"\"/><DigestValue>"
                             + b64(digestOf(alg.md, canonicalBody)) + u"</DigestValue></Reference></SignedInfo>";
        const QByteArray canonicalSignedInfo = Check::canonicalElementByName(
            envelope(signedInfo, QString(), body).toUtf8(), "SignedInfo", DsNs.toUtf8().constData());
        const QString signatureValue = b64(signWith(signer.key, alg.md, canonicalSignedInfo));
        if (mode == u"tampered-body")
            body.replace(QStringLiteral("Петрова"), QStringLiteral("Петрову"));
        if (mode == u"tampered-signedinfo")
            signedInfo.replace(QStringLiteral("<Reference URI="), QStringLiteral("<Reference Type=\"#x\" URI="));
        return envelope(signedInfo, signatureValue, body);
    }

    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QList<QCommandLineOption> options = {
        {"port", "port", "N", "0"},          {"fund-cert", "", "file"},    {"fund-key", "", "file"},
        {"other-cert", "", "file"},          {"other-key", "", "file"},    {"journal", "", "file"},
        {"eln-ns", "", "base", "http://eln.krv.example"}, {"actor-base", "", "base", "http://eln.krv.example"},
        {"expect-mrpa", "", "uuid"},         {"mode", "", "mode", "ok"},
        {"state", "", "code", "030"},        {"status", "", "n", "1"},
    };
    parser.addOptions(options);
    parser.process(app);
    if (!Tools::XmlSignatureCheck::loadGostEngine()) {
        std::fprintf(stderr, "the GOST engine is not installed\n");
        return 2;
    }
    Double service;
    try {
        service.fund = loadParty(parser.value("fund-cert"), parser.value("fund-key"));
        service.other = parser.isSet("other-cert") ? loadParty(parser.value("other-cert"), parser.value("other-key"))
                                                   : service.fund;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    service.mode = parser.value("mode");
    service.journal = parser.value("journal");
    service.elnNs = parser.value("eln-ns");
    service.actorBase = parser.value("actor-base");
    service.expectMrpa = parser.value("expect-mrpa");
    service.state = parser.value("state");
    service.status = parser.value("status");
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, quint16(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "cannot listen\n");
        return 2;
    }
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection())
            service.serve(socket);
    });
    std::printf("LISTENING %d\n", int(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
