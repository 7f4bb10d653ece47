#pragma once

#include <exchange/crypto/crypto_helpers.h>

#include <QObject>
#include <QString>

#include <functional>

// What the sick-leave web-service module takes from the signing window: the provider, the
// remembered sick-leave certificates and the signers' powers of attorney, read anew for each
// call. The module reaches the window only through this interface, so that the service folder
// does not depend on the window's code.
namespace Exchange::Services {

// The three signers of sick-leave messages.
enum class ElnSigner { Insurer, Chief, Accountant };

class IElnSigningWindow {
public:
    virtual ~IElnSigningWindow() = default;
    virtual QString ElnProviderName() const = 0;
    virtual int ElnProviderType() const = 0;
    // The remembered certificate of the signer (InsurerCertEln, ChiefCertEln, AccountantCertEln)
    // and the fund's sick-leave certificate (FundCertEln).
    virtual Exchange::Crypto::TCertChoice ElnSignerCertificate(ElnSigner signer) const = 0;
    virtual Exchange::Crypto::TCertChoice ElnFundCertificate() const = 0;
    // The signer's power-of-attorney identifier as typed; empty when none is used.
    virtual QString ElnMrpaId(ElnSigner signer) const = 0;
    // A plain message box with the window's caption.
    virtual void ShowError(const QString &text) = 0;
};

// The label of a sick-leave certificate slot on page 1 of the signing window.
QString ElnSlotLabel(ElnSigner signer);
QString ElnFundSlotLabel();
// Says that the certificate of the slot with that label is not chosen and where it is chosen.
QString CertificateNotChosenText(const QString &slotLabel);

// The window itself when it implements the interface, else the first of its direct children that
// implements it for the window; null when neither does.
IElnSigningWindow *elnSigningWindowOf(QObject *window);

// The signing window's sick-leave operations over its state.
class ElnCertificates {
public:
    explicit ElnCertificates(IElnSigningWindow &window) : m_window(window) {}

    // With raw true the identifier alone, else the power-of-attorney object around it (empty
    // when the identifier is empty). An identifier that is no UUID raises MrpaIdError.
    QString GetMrpaObjectInsurer(bool Raw) const;
    QString GetMrpaObjectChief(bool Raw) const;
    QString GetMrpaObjectAccountant(bool Raw) const;
    QString GetMrpaObject(ElnSigner signer, bool Raw) const;

    // Opens the signer's certificate and the fund's sick-leave certificate from their stores
    // (a store both live in is opened once) with the window's provider and asks the four
    // validity questions. False after the failing step's message or a Yes to a question; then
    // nothing is to be released.
    bool OpenInsurerCertificates(Exchange::Crypto::ProviderContext &Provider, Exchange::Crypto::Certificate &OwnCertificate,
                                 Exchange::Crypto::Certificate &FundCertificate);
    bool OpenChiefCertificates(Exchange::Crypto::ProviderContext &Provider, Exchange::Crypto::Certificate &OwnCertificate,
                               Exchange::Crypto::Certificate &FundCertificate);
    bool OpenAccountantCertificates(Exchange::Crypto::ProviderContext &Provider,
                                    Exchange::Crypto::Certificate &OwnCertificate,
                                    Exchange::Crypto::Certificate &FundCertificate);
    bool OpenCertificates(ElnSigner signer, Exchange::Crypto::ProviderContext &Provider,
                          Exchange::Crypto::Certificate &OwnCertificate, Exchange::Crypto::Certificate &FundCertificate);

    QString GetPrivSernumEln() const; // InsurerCertEln's serial
    QString GetPubSernumEln() const;  // FundCertEln's serial

    // A context of the provider, or none with the failure's text in ErrorText.
    static Exchange::Crypto::ProviderContext AcquireProvider(const QString &ProviderName, int ProviderType,
                                                             QString &ErrorText);

    IElnSigningWindow &window() const { return m_window; }

    // Opens a system store by index; replaced by tests that count the stores opened.
    std::function<bool(int index, Exchange::Crypto::CertStore &store)> openStore;

private:
    IElnSigningWindow &m_window;
};

} // namespace Exchange::Services

#define IElnSigningWindow_iid "velgor.Exchange.Services.IElnSigningWindow"
Q_DECLARE_INTERFACE(Exchange::Services::IElnSigningWindow, IElnSigningWindow_iid)
