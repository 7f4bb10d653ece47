#include "service_settings.h"

#include <core/util/constants.h>
#include <core/util/ini_values.h>

namespace Exchange::Services {

// Built when first asked: another file's global (the program key) is not yet made while globals
// of this file are.
QString ServicesRegKey() { return Core::ProgramRegKey + QStringLiteral("\\Services"); }

namespace {

struct Entry {
    const char16_t *name;
    QString ServiceSettings::*field;
    const char16_t *defaultValue;
};

// The defaults are placeholders of the fund's addresses; each installation sets the real ones.
const Entry Entries[] = {
    {u"UploadTestHost", &ServiceSettings::uploadTestHost, u"https://ext-test.krv.example/"},
    {u"UploadProductionHost", &ServiceSettings::uploadProductionHost, u"https://ext.krv.example/"},
    {u"GatewayTestHost", &ServiceSettings::gatewayTestHost, u"https://gateway-test.krv.example/"},
    {u"GatewayProductionHost", &ServiceSettings::gatewayProductionHost, u"https://gateway.krv.example/"},
    {u"UploadServiceNamespace", &ServiceSettings::uploadServiceNamespace, u"http://ext.krv.example/"},
    {u"GatewayServiceNamespace", &ServiceSettings::gatewayServiceNamespace, u"http://gateway.krv.example"},
    {u"DataContractNamespaceBase", &ServiceSettings::dataContractNamespaceBase, u"http://schemas.datacontract.org"},
    {u"FundWebHost", &ServiceSettings::fundWebHost, u"http://krv.example"},
    {u"ElnNamespaceBase", &ServiceSettings::elnNamespaceBase, u"http://eln.krv.example"},
    {u"ElnTestHost", &ServiceSettings::elnTestHost, u"https://eln-test.krv.example"},
    {u"ElnActorBase", &ServiceSettings::elnActorBase, u"http://eln.krv.example"},
};

QString joinPath(const QString &host, QStringView path) {
    QString base = host;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + path;
}

} // namespace

ServiceSettings ServiceSettings::load() {
    Core::TIniValues ini(ServicesRegKey());
    ServiceSettings s;
    for (const Entry &e : Entries)
        s.*e.field = ini.ReadString(QString::fromUtf16(e.name), QString::fromUtf16(e.defaultValue));
    return s;
}

QStringList ServiceSettings::names() {
    QStringList list;
    for (const Entry &e : Entries)
        list << QString::fromUtf16(e.name);
    return list;
}

void ServiceSettings::save() const {
    Core::TIniValues ini(ServicesRegKey());
    for (const Entry &e : Entries)
        ini.WriteString(QString::fromUtf16(e.name), this->*e.field);
}

QString ServiceSettings::uploadDescription(bool test) const {
    return joinPath(test ? uploadTestHost : uploadProductionHost, u"/F4ExtService/ExtService.svc?wsdl");
}

QString ServiceSettings::gatewayDescription(bool test) const {
    return joinPath(test ? gatewayTestHost : gatewayProductionHost, u"/ExtService/GatewayService.svc?wsdl");
}

QString ServiceSettings::gatewayEndpoint(bool test) const {
    return joinPath(test ? gatewayTestHost : gatewayProductionHost, u"/ExtService/GatewayService.svc/http");
}

QString ServiceSettings::sickLeaveTestEndpoint() const {
    return joinPath(elnTestHost, u"/ws-insurer-crypto-v20_2/FileOperationsLnService");
}

QString ServiceSettings::commonTypesNamespace() const {
    return joinPath(fundWebHost, u"/integration/types/common/v01");
}

} // namespace Exchange::Services
