#include "test_pki.h"

#include <platform/crypto/cert_store.h>
#include <platform/settings/registry.h>
#include <tests/support/test_support.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/pkcs12.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Platform::Crypto;
using Testing::TestPki;

namespace {

class CertStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = Platform::Settings::settingsRoot();
        Platform::Settings::setSettingsRoot(Testing::makeTempDir(m_dir));
    }
    void TearDown() override { Platform::Settings::setSettingsRoot(m_previousRoot); }

    QTemporaryDir m_dir;
    QString m_previousRoot;
};

TEST_F(CertStoreTest, StoresAreOwnerOnlyFoldersByIndex) {
    EXPECT_EQ(storeName(0), QStringLiteral("My"));
    EXPECT_EQ(storeName(7), QStringLiteral("AddressBook"));
    EXPECT_TRUE(storeName(8).isEmpty());
    EXPECT_TRUE(CertStore::openSystem(-1).isNull());
    const CertStore store = CertStore::openSystem(7);
    ASSERT_FALSE(store.isNull());
    const QFileInfo folder(storesRoot() + QStringLiteral("/AddressBook"));
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_TRUE(store.certificates().isEmpty());
}

TEST_F(CertStoreTest, AddingACertificateTwiceKeepsOneCopy) {
    const CertStore store = CertStore::openSystem(7);
    const auto &fund = TestPki::fund(KeyKind::Gost2001).certificate;
    EXPECT_EQ(store.addCertificate(fund), CertStore::AddResult::Added);
    EXPECT_EQ(store.addCertificate(fund), CertStore::AddResult::Exists);
    const auto held = store.certificates();
    ASSERT_EQ(held.size(), 1);
    EXPECT_TRUE(held.front() == fund);
    EXPECT_TRUE(findPrivateKey(held.front()).isNull());
    EXPECT_EQ(CertStore::collection().addCertificate(fund), CertStore::AddResult::Failed);
}

TEST_F(CertStoreTest, PersonalKeyIsOwnerOnlyAndFoundByPublicKey) {
    const CertStore store = CertStore::openSystem(0);
    const auto &insurer = TestPki::insurer(KeyKind::Gost2012_256);
    const auto &other = TestPki::insurer(KeyKind::Gost2012_512);
    EXPECT_FALSE(store.addPersonal(insurer.certificate, other.key));
    ASSERT_TRUE(store.addPersonal(insurer.certificate, insurer.key));
    ASSERT_EQ(store.addCertificate(other.certificate), CertStore::AddResult::Added);

    const QDir folder(store.folders().front());
    const QStringList keys = folder.entryList({QStringLiteral("*.key")}, QDir::Files);
    ASSERT_EQ(keys.size(), 1);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(folder.filePath(keys.front())).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    int withKey = 0;
    for (const Certificate &certificate : store.certificates()) {
        const PrivateKey key = findPrivateKey(certificate);
        if (!key.isNull()) {
            ++withKey;
            EXPECT_TRUE(certificate == insurer.certificate);
        }
    }
    EXPECT_EQ(withKey, 1);
}

TEST_F(CertStoreTest, Pkcs12WithoutPassPhraseIsAPersonalCertificate) {
    const CertStore store = CertStore::openSystem(0);
    const auto &party = TestPki::insurer(KeyKind::Gost2001);
    PKCS12 *p12 = PKCS12_create("", "insurer", party.key.handle(), party.certificate.handle(), nullptr,
                                0, 0, 0, 0, 0);
    ASSERT_NE(p12, nullptr);
    unsigned char *der = nullptr;
    const int length = i2d_PKCS12(p12, &der);
    PKCS12_free(p12);
    QFile file(store.folders().front() + QStringLiteral("/insurer.pfx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char *>(der), length);
    file.close();
    OPENSSL_free(der);

    const auto held = store.certificates();
    ASSERT_EQ(held.size(), 1);
    EXPECT_TRUE(held.front() == party.certificate);
    EXPECT_FALSE(findPrivateKey(held.front()).isNull());
}

// A PKCS#12 file of the party under a pass phrase; certificates in the clear unless encrypted.
void writePkcs12(const QString &path, const Testing::Party &party, const char *passPhrase,
                 bool encryptCertificates) {
    PKCS12 *p12 = PKCS12_create(passPhrase, "insurer", party.key.handle(), party.certificate.handle(),
                                nullptr, 0, encryptCertificates ? 0 : -1, 0, 0, 0);
    ASSERT_NE(p12, nullptr);
    unsigned char *der = nullptr;
    const int length = i2d_PKCS12(p12, &der);
    PKCS12_free(p12);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char *>(der), length);
    OPENSSL_free(der);
}

TEST_F(CertStoreTest, Pkcs12WithPassPhraseIsListedAndAsksOnceWhenItsKeyIsUsed) {
    const CertStore store = CertStore::openSystem(0);
    const auto &party = TestPki::insurer(KeyKind::Gost2012_256);
    const QString path = store.folders().front() + QStringLiteral("/insurer.p12");
    writePkcs12(path, party, "секрет", false);

    QStringList asked;
    std::vector<std::optional<QString>> answers = {QStringLiteral("неверный"), QStringLiteral("секрет")};
    const PassPhraseProvider previous = setPassPhraseProvider(
        [&](const QString &file, const QString &subject, bool retry) -> std::optional<QString> {
            asked << QStringLiteral("%1|%2|%3").arg(QFileInfo(file).fileName(), subject).arg(retry ? 1 : 0);
            if (answers.empty())
                return std::nullopt;
            auto answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });

    QStringList unreadable;
    const auto held = store.certificates(&unreadable);
    EXPECT_TRUE(unreadable.isEmpty());
    ASSERT_EQ(held.size(), 1);
    EXPECT_TRUE(held.front() == party.certificate);
    EXPECT_TRUE(asked.isEmpty()) << "listing never asks";
    EXPECT_TRUE(hasPrivateKey(held.front()));
    EXPECT_TRUE(asked.isEmpty()) << "nor does the question whether there is a key";

    const PrivateKey key = findPrivateKey(held.front());
    EXPECT_TRUE(key.matches(party.certificate));
    const QString subject = party.certificate.subjectText();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("insurer.p12|%1|0").arg(subject),
                                  QStringLiteral("insurer.p12|%1|1").arg(subject)}))
        << "a wrong pass phrase is asked again";
    EXPECT_TRUE(findPrivateKey(held.front()).matches(party.certificate));
    EXPECT_EQ(asked.size(), 2) << "the opened key serves the rest of the run";

    // A declined question gives no key (a fresh file, so nothing opened before helps).
    const QString other = store.folders().front() + QStringLiteral("/other.p12");
    writePkcs12(other, TestPki::insurer(KeyKind::Gost2001), "другой", false);
    Certificate second;
    for (const Certificate &c : store.certificates())
        if (c.keyContainer() == other)
            second = c;
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(findPrivateKey(second).isNull());
    setPassPhraseProvider(previous);
}

TEST_F(CertStoreTest, FilesThatCannotBeReadAreNamed) {
    const CertStore store = CertStore::openSystem(3);
    const QString folder = store.folders().front();
    const auto &party = TestPki::insurer(KeyKind::Gost2012_512);
    writePkcs12(folder + QStringLiteral("/sealed.p12"), party, "секрет", true);
    {
        QFile broken(folder + QStringLiteral("/broken.cer"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a certificate");
        QFile key(folder + QStringLiteral("/only.pem"));
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write(party.key.toPem());
    }
    ASSERT_EQ(store.addCertificate(TestPki::fund(KeyKind::Gost2001).certificate), CertStore::AddResult::Added);
    QString closed = folder + QStringLiteral("/closed.der");
    {
        QFile f(closed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TestPki::fund(KeyKind::Gost2012_256).certificate.der());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0), 0);
    const bool rootReadsAnyway = QFile(closed).open(QIODevice::ReadOnly);

    QStringList unreadable;
    const auto held = store.certificates(&unreadable);
    EXPECT_EQ(held.size(), rootReadsAnyway ? 2 : 1);
    QStringList expected = {folder + QStringLiteral("/broken.cer"), folder + QStringLiteral("/sealed.p12")};
    if (!rootReadsAnyway)
        expected.insert(1, closed);
    EXPECT_EQ(unreadable, expected) << "a key-only PEM file is no fault";
}

TEST_F(CertStoreTest, CollectionEnumeratesItsStoresInOrder) {
    const CertStore my = CertStore::openSystem(0);
    const CertStore book = CertStore::openSystem(7);
    book.addCertificate(TestPki::fund(KeyKind::Gost2012_256).certificate);
    my.addCertificate(TestPki::insurer(KeyKind::Gost2012_256).certificate);
    CertStore collection = CertStore::collection();
    collection.add(book);
    collection.add(my);
    collection.add(CertStore());
    const auto held = collection.certificates();
    ASSERT_EQ(held.size(), 2);
    EXPECT_TRUE(held[0] == TestPki::fund(KeyKind::Gost2012_256).certificate);
    EXPECT_TRUE(held[1] == TestPki::insurer(KeyKind::Gost2012_256).certificate);
}

} // namespace
