#include "crypto_helpers.h"

#include "dn_text.h"

#include <platform/crypto/cms.h>
#include <platform/crypto/crypto_error.h>
#include <platform/crypto/gost_engine.h>
#include <platform/crypto/raw_signature.h>
#include <platform/ui/message_box.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QSaveFile>

namespace Exchange::Crypto {

namespace Pc = Platform::Crypto;
namespace Mb = Platform::Ui::Mb;

QString CryptoStatusText;

const std::array<QString, SystemStoreCount> SystemStoreNames = {
    QStringLiteral("My"), QStringLiteral("Root"), QStringLiteral("Trust"), QStringLiteral("CA"),
    QStringLiteral("AuthRoot"), QStringLiteral("TrustedPublisher"), QStringLiteral("TrustedPeople"),
    QStringLiteral("AddressBook")};

const std::array<QString, SystemStoreCount> SystemStoreTitles = {
    QStringLiteral("Личные"),
    QStringLiteral("Доверенные корневые центры сертификации"),
    QStringLiteral("Доверительные отношения в предприятии"),
    QStringLiteral("Промежуточные центры сертификации"),
    QStringLiteral("Сторонние корневые центры центры сертификации"),
    QStringLiteral("Довереннные издатели"),
    QStringLiteral("Доверенные лица"),
    QStringLiteral("Другие пользователи")};

namespace {

struct LastError {
    unsigned long code = 0;
    QString text;
};
LastError g_lastError;
std::vector<CertStore> g_openedStores;

const QString SuccessText = QStringLiteral("Операция успешно завершена.");
const QString StoreOpenFailed = QStringLiteral("Не удалось открыть хранилище.");
const QString StoreAddFailed = QStringLiteral("Не удалось добавить хранилище в коллекцию.");

void setLastError(unsigned long code, const QString &text) {
    g_lastError.code = code;
    g_lastError.text = text;
}

void setLastError(const Pc::CryptoError &error) {
    setLastError(error.code(), error.reason().isEmpty() ? error.message()
                                                        : error.message() + QStringLiteral(": ") + error.reason());
}

bool fail(const QString &message) {
    CryptoStatusText = message;
    return false;
}

// The short names that the sick-leave signing component knows, the six given with the system
// followed by those of this program's own providers.
struct ShortName {
    const char *provider;
    const char *shortName;
};
constexpr ShortName KnownShortNames[] = {
    {"Crypto-Pro GOST R 34.10-2001 Cryptographic Service Provider", "Crypto-Pro CSP"},
    {"Crypto-Pro GOST R 34.10-2012 Cryptographic Service Provider", "Crypto-Pro CSP 256"},
    {"Crypto-Pro GOST R 34.10-2012 Strong Cryptographic Service Provider", "Crypto-Pro CSP 512"},
    {"Infotecs Cryptographic Service Provider", "ViPNet CSP"},
    {"Infotecs GOST 2012/1024 Cryptographic Service Provider", "ViPNet CSP 512"},
    {"Infotecs GOST 2012/512 Cryptographic Service Provider", "ViPNet CSP 256"},
};

struct GostRow {
    const char *publicKeyOid;
    const char *hashOid;
    const char *encryptionOid;
    unsigned hashAlgId;
};
constexpr GostRow GostAlgorithms[] = {
    {Pc::Oid::Gost2001, "1.2.643.2.2.35.1", Pc::Oid::Gost28147, 0x801E},
    {Pc::Oid::Gost2012_256, "1.2.643.7.1.2.1.1.1", Pc::Oid::Gost28147, 0x8021},
    {Pc::Oid::Gost2012_512, "1.2.643.7.1.2.1.2.1", Pc::Oid::Gost28147, 0x8022},
};

// The digest a hash identifier of the signing parameters stands for. The table's identifiers are
// the ones the signing parameters have always named; the digest written into the signed data is
// the GOST hash of that key kind, which is what a verifier needs to see there. The digest
// identifiers themselves are accepted as well.
bool digestForHashOid(const QString &oid, Pc::HashKind &kind) {
    const struct {
        const char *oid;
        Pc::HashKind kind;
    } map[] = {
        {"1.2.643.2.2.35.1", Pc::HashKind::Gost94},
        {"1.2.643.7.1.2.1.1.1", Pc::HashKind::Gost2012_256},
        {"1.2.643.7.1.2.1.2.1", Pc::HashKind::Gost2012_512},
        {"1.2.643.2.2.9", Pc::HashKind::Gost94},
        {"1.2.643.7.1.1.2.2", Pc::HashKind::Gost2012_256},
        {"1.2.643.7.1.1.2.3", Pc::HashKind::Gost2012_512},
    };
    for (const auto &row : map) {
        if (oid == QLatin1String(row.oid)) {
            kind = row.kind;
            return true;
        }
    }
    return false;
}

Pc::HashKind hashKindOfAlgId(unsigned algId) {
    switch (algId) {
    case 0x8021: return Pc::HashKind::Gost2012_256;
    case 0x8022: return Pc::HashKind::Gost2012_512;
    default: return Pc::HashKind::Gost94;
    }
}

bool providerKnown(const QString &name) {
    for (const ProviderInfo &info : OfferedProviders()) {
        if (info.name == name)
            return true;
    }
    for (const ShortName &row : KnownShortNames) {
        if (name == QString::fromUtf8(row.provider))
            return true;
    }
    return false;
}

bool engineAvailable() {
    try {
        Pc::ensureGostEngine();
        return true;
    } catch (const Pc::CryptoError &error) {
        setLastError(error);
        return false;
    }
}

void ensurePassPhrasePrompt() {
    if (!Pc::hasPassPhraseProvider())
        InstallPassPhrasePrompt();
}

QByteArray readWhole(QIODevice *device) {
    QBuffer copy;
    copy.open(QIODevice::WriteOnly);
    CopyStreamBlocks(device, &copy);
    return copy.data();
}

} // namespace

CryptCallError::CryptCallError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

const std::array<ProviderInfo, 3> &OfferedProviders() {
    static const std::array<ProviderInfo, 3> providers = {
        ProviderInfo{QStringLiteral("OpenSSL GOST R 34.10-2001 Cryptographic Service Provider"), 75,
                     QStringLiteral("OpenSSL GOST")},
        ProviderInfo{QStringLiteral("OpenSSL GOST R 34.10-2012 Cryptographic Service Provider"), 80,
                     QStringLiteral("OpenSSL GOST 256")},
        ProviderInfo{QStringLiteral("OpenSSL GOST R 34.10-2012 Strong Cryptographic Service Provider"), 81,
                     QStringLiteral("OpenSSL GOST 512")},
    };
    return providers;
}

void ClearLastError() {
    CryptoStatusText.clear();
    setLastError(0, {});
}

QString GetLastErrorInfo() {
    const QString text = g_lastError.code == 0 && g_lastError.text.isEmpty() ? SuccessText : g_lastError.text;
    return QLatin1Char('(') + QString::number(g_lastError.code) + QStringLiteral(" - ") + text + QLatin1Char(')');
}

bool CheckFileSize(const QString &FileName, qint64 &Size) {
    const QFileInfo info(FileName);
    if (!info.exists() || !info.isFile()) {
        setLastError(2, QStringLiteral("Не удается найти указанный файл."));
        return fail(QStringLiteral("Ошибка открытия файла \"%1\".").arg(FileName));
    }
    Size = info.size();
    if (Size <= 99)
        return fail(QStringLiteral("Файл \"%1\" имеет недопустимо малый размер.").arg(FileName));
    return true;
}

bool ReadFileBytes(const QString &FileName, QByteArray &Bytes, qint64 Count) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        setLastError(unsigned(file.error()), file.errorString());
        return fail(QStringLiteral("Ошибка открытия файла \"%1\".").arg(FileName));
    }
    Bytes = file.read(Count);
    if (Bytes.size() != Count) {
        setLastError(unsigned(file.error()), file.errorString());
        return fail(QStringLiteral("Ошибка чтения из файла \"%1\".").arg(FileName));
    }
    return true;
}

bool WriteFileBytes(const QString &FileName, const QByteArray &Bytes, qint64 Count) {
    // Never more bytes than there are, and never a negative count: a wrong count is a write
    // failure, and the file is not touched.
    if (Count < 0 || Count > Bytes.size()) {
        setLastError(87, QStringLiteral("Параметр задан неверно."));
        return fail(QStringLiteral("Ошибка записи в файл \"%1\".").arg(FileName));
    }
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        setLastError(unsigned(file.error()), file.errorString());
        return fail(QStringLiteral("Ошибка создания файла \"%1\".").arg(FileName));
    }
    if (file.write(Bytes.constData(), Count) != Count || !file.commit()) {
        setLastError(unsigned(file.error()), file.errorString());
        return fail(QStringLiteral("Ошибка записи в файл \"%1\".").arg(FileName));
    }
    return true;
}

bool OpenCollectionStore(CertStore &Store) {
    Store = CertStore::collection();
    return true;
}

bool OpenSystemStoreByIndex(int Index, CertStore &Store, bool Open) {
    if (!Open) {
        Store = CertStore();
        return true;
    }
    Store = CertStore::openSystem(Index);
    if (Store.isNull()) {
        setLastError(2, QStringLiteral("Хранилище сертификатов недоступно."));
        return fail(StoreOpenFailed);
    }
    return true;
}

bool AddStoreToCollection(CertStore &Collection, const CertStore &Store) {
    if (Store.isNull())
        return true;
    if (Collection.isNull())
        return fail(StoreAddFailed);
    Collection.add(Store);
    return true;
}

bool AcquireProviderContext(const QString &ProviderName, int ProviderType, ProviderContext &Provider) {
    Provider = ProviderContext();
    if (!providerKnown(ProviderName)) {
        setLastError(0x80090019, QStringLiteral("Набор ключей не определен."));
        return fail(QStringLiteral("Не удалось выбрать провайдера."));
    }
    if (!engineAvailable())
        return fail(QStringLiteral("Не удалось выбрать провайдера."));
    Provider.name = ProviderName;
    Provider.type = ProviderType;
    return true;
}

bool OpenAllStores(CertStore &Collection) {
    CloseAllStores();
    OpenCollectionStore(Collection);
    for (int index = 0; index < SystemStoreCount; ++index) {
        CertStore store;
        if (!OpenSystemStoreByIndex(index, store, true) || !AddStoreToCollection(Collection, store)) {
            CloseAllStores();
            Collection = CertStore();
            return false;
        }
        g_openedStores.push_back(store);
    }
    return true;
}

void CloseAllStores() { g_openedStores.clear(); }

const std::vector<CertStore> &OpenedStores() { return g_openedStores; }

bool FindCertificateBySerial(const CertStore &Store, const QString &Issuer, const QString &Serial,
                             Certificate &Found) {
    // A serial is unique only within its issuer: the certificate of the remembered issuer is
    // taken first, one of the serial alone only when no certificate of that issuer is there.
    Certificate bySerial;
    for (const Certificate &certificate : Store.certificates()) {
        if (certificate.serialText() != Serial)
            continue;
        QString subject, organisation, issuer, serial;
        GetCertNames(certificate, subject, organisation, issuer, serial);
        if (!Issuer.isEmpty() && issuer == Issuer) {
            Found = certificate;
            return true;
        }
        if (bySerial.isNull())
            bySerial = certificate;
    }
    if (!bySerial.isNull()) {
        Found = bySerial;
        return true;
    }
    Found = Certificate();
    setLastError(0x80092004, QStringLiteral("Не удается найти объект или свойство."));
    return fail(QStringLiteral("Не удалось открыть сертификат."));
}

bool CheckCertificateValidity(const Certificate &Cert, const QString &Label, const QDateTime &Now) {
    const auto ask = [&](const QString &text) {
        return Platform::Ui::ShowMessageBox(text.arg(Label), QStringLiteral("Внимание"),
                                            Mb::YesNo | Mb::IconInformation)
            == Platform::Ui::Id::Yes;
    };
    // The stored UTC date at the start of its day, taken as a local time: a certificate valid
    // until today counts as expired for the whole of today.
    const auto dayStart = [](const QDateTime &utc) { return QDateTime(utc.date(), QTime(0, 0)); };
    const QDateTime notBefore = Cert.notBefore();
    if (notBefore.isValid() && Now < dayStart(notBefore)
        && ask(QStringLiteral("%1 не вступил в силу.\r\nФайл не пройдет форматный контроль. Прервать операцию ?")))
        return false;
    const QDateTime notAfter = Cert.notAfter();
    if (notAfter.isValid() && Now > dayStart(notAfter)
        && ask(QStringLiteral("%1 просрочен.\r\nФайл не пройдет форматный контроль. Прервать операцию ?")))
        return false;
    return true;
}

bool GetGostAlgorithms(const Certificate &Cert, QString &HashOid, QString &EncryptionOid,
                       unsigned &HashAlgId) {
    const QString oid = Cert.publicKeyOid();
    for (const GostRow &row : GostAlgorithms) {
        if (oid == QLatin1String(row.publicKeyOid)) {
            HashOid = QString::fromLatin1(row.hashOid);
            EncryptionOid = QString::fromLatin1(row.encryptionOid);
            HashAlgId = row.hashAlgId;
            return true;
        }
    }
    HashOid.clear();
    setLastError(0x80091002, QStringLiteral("Неизвестный алгоритм."));
    return fail(QStringLiteral("Не удалось определить алгоритм цифровой подписи."));
}

bool SignAndEncryptBlob(const ProviderContext &Provider, const Certificate &Signer,
                        const Certificate &Recipient, QByteArray &Result, const QByteArray &Data,
                        const QString &EncryptionOid, const QString &HashOid) {
    const QString failure = QStringLiteral("Ошибка при шифровании ");
    Pc::HashKind digest;
    if (Provider.isNull() || !digestForHashOid(HashOid, digest)) {
        setLastError(0x80091002, QStringLiteral("Неизвестный алгоритм."));
        return fail(failure);
    }
    // The digest follows the signer's key, whatever provider and hash the caller chose: the
    // signed data then names the digest and signature algorithms it was really made with, and
    // one message may carry signers of different key kinds.
    const Pc::KeyKind signerKind = Signer.keyKind();
    if (signerKind != Pc::KeyKind::Other)
        digest = Pc::hashKindFor(signerKind);
    ensurePassPhrasePrompt();
    const Pc::PrivateKey key = Pc::findPrivateKey(Signer);
    if (key.isNull()) {
        setLastError(0x8009200B, QStringLiteral("Не удается найти сертификат и закрытый ключ для расшифровки."));
        return fail(failure);
    }
    try {
        Result = Pc::signAndEncrypt(Data, Signer, key, digest, Recipient, EncryptionOid);
        return true;
    } catch (const Pc::CryptoError &error) {
        setLastError(error);
        Result.clear();
        return fail(failure);
    }
}

bool DecryptMessageBlob(const CertStore &Store, const QByteArray &Data, QByteArray &Result) {
    ensurePassPhrasePrompt();
    try {
        Result = Pc::decrypt(Data, Store.certificates());
        return true;
    } catch (const Pc::CryptoError &error) {
        setLastError(error);
        Result.clear();
        return fail(QStringLiteral("Ошибка при дешифровании %1").arg(GetLastErrorInfo()));
    }
}

bool VerifyMessageBlob(const QByteArray &Data, QByteArray &Result, Certificate *Signer) {
    try {
        Pc::VerifiedContent verified = Pc::verify(Data);
        Result = verified.content;
        if (Signer)
            *Signer = verified.signer;
        return true;
    } catch (const Pc::CryptoError &error) {
        setLastError(error);
        Result.clear();
        if (Signer)
            *Signer = Certificate();
        return fail(QStringLiteral("Ошибка при проверке подписи %1").arg(GetLastErrorInfo()));
    }
}

int FillProviderCombo(QComboBox *ComboBox, const QString &RememberedName) {
    if (!ComboBox)
        return -1;
    ComboBox->clear();
    int selected = -1;
    if (engineAvailable()) {
        for (const ProviderInfo &info : OfferedProviders()) {
            ComboBox->addItem(info.name, info.type);
            if (info.name == RememberedName)
                selected = ComboBox->count() - 1;
        }
    }
    ComboBox->setCurrentIndex(selected);
    return selected;
}

qint64 CopyStreamBlocks(QIODevice *Source, QIODevice *Target) {
    if (!Source || !Target)
        return 0;
    Source->seek(0);
    QByteArray block(64001, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 count = Source->read(block.data(), block.size());
        if (count <= 0)
            break;
        Target->write(block.constData(), count);
        total += count;
    }
    return total;
}

void CheckCryptCall(bool Ok, const QString &ApiName) {
    if (Ok)
        return;
    QString text = QStringLiteral("Ошибка в ") + ApiName;
    if (!g_lastError.text.isEmpty())
        text += QLatin1Char(' ') + g_lastError.text;
    // A failed call whose error reads as success still failed: it is reported like any other.
    throw CryptCallError(QStringLiteral("Вы не можете использовать выбранный сертификат!  '%1'").arg(text));
}

void HashAndSignStream(ProviderContext &Provider, const Certificate &Cert, QIODevice *Data,
                       QByteArray *CertificateOut, QByteArray *PublicKeyOut, QByteArray *HashOut,
                       QByteArray *SignatureOut) {
    const QByteArray data = readWhole(Data);
    ensurePassPhrasePrompt();
    setLastError(0x8009200B, QStringLiteral("Не удается найти сертификат и закрытый ключ."));
    const Pc::PrivateKey key = Cert.isNull() ? Pc::PrivateKey() : Pc::findPrivateKey(Cert);
    CheckCryptCall(!key.isNull(), QStringLiteral("CryptAcquireCertificatePrivateKey"));
    if (CertificateOut)
        *CertificateOut = Cert.der();
    if (PublicKeyOut)
        *PublicKeyOut = Cert.publicKeyInfo();
    QString hashOid, encryptionOid;
    unsigned algId = 0;
    if ((HashOut || SignatureOut) && GetGostAlgorithms(Cert, hashOid, encryptionOid, algId)) {
        QByteArray value;
        try {
            value = Pc::digest(hashKindOfAlgId(algId), data);
        } catch (const Pc::CryptoError &error) {
            setLastError(error);
            CheckCryptCall(false, QStringLiteral("CryptHashData"));
        }
        if (HashOut)
            *HashOut = value;
        if (SignatureOut) {
            try {
                *SignatureOut = Pc::signDigest(key, value);
            } catch (const Pc::CryptoError &error) {
                setLastError(error);
                CheckCryptCall(false, QStringLiteral("CryptSignHash"));
            }
        }
    }
    Provider = ProviderContext();
}

bool VerifyStreamSignature(const QString &ProviderName, int ProviderType, QIODevice *Data,
                           const QByteArray &CertificateDer, const QByteArray &Signature) {
    ProviderContext provider;
    const QString status = CryptoStatusText;
    const bool acquired = AcquireProviderContext(ProviderName, ProviderType, provider);
    CryptoStatusText = status;
    CheckCryptCall(acquired, QStringLiteral("CryptAcquireContext"));
    const Certificate certificate = Certificate::fromDer(CertificateDer);
    if (certificate.isNull())
        setLastError(0x8009310B, QStringLiteral("Ошибка при декодировании ASN1."));
    CheckCryptCall(!certificate.isNull(), QStringLiteral("CryptImportPublicKeyInfoEx"));
    QString hashOid, encryptionOid;
    unsigned algId = 0;
    const bool known = GetGostAlgorithms(certificate, hashOid, encryptionOid, algId);
    CheckCryptCall(known, QStringLiteral("CryptCreateHash"));
    const QByteArray data = readWhole(Data);
    try {
        return Pc::verifyDigest(certificate, Pc::digest(hashKindOfAlgId(algId), data), Signature);
    } catch (const Pc::CryptoError &error) {
        setLastError(error);
        CheckCryptCall(false, QStringLiteral("CryptImportPublicKeyInfoEx"));
    }
    return false;
}

void InstallPassPhrasePrompt() {
    Pc::setPassPhraseProvider([](const QString &file, const QString &subject,
                                 bool retry) -> std::optional<QString> {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return std::nullopt;
        const QString name = GetDnValue(QStringLiteral("CN"), subject);
        QString prompt = QStringLiteral("Введите пароль закрытого ключа \"%1\"\n(файл %2):")
                             .arg(name.isEmpty() ? subject : name, QDir::toNativeSeparators(file));
        if (retry)
            prompt = QStringLiteral("Пароль неверен.\n") + prompt;
        bool ok = false;
        const QString phrase = QInputDialog::getText(QApplication::activeWindow(),
                                                     QStringLiteral("Пароль ключа"), prompt,
                                                     QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return phrase;
    });
}

QString GetCertSerialHex(const Certificate &Cert) { return Cert.serialText(); }

void GetCertNames(const Certificate &Cert, QString &Subject, QString &Organisation, QString &Issuer,
                  QString &Serial) {
    const QString subject = Cert.subjectText();
    Subject = GetDnValue(QStringLiteral("CN"), subject);
    Organisation = GetDnValue(QStringLiteral("OU"), subject);
    if (Organisation.isEmpty())
        Organisation = GetDnValue(QStringLiteral("O"), subject);
    const QString issuer = Cert.issuerText();
    Issuer = GetDnValue(QStringLiteral("CN"), issuer);
    if (Issuer.isEmpty())
        Issuer = GetDnValue(QStringLiteral("OU"), issuer);
    if (Issuer.isEmpty())
        Issuer = GetDnValue(QStringLiteral("O"), issuer);
    Serial = GetCertSerialHex(Cert);
}

bool ImportCertificateToStore(const QByteArray &Encoded, int StoreIndex, QLineEdit *Edit,
                              const QString &ErrorText, int &StoreOut, QString &Subject,
                              QString &Organisation, QString &Issuer, QString &Serial) {
    ClearLastError();
    const Certificate certificate = Certificate::fromDer(Encoded);
    if (certificate.isNull())
        return fail(ErrorText);
    CertStore store;
    if (!OpenSystemStoreByIndex(StoreIndex, store, true))
        return false;
    if (store.addCertificate(certificate) == CertStore::AddResult::Failed)
        return fail(QStringLiteral("Не удалось добавить сертификат в хранилище."));
    if (Edit) {
        GetCertNames(certificate, Subject, Organisation, Issuer, Serial);
        StoreOut = StoreIndex;
        Edit->setText(Organisation.isEmpty() ? Subject : Organisation);
    }
    return true;
}

bool CertMatchesGostChoice(const Certificate &Cert, int Choice) {
    const Pc::KeyKind kind = Cert.keyKind();
    switch (Choice) {
    case 0: return kind == Pc::KeyKind::Gost2001;
    case 1: return kind == Pc::KeyKind::Gost2012_256 || kind == Pc::KeyKind::Gost2012_512;
    case 2: return true;
    default: return false;
    }
}

QString GetProviderShortName(const QString &ProviderName) {
    for (const ShortName &row : KnownShortNames) {
        if (ProviderName == QString::fromUtf8(row.provider))
            return QString::fromUtf8(row.shortName);
    }
    for (const ProviderInfo &info : OfferedProviders()) {
        if (ProviderName == info.name)
            return info.shortName;
    }
    return {};
}

QString FileTimeToText(const QDateTime &Time) {
    if (!Time.isValid())
        return {};
    return Time.toUTC().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace Exchange::Crypto
