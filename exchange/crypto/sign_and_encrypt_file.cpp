#include "sign_and_encrypt_file.h"

#include "crypto_helpers.h"

#include <QFile>
#include <QFileInfo>

namespace Exchange::Crypto {
namespace {

bool run(const QString &InFile, const QString &OutFile, int OwnStoreIndex, int FundStoreIndex,
         const QString &ProviderName, int ProviderType, const QString &OwnIssuer,
         const QString &OwnSerial, const QString &FundIssuer, const QString &FundSerial) {
    qint64 size = 0;
    QByteArray data;
    if (!CheckFileSize(InFile, size) || !ReadFileBytes(InFile, data, size))
        return false;
    CertStore collection, ownStore, fundStore;
    if (!OpenCollectionStore(collection) || !OpenSystemStoreByIndex(OwnStoreIndex, ownStore, true)
        || !OpenSystemStoreByIndex(FundStoreIndex, fundStore, FundStoreIndex != OwnStoreIndex)
        || !AddStoreToCollection(collection, ownStore) || !AddStoreToCollection(collection, fundStore))
        return false;
    ProviderContext provider;
    if (!AcquireProviderContext(ProviderName, ProviderType, provider))
        return false;
    Certificate own, fund;
    if (!FindCertificateBySerial(collection, OwnIssuer, OwnSerial, own)
        || !FindCertificateBySerial(collection, FundIssuer, FundSerial, fund))
        return false;
    if (!CheckCertificateValidity(own, QStringLiteral("Личный сертификат"))
        || !CheckCertificateValidity(fund, QStringLiteral("Сертификат доверенного лица")))
        return false;
    QString ownHash, ownEncryption, fundHash, fundEncryption;
    unsigned ownAlg = 0, fundAlg = 0;
    if (!GetGostAlgorithms(own, ownHash, ownEncryption, ownAlg)
        || !GetGostAlgorithms(fund, fundHash, fundEncryption, fundAlg))
        return false;
    QByteArray result;
    if (!SignAndEncryptBlob(provider, own, fund, result, data, fundEncryption, ownHash))
        return false;
    return WriteFileBytes(OutFile, result, result.size());
}

} // namespace

bool SignAndEncryptFile(const QString &InFile, const QString &OutFile, int OwnStoreIndex,
                        int FundStoreIndex, const QString &ProviderName, int ProviderType,
                        const QString &OwnIssuer, const QString &OwnSerial, const QString &FundIssuer,
                        const QString &FundSerial) {
    ClearLastError();
    if (run(InFile, OutFile, OwnStoreIndex, FundStoreIndex, ProviderName, ProviderType, OwnIssuer,
            OwnSerial, FundIssuer, FundSerial)) {
        CryptoStatusText = QStringLiteral("Файл зашифрован и подписан.");
        return true;
    }
    CryptoStatusText += QStringLiteral(" (") + GetLastErrorInfo() + QLatin1Char(')');
    const QFileInfo in(InFile), out(OutFile);
    if (!OutFile.isEmpty() && out.absoluteFilePath() != in.absoluteFilePath()
        && (!out.exists() || !in.exists() || out.canonicalFilePath() != in.canonicalFilePath()))
        QFile::remove(OutFile);
    return false;
}

} // namespace Exchange::Crypto
