#pragma once

#include <platform/crypto/cert_store.h>
#include <platform/crypto/certificate.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <stdexcept>

class QComboBox;
class QIODevice;
class QLineEdit;

namespace Exchange::Crypto {

using Platform::Crypto::Certificate;
using CertStore = Platform::Crypto::CertStore;

// The message of the last helper operation: an error text, or after a successful
// sign-and-encrypt "Файл зашифрован и подписан.". The Boolean helpers set it when they return
// false. Main thread only, like every helper here.
extern QString CryptoStatusText;

// The eight certificate stores, addressed everywhere by index; a remembered choice keeps it.
inline constexpr int SystemStoreCount = 8;
extern const std::array<QString, SystemStoreCount> SystemStoreNames;
// The titles of the stores in the certificate choice.
extern const std::array<QString, SystemStoreCount> SystemStoreTitles;

// One remembered certificate. Sernum is the only field by which it is found again.
struct TCertChoice {
    QString Subject; // the subject's CN
    QString Org;     // the subject's OU, else its O
    QString Issuer;  // the issuer's CN, else OU, else O
    QString Sernum;  // Certificate::serialText()
    int Store = 0;   // index into SystemStoreNames
};

// A provider chosen by name and type; a null context is "none".
struct ProviderContext {
    QString name;
    int type = 0;
    bool isNull() const { return name.isEmpty(); }
};

// One provider this program offers: its name, its type and the short name that the sick-leave
// service's signing component expects.
struct ProviderInfo {
    QString name;
    int type;
    QString shortName;
};
// The providers of this program, in the order the provider list shows them.
const std::array<ProviderInfo, 3> &OfferedProviders();

// Raised by the stream signing and verification routines (and by CheckCryptCall).
class CryptCallError : public std::runtime_error {
public:
    explicit CryptCallError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

void ClearLastError();
// "(" + the last error's code + " - " + its text + ")"; code 0 with the success text when the
// helpers recorded no error since ClearLastError.
QString GetLastErrorInfo();

bool CheckFileSize(const QString &FileName, qint64 &Size);
bool ReadFileBytes(const QString &FileName, QByteArray &Bytes, qint64 Count);
// Writes to a temporary file renamed into place, so a failure leaves what was there.
bool WriteFileBytes(const QString &FileName, const QByteArray &Bytes, qint64 Count);

bool OpenCollectionStore(CertStore &Store);
// With Open false: Store := none, true.
bool OpenSystemStoreByIndex(int Index, CertStore &Store, bool Open);
// A store that is none is accepted.
bool AddStoreToCollection(CertStore &Collection, const CertStore &Store);
// A provider of OfferedProviders() or one of the short-name table, by exact name.
bool AcquireProviderContext(const QString &ProviderName, int ProviderType, ProviderContext &Provider);
// The eight stores opened into OpenedStores and gathered in Collection.
bool OpenAllStores(CertStore &Collection);
void CloseAllStores();
// The stores OpenAllStores opened, in index order; empty after CloseAllStores.
const std::vector<CertStore> &OpenedStores();

// The first certificate of the store, in its enumeration order, whose serial text equals Serial.
// Issuer is accepted and not compared: only the serial decides.
bool FindCertificateBySerial(const CertStore &Store, const QString &Issuer, const QString &Serial,
                             Certificate &Found);

// Asks the user (caption "Внимание", Yes and No) when the certificate is not yet valid or expired,
// each judged by the calendar date of its UTC time at 00:00 against now; false when the user
// chose to abort. Sets no message.
bool CheckCertificateValidity(const Certificate &Cert, const QString &Label,
                              const QDateTime &Now = QDateTime::currentDateTime());

// The GOST algorithm row of the certificate's public key: the hash identifier that the signing
// parameters name, the content encryption identifier and the hash algorithm number.
bool GetGostAlgorithms(const Certificate &Cert, QString &HashOid, QString &EncryptionOid,
                       unsigned &HashAlgId);

// Signed data by Signer (with its private key from its store) under the digest named by HashOid,
// in enveloped data for Recipient under EncryptionOid.
bool SignAndEncryptBlob(const ProviderContext &Provider, const Certificate &Signer,
                        const Certificate &Recipient, QByteArray &Result, const QByteArray &Data,
                        const QString &EncryptionOid, const QString &HashOid);
// Opens enveloped data with a certificate of Store that holds its private key.
bool DecryptMessageBlob(const CertStore &Store, const QByteArray &Data, QByteArray &Result);
// Verifies signed data with the signer's certificate it carries; Result is the content and Signer
// (when given) the signer's certificate, for callers that must check who signed.
bool VerifyMessageBlob(const QByteArray &Data, QByteArray &Result, Certificate *Signer = nullptr);

// Fills the combo box with the offered providers (type as item data), selects RememberedName
// (exact match) and returns its index, -1 when it is not there.
int FillProviderCombo(QComboBox *ComboBox, const QString &RememberedName);
// Copies Source from its start to its end into Target in blocks of 64001 bytes; the number of
// bytes copied, 0 when either is missing.
qint64 CopyStreamBlocks(QIODevice *Source, QIODevice *Target);

// Raises CryptCallError "Вы не можете использовать выбранный сертификат!  '...'" naming ApiName
// and the last error's text when Ok is false.
void CheckCryptCall(bool Ok, const QString &ApiName);

// With the certificate's private key: each output is optional. CertificateOut receives the
// certificate (DER), PublicKeyOut its SubjectPublicKeyInfo (DER), HashOut the digest of the whole
// of Data under the key's hash, SignatureOut its GOST signature in the standard order (the order
// XML signatures carry). A certificate of no GOST kind skips the digest and signature with only
// the message of GetGostAlgorithms left. Provider is left none. Raises CryptCallError.
void HashAndSignStream(ProviderContext &Provider, const Certificate &Cert, QIODevice *Data,
                       QByteArray *CertificateOut, QByteArray *PublicKeyOut, QByteArray *HashOut,
                       QByteArray *SignatureOut);
// Whether Signature (standard order) is the signature of Data's digest by the certificate's key.
// False for a wrong signature; raises CryptCallError for an unknown provider, an undecodable
// certificate or a key of no GOST kind.
bool VerifyStreamSignature(const QString &ProviderName, int ProviderType, QIODevice *Data,
                           const QByteArray &CertificateDer, const QByteArray &Signature);

// The prompt for the pass phrase of a PKCS#12 key file, asked when the key is first used (as a
// key container's PIN is): a password dialog over the active window. The signing and decrypting
// helpers install it when no other prompt is installed; tests install their own answer.
void InstallPassPhrasePrompt();

QString GetCertSerialHex(const Certificate &Cert);
void GetCertNames(const Certificate &Cert, QString &Subject, QString &Organisation, QString &Issuer,
                  QString &Serial);
// Installs a DER certificate (bytes held in Encoded) into store StoreIndex; a certificate already
// there counts as installed. On success, when Edit is given, fills the names and StoreOut and
// shows the organisation (else the subject) in the edit.
bool ImportCertificateToStore(const QByteArray &Encoded, int StoreIndex, QLineEdit *Edit,
                              const QString &ErrorText, int &StoreOut, QString &Subject,
                              QString &Organisation, QString &Issuer, QString &Serial);
// Choice 0: GOST R 34.10-2001; 1: GOST R 34.10-2012 (256 or 512); 2: any certificate.
bool CertMatchesGostChoice(const Certificate &Cert, int Choice);
QString GetProviderShortName(const QString &ProviderName);
// "dd.mm.yyyy hh:nn:ss" of the time as stored (UTC); empty for an invalid time.
QString FileTimeToText(const QDateTime &Time);

} // namespace Exchange::Crypto
