#include <tests/platform/crypto/test_pki.h>

#include <platform/crypto/cert_store.h>
#include <platform/settings/registry.h>
#include <tests/support/test_support.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Platform::Crypto;
using Testing::TestPki;

namespace {

class CertsTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = Platform::Settings::settingsRoot();
        m_settings = Testing::makeTempDir(m_dir) + QStringLiteral("/settings");
        QDir().mkpath(m_settings);
        Platform::Settings::setSettingsRoot(m_settings);
    }
    void TearDown() override {
        setPassPhraseProvider(m_previousProvider);
        Platform::Settings::setSettingsRoot(m_previousRoot);
    }

    struct Run {
        int code = -1;
        QString out, err;
    };
    Run certs(const QStringList &arguments, const QByteArray &input = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELGOR_SETTINGS_DIR"), m_settings);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELGOR_CERTS), arguments);
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QString file(const QString &name, const QByteArray &bytes) { return Testing::writeFile(m_dir.filePath(name), bytes); }
    QStringList storeFiles(int store) const {
        return QDir(storesRoot() + u'/' + storeName(store)).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir m_dir;
    QString m_settings, m_previousRoot;
    PassPhraseProvider m_previousProvider = setPassPhraseProvider({});
};

TEST_F(CertsTool, APemKeyBecomesAPkcs12UnderThePassPhraseAndNeverAPlainKeyFile) {
    const Testing::Party &own = TestPki::insurer(KeyKind::Gost2012_256);
    const QString cert = file(QStringLiteral("own.cer"), own.certificate.der());
    const QString key = file(QStringLiteral("own.key"), own.key.toPem());

    // No pass phrase, or an empty one: nothing is written.
    EXPECT_EQ(certs({"import-pem", cert, key, "--pass-stdin"}).code, 1);
    const Run empty = certs({"import-pem", cert, key, "--pass-stdin"}, "\n");
    EXPECT_EQ(empty.code, 1);
    EXPECT_TRUE(empty.err.contains(u"пустой пароль не допускается")) << empty.err.toStdString();
    EXPECT_TRUE(storeFiles(0).isEmpty());
    // A key of another certificate is refused.
    const QString otherKey = file(QStringLiteral("other.key"), TestPki::fund(KeyKind::Gost2012_256).key.toPem());
    EXPECT_EQ(certs({"import-pem", cert, otherKey, "--pass-stdin"}, "секрет\n").code, 1);

    const Run imported = certs({"import-pem", cert, key, "--pass-stdin"}, "секрет\n");
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    const QStringList files = storeFiles(0);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(u".p12"));
    const QString path = storesRoot() + QStringLiteral("/My/") + files[0];
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                          | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QFile p12(path);
    ASSERT_TRUE(p12.open(QIODevice::ReadOnly));
    EXPECT_FALSE(p12.readAll().contains("PRIVATE KEY"));

    // The window's store lists it; its key opens with the pass phrase only.
    const QList<Certificate> listed = CertStore::openSystem(0).certificates();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0] == own.certificate);
    int asked = 0;
    setPassPhraseProvider([&](const QString &, const QString &, bool retry) -> std::optional<QString> {
        ++asked;
        return retry ? std::nullopt : std::optional<QString>(QStringLiteral("секрет"));
    });
    const PrivateKey opened = findPrivateKey(listed[0]);
    ASSERT_FALSE(opened.isNull());
    EXPECT_TRUE(opened.matches(own.certificate));
    EXPECT_EQ(asked, 1);
}

TEST_F(CertsTool, ListsImportsACertificateAloneAndRemovesIt) {
    const Testing::Party &fund = TestPki::fund(KeyKind::Gost2012_512);
    const QString cert = file(QStringLiteral("fund.cer"), fund.certificate.der());
    EXPECT_EQ(certs({"import-cert", cert}).code, 2); // the store is named
    EXPECT_EQ(certs({"import-cert", cert, "--store", "Нет такого"}).code, 1);
    const Run imported = certs({"import-cert", cert, "--store", "Другие пользователи"});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_TRUE(CertStore::openSystem(7).certificates().contains(fund.certificate));

    const Run list = certs({"list"});
    ASSERT_EQ(list.code, 0);
    EXPECT_TRUE(list.out.contains(u"7 Другие пользователи (AddressBook)")) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains(u"серийный номер " + fund.certificate.serialText())) << list.out.toStdString();

    EXPECT_EQ(certs({"remove", "FFFF", "--store", "7"}).code, 1);
    const Run removed = certs({"remove", fund.certificate.serialText(), "--store", "AddressBook"});
    ASSERT_EQ(removed.code, 0) << removed.err.toStdString();
    EXPECT_TRUE(CertStore::openSystem(7).certificates().isEmpty());
    EXPECT_TRUE(storeFiles(7).isEmpty());
}

TEST_F(CertsTool, APkcs12FileIsCopiedAsItIsOwnerOnly) {
    const Testing::Party &own = TestPki::insurer(KeyKind::Gost2001);
    // A PKCS#12 file made by the tool itself in another settings folder stands for the user's.
    QTemporaryDir other;
    const QString keep = m_settings;
    m_settings = other.path();
    ASSERT_EQ(certs({"import-pem", file("a.cer", own.certificate.der()), file("a.key", own.key.toPem()), "--pass-stdin"},
                    "пароль\n")
                  .code,
              0);
    const QStringList made = QDir(other.path() + QStringLiteral("/certstores/My")).entryList(QDir::Files);
    ASSERT_EQ(made.size(), 1);
    QFile source(other.path() + QStringLiteral("/certstores/My/") + made[0]);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    m_settings = keep;

    const QString given = file(QStringLiteral("ivanov.pfx"), bytes);
    EXPECT_EQ(certs({"import-pkcs12", file("junk.p12", "not pkcs12")}).code, 1);
    const Run imported = certs({"import-pkcs12", given});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    QFile copy(storesRoot() + QStringLiteral("/My/ivanov.p12"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
    EXPECT_EQ(copy.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_TRUE(CertStore::openSystem(0).certificates().contains(own.certificate));
    // Once is enough: the same name is not overwritten.
    EXPECT_EQ(certs({"import-pkcs12", given}).code, 1);
}

} // namespace
