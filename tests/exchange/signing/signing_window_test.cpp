#include <tests/platform/crypto/test_pki.h>

#include <core/data/main_data_module.h>
#include <core/shell/main_data_module_actions.h>
#include <exchange/crypto/crypto_helpers.h>
#include <exchange/signing/signing_window.h>
#include <exchange/signing/user_protection.h>
#include <platform/crypto/gost_engine.h>
#include <platform/settings/registry.h>
#include <tests/support/test_support.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

#include <openssl/bio.h>
#include <openssl/cms.h>

#include <gtest/gtest.h>

#include <memory>

using namespace Exchange::Signing;
using Exchange::Crypto::CertStore;
using Platform::Crypto::KeyKind;
using Platform::Settings::Registry;
using Testing::Party;
using Testing::TestPki;

namespace {

const QString Chief = QStringLiteral("_eln_\u0441hief");

class SigningWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        m_previousRoot = Platform::Settings::settingsRoot();
        m_root = Testing::makeTempDir(m_rootDir);
        Platform::Settings::setSettingsRoot(m_root);
        Exchange::Crypto::ClearLastError();
    }
    void TearDown() override {
        Exchange::Crypto::CloseAllStores();
        Platform::Settings::setSettingsRoot(m_previousRoot);
    }

    static Registry open(const QString &key) {
        Registry reg;
        EXPECT_TRUE(reg.openKey(key, true));
        return reg;
    }
    static QString modeKey() { return TMainForm::ProgramKey() + QStringLiteral("\\F4"); }

    QString file(const QString &name, const QByteArray &bytes) { return Testing::writeFile(m_rootDir.filePath(name), bytes); }
    QString hive() const {
        QString all;
        for (const QString &name : QDir(m_root).entryList(QDir::Files)) {
            QFile f(m_root + u'/' + name);
            f.open(QIODevice::ReadOnly);
            all += QString::fromUtf8(f.readAll());
        }
        return all;
    }

    QTemporaryDir m_rootDir;
    QString m_root, m_previousRoot;
};

TEST_F(SigningWindow, DetectsTheDocumentKind) {
    Testing::MessageRecorder messages;
    TMainForm w(nullptr, {QStringLiteral("velgor")});
    const QByteArray f4a = "<?xml version=\"1.0\"?><F4AREPORT/>";
    struct Case {
        const char *step;
        QString in, out; // the hand-over; out empty: chosen through bFileIn_set
        QString kind, display, fileOut;
        bool message;
    };
    const QString report = file(QStringLiteral("r.xml"), "<F4REPORT><A/></F4REPORT>");
    const QString upperZip = file(QStringLiteral("report.ZIP"), "PK\3\4 no xml");
    const QString pack = file(QStringLiteral("pack.zip"), "PK\3\4");
    const QString form4a = file(QStringLiteral("a.xml"), f4a);
    const QString unknown = file(QStringLiteral("u.xml"), "<OTHER/>");
    const QString notXml = file(QStringLiteral("n.xml"), "not xml");
    const QString doctype = file(QStringLiteral("d.xml"), "<!DOCTYPE ROWSET [<!ENTITY x \"y\">]><ROWSET/>");
    const QString reg = file(QStringLiteral("reg.xml"), "<ROWSET><ROW/></ROWSET>");
    const QString lpu = file(QStringLiteral("l.xml"), "<LPU/>");
    const auto base = [](const QString &p) { return p.left(p.lastIndexOf(u'.')); };
    const Case cases[] = {
        {"report", report, report + QStringLiteral(".x"), "ef4", "Форма 4", base(report) + ".ef4", false},
        {"upper-case zip", upperZip, upperZip + QStringLiteral(".y"), "ef4", "Форма 4", upperZip + ".y", true},
        {"pack", pack, pack + QStringLiteral(".z"), "pack", "Запрос", base(pack) + ".pack", false},
        {"form 4a", form4a, QStringLiteral("o"), "e4a", "Форма 4а", base(form4a) + ".e4a", false},
        {"unknown root", unknown, QStringLiteral("o2"), "e4a", "Форма 4а", QStringLiteral("o2"), true},
        {"not xml", notXml, QStringLiteral("o3"), "e4a", "Форма 4а", QStringLiteral("o3"), true},
        {"doctype", doctype, QStringLiteral("o4"), "e4a", "Форма 4а", QStringLiteral("o4"), true},
        {"short register", reg, base(reg) + ".esr", "esl", "Реестр пособий", base(reg) + ".esr", false},
        {"register chosen", reg, QString(), "esl", "Реестр пособий", base(reg) + ".esl", false},
        {"sick leave", lpu, QStringLiteral("o5"), "eln", "Реестр листков нетрудоспособности", base(lpu) + ".eln", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        const size_t before = messages.shown().size();
        if (c.out.isEmpty()) {
            w.chooseFile = [&](const QString &filter) {
                EXPECT_EQ(filter, QStringLiteral("xml (*.xml);;zip (*.zip)"));
                return c.in;
            };
            w.bFileIn_setClick();
        } else {
            w.SetFiles(c.in, c.out);
            w.DetectDocumentKind(c.in);
        }
        EXPECT_EQ(w.DocumentKind, c.kind);
        EXPECT_EQ(w.eKindDoc->text(), c.display);
        EXPECT_EQ(w.eFileOut->text(), c.fileOut);
        ASSERT_EQ(messages.shown().size(), before + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_TRUE(messages.shown().back().text.startsWith(QStringLiteral("Ошибка открытия файла: ")));
            EXPECT_EQ(messages.shown().back().caption, QStringLiteral("Внимание"));
        }
    }
    EXPECT_GT(messages.shown()[0].text.size(), QStringLiteral("Ошибка открытия файла: ").size());
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Ошибка открытия файла: XML-файл содержит неизвестные "
                                                       "данные. Невозможно определить вид документа"));
}

TEST_F(SigningWindow, ReadsEachSettingFromItsKey) {
    {
        Registry program = open(TMainForm::ProgramKey());
        program.writeString(QStringLiteral("SrcExt"), QStringLiteral("txt"));
        program.writeString(QStringLiteral("proxy"), QStringLiteral(":0"));
        program.writeString(QStringLiteral("proxy_user"), QStringLiteral("user"));
        program.writeString(QStringLiteral("proxy_pass"), QStringLiteral("clear-secret"));
        Registry mode = open(modeKey());
        mode.writeString(QStringLiteral("PrivSubject"), QStringLiteral("Иванов"));
        mode.writeString(QStringLiteral("PrivSernum"), QStringLiteral("0A"));
        mode.writeString(QStringLiteral("PrivSubject") + Chief, QStringLiteral("Петров"));
        mode.writeString(QStringLiteral("PrivSernum_eln_chief"), QStringLiteral("latin")); // Latin c: not read
        mode.writeString(QStringLiteral("PubStore"), QStringLiteral("not a number"));      // wrong kind
        mode.writeString(QStringLiteral("PrivMRPA_elnChief"), QStringLiteral("  id-1  "));
        mode.writeString(QStringLiteral("ProvName"), QStringLiteral("prov"));
        mode.writeInteger(QStringLiteral("ProvType"), 80);
    }
    TMainForm w(nullptr, {QStringLiteral("velgor")});
    EXPECT_EQ(w.SrcExt, QStringLiteral("txt"));
    EXPECT_EQ(w.EncExt, QStringLiteral("ef4"));
    EXPECT_EQ(w.Proxy.host, QString());
    EXPECT_EQ(w.Proxy.port, 0);
    EXPECT_EQ(w.Proxy.userName, QStringLiteral("user"));
    EXPECT_EQ(w.Proxy.password, QStringLiteral("clear-secret"));
    EXPECT_EQ(w.cert(TMainForm::OwnCert).Subject, QStringLiteral("Иванов"));
    EXPECT_EQ(w.cert(TMainForm::ChiefCertEln).Subject, QStringLiteral("Петров"));
    EXPECT_EQ(w.cert(TMainForm::ChiefCertEln).Sernum, QString());
    EXPECT_EQ(w.cert(TMainForm::FundCert).Store, 7);
    EXPECT_EQ(w.GetPrivMRPAElnChief(), QStringLiteral("id-1"));
    EXPECT_EQ(w.ProvName, QStringLiteral("prov"));
    EXPECT_EQ(w.ProvType, 80);
    EXPECT_TRUE(w.KRVRootCertUrl.endsWith(QStringLiteral("_qualified.cer")));
    EXPECT_TRUE(w.KRVRootCertUrl_eln.endsWith(QStringLiteral("/certs_2021/eln_2021_prod.cer")));
    EXPECT_EQ(w.UserAgent, QStringLiteral("Mozilla/3.0 (compatible; KRV DOZ 1.0.2.35)"));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" (1.0.2.35)")));
    EXPECT_TRUE(w.rbWork->isChecked());
    EXPECT_FALSE(w.TestDirection);
    EXPECT_TRUE(QDir(w.ArchiveRoot).exists());
    EXPECT_TRUE(w.ArchiveRoot.endsWith(QStringLiteral("/KRV/DOZ/F4")));

    QString host;
    int port = -1;
    SplitHostPort(QStringLiteral("proxy.local"), host, port);
    EXPECT_EQ(host, QStringLiteral("proxy.local"));
    EXPECT_EQ(port, 80);
    SplitHostPort(QStringLiteral("p:80x"), host, port);
    EXPECT_EQ(port, 0);
}

TEST_F(SigningWindow, ReceiptCommandWithoutAReportSaysToChooseOne) {
    Testing::MessageRecorder messages;
    TMainForm w(nullptr, {QStringLiteral("velgor")});
    w.acLoadKvitWsdl->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Выберите отчет в списке.")});
}

TEST_F(SigningWindow, ReopensOnTheRememberedProvider) {
    const auto &offered = Exchange::Crypto::OfferedProviders();
    ASSERT_GE(offered.size(), 2);
    {
        Registry mode = open(modeKey());
        mode.writeString(QStringLiteral("ProvName"), offered[1].name);
        mode.writeInteger(QStringLiteral("ProvType"), offered[1].type);
    }
    for (int run = 0; run < 2; ++run) {
        TMainForm w(nullptr, {QStringLiteral("velgor")});
        w.show();
        EXPECT_EQ(w.cbProv->currentText(), offered[1].name) << run;
        EXPECT_EQ(w.ProvName, offered[1].name);
        EXPECT_EQ(w.ProvType, offered[1].type);
        w.hide();
    }
    EXPECT_EQ(open(modeKey()).readString(QStringLiteral("ProvName")), offered[1].name);
    EXPECT_EQ(open(TMainForm::ProgramKey()).readString(QStringLiteral("ProvName")), offered[1].name);
}

TEST_F(SigningWindow, HidingWritesTheSettingsWithThePasswordProtected) {
    {
        TMainForm w(nullptr, {QStringLiteral("velgor")});
        w.Proxy = {QStringLiteral("proxy.local"), 3128, QStringLiteral("user"), QStringLiteral("very-secret")};
        w.cert(TMainForm::AccountantCertEln) = {QStringLiteral("Сидорова"), QStringLiteral("ООО"), QStringLiteral("УЦ"),
                                                QStringLiteral("0B"), 3};
        w.ePrivCertELN_Accountant->setText(QStringLiteral("Сидорова"));
        w.cert(TMainForm::ChiefCertEln) = {QStringLiteral("Петров"), {}, {}, QStringLiteral("0C"), 2};
        w.SetPrivMRPA(QStringLiteral(" mrpa "));
        w.show();
        w.ePrivCertELN_Chief->clear(); // emptied: forgotten on close
        w.hide();

        Registry program = open(TMainForm::ProgramKey());
        EXPECT_EQ(program.readString(QStringLiteral("proxy")), QStringLiteral("proxy.local:3128"));
        EXPECT_EQ(program.readString(QStringLiteral("proxy_user")), QStringLiteral("user"));
        EXPECT_NE(program.readString(QStringLiteral("proxy_pass")), QStringLiteral("very-secret"));
        EXPECT_TRUE(program.valueExists(QStringLiteral("Width")));
        EXPECT_FALSE(hive().contains(QStringLiteral("very-secret")));
        Registry mode = open(modeKey());
        EXPECT_EQ(mode.readString(QStringLiteral("PrivSubject_eln_accountant")), QStringLiteral("Сидорова"));
        EXPECT_EQ(mode.readInteger(QStringLiteral("PrivStore_eln_accountant")), 3);
        EXPECT_EQ(mode.readString(QStringLiteral("PrivSernum") + Chief), QString());
        EXPECT_EQ(mode.readInteger(QStringLiteral("PrivStore") + Chief), 0);
        EXPECT_EQ(mode.readString(QStringLiteral("PrivMRPA")), QStringLiteral("mrpa"));
        EXPECT_EQ(mode.readInteger(QStringLiteral("PubStore")), 0); // no fund certificate shown: cleared
        EXPECT_EQ(mode.readString(QStringLiteral("SrcExt")), QStringLiteral("xml"));
    }
    TMainForm again(nullptr, {QStringLiteral("velgor")});
    EXPECT_EQ(again.Proxy.host, QStringLiteral("proxy.local"));
    EXPECT_EQ(again.Proxy.port, 3128);
    EXPECT_EQ(again.Proxy.password, QStringLiteral("very-secret"));
    EXPECT_EQ(again.cert(TMainForm::AccountantCertEln).Sernum, QStringLiteral("0B"));

    // A protected password that cannot be opened is empty.
    EXPECT_EQ(UnprotectForUser(QString::fromUtf16(ProtectedPrefix) + QStringLiteral("AAAA")), QString());
}

TEST_F(SigningWindow, TestSwitchForcesTheTestDirection) {
    TMainForm w(nullptr, {QStringLiteral("velgor"), QStringLiteral("x-testy")});
    EXPECT_TRUE(w.TestDirection);
    EXPECT_TRUE(w.rbTest->isChecked());
    EXPECT_FALSE(w.rgDirection->isEnabled());
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - тестовый режим !!!")));
    EXPECT_EQ(w.GetCommandLine(), QStringLiteral(" velgor x-testy"));
}

class SigningWindowSign : public SigningWindow {
protected:
    void SetUp() override {
        SigningWindow::SetUp();
        m_fundRoot = Testing::makeTempDir(m_fundDir);
        const Party &insurer = TestPki::insurer(KeyKind::Gost2012_256);
        const Party &fund = TestPki::fund(KeyKind::Gost2001);
        ASSERT_TRUE(CertStore::openSystem(0).addPersonal(insurer.certificate, insurer.key));
        ASSERT_NE(CertStore::openSystem(7).addCertificate(fund.certificate), CertStore::AddResult::Failed);
        Registry mode = open(modeKey());
        mode.writeString(QStringLiteral("PrivSubject"), QStringLiteral("Страхователь"));
        mode.writeString(QStringLiteral("PrivSernum"), insurer.certificate.serialText());
        mode.writeString(QStringLiteral("PubSubject"), QStringLiteral("КРВ"));
        mode.writeString(QStringLiteral("PubSernum"), fund.certificate.serialText());
        mode.writeString(QStringLiteral("ProvName"), Exchange::Crypto::OfferedProviders()[1].name);
        mode.writeInteger(QStringLiteral("ProvType"), Exchange::Crypto::OfferedProviders()[1].type);
    }
    QTemporaryDir m_fundDir;
    QString m_fundRoot;
};

// The fund's side, with OpenSSL's own CMS calls: open the envelope with the fund's key, verify
// the signature with the certificate the message carries.
QByteArray openAsFund(const QByteArray &message) {
    Platform::Crypto::ensureGostEngine();
    const Party &fund = TestPki::fund(KeyKind::Gost2001);
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(message.constData(), int(message.size())), &BIO_free);
    std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> env(d2i_CMS_bio(in.get(), nullptr),
                                                                          &CMS_ContentInfo_free);
    if (!env)
        return "not cms";
    std::unique_ptr<BIO, decltype(&BIO_free)> inner(BIO_new(BIO_s_mem()), &BIO_free);
    if (CMS_decrypt(env.get(), fund.key.handle(), fund.certificate.handle(), nullptr, inner.get(), CMS_BINARY) != 1)
        return "not decrypted";
    std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> sig(d2i_CMS_bio(inner.get(), nullptr),
                                                                          &CMS_ContentInfo_free);
    if (!sig)
        return "not signed data";
    std::unique_ptr<BIO, decltype(&BIO_free)> content(BIO_new(BIO_s_mem()), &BIO_free);
    if (CMS_verify(sig.get(), nullptr, nullptr, nullptr, content.get(), CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) != 1)
        return "not verified";
    char *data = nullptr;
    const long size = BIO_get_mem_data(content.get(), &data);
    return QByteArray(data, int(size));
}

TEST_F(SigningWindowSign, SignsTheHandedOverFile) {
    Testing::MessageRecorder messages;
    TMainForm w(nullptr, {QStringLiteral("velgor")});
    const QByteArray report = "<?xml version=\"1.0\"?><F4REPORT>" + QByteArray(300, 'a') + "</F4REPORT>";
    const QString in = file(QStringLiteral("report.xml"), report);
    // The main data module's hand-over: the files, the kind, then the window shown.
    w.SetFiles(in, in.left(in.size() - 3) + QStringLiteral("ef4"));
    w.DetectDocumentKind(in);
    w.show();
    ASSERT_GE(w.cbProv->currentIndex(), 0) << "the GOST engine is missing";
    EXPECT_EQ(w.ePrivCert->text(), QStringLiteral("Страхователь"));
    ASSERT_TRUE(w.acDo->isEnabled());
    w.acDo->trigger();
    EXPECT_EQ(w.StatusPanel1->text(), QStringLiteral("Файл зашифрован и подписан."));
    QFile out(w.eFileOut->text());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(openAsFund(out.readAll()), report);

    // The command needs a provider, both certificates and both files.
    struct Case {
        const char *what;
        std::function<void()> change, restore;
    };
    const QString fileOut = w.eFileOut->text();
    const Case cases[] = {
        {"provider", [&] { w.cbProv->setCurrentIndex(-1); }, [&] { w.cbProv->setCurrentIndex(1); }},
        {"own certificate", [&] { w.clearCertificate(TMainForm::OwnCert); },
         [&] { w.ePrivCert->setText(QStringLiteral("x")); }},
        {"fund certificate", [&] { w.ePubCert->clear(); }, [&] { w.ePubCert->setText(QStringLiteral("x")); }},
        {"input", [&] { w.eFileIn->clear(); }, [&] { w.eFileIn->setText(in); }},
        {"output", [&] { w.eFileOut->clear(); }, [&] { w.eFileOut->setText(fileOut); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_FALSE(w.acDoUpdate());
        EXPECT_FALSE(w.acDo->isEnabled());
        c.restore();
        EXPECT_TRUE(w.acDoUpdate());
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(SigningWindowSign, SignsThroughTheCryptoCommand) {
    Testing::MessageRecorder messages;
    Core::TDM dm;
    Core::TDMActions dma;
    // Made at start, as the program does; the command takes the registry's instance.
    dma.Windows.setInstance(Core::WindowKind::MainForm, new TMainForm(nullptr, {QStringLiteral("velgor")}));
    const QByteArray report = "<ROWSET>" + QByteArray(300, 'r') + "</ROWSET>";
    dm.ExportFileName = file(QStringLiteral("register.xml"), report);
    dm.SignedFileExt = QStringLiteral("esr");
    QString status, fileOut, kind;
    // Inside the modal run: sign, then close.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TMainForm *>(dma.Windows.instance(Core::WindowKind::MainForm));
        if (!w)
            return;
        w->acDo->trigger();
        status = w->StatusPanel1->text();
        fileOut = w->eFileOut->text();
        kind = w->DocumentKind;
        w->reject();
    });
    dma.actCryptoExecute();
    EXPECT_EQ(status, QStringLiteral("Файл зашифрован и подписан."));
    EXPECT_EQ(kind, QStringLiteral("esl"));
    EXPECT_TRUE(fileOut.endsWith(QStringLiteral("register.esr")));
    QFile out(fileOut);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(openAsFund(out.readAll()), report);
    EXPECT_TRUE(messages.shown().empty());
    delete dma.Windows.instance(Core::WindowKind::MainForm);
}

TEST_F(SigningWindowSign, RefusesASmallFile) {
    TMainForm w(nullptr, {QStringLiteral("velgor")});
    const QString in = file(QStringLiteral("small.xml"), QByteArray(99, 'x'));
    w.SetFiles(in, in + QStringLiteral(".ef4"));
    w.FormShow();
    w.acDoExecute();
    const QString status = w.StatusPanel1->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Файл \"%1\" имеет недопустимо малый размер. (").arg(in)))
        << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral("))")));
    EXPECT_FALSE(QFile::exists(in + QStringLiteral(".ef4")));
}

} // namespace
