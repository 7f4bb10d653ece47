#pragma once

#include <QString>

namespace Exchange::Crypto {

// Signs InFile with the own certificate (found by serial in store OwnStoreIndex, with its private
// key) under the hash of its key, encrypts the signed data for the fund's certificate (found by
// serial in FundStoreIndex) under GOST 28147-89 and writes the result to OutFile. The outcome is
// told by CryptoStatusText alone: "Файл зашифрован и подписан." on success, otherwise the failing
// step's message followed by " (" + GetLastErrorInfo() + ")". Asks the validity questions of
// CheckCertificateValidity; an abort there leaves only the bracketed error info. On any failure
// OutFile is removed (unless it names InFile), so that no earlier signed file stands in for this
// one. True on success.
bool SignAndEncryptFile(const QString &InFile, const QString &OutFile, int OwnStoreIndex,
                        int FundStoreIndex, const QString &ProviderName, int ProviderType,
                        const QString &OwnIssuer, const QString &OwnSerial, const QString &FundIssuer,
                        const QString &FundSerial);

} // namespace Exchange::Crypto
