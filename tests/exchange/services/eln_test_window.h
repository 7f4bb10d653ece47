#pragma once

#include <tests/platform/crypto/test_pki.h>

#include <exchange/services/eln_signing_window.h>
#include <platform/crypto/cert_store.h>

#include <array>

namespace Testing {

// The signing window's sick-leave state, held by a test: the provider of the insurer's key kind,
// the remembered certificates and the powers of attorney.
class ElnTestWindow : public Exchange::Services::IElnSigningWindow {
public:
    QString provider;
    int providerType = 0;
    std::array<Exchange::Crypto::TCertChoice, 3> signers;
    Exchange::Crypto::TCertChoice fund;
    std::array<QString, 3> mrpa;
    QStringList errors;

    QString ElnProviderName() const override { return provider; }
    int ElnProviderType() const override { return providerType; }
    Exchange::Crypto::TCertChoice ElnSignerCertificate(Exchange::Services::ElnSigner s) const override {
        return signers[size_t(s)];
    }
    Exchange::Crypto::TCertChoice ElnFundCertificate() const override { return fund; }
    QString ElnMrpaId(Exchange::Services::ElnSigner s) const override { return mrpa[size_t(s)]; }
    void ShowError(const QString &text) override { errors.append(text); }

    // The provider of the key kind (the offered ones are 2001, 2012 and 2012 strong).
    void useProviderFor(Platform::Crypto::KeyKind kind) {
        const auto &offered = Exchange::Crypto::OfferedProviders();
        const size_t i = kind == Platform::Crypto::KeyKind::Gost2001       ? 0
                         : kind == Platform::Crypto::KeyKind::Gost2012_256 ? 1
                                                                            : 2;
        provider = offered[i].name;
        providerType = offered[i].type;
    }
};

inline Exchange::Crypto::TCertChoice choiceOf(const Platform::Crypto::Certificate &c, int store) {
    Exchange::Crypto::TCertChoice choice;
    choice.Subject = c.subjectText();
    choice.Sernum = c.serialText();
    choice.Store = store;
    return choice;
}

// Puts a personal certificate with its key into store index `store` and returns its choice.
inline Exchange::Crypto::TCertChoice installPersonal(const Party &party, int store = 0) {
    Platform::Crypto::CertStore::openSystem(store).addPersonal(party.certificate, party.key);
    return choiceOf(party.certificate, store);
}

// Puts a certificate without its key into store index `store`.
inline Exchange::Crypto::TCertChoice installCertificate(const Party &party, int store) {
    Platform::Crypto::CertStore::openSystem(store).addCertificate(party.certificate);
    return choiceOf(party.certificate, store);
}

// A certificate of the CA whose validity ended three days ago.
inline Party expiredParty(const QByteArray &serialHex, Platform::Crypto::KeyKind kind) {
    CertProfile profile;
    profile.commonName = QStringLiteral("Страхователь с истёкшим сертификатом");
    profile.serialHex = serialHex;
    profile.notBefore = QDateTime::currentDateTimeUtc().addDays(-30);
    profile.notAfter = QDateTime::currentDateTimeUtc().addDays(-3);
    return makeParty(profile, kind, &TestPki::ca());
}

} // namespace Testing
