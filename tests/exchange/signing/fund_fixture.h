#pragma once

// The signing window against the loopback double of the fund's services: the stores hold the
// insurer's key and the fund's certificate, and the double opens uploads with the fund's key.
#include <tests/exchange/fund_double.h>
#include <tests/platform/crypto/test_pki.h>

#include <exchange/crypto/crypto_helpers.h>
#include <exchange/services/service_settings.h>
#include <exchange/signing/fund_exchange.h>
#include <exchange/signing/proxy_dialogs.h>
#include <exchange/signing/signing_window.h>
#include <platform/settings/registry.h>
#include <platform/text/codepage.h>
#include <tests/support/test_support.h>
#include <tests/support/when_modal.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QJsonArray>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Exchange::Signing;
using Exchange::Crypto::CertStore;
using Exchange::Services::ServiceSettings;
using Platform::Crypto::KeyKind;
using Platform::Settings::Registry;
using Testing::FundDouble;
using Testing::Party;
using Testing::TestPki;
using Testing::whenModal;
namespace Id = Platform::Ui::Id;

namespace SigningFixture {

// A port of 127.0.0.1 where nobody listens.
inline int deadPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

inline QByteArray pem(const Platform::Crypto::Certificate &c) {
    QByteArray text = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray b64 = c.der().toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 64)
        text += b64.mid(i, 64) + '\n';
    return text + "-----END CERTIFICATE-----\n";
}

inline const QString Uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

class Sending : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        m_previousRoot = Platform::Settings::settingsRoot();
        m_root = Testing::makeTempDir(m_rootDir);
        Platform::Settings::setSettingsRoot(m_root);
        Exchange::Crypto::ClearLastError();
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/KRV").removeRecursively();
        const Party &insurer = TestPki::insurer(KeyKind::Gost2012_256);
        const Party &fund = TestPki::fund(KeyKind::Gost2001);
        ASSERT_TRUE(CertStore::openSystem(0).addPersonal(insurer.certificate, insurer.key));
        ASSERT_NE(CertStore::openSystem(7).addCertificate(fund.certificate), CertStore::AddResult::Failed);
        Registry mode;
        ASSERT_TRUE(mode.openKey(TMainForm::ProgramKey() + "\\F4", true));
        mode.writeString("PrivSubject", "Страхователь");
        mode.writeString("PrivSernum", insurer.certificate.serialText());
        mode.writeString("PubSubject", "КРВ");
        mode.writeString("PubSernum", fund.certificate.serialText());
        mode.writeString("ProvName", Exchange::Crypto::OfferedProviders()[1].name);
        mode.writeInteger("ProvType", Exchange::Crypto::OfferedProviders()[1].type);
        file("fund.pem", pem(fund.certificate));
        file("fund.key", fund.key.toPem());
    }
    void TearDown() override {
        Exchange::Crypto::CloseAllStores();
        Platform::Settings::setSettingsRoot(m_previousRoot);
    }

    QString file(const QString &name, const QByteArray &bytes) { return Testing::writeFile(m_rootDir.filePath(name), bytes); }
    // A double that opens the uploads with the fund's key.
    std::unique_ptr<FundDouble> fundDouble(const QJsonObject &script = {}, QStringList extra = {}) {
        extra << "--fund-cert" << m_rootDir.filePath("fund.pem") << "--fund-key" << m_rootDir.filePath("fund.key");
        return std::make_unique<FundDouble>(script, extra);
    }
    // The test direction's hosts at test, the production's at production.
    static void setHosts(const QString &test, const QString &production) {
        ServiceSettings s = ServiceSettings::load();
        s.uploadTestHost = s.gatewayTestHost = test;
        s.uploadProductionHost = s.gatewayProductionHost = production;
        s.save();
    }
    static QString dead() { return QStringLiteral("http://127.0.0.1:%1/").arg(deadPort()); }

    // A window with the file signed, in the test direction, ready to send.
    std::unique_ptr<TMainForm> signedWindow(const QString &name, const QByteArray &content) {
        auto w = std::make_unique<TMainForm>(nullptr, QStringList{"velgor"});
        w->UploadStepMs = 0;
        w->FirefoxFolder = m_rootDir.filePath("no-firefox");
        const QString in = file(name, content);
        w->SetFiles(in, in + ".out");
        w->DetectDocumentKind(in);
        w->FormShow();
        w->rbTest->setChecked(true);
        w->acDo->trigger();
        EXPECT_EQ(w->StatusPanel1->text(), QStringLiteral("Файл зашифрован и подписан."));
        return w;
    }
    static QString archive(const TMainForm &w) { return w.ArchiveRoot + "/ARC"; }

    QTemporaryDir m_rootDir;
    QString m_root, m_previousRoot;
};

} // namespace SigningFixture
