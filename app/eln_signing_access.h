#pragma once

#include <exchange/services/eln_signing_window.h>

#include <QObject>

namespace Exchange::Signing {
class TMainForm;
}

namespace App {

// The signing window's sick-leave state as the web-service module reads it: a child of the window
// that answers for it, so that the service folder reaches the window only through the interface.
class ElnSigningWindowAccess : public QObject, public Exchange::Services::IElnSigningWindow {
    Q_OBJECT
    Q_INTERFACES(Exchange::Services::IElnSigningWindow)

public:
    explicit ElnSigningWindowAccess(Exchange::Signing::TMainForm &window);

    QString ElnProviderName() const override;
    int ElnProviderType() const override;
    Exchange::Crypto::TCertChoice ElnSignerCertificate(Exchange::Services::ElnSigner signer) const override;
    Exchange::Crypto::TCertChoice ElnFundCertificate() const override;
    QString ElnMrpaId(Exchange::Services::ElnSigner signer) const override;
    void ShowError(const QString &text) override;

private:
    Exchange::Signing::TMainForm &m_window; // its parent
};

} // namespace App
