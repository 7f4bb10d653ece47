#include <tests/platform/crypto/test_pki.h>

#include <exchange/crypto/crypto_helpers.h>
#include <exchange/crypto/dn_text.h>
#include <platform/settings/registry.h>
#include <platform/ui/message_box.h>
#include <tests/support/test_support.h>

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Exchange::Crypto;
using Platform::Crypto::KeyKind;
using Testing::CertProfile;
using Testing::makeParty;
using Testing::TestPki;

namespace {

class CryptoHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = Platform::Settings::settingsRoot();
        Platform::Settings::setSettingsRoot(Testing::makeTempDir(m_dir));
        ClearLastError();
    }
    void TearDown() override { Platform::Settings::setSettingsRoot(m_previousRoot); }

    QString writeFile(const QString &name, const QByteArray &bytes) { return Testing::writeFile(m_dir.filePath(name), bytes); }

    QTemporaryDir m_dir;
    QString m_previousRoot;
};

struct DnCase {
    const char *name;
    const char *text;
    const char *value;   // GetDnValue
    const char *trimmed; // GetDnValueTrimmed
};

TEST(DnText, ValuesOfNameStrings) {
    const DnCase cases[] = {
        {"CN", "C=RU, CN=Иванов Иван", "Иванов Иван", "Иванов Иван"},
        {"O", "C=RU, O=\"ООО \"\"Ромашка\"\"\", CN=Иванов", "ООО Ромашка", "ООО \"Ромашка\""},
        // A value at the end keeps its quotes in the remembered names.
        {"O", "CN=Иванов, O=\"ООО \"\"Ромашка\"\"\"", "\"ООО \"\"Ромашка\"\"\"", "ООО \"Ромашка\""},
        // A comma inside a quoted value does not end it.
        {"O", "O=\"Рога, копыта\", CN=Иванов", "Рога, копыта", "Рога, копыта"},
        {"O", "C=RU, OU=Отдел, O=Фонд, CN=Иванов", "Фонд", "Фонд"},
        {"OU", "C=RU, O=Фонд", "", ""},
        {"1.2.643.3.131.1.1", "C=RU, 1.2.643.3.131.1.1=007701234567, CN=И", "007701234567", "007701234567"},
        {"CN", "CN=\"", "\"", "\""},
    };
    for (const DnCase &c : cases) {
        const QString name = QString::fromUtf8(c.name), text = QString::fromUtf8(c.text);
        EXPECT_EQ(GetDnValue(name, text), QString::fromUtf8(c.value)) << c.text;
        EXPECT_EQ(GetDnValueTrimmed(name, text), QString::fromUtf8(c.trimmed)) << c.text;
    }
}

TEST_F(CryptoHelpers, FileSizeAndFiles) {
    qint64 size = 0;
    const QString small = writeFile(QStringLiteral("small.xml"), QByteArray(99, 'x'));
    EXPECT_FALSE(CheckFileSize(small, size));
    EXPECT_EQ(CryptoStatusText, QStringLiteral("Файл \"%1\" имеет недопустимо малый размер.").arg(small));
    const QString enough = writeFile(QStringLiteral("enough.xml"), QByteArray(100, 'x'));
    EXPECT_TRUE(CheckFileSize(enough, size));
    EXPECT_EQ(size, 100);
    const QString missing = m_dir.filePath(QStringLiteral("missing.xml"));
    EXPECT_FALSE(CheckFileSize(missing, size));
    EXPECT_EQ(CryptoStatusText, QStringLiteral("Ошибка открытия файла \"%1\".").arg(missing));

    QByteArray bytes;
    EXPECT_TRUE(ReadFileBytes(enough, bytes, 100));
    EXPECT_EQ(bytes, QByteArray(100, 'x'));
    EXPECT_FALSE(ReadFileBytes(enough, bytes, 101));
    EXPECT_EQ(CryptoStatusText, QStringLiteral("Ошибка чтения из файла \"%1\".").arg(enough));
    const QString bad = m_dir.filePath(QStringLiteral("no/such/folder/out.ef4"));
    EXPECT_FALSE(WriteFileBytes(bad, bytes, bytes.size()));
    EXPECT_EQ(CryptoStatusText, QStringLiteral("Ошибка создания файла \"%1\".").arg(bad));

    // A count beyond the bytes held (or below zero) is a write failure that leaves the file as it was.
    const QString kept = writeFile(QStringLiteral("kept.ef4"), "прежний");
    for (const qint64 count : {qint64(bytes.size() + 1), qint64(-1)}) {
        EXPECT_FALSE(WriteFileBytes(kept, bytes, count)) << count;
        EXPECT_EQ(CryptoStatusText, QStringLiteral("Ошибка записи в файл \"%1\".").arg(kept));
    }
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("прежний"));
    file.close();
    EXPECT_TRUE(WriteFileBytes(kept, bytes, 10));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(10, 'x'));
}

TEST_F(CryptoHelpers, GostAlgorithmsAndFilterFollowTheKeyKind) {
    struct Case {
        KeyKind kind;
        const char *hashOid;
        unsigned algId;
        bool choice[4];
    } cases[] = {
        {KeyKind::Gost2001, "1.2.643.2.2.35.1", 0x801E, {true, false, true, false}},
        {KeyKind::Gost2012_256, "1.2.643.7.1.2.1.1.1", 0x8021, {false, true, true, false}},
        {KeyKind::Gost2012_512, "1.2.643.7.1.2.1.2.1", 0x8022, {false, true, true, false}},
        {KeyKind::Other, "", 0, {false, false, true, false}},
    };
    for (const Case &c : cases) {
        const Certificate &certificate = TestPki::fund(c.kind).certificate;
        QString hash = QStringLiteral("stale"), encryption;
        unsigned algId = 0;
        ClearLastError();
        EXPECT_EQ(GetGostAlgorithms(certificate, hash, encryption, algId), c.kind != KeyKind::Other);
        EXPECT_EQ(hash, QString::fromLatin1(c.hashOid));
        if (c.kind == KeyKind::Other) {
            EXPECT_EQ(CryptoStatusText, QStringLiteral("Не удалось определить алгоритм цифровой подписи."));
        } else {
            EXPECT_EQ(encryption, QStringLiteral("1.2.643.2.2.21"));
            EXPECT_EQ(algId, c.algId);
        }
        for (int choice = 0; choice < 4; ++choice)
            EXPECT_EQ(CertMatchesGostChoice(certificate, choice), c.choice[choice]) << choice;
    }
}

TEST(ProviderNames, ShortNames) {
    const std::pair<const char *, const char *> cases[] = {
        {"Crypto-Pro GOST R 34.10-2001 Cryptographic Service Provider", "Crypto-Pro CSP"},
        {"Crypto-Pro GOST R 34.10-2012 Cryptographic Service Provider", "Crypto-Pro CSP 256"},
        {"Crypto-Pro GOST R 34.10-2012 Strong Cryptographic Service Provider", "Crypto-Pro CSP 512"},
        {"Infotecs Cryptographic Service Provider", "ViPNet CSP"},
        {"Infotecs GOST 2012/1024 Cryptographic Service Provider", "ViPNet CSP 512"},
        {"Infotecs GOST 2012/512 Cryptographic Service Provider", "ViPNet CSP 256"},
        {"OpenSSL GOST R 34.10-2012 Strong Cryptographic Service Provider", "OpenSSL GOST 512"},
        {"Crypto-Pro CSP", ""},
        {"crypto-pro GOST R 34.10-2001 Cryptographic Service Provider", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetProviderShortName(QString::fromUtf8(c.first)), QString::fromUtf8(c.second)) << c.first;
}

TEST_F(CryptoHelpers, ProviderListAndContext) {
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    const QString remembered = OfferedProviders()[1].name;
    EXPECT_EQ(FillProviderCombo(&combo, remembered), 1);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), remembered);
    EXPECT_EQ(combo.currentData().toInt(), 80);
    EXPECT_EQ(FillProviderCombo(&combo, QStringLiteral("Crypto-Pro CSP")), -1);

    ProviderContext provider;
    EXPECT_TRUE(AcquireProviderContext(remembered, 80, provider));
    EXPECT_FALSE(provider.isNull());
    EXPECT_TRUE(AcquireProviderContext(
        QStringLiteral("Crypto-Pro GOST R 34.10-2012 Cryptographic Service Provider"), 80, provider));
    EXPECT_FALSE(AcquireProviderContext(QStringLiteral("Unknown"), 1, provider));
    EXPECT_TRUE(provider.isNull());
    EXPECT_EQ(CryptoStatusText, QStringLiteral("Не удалось выбрать провайдера."));
}

TEST(CertificateText, FileTimeToText) {
    EXPECT_EQ(FileTimeToText(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC)),
              QStringLiteral("05.03.2024 07:08:09"));
    EXPECT_EQ(FileTimeToText(QDateTime()), QString());
}

TEST_F(CryptoHelpers, InstallingTwiceSucceedsAndFillsTheNames) {
    const Certificate &fund = TestPki::fund(KeyKind::Gost2012_256).certificate;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QLineEdit edit;
        int store = -1;
        QString subject, org, issuer, serial;
        ASSERT_TRUE(ImportCertificateToStore(fund.der(), 7, &edit, QStringLiteral("own error"), store,
                                             subject, org, issuer, serial));
        EXPECT_EQ(store, 7);
        EXPECT_EQ(subject, QStringLiteral("Уполномоченное лицо фонда"));
        EXPECT_EQ(org, QStringLiteral("Фонд"));
        EXPECT_EQ(issuer, QStringLiteral("Тестовый УЦ"));
        EXPECT_EQ(serial, fund.serialText());
        EXPECT_EQ(edit.text(), QStringLiteral("Фонд"));
        EXPECT_TRUE(CryptoStatusText.isEmpty());
    }
    EXPECT_EQ(CertStore::openSystem(7).certificates().size(), 1);

    int store = -1;
    QString subject, org, issuer, serial;
    EXPECT_FALSE(ImportCertificateToStore("garbage", 7, nullptr, QStringLiteral("own error"), store,
                                          subject, org, issuer, serial));
    EXPECT_EQ(CryptoStatusText, QStringLiteral("own error"));
}

TEST_F(CryptoHelpers, NamesOfAPersonalCertificate) {
    QString subject, org, issuer, serial;
    GetCertNames(TestPki::insurer(KeyKind::Gost2001).certificate, subject, org, issuer, serial);
    EXPECT_EQ(subject, QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(org, QStringLiteral("Бухгалтерия")); // OU before O
    EXPECT_EQ(issuer, QStringLiteral("Тестовый УЦ"));
    EXPECT_EQ(serial, QStringLiteral("1A00"));
}

// Two certificates of one serial from two issuers: the remembered issuer's is taken wherever it
// stands in the store; the serial alone decides only when no certificate of that issuer is there.
TEST_F(CryptoHelpers, FindBySerialPrefersTheRememberedIssuer) {
    const Testing::Party otherCa = Testing::makeParty({QStringLiteral("Другой УЦ"), QStringLiteral("УЦ"), {}, {}, "77"},
                                                      KeyKind::Gost2012_256);
    const Testing::Party first = Testing::makeParty({QStringLiteral("Первый"), {}, {}, {}, "5A5A"}, KeyKind::Gost2012_256,
                                                    &TestPki::ca());
    const Testing::Party second = Testing::makeParty({QStringLiteral("Второй"), {}, {}, {}, "5A5A"}, KeyKind::Gost2012_256,
                                                     &otherCa);
    CertStore store;
    ASSERT_TRUE(OpenSystemStoreByIndex(7, store, true));
    store.addCertificate(first.certificate);
    store.addCertificate(second.certificate);
    ASSERT_EQ(first.certificate.serialText(), second.certificate.serialText());
    Certificate found;
    ASSERT_TRUE(FindCertificateBySerial(store, QStringLiteral("Другой УЦ"), QStringLiteral("5A5A"), found));
    EXPECT_TRUE(found == second.certificate);
    ASSERT_TRUE(FindCertificateBySerial(store, QStringLiteral("Тестовый УЦ"), QStringLiteral("5A5A"), found));
    EXPECT_TRUE(found == first.certificate);
    ASSERT_TRUE(FindCertificateBySerial(store, QStringLiteral("Третий УЦ"), QStringLiteral("5A5A"), found));
    EXPECT_FALSE(found.isNull());
}

TEST_F(CryptoHelpers, FindBySerialFallsBackToTheSerial) {
    CertStore store;
    ASSERT_TRUE(OpenSystemStoreByIndex(7, store, true));
    store.addCertificate(TestPki::fund(KeyKind::Gost2001).certificate);
    store.addCertificate(TestPki::fund(KeyKind::Gost2012_512).certificate);
    Certificate found;
    EXPECT_TRUE(FindCertificateBySerial(store, QStringLiteral("Другой УЦ"),
                                        TestPki::fund(KeyKind::Gost2012_512).certificate.serialText(), found));
    EXPECT_TRUE(found == TestPki::fund(KeyKind::Gost2012_512).certificate);
    EXPECT_FALSE(FindCertificateBySerial(store, {}, QStringLiteral("F002"), found));
    EXPECT_TRUE(found.isNull());
    EXPECT_EQ(CryptoStatusText, QStringLiteral("Не удалось открыть сертификат."));
    CertStore none;
    EXPECT_TRUE(OpenSystemStoreByIndex(3, none, false));
    EXPECT_TRUE(none.isNull());
}

TEST_F(CryptoHelpers, ValidityQuestions) {
    const QDateTime now(QDate(2025, 6, 10), QTime(10, 0));
    const QString expired = QStringLiteral("Личный сертификат просрочен.\r\nФайл не пройдет форматный контроль. Прервать операцию ?");
    const QString early = QStringLiteral("Личный сертификат не вступил в силу.\r\nФайл не пройдет форматный контроль. Прервать операцию ?");
    struct Case {
        QDateTime notBefore, notAfter;
        int answer;
        bool result;
        QString question;
    } cases[] = {
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2025, 6, 11), QTime(0, 0), Qt::UTC),
         Platform::Ui::Id::Yes, true, {}},
        // Valid until later today: expired from the start of the day.
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2025, 6, 10), QTime(23, 0), Qt::UTC),
         Platform::Ui::Id::Yes, false, expired},
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2025, 6, 10), QTime(23, 0), Qt::UTC),
         Platform::Ui::Id::No, true, expired},
        {QDateTime(QDate(2025, 6, 11), QTime(0, 0), Qt::UTC), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC),
         Platform::Ui::Id::Yes, false, early},
        // Valid from today: no question.
        {QDateTime(QDate(2025, 6, 10), QTime(20, 0), Qt::UTC), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC),
         Platform::Ui::Id::Yes, true, {}},
    };
    for (const Case &c : cases) {
        CertProfile profile;
        profile.commonName = QStringLiteral("validity");
        profile.notBefore = c.notBefore;
        profile.notAfter = c.notAfter;
        const auto party = makeParty(profile, KeyKind::Gost2012_256);
        Testing::MessageRecorder recorder;
        recorder.answer(c.answer);
        EXPECT_EQ(CheckCertificateValidity(party.certificate, QStringLiteral("Личный сертификат"), now), c.result);
        if (c.question.isEmpty()) {
            EXPECT_TRUE(recorder.shown().empty());
        } else {
            ASSERT_EQ(recorder.shown().size(), 1u);
            EXPECT_EQ(recorder.shown()[0].text, c.question);
            EXPECT_EQ(recorder.shown()[0].caption, QStringLiteral("Внимание"));
            EXPECT_EQ(recorder.shown()[0].flags, Platform::Ui::Mb::YesNo | Platform::Ui::Mb::IconInformation);
        }
    }
}

class StreamSignature : public CryptoHelpers, public ::testing::WithParamInterface<KeyKind> {};

TEST_P(StreamSignature, SignedDigestVerifiesWithTheCertificate) {
    const auto &insurer = TestPki::insurer(GetParam());
    CertStore my;
    ASSERT_TRUE(OpenSystemStoreByIndex(0, my, true));
    ASSERT_TRUE(my.addPersonal(insurer.certificate, insurer.key));
    Certificate own;
    ASSERT_TRUE(FindCertificateBySerial(my, {}, insurer.certificate.serialText(), own));

    QBuffer data;
    data.setData("<ds:SignedInfo>подписываемое</ds:SignedInfo>");
    data.open(QIODevice::ReadOnly);
    ProviderContext provider{OfferedProviders()[0].name, 75};
    QByteArray certificate, publicKey, hash, signature;
    HashAndSignStream(provider, own, &data, &certificate, &publicKey, &hash, &signature);
    EXPECT_TRUE(provider.isNull());
    EXPECT_EQ(certificate, insurer.certificate.der());
    EXPECT_EQ(publicKey, insurer.certificate.publicKeyInfo());
    EXPECT_EQ(hash.size(), GetParam() == KeyKind::Gost2012_512 ? 64 : 32);

    const QString providerName = OfferedProviders()[1].name;
    data.seek(7); // the routine reads from the start whatever the position
    EXPECT_TRUE(VerifyStreamSignature(providerName, 80, &data, certificate, signature));
    QBuffer other;
    other.setData("<ds:SignedInfo>подменённое</ds:SignedInfo>");
    other.open(QIODevice::ReadOnly);
    EXPECT_FALSE(VerifyStreamSignature(providerName, 80, &other, certificate, signature));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamSignature,
                         ::testing::Values(KeyKind::Gost2001, KeyKind::Gost2012_256, KeyKind::Gost2012_512));

TEST_F(CryptoHelpers, StreamRoutinesRaiseOnUnusableInput) {
    QBuffer data;
    data.setData("data");
    data.open(QIODevice::ReadOnly);
    const QString prefix = QStringLiteral("Вы не можете использовать выбранный сертификат!  'Ошибка в ");
    const auto raises = [&](const auto &call, const QString &api) {
        try {
            call();
            ADD_FAILURE() << "no error for " << api.toStdString();
        } catch (const CryptCallError &error) {
            EXPECT_TRUE(error.message().startsWith(prefix + api)) << error.message().toStdString();
            EXPECT_TRUE(error.message().endsWith(QLatin1Char('\'')));
        }
    };
    const QString provider = OfferedProviders()[1].name;
    const QByteArray fundDer = TestPki::fund(KeyKind::Gost2012_256).certificate.der();
    raises([&] { VerifyStreamSignature(provider, 80, &data, "undecodable", "sig"); },
           QStringLiteral("CryptImportPublicKeyInfoEx"));
    raises([&] { VerifyStreamSignature(QStringLiteral("Unknown"), 80, &data, fundDer, "sig"); },
           QStringLiteral("CryptAcquireContext"));
    raises([&] { VerifyStreamSignature(provider, 80, &data, TestPki::fund(KeyKind::Other).certificate.der(), "sig"); },
           QStringLiteral("CryptCreateHash"));
    // A certificate without its private key beside it.
    ProviderContext context;
    QByteArray hash;
    raises([&] { HashAndSignStream(context, TestPki::fund(KeyKind::Gost2012_256).certificate, &data,
                                   nullptr, nullptr, &hash, nullptr); },
           QStringLiteral("CryptAcquireCertificatePrivateKey"));
    EXPECT_NO_THROW(CheckCryptCall(true, QStringLiteral("CryptHashData")));
}

TEST(StreamCopy, CopiesFromTheStartInBlocks) {
    QBuffer source, target;
    source.setData(QByteArray(64001 * 2 + 5, 'z'));
    source.open(QIODevice::ReadOnly);
    source.seek(100);
    target.open(QIODevice::WriteOnly);
    EXPECT_EQ(CopyStreamBlocks(&source, &target), 64001 * 2 + 5);
    EXPECT_EQ(target.data(), source.data());
    EXPECT_EQ(CopyStreamBlocks(nullptr, &target), 0);
}

} // namespace
