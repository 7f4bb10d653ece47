#include "fund_fixture.h"

#include <QCryptographicHash>

using namespace SigningFixture;

namespace {

TEST_F(Sending, RoutesEachKindAndFilesWhatWasSent) {
    Testing::MessageRecorder messages;
    auto test = fundDouble();
    auto production = fundDouble();
    setHosts(test->base() + "/", production->base() + "/");
    struct Case {
        const char *kind;
        QByteArray root;
        const char *path; // where the upload goes
    } cases[] = {
        {"ef4", "F4REPORT", "/F4ExtService/ExtService.svc"},
        {"e4a", "F4AREPORT", "/ExtService/GatewayService.svc/http"},
        {"esl", "ROWSET", "/ExtService/GatewayService.svc/http"},
        {"eln", "LPU", "/ExtService/GatewayService.svc/http"},
    };
    int uploads = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const QByteArray content = "<" + c.root + ">" + QByteArray(200, 'x') + "</" + c.root + ">";
        auto w = signedWindow(QStringLiteral("r_%1.xml").arg(c.kind), content);
        EXPECT_EQ(w->DocumentKind, QString::fromLatin1(c.kind));
        ASSERT_TRUE(w->acSendWsdl->isEnabled());
        w->acSendWsdl->trigger();
        const auto posts = test->posts();
        ASSERT_EQ(posts.size(), ++uploads);
        EXPECT_EQ(posts.last().value("path").toString(), QString::fromLatin1(c.path));
        // The fund opens it with its key: signed by the own certificate, the source inside.
        const QJsonObject upload = posts.last().value("upload").toObject();
        EXPECT_EQ(upload.value("error").toString(), QString());
        EXPECT_EQ(upload.value("signerSerial").toString(),
                  TestPki::insurer(KeyKind::Gost2012_256).certificate.serialText());
        EXPECT_EQ(QByteArray::fromBase64(upload.value("content").toString().toLatin1()), content);
        EXPECT_FALSE(posts.last().value("body").toString().contains("wsse:Security")); // no power of attorney

        const QString id = QStringLiteral("1234-5678-12345-01-%1").arg(uploads, 10, 10, QLatin1Char('0'));
        EXPECT_EQ(w->StatusPanel1->text(), "Отчет отправлен в " + test->base() + "/. Присвоен номер " + id + ".");
        const QDir folder(archive(*w) + "/" + id);
        EXPECT_TRUE(folder.exists(QFileInfo(w->eFileIn->text()).fileName()));
        EXPECT_TRUE(folder.exists(QFileInfo(w->eFileOut->text()).fileName()));
        QFile inf(folder.filePath(id + ".inf"));
        ASSERT_TRUE(inf.open(QIODevice::ReadOnly));
        EXPECT_EQ(inf.readAll(), Platform::Text::toCp1251(u"Страхователь"));
        EXPECT_TRUE(w->acSendWsdl->isEnabled()); // stays enabled after a send
    }
    EXPECT_TRUE(production->journal().isEmpty());
    EXPECT_TRUE(messages.shown().empty());

    // A pack is signed but never sent; a new file disables the command until it is signed.
    auto w = signedWindow("pack.zip", QByteArray(300, 'z'));
    EXPECT_EQ(w->eKindDoc->text(), QStringLiteral("Запрос"));
    EXPECT_FALSE(w->acSendWsdlUpdate());
    const QString other = file("other.xml", "<F4REPORT>" + QByteArray(200, 'y') + "</F4REPORT>");
    w->chooseFile = [&](const QString &) { return other; };
    w->bFileIn_setClick();
    EXPECT_FALSE(w->acSendWsdl->isEnabled());
}

// Only the output this window made from the input it shows may be sent: a new hand-over or a
// failed signing leaves the earlier signed file unsendable, and the failure removes it.
TEST_F(Sending, AStaleOutputIsNotSendable) {
    Testing::MessageRecorder messages;
    const QByteArray report = "<F4REPORT>" + QByteArray(200, 'x') + "</F4REPORT>";
    {
        auto w = signedWindow("handed.xml", report);
        ASSERT_TRUE(w->acSendWsdl->isEnabled());
        const QString in = w->eFileIn->text(), out = w->eFileOut->text();
        w->SetFiles(in, out);
        w->DetectDocumentKind(in);
        EXPECT_TRUE(QFileInfo::exists(out));
        EXPECT_FALSE(w->acSendWsdl->isEnabled());
        // Signed again, it is sendable again.
        w->acDo->trigger();
        EXPECT_TRUE(w->acSendWsdl->isEnabled());
        // The output changed by anyone else is not what was signed here.
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("tail");
        f.close();
        EXPECT_FALSE(w->acSendWsdlUpdate());
    }
    {
        auto w = signedWindow("failing.xml", report);
        ASSERT_TRUE(w->acSendWsdl->isEnabled());
        const QString out = w->eFileOut->text();
        file("failing.xml", "<F4REPORT/>"); // too small to sign
        w->acDo->trigger();
        EXPECT_NE(w->StatusPanel1->text(), QStringLiteral("Файл зашифрован и подписан."));
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(w->acSendWsdl->isEnabled());
        EXPECT_TRUE(QFileInfo::exists(w->eFileIn->text())); // the input stays
    }
}

TEST_F(Sending, TheProductionDirectionUsesTheProductionHosts) {
    Testing::MessageRecorder messages;
    auto production = fundDouble();
    setHosts(dead(), production->base() + "/");
    auto w = signedWindow("r.xml", "<ROWSET>" + QByteArray(200, 'x') + "</ROWSET>");
    w->rbWork->setChecked(true);
    w->acSendWsdl->trigger();
    EXPECT_FALSE(w->TestDirection);
    EXPECT_TRUE(w->StatusPanel1->text().startsWith("Отчет отправлен в " + production->base() + "/. Присвоен номер "));
    ASSERT_EQ(production->posts().size(), 1);

    // No host of the direction answers, no proxy is found and the proxy dialog is cancelled.
    w->rbTest->setChecked(true);
    bool asked = false;
    whenModal([&](QWidget *dialog) {
        asked = qobject_cast<TGetProxyDlg *>(dialog) != nullptr;
        static_cast<QDialog *>(dialog)->reject();
    });
    w->acSendWsdl->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(w->StatusPanel1->text(), QStringLiteral("Не удается подключиться к Internet."));
    EXPECT_FALSE(w->Connected);
    EXPECT_EQ(production->posts().size(), 1);

    // A proxy entered in the dialog that does not help ends the command with the dialog's error.
    const int proxyPort = deadPort();
    whenModal([proxyPort](QWidget *dialog) {
        auto *p = qobject_cast<TGetProxyDlg *>(dialog);
        ASSERT_NE(p, nullptr);
        p->eHost->setText("127.0.0.1");
        p->ePort->setText(QString::number(proxyPort));
        p->bOk->click();
    });
    w->acSendWsdl->trigger();
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Не удается подключиться к Internet."));
    EXPECT_EQ(w->Proxy.port, proxyPort); // kept, as entered
    EXPECT_EQ(production->posts().size(), 1);
}

TEST_F(Sending, PowerOfAttorneyGoesIntoTheSendRequest) {
    Testing::MessageRecorder messages;
    auto test = fundDouble();
    setHosts(test->base() + "/", dead());
    auto w = signedWindow("r.xml", "<F4REPORT>" + QByteArray(200, 'x') + "</F4REPORT>");
    w->SetPrivMRPA(" " + Uuid + " ");
    w->acSendWsdl->trigger();
    ASSERT_EQ(test->posts().size(), 1);
    const QString body = test->posts()[0].value("body").toString();
    EXPECT_TRUE(body.contains("<SOAP-ENV:Header><wsse:Security")) << body.toStdString();
    EXPECT_TRUE(body.contains("<urn1:uuid>" + Uuid + "</urn1:uuid>"));
    EXPECT_EQ(w->GetMrpaSecurityHeader(true), Uuid);

    // An id that is no UUID stops the send before anything goes out.
    w->SetPrivMRPA("<x/>");
    w->acSendWsdl->trigger();
    EXPECT_TRUE(w->StatusPanel1->text().startsWith(QStringLiteral("Идентификатор МЧД")));
    EXPECT_EQ(test->journal().size(), 4); // the host test, the description and the one send
}

TEST_F(Sending, AnswersWithoutAUsableIdFileNothing) {
    QJsonArray replies;
    replies.append(QJsonObject{{"fields", QJsonObject{{"ExtID", ""}}}});
    replies.append(QJsonObject{{"fields", QJsonObject{{"ExtID", "../../escaped"}}}});
    replies.append(QJsonObject{{"fields", QJsonObject{{"ExtID", "1234\n5678"}}}});
    replies.append(QJsonObject{{"fields", QJsonObject{{"ExtID", "."}}}});
    replies.append(QJsonObject{{"fields", QJsonObject{{"ExtID", "1234-5678-12345-01-1234567890/.."}}}});
    replies.append(QJsonObject{{"fault", QJsonObject{{"string", "Файл отклонен шлюзом"}}}});
    replies.append(QJsonObject{{"raw", "Service Unavailable"}, {"status", 503}});
    auto test = fundDouble(QJsonObject{{"gateway.SendFile", replies}});
    setHosts(test->base() + "/", dead());
    auto w = signedWindow("r.xml", "<ROWSET>" + QByteArray(200, 'x') + "</ROWSET>");
    Testing::MessageRecorder messages;
    struct Case {
        const char *what;
        QString message, status;
    } cases[] = {
        {"empty id", "Нет ответа от шлюза. Повторите попытку позднее!", ""},
        {"escaping id", "Идентификатор файла не соответствует шаблону!", ""},
        {"control character", "Идентификатор файла не соответствует шаблону!", ""},
        {"the archive folder itself", "Идентификатор файла не соответствует шаблону!", ""},
        {"more than the pattern", "Идентификатор файла не соответствует шаблону!", ""},
        {"fault", "", "Файл отклонен шлюзом"},
        {"http error", "", "Сервис ответил ошибкой HTTP 503."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = messages.shown().size();
        w->acSendWsdl->trigger();
        if (c.message.isEmpty()) {
            EXPECT_EQ(messages.shown().size(), before);
        } else {
            ASSERT_EQ(messages.shown().size(), before + 1);
            EXPECT_EQ(messages.shown().back().text, c.message);
        }
        EXPECT_EQ(w->StatusPanel1->text(), c.status);
        EXPECT_FALSE(QDir(archive(*w)).exists()) << "nothing filed";
        EXPECT_FALSE(QFileInfo::exists(w->ArchiveRoot + "/escaped"));
    }
}

TEST_F(Sending, AFailedCopyKeepsTheAssignedNumberAndCommandsWaitForTheSend) {
    Testing::MessageRecorder messages;
    auto test = fundDouble();
    setHosts(test->base() + "/", dead());
    auto w = signedWindow("r.xml", "<F4REPORT>" + QByteArray(200, 'x') + "</F4REPORT>");
    // A file where the upload's folder should go: the folder can't be made.
    const QString id = "1234-5678-12345-01-0000000001";
    QDir().mkpath(archive(*w));
    QFile blocker(archive(*w) + "/" + id);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // During the pacing wait the window repaints and runs timers, but its commands are disabled.
    w->UploadStepMs = 30;
    bool signEnabled = true, sendEnabled = true;
    QTimer::singleShot(10, [&] {
        signEnabled = w->acDo->isEnabled();
        sendEnabled = w->acSendWsdl->isEnabled();
        w->acSendWsdlExecute(); // a second send does not start inside the first
    });
    w->acSendWsdl->trigger();
    EXPECT_FALSE(signEnabled);
    EXPECT_FALSE(sendEnabled);
    EXPECT_EQ(test->posts().size(), 1);
    EXPECT_EQ(w->StatusPanel1->text(), "Ошибка при сохранении отчета. Присвоен номер " + id + ".");
    EXPECT_TRUE(w->acSendWsdl->isEnabled());
    EXPECT_TRUE(w->acDo->isEnabled());
}

TEST_F(Sending, GoesThroughTheDoubleAsProxy) {
    Testing::MessageRecorder messages;
    // The proxy reaches only itself, so it is the fund's host as well.
    auto open = fundDouble();
    setHosts(open->base() + "/", dead());
    auto w = signedWindow("r.xml", "<F4REPORT>" + QByteArray(200, 'x') + "</F4REPORT>");
    w->Proxy = {"127.0.0.1", open->port(), {}, {}};
    w->acSendWsdl->trigger();
    ASSERT_EQ(open->posts().size(), 1);
    EXPECT_TRUE(open->posts()[0].value("proxied").toBool());

    auto guarded = fundDouble({}, {"--proxy-user", "ivanov", "--proxy-password", "secret"});
    setHosts(guarded->base() + "/", dead());
    w->Proxy = {"127.0.0.1", guarded->port(), "ivanov", {}};
    // The password is asked for once, before the first request.
    int asked = 0;
    whenModal([&](QWidget *dialog) {
        auto *auth = qobject_cast<TGetAuth *>(dialog);
        ASSERT_NE(auth, nullptr);
        ++asked;
        EXPECT_EQ(auth->eUser->text(), QStringLiteral("ivanov"));
        auth->ePsw->setText("secret");
        auth->bAccept->click();
    });
    w->acSendWsdl->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w->Proxy.password, QStringLiteral("secret"));
    ASSERT_EQ(guarded->posts().size(), 1);
    EXPECT_TRUE(guarded->posts()[0].value("proxyAuthorized").toBool());
    EXPECT_TRUE(w->StatusPanel1->text().startsWith(QStringLiteral("Отчет отправлен в ")));

    // A wrong password: the proxy's refusal ends in the connection check's text, nothing is sent.
    w->Proxy.password = "wrong";
    whenModal([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    w->acSendWsdl->trigger();
    EXPECT_EQ(w->StatusPanel1->text(), QStringLiteral("Не удается подключиться к Internet."));
    EXPECT_EQ(guarded->posts().size(), 1);
}

TEST_F(Sending, ReadsFirefoxProxyFromItsProfile) {
    const QString ff = m_rootDir.filePath("ff");
    const auto profile = [&](const QByteArray &ini, const QByteArray &prefs) {
        QDir(ff).removeRecursively();
        QDir().mkpath(ff + "/Profiles/p.default");
        file("ff/profiles.ini", ini);
        file("ff/Profiles/p.default/prefs.js", prefs);
    };
    const QByteArray ini = "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\n"
                           "Path=Profiles/p.default\n";
    struct Case {
        const char *what;
        QByteArray ini, prefs;
        FirefoxProxy result;
        const char *host;
        int port;
    } cases[] = {
        {"host and port", ini,
         "user_pref(\"network.proxy.ftp\", \"ftp.local\");\nuser_pref(\"network.proxy.http\", \"proxy.local\");\n"
         "user_pref(\"network.proxy.http_port\", 3128);\n",
         FirefoxProxy::Found, "proxy.local", 3128},
        {"host without port", ini, "user_pref(\"network.proxy.http\", \"proxy.local\");\n", FirefoxProxy::Found,
         "proxy.local", 80},
        {"no proxy line", ini, "user_pref(\"network.proxy.type\", 0);\n", FirefoxProxy::NoServer, "", 0},
        {"end beyond 255 characters", ini, "user_pref(\"network.proxy.http\", \"" + QByteArray(260, 'h') + "\");\n",
         FirefoxProxy::NoServer, "", 0},
        {"no path", "[Profile0]\nName=default\n", "", FirefoxProxy::NoProfile, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        profile(c.ini, c.prefs);
        QString host;
        int port = 0;
        EXPECT_EQ(ReadFirefoxProxy(ff, host, port), c.result);
        EXPECT_EQ(host, QString::fromLatin1(c.host));
        EXPECT_EQ(port, c.port);
    }
    QString host;
    int port = 0;
    EXPECT_EQ(ReadFirefoxProxy(m_rootDir.filePath("none"), host, port), FirefoxProxy::NoFirefox);

    // A profile without a path ends the detection without the proxy dialog.
    Testing::MessageRecorder messages;
    setHosts(dead(), dead());
    TMainForm w(nullptr, {"velgor"});
    w.FirefoxFolder = ff;
    EXPECT_FALSE(w.DetectProxy());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Firefox's proxy is the double, which reaches the fund's host (itself).
    auto fund = fundDouble();
    setHosts(fund->base() + "/", dead());
    profile(ini, QStringLiteral("user_pref(\"network.proxy.http\", \"127.0.0.1\");\n"
                                "user_pref(\"network.proxy.http_port\", %1);\n")
                     .arg(fund->port())
                     .toLatin1());
    w.rbTest->setChecked(true);
    EXPECT_TRUE(w.DetectProxy());
    EXPECT_EQ(w.Proxy.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w.Proxy.port, fund->port());
    EXPECT_TRUE(w.Connected);
    EXPECT_TRUE(fund->journal().last().value("proxied").toBool());
}

TEST_F(Sending, InstallsTheFundsCertificates) {
    const Party &gate = TestPki::fund(KeyKind::Gost2012_256);
    const Party &eln = TestPki::fund(KeyKind::Gost2012_512);
    auto cabinet = fundDouble({}, {"--gate-cert", file("gate.pem", pem(gate.certificate)), "--eln-cert",
                                   file("eln.cer", eln.certificate.der())});
    // The cabinet is reached over https only; the double has no TLS, so the test carries the
    // https address to it over its own port.
    const QString secure = QStringLiteral("https://cabinet.test");
    QString peer = cabinet->base();
    const auto setCabinet = [](const QString &host) {
        Registry reg;
        ASSERT_TRUE(reg.openKey(Exchange::Services::ServicesRegKey(), true));
        reg.writeString("FundCabinetHost", host);
    };
    setCabinet(secure);
    TMainForm w(nullptr, {"velgor"});
    QStringList asked;
    w.certificateExchange = [&](const Platform::Net::HttpRequest &request, const Platform::Net::HttpProxy &proxy,
                                const Platform::Net::HttpTimeouts &timeouts) {
        asked << request.url;
        Platform::Net::HttpRequest plain = request;
        plain.url.replace(secure, peer);
        return Platform::Net::httpExchange(plain, proxy, timeouts);
    };
    const auto held = [](int store, const Platform::Crypto::Certificate &c) {
        return CertStore::openSystem(store).certificates().contains(c);
    };
    {
        // PEM into "Другие пользователи", after the user has seen what it is.
        Testing::MessageRecorder messages;
        messages.answer(Id::Yes);
        w.acLoadCertExecute();
        ASSERT_EQ(messages.shown().size(), 2u);
        EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Внимание"));
        EXPECT_TRUE(messages.shown()[0].text.contains(
            u"Отпечаток SHA-256: "
            + QString::fromLatin1(QCryptographicHash::hash(gate.certificate.der(), QCryptographicHash::Sha256).toHex().toUpper())));
        EXPECT_EQ(asked, QStringList{secure + QStringLiteral("/krv_certs_2022/krv_gate_prod.cer")});
        EXPECT_TRUE(messages.shown()[0].text.contains(gate.certificate.subjectText()));
        EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Сертификаты успешно установлены."));
        EXPECT_TRUE(held(7, gate.certificate));
        EXPECT_EQ(w.cert(TMainForm::FundCert).Sernum, gate.certificate.serialText());
        EXPECT_EQ(w.cert(TMainForm::FundCert).Store, 7);
        EXPECT_FALSE(w.ePubCert->text().isEmpty());
    }
    {
        // DER, refused: the store stays as it was.
        Testing::MessageRecorder messages;
        messages.answer(Id::No);
        w.acLoadCert_elnExecute();
        EXPECT_EQ(messages.shown().size(), 1u);
        EXPECT_FALSE(held(0, eln.certificate));
        EXPECT_TRUE(w.ePubCertELN->text().isEmpty());
        messages.answer(Id::Yes);
        w.acLoadCert_elnExecute();
        EXPECT_TRUE(held(0, eln.certificate));
        EXPECT_EQ(w.cert(TMainForm::FundCertEln).Sernum, eln.certificate.serialText());
    }
    {
        // A download that is no certificate, and a host that doesn't answer.
        auto wrong = fundDouble({}, {"--eln-cert", file("junk.cer", "no certificate at all")});
        peer = wrong->base();
        Testing::MessageRecorder messages;
        w.acLoadCert_elnExecute();
        EXPECT_EQ(w.StatusPanel1->text(), QStringLiteral("Не удалось открыть сертификат уполномоченного лица КРВ ЭЛН."));
        EXPECT_TRUE(messages.shown().empty());
        peer = dead();
        w.acLoadCertExecute();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text,
                  QStringLiteral("Нет подключения к интернету, проверьте правильность настрек прокси-сервера"));
    }
    {
        // A cabinet address that is not https is refused naming the setting; nothing is asked.
        setCabinet(cabinet->base());
        asked.clear();
        Testing::MessageRecorder messages;
        w.acLoadCertExecute();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text,
                  u"Сертификат КРВ загружается только по защищенному соединению (https). Адрес \""
                      + cabinet->base() + u"/krv_certs_2022/krv_gate_prod.cer\" из настройки FundCabinetHost "
                      u"не начинается с https://.");
        EXPECT_TRUE(asked.isEmpty());
    }

    // The certificate texts.
    EXPECT_EQ(DecodeBase64Text("TWFu"), QByteArray("Man"));
    EXPECT_EQ(DecodeBase64Text("TWE="), QByteArray("Ma"));
    EXPECT_EQ(DecodeBase64Text("TQ=="), QByteArray("M"));
    EXPECT_EQ(DecodeBase64Text("TWF"), QByteArray());
    EXPECT_EQ(StripPemArmor("\x30\x82 DER"), QByteArray("\x30\x82 DER"));
    QByteArray crlf = pem(gate.certificate);
    crlf.replace("\n", "\r\n").replace("-----END CERTIFICATE-----", "-----end Certificate-----");
    EXPECT_EQ(StripPemArmor(crlf), gate.certificate.der());
    EXPECT_EQ(StripPemArmor(pem(gate.certificate)), gate.certificate.der()); // line ends of LF alone
}

TEST_F(Sending, ProxyDialogRulesAndItsTest) {
    TGetProxyDlg dialog;
    struct Case {
        const char *host, *port, *user, *pass;
        bool enabled;
    } cases[] = {
        {"", "", "", "", true},          // no proxy
        {"proxy", "", "", "", false},    // host without port
        {"proxy", "3128", "", "", true},
        {"", "", "user", "", false},
        {"proxy", "3128", "user", "pw", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.host << ":" << c.port << " " << c.user);
        dialog.eHost->setText(c.host);
        dialog.ePort->setText(c.port);
        dialog.eUser->setText(c.user);
        dialog.ePass->setText(c.pass);
        EXPECT_EQ(dialog.acDoit->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.bOk->isEnabled(), c.enabled);
    }
    dialog.ePort->setText("31a");
    EXPECT_EQ(dialog.ePort->text(), QString());
    dialog.ePort->setText("8080");
    EXPECT_EQ(dialog.ePort->text(), QStringLiteral("8080"));

    // The dialog's values are tried at once: the double as proxy answers, a dead port doesn't.
    Testing::MessageRecorder messages;
    auto fund = fundDouble();
    setHosts(fund->base() + "/", fund->base() + "/");
    TMainForm w(nullptr, {"velgor"});
    const auto enter = [](int port) {
        whenModal([port](QWidget *d) {
            auto *p = qobject_cast<TGetProxyDlg *>(d);
            ASSERT_NE(p, nullptr);
            p->eHost->setText("127.0.0.1");
            p->ePort->setText(QString::number(port));
            p->bOk->click();
        });
    };
    QString host, user, password;
    int port = 0;
    enter(fund->port());
    EXPECT_TRUE(EditProxySettings(w, host, port, user, password));
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, fund->port());
    EXPECT_EQ(w.StatusPanel1->text(), QStringLiteral("Подключение к Internet установлено."));
    EXPECT_TRUE(fund->journal().last().value("proxied").toBool());
    enter(deadPort());
    EXPECT_THROW(EditProxySettings(w, host, port, user, password), ConnectionError);
    EXPECT_EQ(w.StatusPanel1->text(), QStringLiteral("Не удается подключиться к Internet."));
    EXPECT_EQ(host, QStringLiteral("127.0.0.1")); // the arguments keep the last good values
    EXPECT_EQ(w.Proxy.host, QStringLiteral("127.0.0.1")); // what was entered stays with the window

    // The connection menu of the status bar and its test command.
    w.show();
    w.StatusBar1MouseUp(Qt::RightButton, w.StatusPanel0->geometry().center());
    EXPECT_TRUE(w.pmCon->isVisible());
    EXPECT_TRUE(w.pmCon->actions().contains(w.acTestConn));
    EXPECT_TRUE(w.pmCon->actions().contains(w.acProxy));
    w.pmCon->close();
    w.Proxy = {};
    w.acTestConn->trigger();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Подключено."));
}

} // namespace
