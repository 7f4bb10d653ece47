#include "eln_signing_access.h"

#include <exchange/signing/signing_window.h>

namespace App {

using Exchange::Services::ElnSigner;
using Exchange::Signing::TMainForm;

ElnSigningWindowAccess::ElnSigningWindowAccess(TMainForm &window) : QObject(&window), m_window(window) {}

QString ElnSigningWindowAccess::ElnProviderName() const { return m_window.ProvName; }
int ElnSigningWindowAccess::ElnProviderType() const { return m_window.ProvType; }

Exchange::Crypto::TCertChoice ElnSigningWindowAccess::ElnSignerCertificate(ElnSigner signer) const {
    switch (signer) {
    case ElnSigner::Insurer: return m_window.cert(TMainForm::InsurerCertEln);
    case ElnSigner::Chief: return m_window.cert(TMainForm::ChiefCertEln);
    case ElnSigner::Accountant: return m_window.cert(TMainForm::AccountantCertEln);
    }
    return {};
}

Exchange::Crypto::TCertChoice ElnSigningWindowAccess::ElnFundCertificate() const {
    return m_window.cert(TMainForm::FundCertEln);
}

QString ElnSigningWindowAccess::ElnMrpaId(ElnSigner signer) const {
    switch (signer) {
    case ElnSigner::Insurer: return m_window.GetPrivMRPAEln();
    case ElnSigner::Chief: return m_window.GetPrivMRPAElnChief();
    case ElnSigner::Accountant: return m_window.GetPrivMRPAElnAccountant();
    }
    return {};
}

void ElnSigningWindowAccess::ShowError(const QString &text) { m_window.ShowError(text); }

} // namespace App
