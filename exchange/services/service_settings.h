#pragma once

#include <QString>
#include <QStringList>

namespace Exchange::Services {

// Registry key of the services' addresses and namespaces (under HKEY_CURRENT_USER).
QString ServicesRegKey();

// Addresses and namespaces of the fund's upload and gateway services. Every value is a setting
// under ServicesRegKey (value name in brackets) with the default given here; hosts are base
// addresses (scheme and host, a trailing "/" is allowed).
struct ServiceSettings {
    QString uploadTestHost;            // "UploadTestHost"
    QString uploadProductionHost;      // "UploadProductionHost"
    QString gatewayTestHost;           // "GatewayTestHost"
    QString gatewayProductionHost;     // "GatewayProductionHost"
    QString uploadServiceNamespace;    // "UploadServiceNamespace", ends with "/"
    QString gatewayServiceNamespace;   // "GatewayServiceNamespace", without a path
    QString dataContractNamespaceBase; // "DataContractNamespaceBase"
    QString fundWebHost;               // "FundWebHost": host of the common-types namespace
    QString elnNamespaceBase;          // "ElnNamespaceBase": sick-leave service namespaces
    QString elnTestHost;               // "ElnTestHost": sick-leave service, test direction (HTTPS)
    QString elnActorBase;              // "ElnActorBase": scheme and host of the sick-leave actors

    static ServiceSettings load();
    // The value names of the settings, in the order of the fields above.
    static QStringList names();
    void save() const;

    // host + "/F4ExtService/ExtService.svc?wsdl"
    QString uploadDescription(bool test) const;
    // host + "/ExtService/GatewayService.svc?wsdl"
    QString gatewayDescription(bool test) const;
    // host + "/ExtService/GatewayService.svc/http"
    QString gatewayEndpoint(bool test) const;
    // elnTestHost + "/ws-insurer-crypto-v20_2/FileOperationsLnService"
    QString sickLeaveTestEndpoint() const;
    // fundWebHost + "/integration/types/common/v01"
    QString commonTypesNamespace() const;
};

} // namespace Exchange::Services
