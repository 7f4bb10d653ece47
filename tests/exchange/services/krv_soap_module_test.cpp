#include "eln_test_window.h"

#include <exchange/services/krv_soap_module.h>
#include <exchange/services/power_of_attorney.h>
#include <platform/db/data_set.h>
#include <platform/settings/registry.h>
#include <tests/support/test_support.h>

#include <exchange/services/xml_canonical.h>

#include <QBuffer>
#include <QRegularExpression>

#include <platform/text/outside_text.h>

#include <gtest/gtest.h>

using namespace Exchange::Services;
using Platform::Crypto::KeyKind;
using Testing::TestPki;

namespace {

// A component that answers with fixed texts and records what it was asked.
class ScriptedServer : public ICryproServer01 {
public:
    QString signed_;
    QString encrypted;
    QString decrypted;
    int *calls = nullptr;
    int EncryptMessage(const QString &, const QString &, const QString &, const QString &, QString &r) override {
        ++*calls;
        r = encrypted;
        return 0;
    }
    int DecryptMessage(const QString &, const QString &, const QString &, QString &r) override {
        ++*calls;
        r = decrypted;
        return 0;
    }
    int SignElement(const QString &, const QString &, const QString &, const QString &, const QString &, const QString &,
                    QString &r) override {
        ++*calls;
        r = signed_;
        return 0;
    }
    QString ErrorText() const override { return {}; }
};

class KrvSoapModule : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = Platform::Settings::settingsRoot();
        Platform::Settings::setSettingsRoot(Testing::makeTempDir(m_dir));
        const auto &insurer = TestPki::insurer(KeyKind::Gost2012_256);
        window.useProviderFor(KeyKind::Gost2012_256);
        window.signers[0] = Testing::installPersonal(insurer, 0);
        window.fund = Testing::installCertificate(TestPki::fund(KeyKind::Gost2012_256), 7);
        module = std::make_unique<TdmKrvSOAP>(window);
        module->CreateCryproServer = [this] {
            auto s = std::make_unique<ScriptedServer>(server);
            s->calls = &calls;
            return s;
        };
    }
    void TearDown() override { Platform::Settings::setSettingsRoot(m_previousRoot); }

    Testing::ElnTestWindow window;
    ScriptedServer server;
    int calls = 0;
    std::unique_ptr<TdmKrvSOAP> module;
    QTemporaryDir m_dir;
    QString m_previousRoot;
};

TEST(KrvSoapTransport, ConfigureRIOSetsTimeoutsAndProxy) {
    struct Case {
        const char *timeout, *server, *port, *user, *password;
        int ms;
        const char *proxy, *userName, *passwordSet;
    } cases[] = {
        {"30", "proxy.local", "3128", "ivanov", "secret", 300000, "proxy.local:3128", "ivanov", "secret"},
        {"", "proxy.local", "3128", "", "", 1200000, "proxy.local:3128", "", ""},
        {"тридцать", "", "3128", "", "", 1200000, "", "", ""},
        {"-5", "", "", "", "", 1200000, "", "", ""},
        {"30", "proxy.local", "0", "ivanov", "secret", 300000, "", "", ""},
        {"30", "proxy.local", "3128", "", "secret", 300000, "proxy.local:3128", "", ""},
    };
    for (const Case &c : cases) {
        Platform::Net::SoapTransport transport;
        TdmKrvSOAP::ConfigureRIO(QStringLiteral("http://127.0.0.1:1/eln"), QString::fromUtf8(c.password),
                                 QString::fromUtf8(c.port), QString::fromUtf8(c.server), QString::fromUtf8(c.user),
                                 QString::fromUtf8(c.timeout), transport);
        EXPECT_EQ(transport.timeouts().connectMs, c.ms) << c.timeout;
        EXPECT_EQ(transport.timeouts().sendMs, c.ms);
        EXPECT_EQ(transport.timeouts().receiveMs, c.ms);
        EXPECT_EQ(transport.descriptionAddress(), u"http://127.0.0.1:1/eln");
        EXPECT_EQ(transport.proxy(), QString::fromUtf8(c.proxy)) << c.server << c.port;
        EXPECT_EQ(transport.userName(), QString::fromUtf8(c.userName));
        EXPECT_EQ(transport.password(), QString::fromUtf8(c.passwordSet));
    }
}

TEST(KrvSoapTransport, NoProxySetMeansNoProxyAndTheLongTimeout) {
    QTemporaryDir dir;
    Platform::Net::SoapTransport transport;
    transport.setProxy(QStringLiteral("old:1"));
    TdmKrvSOAP::ConfigureRIOFromProxySet(transport);
    EXPECT_EQ(transport.timeouts().receiveMs, 1200000);
    EXPECT_EQ(transport.proxy(), u"old:1"); // nothing more is done without a proxy server
    EXPECT_TRUE(transport.descriptionAddress().isEmpty());
}

TEST(KrvSoapBase64, LineBreakAfterEvery76Characters) {
    struct Case {
        int bytes;
        int length;
        QList<int> breaks;
    } cases[] = {{32, 44, {}}, {57, 78, {76}}, {64, 90, {76}}, {0, 0, {}}};
    for (const Case &c : cases) {
        QByteArray data(c.bytes, '\xA5');
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        stream.seek(c.bytes);
        const QString text = TdmKrvSOAP::StreamToBase64(stream);
        EXPECT_EQ(text.size(), c.length) << c.bytes;
        QList<int> breaks;
        for (qsizetype at = text.indexOf(u"\r\n"); at >= 0; at = text.indexOf(u"\r\n", at + 1))
            breaks.append(int(at));
        EXPECT_EQ(breaks, c.breaks) << c.bytes;
        QBuffer back;
        back.open(QIODevice::WriteOnly);
        TdmKrvSOAP::Base64ToStream(text, back);
        EXPECT_EQ(TdmKrvSOAP::StreamToString(back), data);
    }
}

TEST(KrvSoapConverters, TextsOfDataFiles) {
    Testing::MessageRecorder messages;
    EXPECT_EQ(xmlTextToDate(QStringLiteral("2024-03-05")), QDate(2024, 3, 5));
    EXPECT_EQ(xmlTextToDate(QString()), std::nullopt);
    EXPECT_THROW(xmlTextToDate(QStringLiteral("05.03.2024")), std::invalid_argument);
    EXPECT_THROW(xmlTextToDate(QStringLiteral("2024-02-30")), std::invalid_argument);
    EXPECT_EQ(xmlTextToDouble(QStringLiteral("1500,25")), xmlTextToDouble(QStringLiteral("1500.25")));
    EXPECT_EQ(xmlTextToDouble(QStringLiteral(",5")), 0.5);
    EXPECT_EQ(xmlTextToDouble(QString()), 0);
    EXPECT_EQ(xmlTextToInt(QStringLiteral("42")), 42);
    EXPECT_EQ(xmlTextToInt(QString()), 0);
    // What is not a plain number, or does not fit, is refused rather than read as 0 or infinity.
    for (const char *bad : {"1,500.25", "nan", "inf", "-1e308", "1e999", "1234567890123456", "0x10"})
        EXPECT_THROW(xmlTextToDouble(QString::fromLatin1(bad)), Platform::Text::OutsideTextError) << bad;
    for (const char *bad : {"4x", "2147483648", "1.5", "NaN"})
        EXPECT_THROW(xmlTextToInt(QString::fromLatin1(bad)), Platform::Text::OutsideTextError) << bad;
    try {
        xmlTextToDouble(QStringLiteral(" nan "), QStringLiteral("элемент payment"));
        ADD_FAILURE();
    } catch (const Platform::Text::OutsideTextError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Неверное значение \"nan\" (элемент payment): ожидается число "
                                              "(цифры и десятичный разделитель)."));
    }
    EXPECT_TRUE(xmlTextToBool(QStringLiteral("TRUE")));
    EXPECT_TRUE(xmlTextToBool(QStringLiteral("1")));
    EXPECT_FALSE(xmlTextToBool(QStringLiteral("yes")));
    EXPECT_FALSE(xmlTextToBool(QString()));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("xmlTextToDate empty")});
}

TEST_F(KrvSoapModule, InsertOwnCertificateGoesBeforeTheFirstHeaderEnd) {
    const QString cert = u"<ds:X509Certificate xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">"
                         + ElnBase64(TestPki::insurer(KeyKind::Gost2012_256).certificate.der())
                         + u"</ds:X509Certificate>";
    struct Case {
        QString in, out;
    } cases[] = {
        {"<soapenv:Header></soapenv:Header><S:Header></S:Header>",
         "<soapenv:Header></soapenv:Header><S:Header>" + cert + "</S:Header>"},
        {"<soapenv:Header><a/></soapenv:Header>", "<soapenv:Header><a/>" + cert + "</soapenv:Header>"},
        {"<soapenv:Header/><soapenv:Body/>", "<soapenv:Header/><soapenv:Body/>"},
    };
    for (const Case &c : cases) {
        QString request = c.in;
        module->InsertOwnCertificate(request);
        EXPECT_EQ(request, c.out);
    }
}

TEST_F(KrvSoapModule, SignSoapMsgPlacesTheObjectOnlyWhereTheSignatureEnds) {
    const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    struct Case {
        QString mrpa, component, out;
    } cases[] = {
        {"", "<x><ds:Signature></ds:Signature></x>", "<x><ds:Signature></ds:Signature></x>"},
        {id, "<x><ds:Signature>s</ds:Signature></x>", "<x><ds:Signature>s" + MrpaObject(id) + "</ds:Signature></x>"},
        {id, "<x><Signature/></x>", "<x><Signature/></x>"},
    };
    for (const Case &c : cases) {
        window.mrpa[0] = c.mrpa;
        server.signed_ = c.component;
        QString request = QStringLiteral("<soapenv:Envelope/>");
        module->SignSoapMsg(request, QStringLiteral("7701000001"));
        EXPECT_EQ(request, c.out);
    }
    // An identifier that is no UUID stops the call before the component is asked.
    window.mrpa[0] = QStringLiteral("<uuid>1</uuid>");
    calls = 0;
    QString request = QStringLiteral("<soapenv:Envelope/>");
    EXPECT_THROW(module->SignSoapMsg(request, QStringLiteral("7701000001")), MrpaIdError);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(request, u"<soapenv:Envelope/>");
    // An unknown provider leaves the request unsigned.
    window.provider = QStringLiteral("Неизвестный провайдер");
    module->SignSoapMsg(request, QStringLiteral("7701000001"));
    EXPECT_EQ(calls, 0);
}

TEST_F(KrvSoapModule, EncryptSoapMsgBuildsTheEnvelopeOfTheComponentsPieces) {
    server.encrypted = QStringLiteral("<EncryptedData><X509Certificate>CERT</X509Certificate><CipherValue>KEY</CipherValue>"
                                      "</EncryptedKey><CipherData><CipherValue>DATA</CipherValue></EncryptedData>");
    QString request = QStringLiteral("<soapenv:Envelope/>");
    module->EncryptSoapMsg(request);
    EXPECT_EQ(request.indexOf(u"CERT"), 630);
    EXPECT_TRUE(request.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope"));
    EXPECT_TRUE(request.contains(u"               <ds:X509Certificate>CERT</ds:X509Certificate>            </ds:X509Data>"));
    EXPECT_TRUE(request.contains(u"            <xenc:CipherValue>KEY</xenc:CipherValue>         </xenc:CipherData>"));
    EXPECT_TRUE(request.endsWith(u"      <xenc:CipherValue>DATA</xenc:CipherValue>   </xenc:CipherData>"
                                 u"</xenc:EncryptedData></SOAP-ENV:Body></SOAP-ENV:Envelope>"));

    // Certificates that can't be opened stop the call silently.
    Testing::MessageRecorder messages;
    window.fund.Sernum = QStringLiteral("DEAD");
    QString other = QStringLiteral("<soapenv:Envelope/>");
    EXPECT_THROW(module->EncryptSoapMsg(other), Platform::Db::AbortError);
    EXPECT_EQ(other, u"<soapenv:Envelope/>");
    EXPECT_EQ(window.errors, QStringList{QStringLiteral("Не удалось открыть сертификат страхователя.")});
}

TEST_F(KrvSoapModule, DecryptSoapMsgNeedsAnEncryptedPartOfThirtyCharacters) {
    server.decrypted = QStringLiteral("<soap:Envelope/>");
    // The part runs from "<xenc:EncryptedData" to its end tag: 20 characters of start tag and 9 of data.
    const QString start = QStringLiteral("<xenc:EncryptedData>");
    const QString end = QStringLiteral("</xenc:EncryptedData>");
    struct Case {
        QString reply;
        bool decrypted;
    } cases[] = {
        {"<a>" + start + QString(9, u'x') + end + "</a>", false},
        {"<a>" + start + QString(10, u'x') + end + "</a>", true},
        {"<a>" + start + QString(40, u'x') + "</a>", false},
        {"<a>" + QString(40, u'x') + end + "</a>", false},
    };
    for (const Case &c : cases) {
        calls = 0;
        QString reply = c.reply;
        module->DecryptSoapMsg(reply);
        EXPECT_EQ(reply, c.decrypted ? QStringLiteral("<?xml version='1.0' encoding='windows-1251'?><soap:Envelope/>") : QString())
            << c.reply.toStdString();
        EXPECT_EQ(calls, c.decrypted ? 1 : 0);
    }
}

TEST_F(KrvSoapModule, OpenersOpenASharedStoreOnceAndNameTheMissingRole) {
    const auto &chief = TestPki::insurer(KeyKind::Gost2001);
    window.signers[1] = Testing::installPersonal(chief, 7);
    ElnCertificates &access = module->certificates();
    QList<int> opened;
    access.openStore = [&](int index, Exchange::Crypto::CertStore &store) {
        opened.append(index);
        return Exchange::Crypto::OpenSystemStoreByIndex(index, store, true);
    };
    Exchange::Crypto::ProviderContext provider;
    Exchange::Crypto::Certificate own, fund;
    ASSERT_TRUE(access.OpenChiefCertificates(provider, own, fund));
    EXPECT_EQ(opened, QList<int>{7});
    EXPECT_EQ(own, chief.certificate);
    EXPECT_EQ(fund, TestPki::fund(KeyKind::Gost2012_256).certificate);
    EXPECT_FALSE(provider.isNull());

    struct Case {
        ElnSigner signer;
        const char *message;
    } cases[] = {{ElnSigner::Insurer, "Не удалось открыть сертификат страхователя."},
                 {ElnSigner::Chief, "Не удалось открыть сертификат руководителя."},
                 {ElnSigner::Accountant, "Не удалось открыть сертификат гл.бухгалтера."}};
    const auto accountant = window.signers[2];
    for (auto &signer : window.signers)
        signer.Sernum = QStringLiteral("0BAD");
    for (const Case &c : cases) {
        window.errors.clear();
        EXPECT_FALSE(access.OpenCertificates(c.signer, provider, own, fund));
        EXPECT_EQ(window.errors, QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(own.isNull());
    }
    window.signers[2] = accountant;
    // A slot left empty: the same text, then which certificate is not chosen and where.
    window.signers[1].Sernum.clear();
    window.errors.clear();
    EXPECT_FALSE(access.OpenChiefCertificates(provider, own, fund));
    EXPECT_EQ(window.errors,
              QStringList{QStringLiteral("Не удалось открыть сертификат руководителя.\nНе выбран сертификат «Личный "
                                         "сертификат ЭЛН. Руководитель». Выберите его на странице 1 «Подписать и "
                                         "зашифровать» окна «RUZ подписания и шифрования электронных документов».")});
    window.errors.clear();
    window.provider = QStringLiteral("Неизвестный провайдер");
    EXPECT_FALSE(access.OpenInsurerCertificates(provider, own, fund));
    ASSERT_EQ(window.errors.size(), 1);
    EXPECT_TRUE(window.errors[0].startsWith(u"Не удалось выбрать провайдера. ("));
}

TEST_F(KrvSoapModule, AYesToAValidityQuestionStopsTheOpening) {
    const auto expired = Testing::expiredParty("7E57", KeyKind::Gost2012_256);
    window.signers[0] = Testing::installPersonal(expired, 0);
    Testing::MessageRecorder messages;
    messages.answer(Platform::Ui::Id::No);
    Exchange::Crypto::ProviderContext provider;
    Exchange::Crypto::Certificate own, fund;
    EXPECT_TRUE(module->certificates().OpenInsurerCertificates(provider, own, fund));
    messages.answer(Platform::Ui::Id::Yes);
    EXPECT_FALSE(module->certificates().OpenInsurerCertificates(provider, own, fund));
    EXPECT_TRUE(own.isNull());
    EXPECT_EQ(messages.texts().value(1),
              u"Личный сертификат просрочен.\r\nФайл не пройдет форматный контроль. Прервать операцию ?");
}

TEST_F(KrvSoapModule, MrpaObjectsOfTheThreeSigners) {
    window.mrpa = {QStringLiteral(" 0f8fad5b-d9cb-469f-a165-70867728950e "), QString(),
                   QStringLiteral("1f8fad5b-d9cb-469f-a165-70867728950e")};
    ElnCertificates &access = module->certificates();
    EXPECT_EQ(access.GetMrpaObjectInsurer(true), u"0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(access.GetMrpaObjectInsurer(false), MrpaObject(window.mrpa[0]));
    EXPECT_TRUE(access.GetMrpaObjectChief(false).isEmpty());
    EXPECT_TRUE(access.GetMrpaObjectAccountant(false).contains(u"<uuid>1f8fad5b-d9cb-469f-a165-70867728950e</uuid>"));
    EXPECT_EQ(access.GetPrivSernumEln(), TestPki::insurer(KeyKind::Gost2012_256).certificate.serialText());
    EXPECT_EQ(access.GetPubSernumEln(), TestPki::fund(KeyKind::Gost2012_256).certificate.serialText());
}

// The registry request's signers: three key kinds, none of them the provider's in two cases.
class ReestrRequest : public KrvSoapModule {
protected:
    void SetUp() override {
        KrvSoapModule::SetUp();
        window.signers = {Testing::installPersonal(TestPki::insurer(KeyKind::Gost2001), 0),
                          Testing::installPersonal(TestPki::insurer(KeyKind::Gost2012_512), 0),
                          Testing::installPersonal(TestPki::insurer(KeyKind::Gost2012_256), 0)};
        window.mrpa = {QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"), QString(), QString()};
    }
    QString sign(QString row = Row) {
        module->SignReestrRequest(row, QStringLiteral("7701000001"), QStringLiteral("1.0"), QStringLiteral("Иванова"),
                                  QStringLiteral("123"), QStringLiteral("a@b.ru"), QStringLiteral("900000000001"));
        return row;
    }
    // Not canonical: the declarations stand after the attribute and the empty element is closed
    // by itself, so that the body's row and the signed form differ.
    static inline const QString Row = QStringLiteral(
        "<ns2:row wsu:Id=\"ELN_900000000001\" xmlns:ns2=\"http://eln.krv.example/integration/types/eln/v01\" "
        "xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\">"
        "<ns2:lnCode>900000000001</ns2:lnCode><ns2:empty/></ns2:row>");
};

TEST(KrvSoapReestr, KeySizeAndIdentifiersOfTheProvider) {
    struct Case {
        const char *shortName;
        int size;
    } cases[] = {{"ViPNet CSP 512", 2}, {"ViPNet CSP 256", 1}, {"Crypto-Pro CSP", 0}, {"ViPNet CSP", 0}, {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(TdmKrvSOAP::GostKeySize(QString::fromUtf8(c.shortName)), c.size) << c.shortName;
    EXPECT_EQ(TdmKrvSOAP::SignatureMethodUri(0), u"\"http://www.w3.org/2001/04/xmldsig-more#gostr34102001-gostr3411\"");
    EXPECT_EQ(TdmKrvSOAP::DigestMethodUri(7), u"\"http://www.w3.org/2001/04/xmldsig-more#gostr3411\"");
    EXPECT_EQ(TdmKrvSOAP::SignatureMethodUri(2),
              u"\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-512\"");
    EXPECT_EQ(TdmKrvSOAP::DigestMethodUri(1), u"\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256\"");
}

TEST_F(ReestrRequest, TheEnvelopeOfThreeSignersAsTheFundReadsIt) {
    const QString sent = sign();
    // The values that change from run to run are masked.
    QString masked = sent;
    for (const char *element : {"ds:DigestValue", "ds:SignatureValue", "wsse:BinarySecurityToken"}) {
        const QString name = QString::fromLatin1(element);
        masked.replace(QRegularExpression(u"(<" + name + u"\\b[^>]*>)[^<]*(</" + name + u">)"), QStringLiteral("\\1#\\2"));
    }
    const QString base = QStringLiteral("http://eln.krv.example");
    const QString x509 = QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509v3");
    const auto block = [&](const QString &role, const QString &gap, const QString &signature, const QString &digest,
                           const QString &object) -> QString {
        const QString actor = base + u"/actor/" + role + u"/7701000001/900000000001";
        return u"<wsse:Security soapenv:actor=\"" + actor + u"\"><wsse:BinarySecurityToken" + gap
               + u" EncodingType=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary\""
                 u" ValueType=\"" + x509 + u"\" wsu:Id=\"" + actor + u"\">#</wsse:BinarySecurityToken>"
               + u"<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">"
                 u"<ds:SignedInfo xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:CanonicalizationMethod "
                 u"Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"></ds:CanonicalizationMethod>"
                 u"<ds:SignatureMethod Algorithm=\"" + signature + u"\"></ds:SignatureMethod>"
                 u"<ds:Reference URI=\"#ELN_900000000001\"><ds:Transforms><ds:Transform "
                 u"Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"></ds:Transform></ds:Transforms>"
                 u"<ds:DigestMethod Algorithm=\"" + digest + u"\"></ds:DigestMethod><ds:DigestValue>#</ds:DigestValue>"
                 u"</ds:Reference></ds:SignedInfo><ds:SignatureValue>#</ds:SignatureValue><ds:KeyInfo>"
                 u"<wsse:SecurityTokenReference><wsse:Reference URI=\"#" + actor + u"\" ValueType=\"" + x509
               + u"\"></wsse:Reference></wsse:SecurityTokenReference></ds:KeyInfo>" + object
               + u"</ds:Signature></wsse:Security>";
    };
    const QString expected =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
        u"xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
        u"xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\" "
        u"xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\"><soapenv:Header>"
        + block(QStringLiteral("insurer"), QString(), QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#gostr34102001-gostr3411"),
                QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#gostr3411"), MrpaObject(window.mrpa[0]))
        + block(QStringLiteral("chief"), QString(),
                QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-512"),
                QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-512"), QString())
        + block(QStringLiteral("accountant"), QStringLiteral(" "),
                QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-256"),
                QStringLiteral("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256"), QString())
        + u"</soapenv:Header><soapenv:Body><prParseReestrFileRequest xmlns=\"" + base
        + u"/integration/types/eln/ins/v01\"><request><regNum>7701000001</regNum><pXmlFile><rowset xmlns:ns2=\"" + base
        + u"/integration/types/eln/v01\" ns2:author=\"Иванова\" ns2:email=\"a@b.ru\" ns2:phone=\"123\" "
          u"ns2:software=\"VEL GOR\" ns2:version=\"2.0\" ns2:version_software=\"1.0\">"
        + Row + u"</rowset></pXmlFile></request></prParseReestrFileRequest></soapenv:Body></soapenv:Envelope>";
    EXPECT_EQ(masked.toStdString(), expected.toStdString());

    // The chief's 64-byte digest: 88 characters with a line break after the 76th.
    const QRegularExpression digestValue(QStringLiteral("<ds:DigestValue>([^<]*)</ds:DigestValue>"));
    QStringList digests;
    for (auto it = digestValue.globalMatch(sent); it.hasNext();)
        digests.append(it.next().captured(1));
    ASSERT_EQ(digests.size(), 3);
    EXPECT_EQ(digests[0].size(), 44);
    EXPECT_EQ(digests[2].size(), 44);
    EXPECT_EQ(digests[1].size(), 90) << digests[1].toStdString();
    EXPECT_EQ(digests[1].mid(76, 2), u"\r\n");
    EXPECT_EQ(calls, 0); // the component is not involved
}

TEST_F(ReestrRequest, AFailingOpenerOrRowSendsNothing) {
    // Each opener in turn fails on a certificate that is not in the stores.
    for (size_t failing = 0; failing < 3; ++failing) {
        SCOPED_TRACE(failing);
        const auto kept = window.signers[failing];
        window.signers[failing].Sernum = QStringLiteral("00");
        window.errors.clear();
        QString row = Row;
        EXPECT_THROW(module->SignReestrRequest(row, QStringLiteral("1"), {}, {}, {}, {}, QStringLiteral("900000000001")),
                     Platform::Db::AbortError);
        EXPECT_EQ(row, Row);
        const char *roles[] = {"страхователя", "руководителя", "гл.бухгалтера"};
        EXPECT_EQ(window.errors, QStringList{u"Не удалось открыть сертификат " + QString::fromUtf8(roles[failing]) + u'.'});
        window.signers[failing] = kept;
    }
    QString broken = QStringLiteral("<ns2:row xmlns:ns2=\"urn:x\" wsu:Id=\"ELN_1\">&bad;</ns2:row>");
    const QString before = broken;
    try {
        module->SignReestrRequest(broken, QStringLiteral("1"), {}, {}, {}, {}, QStringLiteral("1"));
        FAIL() << "signed";
    } catch (const XmlCanonicalError &e) {
        EXPECT_TRUE(e.message().startsWith(u"Failed XML: ")) << e.message().toStdString();
    }
    EXPECT_EQ(broken, before);
}

} // namespace
