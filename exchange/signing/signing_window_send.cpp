// The signing window's exchange with the fund: sending, the connection check and its proxy, and
// the installation of the fund's certificates.
#include "signing_window.h"

#include "busy_scope.h"
#include "fund_exchange.h"
#include "proxy_dialogs.h"

#include <exchange/crypto/crypto_helpers.h>
#include <exchange/services/power_of_attorney.h>
#include <exchange/services/service_settings.h>
#include <platform/net/net_error.h>
#include <platform/text/codepage.h>
#include <platform/ui/message_box.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QThread>

namespace Exchange::Signing {

using Exchange::Services::ServiceSettings;
using Platform::Net::NetError;
namespace Mb = Platform::Ui::Mb;

namespace {

const QString NoInternet = QStringLiteral("Не удается подключиться к Internet.");
const QString Checking = QStringLiteral("Проверка подключения к Internet ...");

// Copies a file into the folder under its own name, replacing one of that name.
bool copyInto(const QString &file, const QString &folder) {
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    if (QFileInfo(target) == QFileInfo(file))
        return true;
    QFile::remove(target);
    return QFile::copy(file, target);
}

} // namespace

void TMainForm::buildSendCommands(QGridLayout *grid, int &row) {
    const auto command = [this](const char *name, const QString &text, const QString &hint = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        return a;
    };
    const auto button = [this, grid, &row](const char *name, QAction *action) {
        auto *b = new QPushButton(action->text());
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(action->toolTip());
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
        grid->addWidget(b, row++, 0, 1, 4);
        return b;
    };
    acProxy = command("acProxy", QStringLiteral("Настройки прокси-сервера"));
    acTestConn = command("acTestConn", QStringLiteral("Тестировать подключение"));
    acLoadCert = command("acLoadCert", QStringLiteral("Установить сертификат уполномоченного лица КРВ"));
    acLoadCert_eln = command("acLoadCert_eln", QStringLiteral("Установить сертификат уполномоченного лица КРВ ЭЛН"));
    acSendWsdl = command("acSendWsdl", QStringLiteral("Отправить в КРВ"),
                         QStringLiteral("Отправить успешно подписанный и зашифрованный отчет на шлюз приема "
                                        "отчетности КРВ"));
    connect(acProxy, &QAction::triggered, this, [this] { acProxyExecute(); });
    connect(acTestConn, &QAction::triggered, this, [this] { acTestConnExecute(); });
    connect(acLoadCert, &QAction::triggered, this, [this] { acLoadCertExecute(); });
    connect(acLoadCert_eln, &QAction::triggered, this, [this] { acLoadCert_elnExecute(); });
    connect(acSendWsdl, &QAction::triggered, this, [this] { acSendWsdlExecute(); });
    btnProxy = button("btnProxy", acProxy);
    bPubCert_def = button("bPubCert_def", acLoadCert);
    bPubCertELN_def = button("bPubCertELN_def", acLoadCert_eln);
    bSendFile = button("bSendFile", acSendWsdl);
    pmCon = new QMenu(this);
    pmCon->setObjectName(QStringLiteral("pmCon"));
    pmCon->addAction(acTestConn);
    pmCon->addAction(acProxy);
    addActions({acSendWsdl, acProxy, acTestConn, acLoadCert, acLoadCert_eln});
}

bool TMainForm::acSendWsdlUpdate() {
    const bool enabled = !m_sending && cbProv->currentIndex() >= 0 && !cbProv->currentText().isEmpty()
        && !ePrivCert->text().isEmpty() && !ePubCert->text().isEmpty() && !eFileIn->text().isEmpty()
        && !eFileOut->text().isEmpty() && eKindDoc->text() != u"Запрос" && signedOutputIsCurrent();
    acSendWsdl->setEnabled(enabled);
    return enabled;
}

bool TMainForm::signedOutputIsCurrent() const {
    if (m_signedOutput.out.isEmpty() || m_signedOutput.in != eFileIn->text() || m_signedOutput.out != eFileOut->text())
        return false;
    const QFileInfo out(m_signedOutput.out);
    return out.exists() && out.size() == m_signedOutput.size && out.lastModified() == m_signedOutput.modified;
}

QString TMainForm::GetServiceWsdl(bool UploadService) {
    TestDirection = rbTest->isChecked();
    const ServiceSettings settings = ServiceSettings::load();
    return UploadService ? settings.uploadDescription(TestDirection) : settings.gatewayDescription(TestDirection);
}

void TMainForm::waitStep(int ms) {
    // Repaints go on; input waits, so no command of the window starts in the middle of a send.
    const QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!deadline.hasExpired())
            QThread::msleep(std::min<qint64>(20, deadline.remainingTime()));
    } while (!deadline.hasExpired());
}

void TMainForm::ShowUploadProgress(const QString &Wsdl) {
    ProgressBarWSDL->setRange(0, 5);
    ProgressBarWSDL->setValue(0);
    const QString name = QFileInfo(eFileOut->text()).fileName();
    for (int step = 0; step < 5; ++step) {
        ProgressBarWSDL->setValue(ProgressBarWSDL->value() + 1);
        ProgressBarWSDL->repaint();
        waitStep(UploadStepMs);
        ShowStatus(QStringLiteral(" Идет загрузка ") + name + QStringLiteral(" на шлюз: ") + Wsdl);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ProgressBarWSDL->setValue(0);
}

QString TMainForm::GetMrpaSecurityHeader(bool Raw) const {
    if (Raw)
        return GetPrivMRPA();
    return Exchange::Services::MrpaSecurityHeader(GetPrivMRPA(), ServiceSettings::load().commonTypesNamespace());
}

void TMainForm::InsertMrpaHeader(const QString &MethodName, QString &Request) const {
    Q_UNUSED(MethodName);
    Exchange::Services::InsertMrpaHeader(GetPrivMRPA(), ServiceSettings::load().commonTypesNamespace(), Request);
}

bool TMainForm::fileUpload(const QString &id) {
    const QString folder = ArchiveRoot + QStringLiteral("/ARC/") + id;
    if (!QDir().mkpath(folder) || !copyInto(eFileIn->text(), folder) || !copyInto(eFileOut->text(), folder)) {
        // The number the fund gave is the only way to ask for the receipt: keep it in sight.
        ShowStatus(QStringLiteral("Ошибка при сохранении отчета. Присвоен номер ") + id + u'.');
        return false;
    }
    QSaveFile inf(QDir(folder).filePath(id + QStringLiteral(".inf")));
    if (!inf.open(QIODevice::WriteOnly) || inf.write(Platform::Text::toCp1251(ePrivCert->text())) < 0
        || !inf.commit()) {
        ShowStatus(QStringLiteral("Ошибка при сохранении отчета. Присвоен номер ") + id + u'.');
        return false;
    }
    return true;
}

void TMainForm::acSendWsdlExecute() {
    if (m_sending)
        return;
    try {
        // A power-of-attorney id that can't go into the header stops the send before anything goes out.
        Exchange::Services::checkedMrpaId(GetPrivMRPA());
    } catch (const Exchange::Services::MrpaIdError &e) {
        ShowStatus(e.message());
        return;
    }
    {
        BusyScope sending(m_sending, ExPageControl1);
        updateCommands();
        sendToFund();
    }
    updateCommands();
}

void TMainForm::sendToFund() {
    try {
        ProgressBarWSDL->repaint();
        CheckConnection();
        ShowStatus(Checking);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!TestGateways()) {
            ShowStatus(NoInternet);
            return;
        }
        TestDirection = rbTest->isChecked();
        const bool upload = DocumentKind == u"ef4";
        const ServiceSettings settings = ServiceSettings::load();
        const QString base = upload ? (TestDirection ? settings.uploadTestHost : settings.uploadProductionHost)
                                    : (TestDirection ? settings.gatewayTestHost : settings.gatewayProductionHost);
        const QString wsdl = GetServiceWsdl(upload);
        QString id;
        try {
            ShowUploadProgress(wsdl);
            const auto hook = [this](const QString &operation, QString &request) { InsertMrpaHeader(operation, request); };
            id = upload ? SendFileToExtService(wsdl, eFileOut->text(), Proxy, hook)
                        : SendFileToGateway(wsdl, eFileOut->text(), Proxy, hook);
        } catch (const NetError &e) {
            ShowStatus(e.message());
            return;
        } catch (const Exchange::Services::MrpaIdError &e) {
            ShowStatus(e.message());
            return;
        } catch (const std::exception &e) {
            ShowStatus(QString::fromUtf8(e.what()));
            return;
        }
        if (id.isEmpty()) {
            Platform::Ui::ShowMessageBox(QStringLiteral("Нет ответа от шлюза. Повторите попытку позднее!"),
                                         QStringLiteral("Внимание"), Mb::IconInformation);
            ShowStatus(QString());
            return;
        }
        if (!IsSafeUploadId(id)) {
            // The id names the archive folder: only an id of the upload pattern, whole, is filed.
            ShowStatus(QString());
            Platform::Ui::ShowMessageBox(QStringLiteral("Идентификатор файла не соответствует шаблону!"),
                                         QStringLiteral("Внимание!"), Mb::IconError | Mb::TopMost);
            return;
        }
        if (!fileUpload(id))
            return;
        ShowStatus(QStringLiteral("Отчет отправлен в ") + base + QStringLiteral(". Присвоен номер ") + id + u'.');
    } catch (const ConnectionError &e) {
        ShowStatus(e.message());
        Platform::Ui::ShowMessageBox(e.message(), QStringLiteral("Внимание"), Mb::IconError);
    } catch (const std::exception &) {
        ShowStatus(QStringLiteral("Ошибка загрузки ответа."));
    }
}

void TMainForm::CheckConnection() {
    ShowStatus(Checking);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (TestGateways() || DetectProxy()) {
        ShowStatus(QString());
        StatusBar1->repaint();
    } else {
        ShowStatus(NoInternet);
    }
}

bool TMainForm::TestGateways() {
    TestDirection = rbTest->isChecked();
    const ServiceSettings settings = ServiceSettings::load();
    Connected = !HttpGetText(TestDirection ? settings.uploadTestHost : settings.uploadProductionHost).isEmpty()
        || !HttpGetText(TestDirection ? settings.gatewayTestHost : settings.gatewayProductionHost).isEmpty();
    StatusBar1DrawPanel();
    return Connected;
}

QString TMainForm::HttpGetText(const QString &Url) {
    AskProxyCredentials();
    Platform::Net::HttpRequest request;
    request.url = Url;
    request.maxReplyBytes = 16 * 1024 * 1024;
    request.headers << qMakePair(QByteArray("User-Agent"), UserAgent.toUtf8())
                    << qMakePair(QByteArray("Accept"), QByteArray("text/html, */*"));
    try {
        const auto response = certificateExchange(request, IdHTTP1ProxyAuthorization(), {10000, 10000, 20000});
        if (response.status < 200 || response.status > 299)
            return QString();
        return QString::fromUtf8(response.body);
    } catch (const NetError &) {
        return QString();
    }
}

void TMainForm::AskProxyCredentials() {
    if (Proxy.userName.isEmpty() || !Proxy.password.isEmpty())
        return;
    QString user = Proxy.userName, password;
    if (AskCredentials(user, password, this)) {
        Proxy.userName = user;
        Proxy.password = password;
    }
}

bool TMainForm::DetectProxy() {
    // The environment's proxy stands for the browser's setting; Firefox's own comes next.
    if (!Platform::Net::environmentProxy(Proxy)) {
        QString host;
        int port = 0;
        switch (ReadFirefoxProxy(FirefoxFolder, host, port)) {
        case FirefoxProxy::NoProfile:
            return false;
        case FirefoxProxy::Found:
            Proxy.host = host;
            Proxy.port = port;
            break;
        case FirefoxProxy::NoFirefox:
        case FirefoxProxy::NoServer:
            break;
        }
    }
    if (!TestGateways()) {
        QString host = Proxy.host, user = Proxy.userName, password = Proxy.password;
        int port = Proxy.port;
        if (!EditProxySettings(*this, host, port, user, password))
            return false;
    }
    return true;
}

void TMainForm::acProxyExecute() {
    QString host = Proxy.host, user = Proxy.userName, password = Proxy.password;
    int port = Proxy.port;
    try {
        if (EditProxySettings(*this, host, port, user, password))
            Proxy = {host, port, user, password};
    } catch (const ConnectionError &e) {
        Platform::Ui::ShowMessageBox(e.message(), QStringLiteral("Внимание"), Mb::IconError);
    }
}

void TMainForm::acTestConnExecute() {
    ShowError(TestGateways() ? QStringLiteral("Подключено.") : QStringLiteral("Не подключено."));
}

void TMainForm::StatusBar1MouseUp(Qt::MouseButton Button, const QPoint &Pos) {
    if (Button != Qt::RightButton || !StatusPanel0->geometry().contains(Pos))
        return;
    pmCon->popup(QPoint(frameGeometry().left() + 5, frameGeometry().top() + frameGeometry().height() - 70));
}

QByteArray TMainForm::DownloadCertificate(const QString &Url) {
    Platform::Net::HttpRequest request;
    request.url = Url;
    request.maxReplyBytes = 1024 * 1024;
    request.headers << qMakePair(QByteArray("User-Agent"), UserAgent.toUtf8());
    try {
        const auto response = certificateExchange(request, IdHTTP1ProxyAuthorization(), {10000, 10000, 20000});
        if (response.status < 200 || response.status > 299) {
            ShowError(QStringLiteral("Ошибка при чтении сертификата : ") + QString::number(response.status)
                      + QStringLiteral(" Сервер ответил ошибкой HTTP."));
            return {};
        }
        return response.body;
    } catch (const NetError &e) {
        if (e.kind() == NetError::Kind::ConnectionRefused || e.kind() == NetError::Kind::HostNotFound)
            ShowError(QStringLiteral("Нет подключения к интернету, проверьте правильность настрек прокси-сервера"));
        else
            ShowError(QStringLiteral("Ошибка при чтении сертификата : ") + QString::number(e.httpStatus()) + u' '
                      + e.message());
        return {};
    }
}

void TMainForm::installFundCertificate(Slot slot, const QString &path, int store, QLineEdit *edit,
                                       const QString &errorText) {
    namespace C = Exchange::Crypto;
    C::ClearLastError();
    // What reports are encrypted for comes only over a checked TLS connection; another address
    // is refused, never rewritten.
    const QString url = CabinetAddress(path);
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        ShowError(QStringLiteral("Сертификат КРВ загружается только по защищенному соединению (https). Адрес \"%1\" "
                                 "из настройки FundCabinetHost не начинается с https://.")
                      .arg(url));
        return;
    }
    const QByteArray der = StripPemArmor(DownloadCertificate(url));
    if (der.isEmpty())
        return;
    const C::Certificate certificate = C::Certificate::fromDer(der);
    if (!certificate.isNull()) {
        // What is installed here is what reports are encrypted for: the user sees it first.
        const QString question =
            QStringLiteral("Установить загруженный сертификат?\n\nВладелец: %1\nИздатель: %2\nДействителен с %3 по %4\n"
                           "Отпечаток SHA-256: %5")
                .arg(certificate.subjectText(), certificate.issuerText(),
                     certificate.notBefore().toString(QStringLiteral("dd.MM.yyyy")),
                     certificate.notAfter().toString(QStringLiteral("dd.MM.yyyy")),
                     QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex().toUpper()));
        if (Platform::Ui::ShowMessageBox(question, QStringLiteral("Внимание"), Mb::YesNo | Mb::IconQuestion)
            != Platform::Ui::Id::Yes)
            return;
    }
    TCertChoice &c = cert(slot);
    if (C::ImportCertificateToStore(der, store, edit, errorText, c.Store, c.Subject, c.Org, c.Issuer, c.Sernum))
        Platform::Ui::ShowMessageBox(QStringLiteral("Сертификаты успешно установлены."), QStringLiteral("Внимание"),
                                     Mb::IconInformation);
    if (!C::CryptoStatusText.isEmpty())
        ShowStatus(C::CryptoStatusText);
}

void TMainForm::acLoadCertExecute() {
    installFundCertificate(FundCert, QStringLiteral("/krv_certs_2022/krv_gate_prod.cer"), 7, ePubCert,
                           QStringLiteral("Не удалось открыть сертификат уполномоченного лица КРВ."));
}

void TMainForm::acLoadCert_elnExecute() {
    installFundCertificate(FundCertEln, QStringLiteral("/krv_certs_2022/eln_prod.cer"), 0, ePubCertELN,
                           QStringLiteral("Не удалось открыть сертификат уполномоченного лица КРВ ЭЛН."));
}

} // namespace Exchange::Signing
