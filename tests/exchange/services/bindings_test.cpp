#include <exchange/services/gateway_service.h>
#include <exchange/services/upload_service.h>

#include <platform/net/net_error.h>

#include <gtest/gtest.h>

using namespace Exchange::Services;
using Platform::Net::HttpProxy;
using Platform::Net::NetError;
using Platform::Net::SoapObject;
using Platform::Net::SoapTransport;

namespace {

ServiceSettings distinctHosts() {
    ServiceSettings s = ServiceSettings::load();
    s.uploadTestHost = "http://upload-test.invalid/";
    s.uploadProductionHost = "http://upload.invalid/";
    s.gatewayTestHost = "http://gateway-test.invalid";
    s.gatewayProductionHost = "http://gateway.invalid/";
    s.save();
    return s;
}

} // namespace

TEST(ServiceBindings, EmptyAddressesBecomeTheDefaultsOfEachService) {
    distinctHosts();
    const auto upload = Upload::GetIExtService(true);
    EXPECT_EQ(upload->transport().descriptionAddress(), u"http://upload-test.invalid/F4ExtService/ExtService.svc?wsdl");
    EXPECT_EQ(upload->transport().service(), u"F4ExtService");
    EXPECT_EQ(upload->transport().port(), u"BasicHttpBinding_IExtService");
    EXPECT_EQ(Upload::GetIExtService(false)->transport().endpoint(), u"");

    const auto gateway = Gateway::GetIGatewayService(true);
    EXPECT_EQ(gateway->transport().descriptionAddress(), u"http://gateway.invalid/ExtService/GatewayService.svc?wsdl");
    EXPECT_EQ(gateway->transport().service(), u"GatewayService");
    EXPECT_EQ(gateway->transport().port(), u"BasicHttpBinding_IGatewayService");
    const auto direct = Gateway::GetIGatewayService(false);
    EXPECT_EQ(direct->transport().endpoint(), u"http://gateway-test.invalid/ExtService/GatewayService.svc/http");
    EXPECT_EQ(direct->transport().descriptionAddress(), u"");
}

TEST(ServiceBindings, WithoutAddressOrDescriptionTheFirstCallFails) {
    const auto upload = Upload::GetIExtService(false);
    auto request = SoapObject::make<Upload::UploadGetByExtID>();
    try {
        upload->UploadGetByExtID(*request);
        ADD_FAILURE() << "called";
    } catch (const NetError &e) {
        EXPECT_EQ(e.kind(), NetError::Kind::Setup);
    }
}

TEST(ServiceBindings, ProxyAndHooksAreTakenOnlyWithTheDescription) {
    const auto hook = [](const QString &, QString &) {};
    const struct {
        const char *name;
        bool description;
        HttpProxy proxy;
        const char16_t *expectedProxy;
        bool hooked;
    } cases[] = {
        {"proxy with port", true, {"proxy.invalid", 3128, "", ""}, u"proxy.invalid:3128", true},
        {"proxy with port 0", true, {"proxy.invalid", 0, "", ""}, u"", true},
        {"no description", false, {"proxy.invalid", 3128, "", ""}, u"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = Upload::GetIExtService(c.description, "http://upload.invalid/x", nullptr, hook, nullptr, c.proxy);
        EXPECT_EQ(s->transport().proxy(), QString::fromUtf16(c.expectedProxy));
        EXPECT_EQ(s->transport().userName(), u"");
        EXPECT_EQ(bool(s->transport().beforeExecute), c.hooked);
        EXPECT_FALSE(bool(s->transport().afterExecute));
    }

    // A transport that has a hook keeps it; the one given is the one used.
    auto transport = std::make_shared<SoapTransport>();
    bool own = false;
    transport->beforeExecute = [&own](const QString &, QString &) { own = true; };
    const auto s = Gateway::GetIGatewayService(true, "http://gateway.invalid/x", transport, hook);
    EXPECT_EQ(&s->transport(), transport.get());
    QString text;
    s->transport().beforeExecute("SendFile", text);
    EXPECT_TRUE(own);
}

TEST(ServiceBindings, UploadAndGatewayTypesAreApart) {
    auto request = SoapObject::make<Gateway::SendFile>();
    const auto upload = Upload::GetIExtService(false, "http://upload.invalid/x");
    EXPECT_THROW(upload->SendFile(*request), std::logic_error);
    EXPECT_NE(&Platform::Net::soapType<Upload::UPLOADS>(), &Platform::Net::soapType<Gateway::UPLOADS>());
    EXPECT_EQ(Platform::Net::soapType<Upload::UPLOADS>().fields.size(), 9u);
    EXPECT_EQ(Platform::Net::soapType<Gateway::UPLOADS>().fields.size(), 14u);
}
