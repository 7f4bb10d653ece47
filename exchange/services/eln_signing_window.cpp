#include "eln_signing_window.h"

#include "power_of_attorney.h"

namespace Exchange::Services {

using Exchange::Crypto::Certificate;
using Exchange::Crypto::CertStore;
using Exchange::Crypto::ProviderContext;

IElnSigningWindow *elnSigningWindowOf(QObject *window) {
    if (!window)
        return nullptr;
    if (auto *direct = qobject_cast<IElnSigningWindow *>(window))
        return direct;
    for (QObject *child : window->children()) {
        if (auto *helper = qobject_cast<IElnSigningWindow *>(child))
            return helper;
    }
    return nullptr;
}

QString ElnCertificates::GetMrpaObject(ElnSigner signer, bool Raw) const {
    const QString typed = m_window.ElnMrpaId(signer);
    return Raw ? checkedMrpaId(typed) : MrpaObject(typed);
}

QString ElnCertificates::GetMrpaObjectInsurer(bool Raw) const { return GetMrpaObject(ElnSigner::Insurer, Raw); }
QString ElnCertificates::GetMrpaObjectChief(bool Raw) const { return GetMrpaObject(ElnSigner::Chief, Raw); }
QString ElnCertificates::GetMrpaObjectAccountant(bool Raw) const { return GetMrpaObject(ElnSigner::Accountant, Raw); }

QString ElnSlotLabel(ElnSigner signer) {
    switch (signer) {
    case ElnSigner::Chief: return QStringLiteral("Личный сертификат ЭЛН. Руководитель");
    case ElnSigner::Accountant: return QStringLiteral("Личный сертификат ЭЛН. Гл.бухгалтер");
    case ElnSigner::Insurer: break;
    }
    return QStringLiteral("Личный сертификат ЭЛН. Страхователь");
}

QString ElnFundSlotLabel() { return QStringLiteral("Сертификат уполномоченного лица КРВ ЭЛН"); }

QString CertificateNotChosenText(const QString &slotLabel) {
    return QStringLiteral("Не выбран сертификат «%1». Выберите его на странице 1 «Подписать и зашифровать» окна "
                          "«RUZ подписания и шифрования электронных документов».")
        .arg(slotLabel);
}

QString ElnCertificates::GetPrivSernumEln() const { return m_window.ElnSignerCertificate(ElnSigner::Insurer).Sernum; }
QString ElnCertificates::GetPubSernumEln() const { return m_window.ElnFundCertificate().Sernum; }

ProviderContext ElnCertificates::AcquireProvider(const QString &ProviderName, int ProviderType, QString &ErrorText) {
    ProviderContext provider;
    Exchange::Crypto::ClearLastError();
    if (!Exchange::Crypto::AcquireProviderContext(ProviderName, ProviderType, provider)) {
        ErrorText = Exchange::Crypto::GetLastErrorInfo();
        return {};
    }
    ErrorText.clear();
    return provider;
}

bool ElnCertificates::OpenCertificates(ElnSigner signer, ProviderContext &Provider, Certificate &OwnCertificate,
                                       Certificate &FundCertificate) {
    Provider = {};
    OwnCertificate = {};
    FundCertificate = {};
    const auto fail = [this](const QString &text) {
        m_window.ShowError(text);
        return false;
    };
    const QString storeFailed = QStringLiteral("Не удалось открыть хранилище.");
    const Exchange::Crypto::TCertChoice person = m_window.ElnSignerCertificate(signer);
    const Exchange::Crypto::TCertChoice fund = m_window.ElnFundCertificate();

    CertStore collection;
    if (!Exchange::Crypto::OpenCollectionStore(collection))
        return fail(storeFailed);
    const auto open = [this](int index, CertStore &store) {
        return openStore ? openStore(index, store) : Exchange::Crypto::OpenSystemStoreByIndex(index, store, true);
    };
    CertStore personStore, fundStore;
    if (!open(person.Store, personStore) || (fund.Store != person.Store && !open(fund.Store, fundStore)))
        return fail(storeFailed);
    if (!Exchange::Crypto::AddStoreToCollection(collection, personStore)
        || !Exchange::Crypto::AddStoreToCollection(collection, fundStore))
        return fail(QStringLiteral("Не удалось добавить хранилище в коллекцию."));

    QString error;
    ProviderContext provider = AcquireProvider(m_window.ElnProviderName(), m_window.ElnProviderType(), error);
    if (provider.isNull())
        return fail(QStringLiteral("Не удалось выбрать провайдера. ") + error);

    Certificate own, fundCertificate;
    if (!Exchange::Crypto::FindCertificateBySerial(collection, person.Issuer, person.Sernum, own)
        || !Exchange::Crypto::FindCertificateBySerial(collection, fund.Issuer, fund.Sernum, fundCertificate)) {
        QString text;
        switch (signer) {
        case ElnSigner::Insurer: text = QStringLiteral("Не удалось открыть сертификат страхователя."); break;
        case ElnSigner::Chief: text = QStringLiteral("Не удалось открыть сертификат руководителя."); break;
        case ElnSigner::Accountant: text = QStringLiteral("Не удалось открыть сертификат гл.бухгалтера."); break;
        }
        // A slot left empty is the usual cause: the user is told which one and where it is chosen.
        if (person.Sernum.trimmed().isEmpty())
            text += QStringLiteral("\n") + CertificateNotChosenText(ElnSlotLabel(signer));
        if (fund.Sernum.trimmed().isEmpty())
            text += QStringLiteral("\n") + CertificateNotChosenText(ElnFundSlotLabel());
        return fail(text);
    }
    if (!Exchange::Crypto::CheckCertificateValidity(own, QStringLiteral("Личный сертификат"))
        || !Exchange::Crypto::CheckCertificateValidity(fundCertificate, QStringLiteral("Сертификат доверенного лица")))
        return false;
    Provider = provider;
    OwnCertificate = own;
    FundCertificate = fundCertificate;
    return true;
}

bool ElnCertificates::OpenInsurerCertificates(ProviderContext &Provider, Certificate &OwnCertificate,
                                              Certificate &FundCertificate) {
    return OpenCertificates(ElnSigner::Insurer, Provider, OwnCertificate, FundCertificate);
}

bool ElnCertificates::OpenChiefCertificates(ProviderContext &Provider, Certificate &OwnCertificate,
                                            Certificate &FundCertificate) {
    return OpenCertificates(ElnSigner::Chief, Provider, OwnCertificate, FundCertificate);
}

bool ElnCertificates::OpenAccountantCertificates(ProviderContext &Provider, Certificate &OwnCertificate,
                                                 Certificate &FundCertificate) {
    return OpenCertificates(ElnSigner::Accountant, Provider, OwnCertificate, FundCertificate);
}

} // namespace Exchange::Services
