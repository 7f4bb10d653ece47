#include "eln_test_window.h"
#include "sick_leave_double_process.h"

#include <exchange/services/krv_soap_module.h>
#include <exchange/services/power_of_attorney.h>
#include <exchange/services/sick_leave_service.h>
#include <platform/crypto/raw_signature.h>
#include <platform/db/data_set.h>
#include <platform/net/net_error.h>
#include <platform/net/soap_envelope.h>
#include <platform/settings/registry.h>
#include <platform/text/codepage.h>
#include <tests/support/test_support.h>
#include <tools/fund_services/xml_signature_check.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Exchange::Services;
using namespace Exchange::Services::SickLeave;
using Platform::Crypto::KeyKind;
using Platform::Net::SoapObject;
using Testing::TestPki;

namespace {

using Testing::MrpaId;
using Testing::SickLeaveDouble;


QString between(const QString &text, const QString &open, const QString &close, bool withTags) {
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype b = text.indexOf(close, a + open.size());
    if (b < 0)
        return {};
    return withTags ? text.mid(a, b + close.size() - a) : text.mid(a + open.size(), b - a - open.size());
}

// What one fetch of a certificate saw.
struct Fetch {
    std::unique_ptr<SoapObject> response;
    bool valid = false;
    QString sentPlain; // the request as kept for the exchange log
    QString replyPlain;
    QString decrypted; // the reply as decrypted, before any rewriting
};

class SickLeaveExchange : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = Platform::Settings::settingsRoot();
        m_dirPath = Testing::makeTempDir(m_dir);
        Platform::Settings::setSettingsRoot(m_dirPath + QStringLiteral("/settings"));
    }
    void TearDown() override { Platform::Settings::setSettingsRoot(m_previousRoot); }

    void useInsurer(const Testing::Party &insurer, KeyKind kind) {
        window.useProviderFor(kind);
        window.signers[0] = Testing::installPersonal(insurer, 0);
        window.fund = Testing::installCertificate(fund(), 7);
        window.mrpa[0] = MrpaId;
    }
    // The fund's sick-leave key is of one kind whatever the insurer's.
    static const Testing::Party &fund() { return TestPki::fund(KeyKind::Gost2012_256); }

    // GetPrivateLNData with the request and reply hooks of the certificate fetch dialog.
    Fetch fetch(const SickLeaveDouble &service) {
        TdmKrvSOAP module(window);
        auto transport = std::make_shared<Platform::Net::SoapTransport>();
        TdmKrvSOAP::ConfigureRIO(service.endpoint(), QString(), QString(), QString(), QString(), QStringLiteral("3"),
                                 *transport);
        auto client = GetFileOperationsLnService(false, transport->descriptionAddress(), transport);
        Fetch result;
        transport->beforeExecute = [&](const QString &, QString &request) {
            const QString regNum = between(request, "<regNum>", "</regNum>", false);
            request.replace(QStringLiteral("<SOAP-ENV:Envelope"), QStringLiteral("<soapenv:Envelope"));
            request.replace(QStringLiteral("</SOAP-ENV:Envelope"), QStringLiteral("</soapenv:Envelope"));
            request.replace(QStringLiteral("xmlns:SOAP-ENV"), QStringLiteral("xmlns:soapenv"));
            request.replace(QStringLiteral("<SOAP-ENV:Body>"),
                            u"<soapenv:Body xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:wsu=\""
                                + WsuNamespace + u"\" wsu:Id=\"REGNO_" + regNum + u"\">");
            request.replace(QStringLiteral("</SOAP-ENV:Body>"), QStringLiteral("</soapenv:Body>"));
            module.SignSoapMsg(request, regNum);
            module.InsertOwnCertificate(request);
            result.sentPlain = request;
            module.EncryptSoapMsg(request);
        };
        transport->afterExecute = [&](const QString &, QByteArray &reply) {
            QString text = QString::fromUtf8(reply);
            module.DecryptSoapMsg(text);
            if (text.isEmpty())
                return;
            // The signature is checked before the reply's dates are rewritten: the fund signed
            // the body as it sent it.
            result.valid = module.validateSign(text);
            result.decrypted = text;
            text.replace(QStringLiteral("0001-01-01"), QStringLiteral("2015-01-01"));
            reply = Platform::Text::toCp1251(text);
            result.replyPlain = text;
        };
        auto request = SoapObject::make<GetPrivateLNDataRequest>();
        request->setText(GetPrivateLNDataRequest::regNum, QStringLiteral("7701000001"));
        request->setText(GetPrivateLNDataRequest::lnCode, QStringLiteral("900000000001"));
        request->setText(GetPrivateLNDataRequest::snils, QStringLiteral("12345678901"));
        result.response = client->GetPrivateLNData(*request);
        return result;
    }

    Testing::ElnTestWindow window;
    QTemporaryDir m_dir;
    QString m_dirPath;
    QString m_previousRoot;
};

TEST_F(SickLeaveExchange, EveryInsurerKeyKindFetchesAVerifiedCertificate) {
    for (const KeyKind kind : {KeyKind::Gost2001, KeyKind::Gost2012_256, KeyKind::Gost2012_512}) {
        SCOPED_TRACE(int(kind));
        useInsurer(TestPki::insurer(kind), kind);
        SickLeaveDouble service(m_dirPath, fund(), TestPki::fund(KeyKind::Gost2001), QStringLiteral("ok"));
        Testing::MessageRecorder messages;
        const Fetch f = fetch(service);

        // What the fund received: the body signed by the insurer, the power of attorney inside
        // the signature, as the independent verifier judges it.
        const auto journal = service.journal();
        ASSERT_EQ(journal.size(), 1);
        EXPECT_TRUE(journal[0]["decrypted"].toBool()) << journal[0]["error"].toString().toStdString();
        const QJsonArray signatures = journal[0]["signatures"].toArray();
        ASSERT_EQ(signatures.size(), 1) << f.sentPlain.toStdString();
        const QJsonObject s = signatures[0].toObject();
        EXPECT_TRUE(s["digest"].toBool()) << f.sentPlain.toStdString();
        EXPECT_TRUE(s["signature"].toBool());
        EXPECT_EQ(s["mrpa"].toString(), MrpaId);
        EXPECT_EQ(s["actor"].toString(), ServiceSettings::load().elnActorBase + u"/actor/insurer/7701000001");
        EXPECT_EQ(QByteArray::fromBase64(s["certificate"].toString().toLatin1()), TestPki::insurer(kind).certificate.der());
        EXPECT_TRUE(f.sentPlain.contains(u"<ds:X509Certificate xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">"));

        // What came back: decrypted, its signature valid, the response read.
        EXPECT_TRUE(f.valid) << messages.texts().join(u'\n').toStdString();
        EXPECT_TRUE(f.replyPlain.startsWith(u"<?xml version='1.0' encoding='windows-1251'?>"));
        const SoapObject *out = f.response->object(GetPrivateLNDataResponse::fileOperationsLnUserGetPrivateLNDataOut);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->integer(FileOperationsLnUserGetLNDataOut::status), 1);
        const SoapObject *row =
            out->object(FileOperationsLnUserGetLNDataOut::data)->object(Data::outRowset)->object(OutRowset::responseRow);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(ResponseRow::surname), u"Петрова");
        EXPECT_EQ(row->text(ResponseRow::lpuName), u"ГБУЗ «Поликлиника № 1» & К°");
        EXPECT_EQ(row->text(ResponseRow::lnCode), u"900000000001");
        EXPECT_EQ(row->date(ResponseRow::hospitalDt1), QDate(2015, 1, 1));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    }
}

TEST_F(SickLeaveExchange, ATamperedOrForeignReplyIsNotValid) {
    useInsurer(TestPki::insurer(KeyKind::Gost2012_512), KeyKind::Gost2012_512);
    struct Case {
        const char *mode;
        bool digestMessage;
    } cases[] = {{"tampered-body", true}, {"tampered-signedinfo", false}, {"wrong-signer", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        SickLeaveDouble service(m_dirPath, fund(), TestPki::fund(KeyKind::Gost2001), QString::fromUtf8(c.mode));
        window.errors.clear();
        const Fetch f = fetch(service);
        EXPECT_FALSE(f.valid);
        // The reply is read all the same; the caller shows that the signature is not valid.
        ASSERT_NE(f.response->object(GetPrivateLNDataResponse::fileOperationsLnUserGetPrivateLNDataOut), nullptr);
        EXPECT_EQ(window.errors.size(), c.digestMessage ? 1 : 0);
        if (c.digestMessage)
            EXPECT_TRUE(window.errors.value(0).startsWith(u"Ошибка! Не совпадают хэши сообщений. Рассчитанный хэш: "));
    }
}

// Only a reply whose one Body is the element the verified SignedInfo names, with the digest that
// SignedInfo holds, passes: a decoy digest, a moved reference, a second Body or Signature, or a
// body changed after signing are refused.
TEST_F(SickLeaveExchange, TheReplyCheckTrustsOnlyTheSignedBody) {
    useInsurer(TestPki::insurer(KeyKind::Gost2012_256), KeyKind::Gost2012_256);
    SickLeaveDouble service(m_dirPath, fund(), TestPki::fund(KeyKind::Gost2001), QStringLiteral("ok"));
    const Fetch f = fetch(service);
    ASSERT_TRUE(f.valid);
    const QString genuine = f.decrypted;
    const QString bodyOpen = QStringLiteral("<soap:Body wsu:Id=\"OGRN_7701000001\">");
    ASSERT_TRUE(genuine.contains(bodyOpen));
    ASSERT_TRUE(genuine.contains(u"Петрова"));
    QString forged = genuine;
    forged.replace(QStringLiteral("Петрова"), QStringLiteral("Иванова"));
    // The digest an attacker would compute for the forged body, with the independent
    // canonicalisation.
    const QByteArray forgedDigest = Platform::Crypto::digest(
        Platform::Crypto::HashKind::Gost2012_256,
        Tools::XmlSignatureCheck::canonicalElementById(forged.section(u'>', 1).toUtf8(), QStringLiteral("OGRN_7701000001")));
    ASSERT_FALSE(forgedDigest.isEmpty());
    const auto replaced = [](QString text, const QString &from, const QString &to) { return text.replace(from, to); };
    const QString decoy = u"<soap:Header><x:Note xmlns:x=\"urn:x\"><DigestValue>" + ElnBase64(forgedDigest)
                          + u"</DigestValue></x:Note>";
    const QString signatureOpen = QStringLiteral("<Signature "), signatureClose = QStringLiteral("</Signature>");
    const qsizetype signatureStart = genuine.indexOf(signatureOpen);
    const qsizetype signatureEnd = genuine.indexOf(signatureClose) + signatureClose.size();
    ASSERT_GT(signatureStart, 0);
    const QString signature = genuine.mid(signatureStart, signatureEnd - signatureStart);
    const QString bodyClose = QStringLiteral("</soap:Body>");
    const qsizetype bodyStart = genuine.indexOf(bodyOpen);
    const QString body = genuine.mid(bodyStart, genuine.indexOf(bodyClose) + bodyClose.size() - bodyStart);

    struct Case {
        const char *name;
        QString reply;
        bool valid;
    } cases[] = {
        {"genuine", genuine, true},
        {"decoy digest before the signature", replaced(forged, QStringLiteral("<soap:Header>"), decoy), false},
        {"reference to another element",
         replaced(replaced(forged, bodyOpen, QStringLiteral("<soap:Body wsu:Id=\"OTHER\">")),
                  QStringLiteral("</soap:Header>"),
                  QStringLiteral("<x:Kept xmlns:x=\"urn:x\" wsu:Id=\"OGRN_7701000001\"/></soap:Header>")),
         false},
        {"two bodies",
         replaced(genuine, bodyClose,
                  bodyClose + replaced(body, QStringLiteral("Петрова"), QStringLiteral("Иванова"))),
         false},
        {"a second signature",
         replaced(genuine, QStringLiteral("</wsse:Security>"), signature + QStringLiteral("</wsse:Security>")), false},
        {"body changed after signing", forged, false},
    };
    TdmKrvSOAP module(window);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.valid || c.reply != genuine);
        EXPECT_EQ(module.validateSign(c.reply), c.valid);
    }
}

TEST_F(SickLeaveExchange, AFaultReachesTheCaller) {
    useInsurer(TestPki::insurer(KeyKind::Gost2012_256), KeyKind::Gost2012_256);
    SickLeaveDouble service(m_dirPath, fund(), TestPki::fund(KeyKind::Gost2001), QStringLiteral("fault"));
    try {
        fetch(service);
        FAIL() << "no fault";
    } catch (const Platform::Net::SoapFault &fault) {
        EXPECT_EQ(fault.faultString(), u"Сервис временно недоступен");
    }
}

TEST_F(SickLeaveExchange, YesAtAValidityQuestionSendsNothing) {
    const auto expired = Testing::expiredParty("7E58", KeyKind::Gost2012_256);
    useInsurer(expired, KeyKind::Gost2012_256);
    SickLeaveDouble service(m_dirPath, fund(), TestPki::fund(KeyKind::Gost2001), QStringLiteral("ok"));
    Testing::MessageRecorder messages;
    messages.answer(Platform::Ui::Id::Yes);
    messages.answer(Platform::Ui::Id::Yes);
    EXPECT_THROW(fetch(service), Platform::Db::AbortError);
    EXPECT_TRUE(service.journal().isEmpty());
    EXPECT_EQ(messages.texts().size(), 2);
}

TEST_F(SickLeaveExchange, APowerOfAttorneyThatIsNoUuidSendsNothing) {
    useInsurer(TestPki::insurer(KeyKind::Gost2012_256), KeyKind::Gost2012_256);
    window.mrpa[0] = QStringLiteral("</uuid><evil/>");
    SickLeaveDouble service(m_dirPath, fund(), TestPki::fund(KeyKind::Gost2001), QStringLiteral("ok"));
    EXPECT_THROW(fetch(service), MrpaIdError);
    EXPECT_TRUE(service.journal().isEmpty());
}

TEST_F(SickLeaveExchange, SignElementSignsInTheContextOfTheEnvelope) {
    // The body's utility prefix and the payload's default namespace are declared outside the
    // signed element; the header is self-closing.
    const QString envelope =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        u"xmlns:wsu=\"" + WsuNamespace + u"\" xmlns=\"urn:payload\"><soapenv:Header/>"
        u"<soapenv:Body wsu:Id=\"REGNO_1\"><request b=\"2\" a=\"1\">Ивanov &amp; Co<empty/></request></soapenv:Body>"
        u"</soapenv:Envelope>";
    for (const KeyKind kind : {KeyKind::Gost2001, KeyKind::Gost2012_256, KeyKind::Gost2012_512}) {
        SCOPED_TRACE(int(kind));
        const auto &signer = TestPki::insurer(kind);
        Testing::installPersonal(signer, 0);
        CryproServer01 server;
        QString signedText;
        ASSERT_EQ(server.SignElement(QStringLiteral("OpenSSL GOST"), envelope, signer.certificate.serialText(),
                                     QStringLiteral("/soapenv:Envelope/soapenv:Body"), QStringLiteral("REGNO_1"),
                                     QStringLiteral("http://eln.test/actor/insurer/1"), signedText),
                  0)
            << server.ErrorText().toStdString();
        const auto checks = Tools::XmlSignatureCheck::checkSignatures(signedText.toUtf8());
        ASSERT_EQ(checks.size(), 1u) << signedText.toStdString();
        EXPECT_TRUE(checks[0].ok()) << checks[0].error.toStdString() << signedText.toStdString();
        EXPECT_EQ(checks[0].actor, u"http://eln.test/actor/insurer/1");
        EXPECT_EQ(checks[0].certificate, signer.certificate.der());
        EXPECT_TRUE(signedText.contains(u"</ds:Signature></wsse:Security></soapenv:Header><soapenv:Body"));
    }
    CryproServer01 server;
    QString none;
    EXPECT_NE(server.SignElement(QStringLiteral("OpenSSL GOST"), envelope, TestPki::insurer(KeyKind::Gost2001).certificate.serialText(),
                                 QStringLiteral("/soapenv:Envelope/soapenv:Body"), QStringLiteral("REGNO_2"),
                                 QStringLiteral("a"), none),
              0);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(server.ErrorText().isEmpty());
}

TEST_F(SickLeaveExchange, ABrokenReplyFailsClearly) {
    useInsurer(TestPki::insurer(KeyKind::Gost2012_256), KeyKind::Gost2012_256);
    TdmKrvSOAP module(window);
    QString reply = QStringLiteral("<soap:Envelope><soap:Body><xenc:EncryptedData><ds:KeyInfo><xenc:EncryptedKey>"
                                   "<xenc:CipherData><xenc:CipherValue>AAAA</xenc:CipherValue></xenc:CipherData>"
                                   "</xenc:EncryptedKey></ds:KeyInfo><xenc:CipherData><xenc:CipherValue>AAAAAAAAAAAA"
                                   "</xenc:CipherValue></xenc:CipherData></xenc:EncryptedData></soap:Body></soap:Envelope>");
    const QString before = reply;
    EXPECT_THROW(module.DecryptSoapMsg(reply), CryproServerError);
    EXPECT_EQ(reply, before);
    // A reply without signature or token is not valid, whatever else it holds.
    EXPECT_FALSE(module.validateSign(QStringLiteral("<soap:Body/>")));
    EXPECT_FALSE(module.validateSign(QString()));
}

TEST_F(SickLeaveExchange, TheRegistryOfThreeSignersVerifiesAtTheFund) {
    // Three key kinds; the provider is the insurer's.
    window.useProviderFor(KeyKind::Gost2012_256);
    const Testing::Party *parties[] = {&TestPki::insurer(KeyKind::Gost2012_256), &TestPki::insurer(KeyKind::Gost2001),
                                       &TestPki::insurer(KeyKind::Gost2012_512)};
    for (size_t i = 0; i < 3; ++i) {
        window.signers[i] = Testing::installPersonal(*parties[i], 0);
        window.mrpa[i] = MrpaId;
    }
    window.fund = Testing::installCertificate(fund(), 7);
    SickLeaveDouble service(m_dirPath, fund(), TestPki::fund(KeyKind::Gost2001), QStringLiteral("ok"));
    const ServiceSettings settings = ServiceSettings::load();
    const QString row = u"<ns2:row xmlns:ns2=\"" + settings.elnNamespaceBase + u"/integration/types/eln/v01\" wsu:Id="
                        u"\"ELN_900000000001\" xmlns:wsu=\"" + WsuNamespace
                        + u"\"><ns2:snils>12345678901</ns2:snils><ns2:lnCode>900000000001</ns2:lnCode>"
                          u"<ns2:note>А &amp; Б</ns2:note><ns2:empty/></ns2:row>";

    TdmKrvSOAP module(window);
    auto transport = std::make_shared<Platform::Net::SoapTransport>();
    transport->setEndpoint(service.endpoint());
    QString sentPlain;
    transport->beforeExecute = [&](const QString &, QString &request) {
        request = row;
        module.SignReestrRequest(request, QStringLiteral("7701000001"), QStringLiteral("1.0"), QStringLiteral("Иванова"),
                                 QStringLiteral("123"), QStringLiteral("a@b.ru"), QStringLiteral("900000000001"));
        module.InsertOwnCertificate(request);
        sentPlain = request;
        module.EncryptSoapMsg(request);
    };
    transport->afterExecute = [&](const QString &, QByteArray &reply) {
        QString text = QString::fromUtf8(reply);
        module.DecryptSoapMsg(text);
        reply = Platform::Text::toCp1251(text);
    };
    const auto reply = transport->call(QStringLiteral("prParseReestrFile"), QStringLiteral("urn:prParseReestrFile"),
                                       QStringLiteral("<x/>"));
    ASSERT_NE(reply.payload, nullptr);

    const auto journal = service.journal();
    ASSERT_EQ(journal.size(), 1);
    const QJsonArray signatures = journal[0]["signatures"].toArray();
    ASSERT_EQ(signatures.size(), 3) << sentPlain.toStdString();
    const char *roles[] = {"insurer", "chief", "accountant"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(roles[i]);
        const QJsonObject s = signatures[i].toObject();
        EXPECT_TRUE(s["digest"].toBool()) << s["error"].toString().toStdString();
        EXPECT_TRUE(s["signature"].toBool());
        EXPECT_TRUE(s["algorithms"].toBool());
        EXPECT_EQ(s["mrpa"].toString(), MrpaId);
        EXPECT_EQ(s["actor"].toString(), settings.elnActorBase + u"/actor/" + QString::fromLatin1(roles[i])
                                             + u"/7701000001/900000000001");
        EXPECT_EQ(QByteArray::fromBase64(s["certificate"].toString().toLatin1()), parties[i]->certificate.der());
    }
    // The body carries the row as it was handed in.
    EXPECT_TRUE(journal[0]["plain"].toString().contains(row));
}

} // namespace
