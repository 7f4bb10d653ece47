/*
 * Runs the upload and gateway SOAP clients over real HTTP against a FundDouble, which answers from
 * a JSON script and keeps a journal of what it received. Each test starts its own double, obtains
 * a service from a getter, sends requests built with SoapObject::make and checks the parsed reply,
 * the error or the journal. With true as its first argument the getter works from a WSDL address,
 * with false it binds straight to an endpoint. Where an operation is scripted with an array,
 * successive calls take successive entries, so the order of calls in a test must match the order
 * of its script.
 */
#include <exchange/services/gateway_service.h>
#include <exchange/services/power_of_attorney.h>
#include <exchange/services/upload_service.h>

#include <platform/net/net_error.h>

#include <tests/exchange/fund_double.h>
#include <tests/support/test_support.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>

using namespace Exchange::Services;
using Platform::Net::HttpProxy;
using Platform::Net::NetError;
using Platform::Net::SoapFault;
using Platform::Net::SoapObject;

using Testing::FundDouble;

namespace {

// Puts the values under "fields", the script form for a result object with named members. Faults,
// raw bodies, lists and bare results use other keys and are written out in the tests.
QJsonObject reply(const QJsonObject &fields) {
    return QJsonObject{{"fields", fields}};
}

// Returns the caught error by value so that several of its properties can be checked after the
// call. A derived error is cut down to NetError by that copy, so tests that need a typed fault's
// own members catch it themselves. Exceptions of other types pass through to the test framework.
template <class F> NetError expectNetError(F &&call) {
    try {
        call();
    } catch (const NetError &e) {
        return e;
    }
    // ADD_FAILURE is used because the fatal macros need a function returning void. The Setup error
    // returned afterwards matches no kind expected in these tests, so the caller's check fails
    // too.
    ADD_FAILURE() << "no error";
    return NetError(NetError::Kind::Setup, QString());
}

// The trailing slash matters: the expected SOAP action is this text directly followed by
// "IExtService/SendFile".
const QString UploadNs = QStringLiteral("http://ext.krv.example/");

} // namespace

TEST(UploadServiceDouble, SendFileGoesAsTheDescriptionSaysWithOnlyAssignedFields) {
    FundDouble fund;
    const auto service = Upload::GetIExtService(true, fund.uploadWsdl());
    auto request = SoapObject::make<Upload::SendFile>();
    // The bytes 30 82 01 must appear in the body as base64: their 24 bits split into 12, 8, 8, 1,
    // which gives "MIIB".
    request->setBytes(Upload::SendFile::data, QByteArray("\x30\x82\x01", 3));
    // Assigning an empty text still counts as assigning: the element is sent empty, whereas an
    // unassigned field is left out of the message altogether.
    request->setText(Upload::SendFile::fileName, "");
    const auto response = service->SendFile(*request);
    const SoapObject *result = response->object(Upload::SendFileResponse::SendFileResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(Upload::UploadResult::ExtID), u"1234-5678-12345-01-0000000001");
    EXPECT_FALSE(result->isAssigned(Upload::UploadResult::RegNum)); // i:nil

    // Here data stays unassigned, so the expected body goes straight from the SendFile tag to
    // fileName. The ampersand in the name shows that text is escaped on the way out.
    auto second = SoapObject::make<Upload::SendFile>();
    second->setText(Upload::SendFile::fileName, "r&d.ef4");
    service->SendFile(*second);

    const auto journal = fund.journal();
    // A fatal check, because the indexing below relies on the entries being there. The second call
    // reuses the description already fetched, hence three entries and not four.
    ASSERT_EQ(journal.size(), 3); // the description once, then two calls
    EXPECT_EQ(journal[0].value("method").toString(), u"GET");
    // posts() leaves out the GET for the description, so index 0 is the first SendFile call, while
    // in journal() it is index 1.
    const auto posts = fund.posts();
    EXPECT_EQ(posts[0].value("path").toString(), u"/F4ExtService/ExtService.svc"); // the description's address
    // The quotation marks are part of the SOAPAction header value, so the expected string includes
    // them.
    EXPECT_EQ(posts[0].value("soapAction").toString(), QString(u"\"" + UploadNs + u"IExtService/SendFile\""));
    EXPECT_EQ(posts[0].value("contentType").toString(), u"text/xml; charset=utf-8");
    const QString body = posts[0].value("body").toString();
    // Matching from the opening Body tag to the closing one proves that nothing but the two
    // assigned fields was sent.
    EXPECT_TRUE(body.contains(u"<SOAP-ENV:Body><SendFile xmlns=\"" + UploadNs
                              + u"\"><data>MIIB</data><fileName></fileName></SendFile></SOAP-ENV:Body>"))
        << body.toStdString();
    EXPECT_TRUE(posts[1].value("body").toString().contains(
        u"<SendFile xmlns=\"" + UploadNs + u"\"><fileName>r&amp;d.ef4</fileName></SendFile>"));
}

TEST(UploadServiceDouble, RepliesAreReadWithAbsentFieldsAsDefaults) {
    // Two entries for UploadGetByExtID serve two calls with the same request: a finished upload
    // first, then one whose encrypted ticket is null.
    FundDouble fund(QJsonObject{
        {"upload.UploadGetByExtID",
         QJsonArray{reply({{"STATE_ID", 4}, {"STATE", "Успешно"}, {"FILE_TICKET_ENC", "AQID"}, {"FILE_TICKET", QJsonValue()},
                           {"CR_DATE", "2024-03-05T10:20:30.123+03:00"}, {"KRV_ERROR", -11}}),
                    reply({{"STATE_ID", 1}, {"FILE_TICKET_ENC", QJsonValue()}})}},
        {"upload.UploadsGet", QJsonObject{{"items", QJsonArray{QJsonObject{{"EXT_ID", "a"}}, QJsonObject{{"EXT_ID", "b"}}}}}},
    });
    const auto service = Upload::GetIExtService(true, fund.uploadWsdl());
    auto request = SoapObject::make<Upload::UploadGetByExtID>();
    request->setText(Upload::UploadGetByExtID::id, "1234-5678-12345-01-0000000001");

    const auto receipt = service->UploadGetByExtID(*request);
    const SoapObject *u = receipt->object(Upload::UploadGetByExtIDResponse::UploadGetByExtIDResult);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->integer(Upload::UPLOADS::STATE_ID), 4);
    EXPECT_EQ(u->integer(Upload::UPLOADS::KRV_ERROR), -11);
    EXPECT_EQ(u->text(Upload::UPLOADS::STATE), u"Успешно");
    // "AQID" is the base64 form of the bytes 01 02 03; the accessor returns them decoded.
    EXPECT_EQ(u->bytes(Upload::UPLOADS::FILE_TICKET_ENC), QByteArray("\x01\x02\x03"));
    EXPECT_TRUE(u->bytes(Upload::UPLOADS::FILE_TICKET).isEmpty());
    // The +03:00 offset is 3 * 3600 = 10800 seconds. QDateTime compares moments in time, so this
    // checks the instant down to the 123 milliseconds, not the way the offset is stored.
    EXPECT_EQ(u->dateTime(Upload::UPLOADS::CR_DATE),
              QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 123), Qt::OffsetFromUTC, 3 * 3600));
    // MD_DATE does not occur in the scripted reply at all, and an absent date reads as an invalid
    // QDateTime.
    EXPECT_FALSE(u->dateTime(Upload::UPLOADS::MD_DATE).isValid());

    const auto pending = service->UploadGetByExtID(*request);
    const SoapObject *p = pending->object(Upload::UploadGetByExtIDResponse::UploadGetByExtIDResult);
    EXPECT_EQ(p->integer(Upload::UPLOADS::STATE_ID), 1);
    EXPECT_TRUE(p->bytes(Upload::UPLOADS::FILE_TICKET_ENC).isEmpty()); // missing, not an error

    auto list = SoapObject::make<Upload::UploadsGet>();
    // The filter is set as a number but must travel as the enumerator's name; the last check of
    // this test looks for "TwoYear" in the body.
    list->setInteger(Upload::UploadsGet::filter, qint64(Upload::DateFilter::TwoYear));
    const auto uploads = service->UploadsGet(*list);
    const auto &items = uploads->list(Upload::UploadsGetResponse::UploadsGetResult);
    ASSERT_EQ(items.size(), 2u);
    // Checking the second item shows that the list keeps the order of the reply.
    EXPECT_EQ(items[1]->text(Upload::UPLOADS::EXT_ID), u"b");
    const auto posts = fund.posts();
    EXPECT_TRUE(posts[0].value("body").toString().contains(u"<id>1234-5678-12345-01-0000000001</id>"));
    // The two UploadGetByExtID calls come before it, so the list request is the last post.
    EXPECT_TRUE(posts.last().value("body").toString().contains(
        u"<UploadsGet xmlns=\"" + UploadNs + u"\"><filter>TwoYear</filter></UploadsGet>"));
}

TEST(UploadServiceDouble, FaultsArriveTypedWhenTheirDetailIsKnown) {
    // The first upload fault carries a detail and the second just a string. The gateway's detail
    // has a different member, ErrorMessage, and must map to that service's own fault type.
    FundDouble fund(QJsonObject{
        {"upload.SendFile",
         QJsonArray{QJsonObject{{"fault", QJsonObject{{"string", "Файл не прошёл проверку"},
                                                      {"detail", QJsonObject{{"ExceptionDetail", "Неверная подпись"},
                                                                             {"InnerException", "inner"}}}}}},
                    QJsonObject{{"fault", QJsonObject{{"string", "Сервис недоступен"}}}}}},
        {"gateway.SendFile",
         QJsonObject{{"fault", QJsonObject{{"string", "Ошибка шлюза"}, {"detail", QJsonObject{{"ErrorMessage", "Нет МЧД"}}}}}}},
    });
    // No field is assigned, since the double answers with the scripted fault whatever the request
    // holds.
    auto request = SoapObject::make<Upload::SendFile>();
    const auto upload = Upload::GetIExtService(true, fund.uploadWsdl());
    // Caught by hand and not through expectNetError, because exceptionDetail() belongs to the
    // typed fault.
    try {
        upload->SendFile(*request);
        ADD_FAILURE() << "no fault";
    } catch (const Upload::ExtServiceExceptionFault &f) {
        EXPECT_EQ(f.message(), u"Файл не прошёл проверку");
        EXPECT_EQ(f.exceptionDetail().text(Upload::ExtServiceException::ExceptionDetail), u"Неверная подпись");
        EXPECT_EQ(f.exceptionDetail().text(Upload::ExtServiceException::InnerException), u"inner");
    }
    // This call takes the second entry. Without a known detail the fault arrives as a plain
    // NetError of kind Fault, its message still taken from the fault string.
    const NetError plain = expectNetError([&] { upload->SendFile(*request); });
    EXPECT_EQ(plain.kind(), NetError::Kind::Fault);
    EXPECT_EQ(plain.message(), u"Сервис недоступен");

    auto gatewayRequest = SoapObject::make<Gateway::SendFile>();
    const auto gateway = Gateway::GetIGatewayService(true, fund.gatewayWsdl());
    try {
        gateway->SendFile(*gatewayRequest);
        ADD_FAILURE() << "no fault";
    } catch (const Gateway::GeneralFaultError &f) {
        EXPECT_EQ(f.message(), u"Ошибка шлюза");
        EXPECT_EQ(f.generalFault().text(Gateway::GeneralFault::ErrorMessage), u"Нет МЧД");
    }
}

TEST(GatewayServiceDouble, OperationsAndTheirSparseReplies) {
    // GetDocStates returns bytes directly and not an object with fields, so its replies are
    // scripted with "result": null first, then base64 text.
    FundDouble fund(QJsonObject{
        {"gateway.UploadGetByExtID", reply({{"STATE_ID", 2}, {"CERT_DATA", QJsonValue()}, {"CNT_LN_VALID", 3}})},
        {"gateway.GetDocStates", QJsonArray{QJsonObject{{"result", QJsonValue()}}, QJsonObject{{"result", "PGh0bWw+"}}}},
    });
    // Bound to the endpoint: the actions are the service's own, which the double checks.
    const auto gateway = Gateway::GetIGatewayService(false, fund.gatewayEndpoint());
    auto byId = SoapObject::make<Gateway::UploadGetByExtID>();
    byId->setText(Gateway::UploadGetByExtID::id, "x");
    const auto answer = gateway->UploadGetByExtID(*byId);
    const SoapObject *u = answer->object(Gateway::UploadGetByExtIDResponse::UploadGetByExtIDResult);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->integer(Gateway::UPLOADS::STATE_ID), 2);
    EXPECT_EQ(u->integer(Gateway::UPLOADS::CNT_LN_VALID), 3);
    // CERT_DATA is null in the reply and the other four are not in it; both cases must read as
    // empty bytes.
    for (const auto f : {Gateway::UPLOADS::CERT_DATA, Gateway::UPLOADS::FILE_DATA_SIGNED, Gateway::UPLOADS::FILE_TICKET,
                         Gateway::UPLOADS::FILE_TICKET_ENC, Gateway::UPLOADS::LAST_EXCEPTION})
        EXPECT_TRUE(u->bytes(f).isEmpty());
    EXPECT_FALSE(u->dateTime(Gateway::UPLOADS::CR_DATE).isValid());
    EXPECT_FALSE(u->dateTime(Gateway::UPLOADS::MD_DATE).isValid());

    auto states = SoapObject::make<Gateway::GetDocStates>();
    states->setText(Gateway::GetDocStates::id, "x");
    // The two calls depend on their order: the first takes the null result, the second "PGh0bWw+",
    // which decodes to "<html>".
    EXPECT_TRUE(gateway->GetDocStates(*states)->bytes(Gateway::GetDocStatesResponse::GetDocStatesResult).isEmpty());
    EXPECT_EQ(gateway->GetDocStates(*states)->bytes(Gateway::GetDocStatesResponse::GetDocStatesResult), "<html>");

    const auto posts = fund.posts();
    ASSERT_EQ(posts.size(), 3);
    EXPECT_EQ(posts[0].value("soapAction").toString(), u"\"http://gateway.krv.example/IGatewayService/UploadGetByExtID\"");
    EXPECT_EQ(posts[1].value("soapAction").toString(), u"\"http://gateway.krv.example/IGatewayService/GetDocStates\"");
}

TEST(GatewayServiceDouble, BadRepliesAndBrokenTransportsGiveTheirErrors) {
    // Five entries for five SendFile calls on this gateway: text that is not XML, a 502 page, an
    // empty SOAP body, a reply without its result, and a late reply.
    FundDouble fund(QJsonObject{
        {"gateway.SendFile",
         QJsonArray{QJsonObject{{"raw", "Service Unavailable"}}, QJsonObject{{"raw", "<html/>"}, {"status", 502}},
                    QJsonObject{{"emptyBody", true}}, QJsonObject{{"noResult", true}}, QJsonObject{{"delayMs", 1200}}}},
    });
    auto request = SoapObject::make<Gateway::SendFile>();
    const auto gateway = Gateway::GetIGatewayService(false, fund.gatewayEndpoint());
    EXPECT_EQ(expectNetError([&] { gateway->SendFile(*request); }).kind(), NetError::Kind::BadReply);
    const NetError http = expectNetError([&] { gateway->SendFile(*request); });
    // The status decides the kind: this body is well-formed XML, yet the error is HttpStatus and
    // not BadReply, and the code 502 is kept for the caller.
    EXPECT_EQ(http.kind(), NetError::Kind::HttpStatus);
    EXPECT_EQ(http.httpStatus(), 502);
    const NetError missing = expectNetError([&] { gateway->SendFile(*request); });
    EXPECT_EQ(missing.kind(), NetError::Kind::BadReply);
    // The message must name the element that was expected in the empty body.
    EXPECT_TRUE(missing.message().contains(u"SendFileResponse"));
    // A reply element without its result is a reply with the default: no object.
    EXPECT_EQ(gateway->SendFile(*request)->object(Gateway::SendFileResponse::SendFileResult), nullptr);
    // The third value limits receiving: 100 ms against a scripted delay of 1200 ms. It is set only
    // now because it stays on the transport and would apply to the earlier calls as well.
    gateway->transport().setTimeouts({300, 100, 100});
    EXPECT_EQ(expectNetError([&] { gateway->SendFile(*request); }).kind(), NetError::Kind::Timeout);

    // Listening and closing again yields a port on which nothing answers. The port has to be read
    // before close(), since a server that is not listening reports 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedAddress = QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort());
    closed.close();
    const auto refused = Gateway::GetIGatewayService(false, refusedAddress);
    EXPECT_EQ(expectNetError([&] { refused->SendFile(*request); }).kind(), NetError::Kind::ConnectionRefused);

    // The getter stands outside expectNetError because it does not fail on a bad description
    // address; the error comes with the first call.
    const auto noPort = Gateway::GetIGatewayService(true, fund.base() + "/nothing?wsdl");
    EXPECT_EQ(expectNetError([&] { noPort->SendFile(*request); }).kind(), NetError::Kind::HttpStatus);
    // The description itself loads here, but it describes the gateway and not the upload service,
    // which is a Description error and not an HTTP one.
    const auto wrongService = Upload::GetIExtService(true, fund.gatewayWsdl());
    auto uploadRequest = SoapObject::make<Upload::SendFile>();
    EXPECT_EQ(expectNetError([&] { wrongService->SendFile(*uploadRequest); }).kind(), NetError::Kind::Description);
}

TEST(GatewayServiceDouble, HooksSeeTheRequestAndTheReply) {
    FundDouble fund;
    const QString id = QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
    const QString common = ServiceSettings::load().commonTypesNamespace();
    // Declared before the gateway because the after-hook writes to it by reference.
    QString seenReply;
    // The fourth argument is the hook that may rewrite the serialised request, the fifth the one
    // that sees the raw reply. The null in third place leaves the transport to the getter.
    const auto gateway = Gateway::GetIGatewayService(
        true, fund.gatewayWsdl(), nullptr,
        [&](const QString &, QString &request) { InsertMrpaHeader(id, common, request); },
        [&](const QString &operation, QByteArray &raw) { seenReply = operation + u':' + QString::fromUtf8(raw); });
    auto request = SoapObject::make<Gateway::SendFile>();
    request->setText(Gateway::SendFile::fileName, "a.esl");
    gateway->SendFile(*request);
    const QString body = fund.posts().value(0).value("body").toString();
    // The header must stand directly before the Body tag, which ties this check to the exact text
    // the serialiser writes.
    EXPECT_TRUE(body.contains(u"<SOAP-ENV:Header>" + MrpaSecurityHeader(id, common) + u"</SOAP-ENV:Header><SOAP-ENV:Body>"));
    EXPECT_TRUE(seenReply.startsWith(u"SendFile:<s:Envelope"));

    // A refused identifier stops the call before anything is sent.
    const auto refusing = Gateway::GetIGatewayService(
        true, fund.gatewayWsdl(), nullptr, [&](const QString &, QString &r) { InsertMrpaHeader("bad", common, r); });
    // The hook's exception leaves SendFile with its own type and is not turned into a NetError.
    EXPECT_THROW(refusing->SendFile(*request), MrpaIdError);
    EXPECT_EQ(fund.posts().size(), 1);
}

TEST(ServicesThroughProxy, WithAndWithoutCredentials) {
    // The double also plays the proxy: the proxy settings carry its own port, so requests to it
    // pass through it.
    FundDouble open;
    const HttpProxy plain{"127.0.0.1", open.port(), "", ""};
    auto request = SoapObject::make<Upload::SendFile>();
    Upload::GetIExtService(true, open.uploadWsdl(), nullptr, nullptr, nullptr, plain)->SendFile(*request);
    // The journal holds the description request as well as the call, so both must have used the
    // proxy.
    for (const QJsonObject &o : open.journal())
        EXPECT_TRUE(o.value("proxied").toBool()) << o.value("path").toString().toStdString();

    // The script is empty, so default replies are used, and the extra arguments make the double
    // demand credentials. The Cyrillic password checks that non-ASCII credentials survive
    // encoding.
    FundDouble guarded({}, {"--proxy-user", "buh", "--proxy-password", "секрет"});
    const HttpProxy good{"127.0.0.1", guarded.port(), "buh", "секрет"};
    const auto service = Upload::GetIExtService(true, guarded.uploadWsdl(), nullptr, nullptr, nullptr, good);
    EXPECT_EQ(service->transport().userName(), u"buh");
    service->SendFile(*request);
    const auto journal = guarded.journal();
    // Two entries, the description and the call: the connection opened by the getter leaves no
    // entry of its own.
    ASSERT_EQ(journal.size(), 2);
    for (const QJsonObject &o : journal)
        EXPECT_TRUE(o.value("proxyAuthorized").toBool());

    for (const HttpProxy &bad : {HttpProxy{"127.0.0.1", guarded.port(), "", ""},
                                 HttpProxy{"127.0.0.1", guarded.port(), "buh", "wrong"}}) {
        // Unlike the dead proxy further down, wrong credentials do not make the getter fail. They
        // are refused when a request is sent, so only SendFile is wrapped.
        const auto refused = Upload::GetIExtService(true, guarded.uploadWsdl(), nullptr, nullptr, nullptr, bad);
        const NetError e = expectNetError([&] { refused->SendFile(*request); });
        EXPECT_EQ(e.kind(), NetError::Kind::ProxyAuthRequired);
        // The error text must not give away the password that was tried.
        EXPECT_FALSE(e.message().contains(u"wrong"));
    }
    // Still the one post from the accepted service; neither refused attempt reached the operation.
    EXPECT_EQ(guarded.posts().size(), 1);

    // With a user name the getter opens the connection once; a dead proxy fails right there.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const HttpProxy dead{"127.0.0.1", int(closed.serverPort()), "buh", "x"};
    closed.close();
    EXPECT_EQ(expectNetError([&] { Upload::GetIExtService(true, guarded.uploadWsdl(), nullptr, nullptr, nullptr, dead); })
                  .kind(),
              NetError::Kind::ConnectionRefused);
}

TEST(GatewayServiceDouble, HooksRunInOrderAndThePostHookSetsTheTimeOuts) {
    FundDouble fund(QJsonObject{{"gateway.GetDocStates", QJsonArray{QJsonObject{}, QJsonObject{{"delayMs", 800}}}}});
    const auto gateway = Gateway::GetIGatewayService(false, fund.gatewayEndpoint());
    QStringList order;
    // The hook below reads this by reference on each call, so changing it later changes the next
    // call's limit without installing the hook again.
    int receiveMs = 60000;
    Platform::Net::SoapTransport &t = gateway->transport();
    t.beforeExecute = [&](const QString &, QString &) { order << "execute"; };
    // Runs after the request text is ready and before it is sent, and may replace the time-outs
    // for this call.
    t.beforePost = [&](Platform::Net::HttpTimeouts &timeouts, HttpProxy &) {
        order << "post";
        timeouts = {200, 100, receiveMs};
    };
    t.afterExecute = [&](const QString &, QByteArray &) { order << "reply"; };
    auto request = SoapObject::make<Gateway::GetDocStates>();
    gateway->GetDocStates(*request);
    EXPECT_EQ(order, QStringList({"execute", "post", "reply"}));
    // The second scripted reply comes after 800 ms. The former limit of 60000 ms would have waited
    // for it; 100 ms does not.
    receiveMs = 100;
    EXPECT_EQ(expectNetError([&] { gateway->GetDocStates(*request); }).kind(), NetError::Kind::Timeout);
}

TEST(GatewayServiceDouble, HostileRepliesAreRefusedWithoutHarm) {
    // 200000 levels make 200000 * 3 + 200000 * 4 = 1400000 characters, deep enough to exhaust the
    // stack of a parser that recurses without a limit.
    const QString deep = QStringLiteral("<a>").repeated(200000) + QStringLiteral("</a>").repeated(200000);
    FundDouble fund(QJsonObject{
        {"gateway.SendFile", QJsonArray{QJsonObject{{"raw", QString(QChar(u'x')).repeated(5000)}},
                                        QJsonObject{{"raw", deep}}}},
    });
    auto request = SoapObject::make<Gateway::SendFile>();
    const auto gateway = Gateway::GetIGatewayService(false, fund.gatewayEndpoint());
    // The first reply has 5000 bytes, just over this limit.
    gateway->transport().setMaxReplyBytes(4096);
    const NetError large = expectNetError([&] { gateway->SendFile(*request); });
    EXPECT_EQ(large.kind(), NetError::Kind::BadReply);
    // Both refusals are of kind BadReply, so the message text is what tells the size limit from
    // the depth limit.
    EXPECT_TRUE(large.message().contains(u"Слишком большой ответ")) << large.message().toStdString();
    // The limit must go back up before the second call, or the nested reply would be refused for
    // its size and the depth check never reached.
    gateway->transport().setMaxReplyBytes(Platform::Net::SoapTransport::DefaultMaxReplyBytes);
    const NetError nested = expectNetError([&] { gateway->SendFile(*request); });
    EXPECT_EQ(nested.kind(), NetError::Kind::BadReply);
    EXPECT_TRUE(nested.message().contains(u"Вложенность")) << nested.message().toStdString();
}
