#include <tests/platform/crypto/test_pki.h>

#include <exchange/crypto/crypto_helpers.h>
#include <exchange/crypto/sign_and_encrypt_file.h>
#include <platform/settings/registry.h>
#include <platform/ui/message_box.h>
#include <tests/support/test_support.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace Exchange::Crypto;
using Platform::Crypto::KeyKind;
using Testing::Party;
using Testing::TestPki;

namespace {

// Two users on one machine: the insurer's settings root with its personal certificate in "My" and
// the fund's certificate in "AddressBook", and the fund's own root with its personal certificate.
class SignAndEncrypt : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = Platform::Settings::settingsRoot();
        m_insurerRoot = Testing::makeTempDir(m_insurerDir);
        m_fundRoot = Testing::makeTempDir(m_fundDir);
        ClearLastError();
    }
    void TearDown() override {
        CloseAllStores();
        Platform::Settings::setSettingsRoot(m_previousRoot);
    }

    void installInsurer(const Party &insurer, const Party &fund, int fundStore = 7) {
        Platform::Settings::setSettingsRoot(m_insurerRoot);
        ASSERT_TRUE(CertStore::openSystem(0).addPersonal(insurer.certificate, insurer.key));
        ASSERT_NE(CertStore::openSystem(fundStore).addCertificate(fund.certificate),
                  CertStore::AddResult::Failed);
        Platform::Settings::setSettingsRoot(m_fundRoot);
        ASSERT_TRUE(CertStore::openSystem(0).addPersonal(fund.certificate, fund.key));
        Platform::Settings::setSettingsRoot(m_insurerRoot);
    }

    QString input(const QByteArray &bytes) {
        const QString path = m_insurerDir.filePath(QStringLiteral("report.xml"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    QString output() const { return m_insurerDir.filePath(QStringLiteral("report.ef4")); }

    void run(const QString &in, const Party &insurer, const Party &fund, int fundStore = 7) {
        SignAndEncryptFile(in, output(), 0, fundStore, OfferedProviders()[1].name, 80, QStringLiteral("any"),
                           insurer.certificate.serialText(), QString(), fund.certificate.serialText());
    }

    // The fund's side: the receipt check's decrypt and verify over all eight stores.
    bool openAsFund(QByteArray &content, Certificate &signer) {
        Platform::Settings::setSettingsRoot(m_fundRoot);
        QByteArray message, signedData;
        qint64 size = 0;
        CertStore collection;
        return CheckFileSize(output(), size) && ReadFileBytes(output(), message, size)
            && OpenAllStores(collection) && DecryptMessageBlob(collection, message, signedData)
            && VerifyMessageBlob(signedData, content, &signer);
    }

    QTemporaryDir m_insurerDir, m_fundDir;
    QString m_insurerRoot, m_fundRoot, m_previousRoot;
};

struct KindPair {
    KeyKind insurer;
    KeyKind fund;
};

class SignAndEncryptKinds : public SignAndEncrypt, public ::testing::WithParamInterface<KindPair> {};

TEST_P(SignAndEncryptKinds, FundDecryptsAndVerifiesTheFile) {
    const Party &insurer = TestPki::insurer(GetParam().insurer);
    const Party &fund = TestPki::fund(GetParam().fund);
    installInsurer(insurer, fund);
    const QByteArray report = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<F4REPORT>"
        + QByteArray(400, 'a') + "</F4REPORT>";
    run(input(report), insurer, fund);
    ASSERT_EQ(CryptoStatusText, QStringLiteral("Файл зашифрован и подписан."));

    QByteArray content;
    Certificate signer;
    ASSERT_TRUE(openAsFund(content, signer)) << CryptoStatusText.toStdString();
    EXPECT_EQ(content, report);
    EXPECT_EQ(signer.serialText(), insurer.certificate.serialText());
    EXPECT_EQ(OpenedStores().size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SignAndEncryptKinds,
                         ::testing::Values(KindPair{KeyKind::Gost2001, KeyKind::Gost2001},
                                           KindPair{KeyKind::Gost2012_256, KeyKind::Gost2012_256},
                                           KindPair{KeyKind::Gost2012_512, KeyKind::Gost2012_512},
                                           KindPair{KeyKind::Gost2012_256, KeyKind::Gost2001}));

TEST_F(SignAndEncrypt, OwnAndFundInTheSameStore) {
    const Party &insurer = TestPki::insurer(KeyKind::Gost2012_256);
    const Party &fund = TestPki::fund(KeyKind::Gost2012_256);
    installInsurer(insurer, fund, 0);
    run(input(QByteArray(150, 'x')), insurer, fund, 0);
    EXPECT_EQ(CryptoStatusText, QStringLiteral("Файл зашифрован и подписан."));
}

TEST_F(SignAndEncrypt, FailuresLeaveTheirMessageAndNoFile) {
    const Party &insurer = TestPki::insurer(KeyKind::Gost2012_256);
    const Party &fund = TestPki::fund(KeyKind::Gost2012_256);
    installInsurer(insurer, fund);

    const QString small = input(QByteArray(99, 'x'));
    run(small, insurer, fund);
    EXPECT_TRUE(CryptoStatusText.startsWith(
        QStringLiteral("Файл \"%1\" имеет недопустимо малый размер. (").arg(small)));
    EXPECT_TRUE(CryptoStatusText.endsWith(QStringLiteral("))")));

    const QString in = input(QByteArray(200, 'x'));
    SignAndEncryptFile(in, output(), 0, 7, OfferedProviders()[1].name, 80, {}, QStringLiteral("0BAD"), {},
                       fund.certificate.serialText());
    EXPECT_TRUE(CryptoStatusText.startsWith(QStringLiteral("Не удалось открыть сертификат. (")));

    SignAndEncryptFile(in, output(), 0, 7, QStringLiteral("Unknown"), 80, {}, insurer.certificate.serialText(),
                       {}, fund.certificate.serialText());
    EXPECT_TRUE(CryptoStatusText.startsWith(QStringLiteral("Не удалось выбрать провайдера. (")));

    // The fund's certificate alone: there is no private key to sign with.
    SignAndEncryptFile(in, output(), 7, 7, OfferedProviders()[1].name, 80, {}, fund.certificate.serialText(),
                       {}, fund.certificate.serialText());
    EXPECT_TRUE(CryptoStatusText.startsWith(QStringLiteral("Ошибка при шифровании  (")));
    EXPECT_FALSE(QFile::exists(output()));
}

TEST_F(SignAndEncrypt, AbortAtAnExpiredCertificateLeavesOnlyTheErrorInfo) {
    Testing::CertProfile profile;
    profile.commonName = QStringLiteral("Просроченный");
    profile.serialHex = "0E0E";
    profile.notBefore = QDateTime::currentDateTimeUtc().addDays(-400);
    profile.notAfter = QDateTime::currentDateTimeUtc().addDays(-2);
    const Party expired = Testing::makeParty(profile, KeyKind::Gost2012_256, &TestPki::ca());
    const Party &fund = TestPki::fund(KeyKind::Gost2012_256);
    installInsurer(expired, fund);
    const QString in = input(QByteArray(200, 'x'));
    {
        Testing::MessageRecorder recorder;
        recorder.answer(Platform::Ui::Id::Yes);
        run(in, expired, fund);
        ASSERT_EQ(recorder.shown().size(), 1u);
        EXPECT_TRUE(recorder.shown()[0].text.startsWith(QStringLiteral("Личный сертификат просрочен.")));
        EXPECT_TRUE(CryptoStatusText.startsWith(QStringLiteral(" (")));
        EXPECT_FALSE(QFile::exists(output()));
    }
    Testing::MessageRecorder recorder;
    recorder.answer(Platform::Ui::Id::No);
    run(in, expired, fund);
    EXPECT_EQ(CryptoStatusText, QStringLiteral("Файл зашифрован и подписан."));
}

TEST_F(SignAndEncrypt, TamperedMessageFailsVerification) {
    const Party &insurer = TestPki::insurer(KeyKind::Gost2012_512);
    const Party &fund = TestPki::fund(KeyKind::Gost2012_512);
    installInsurer(insurer, fund);
    run(input("<ROWSET><ROW SUM=\"1500.00\"/></ROWSET>" + QByteArray(100, ' ')), insurer, fund);
    ASSERT_EQ(CryptoStatusText, QStringLiteral("Файл зашифрован и подписан."));

    Platform::Settings::setSettingsRoot(m_fundRoot);
    QByteArray message, signedData, content;
    qint64 size = 0;
    CertStore collection;
    ASSERT_TRUE(CheckFileSize(output(), size) && ReadFileBytes(output(), message, size));
    ASSERT_TRUE(OpenAllStores(collection) && DecryptMessageBlob(collection, message, signedData));
    signedData[signedData.indexOf("1500.00")] = '9';
    Certificate signer = fund.certificate;
    EXPECT_FALSE(VerifyMessageBlob(signedData, content, &signer));
    EXPECT_TRUE(CryptoStatusText.startsWith(QStringLiteral("Ошибка при проверке подписи (")));
    EXPECT_TRUE(content.isEmpty());
    EXPECT_TRUE(signer.isNull());

    // Someone else's store can't open the message.
    Platform::Settings::setSettingsRoot(m_insurerRoot);
    ASSERT_TRUE(OpenAllStores(collection));
    EXPECT_FALSE(DecryptMessageBlob(collection, message, signedData));
    EXPECT_TRUE(CryptoStatusText.startsWith(QStringLiteral("Ошибка при дешифровании (")));
}

} // namespace
