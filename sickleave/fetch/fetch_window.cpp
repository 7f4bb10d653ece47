#include "fetch_window.h"

#include "eln_data_file.h"
#include "eln_store.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/constants.h>
#include <core/util/text_services.h>
#include <exchange/services/krv_soap_module.h>
#include <exchange/services/power_of_attorney.h>
#include <exchange/services/service_settings.h>
#include <exchange/services/sick_leave_service.h>
#include <platform/net/net_error.h>
#include <platform/net/soap_envelope.h>
#include <platform/net/soap_object.h>
#include <platform/net/soap_transport.h>
#include <platform/text/codepage.h>
#include <platform/xml/reader.h>
#include <platform/ui/error_net.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>
#include <sickleave/log/eln_log.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace SickLeave {

QString LastElnRequest;
QString LastElnResponse;

QString CutElnText(const QString &text, const QString &open, const QString &close, bool whole) {
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype b = text.indexOf(close, a);
    if (b < 0)
        return {};
    if (whole)
        return text.mid(a, b + close.size() - a);
    const QString stretch = text.mid(a, b - a);
    const qsizetype gt = stretch.indexOf(u'>');
    return gt < 0 ? QString() : stretch.mid(gt + 1);
}

void CheckElnAnswerSignature(Exchange::Services::TdmKrvSOAP &krvSoap, const QString &text) {
    QString why;
    if (!krvSoap.validateSign(text, &why)) {
        const QString refused = QStringLiteral("Ошибка! Подпись не валидна.");
        Core::WriteLog(refused + (why.isEmpty() ? QString() : QStringLiteral(" ") + why));
        Platform::Ui::ShowMessageBox(refused, QString(), Platform::Ui::Mb::Ok);
        throw ElnFailure(refused);
    }
    Platform::Ui::ShowMessageBox(QStringLiteral("Подпись валидна."), QString(), Platform::Ui::Mb::Ok);
}

namespace {

using Platform::Net::SoapObject;
namespace Sl = Exchange::Services::SickLeave;
namespace Mb = Platform::Ui::Mb;

const QString kProxySet = QStringLiteral("ProxySet.ini");

// A failure of the exchange whose text the status memo shows.
using FetchError = ElnFailure;

QString failureText(const std::exception &e) {
    if (const auto *f = dynamic_cast<const FetchError *>(&e))
        return f->text();
    if (const auto *n = dynamic_cast<const Platform::Net::NetError *>(&e))
        return n->message();
    return QString::fromUtf8(e.what());
}

const SoapObject *recordOf(const SoapObject &out) {
    const SoapObject *data = out.object(Sl::FileOperationsLnUserGetLNDataOut::data);
    const SoapObject *rowset = data ? data->object(Sl::Data::outRowset) : nullptr;
    return rowset ? rowset->object(Sl::OutRowset::responseRow) : nullptr;
}

QString certificateRow(Core::TDM &dm, const QString &regNum, const QString &lnCode, const QString &snils) {
    QString id = FindOrCreateEln(dm.Transact, regNum, lnCode, snils, NullId, NullId, true, NullId, NullId);
    if (id == NullId)
        id = FindOrCreateEln(dm.Transact, regNum, lnCode, QString(), NullId, NullId, false, NullId, NullId);
    return id;
}

} // namespace

TfrmGetPrivateLNData20::TfrmGetPrivateLNData20(Core::TDM &dm, QWidget *parent)
    : QDialog(parent), dsRegEdit(dm.TransactionLup, QStringLiteral("dsRegEdit")), krvSoap(Exchange::Services::dmKrvSOAP),
      m_dm(dm) {
    setObjectName(QStringLiteral("frmGetPrivateLNData20"));
    setWindowTitle(QStringLiteral("Получение ЭЛН (2.0)"));
    setWindowFlag(Qt::Tool);
    resize(382, 355);
    auto *layout = new QVBoxLayout(this);
    auto *lbl1 = new QLabel(QStringLiteral("Страхователь"), this);
    cbbRegEdit = new QComboBox(this);
    cbbRegEdit->setObjectName(QStringLiteral("cbbRegEdit"));
    layout->addWidget(lbl1);
    layout->addWidget(cbbRegEdit);

    auto *grp1 = new QGroupBox(QStringLiteral("Данные из web-сервиса"), this);
    auto *g1 = new QVBoxLayout(grp1);
    cxmskdtLN = new QLineEdit(grp1);
    cxmskdtLN->setObjectName(QStringLiteral("cxmskdtLN"));
    cxmskdtLN->setInputMask(QStringLiteral("000000000000;_"));
    cxmskdtSNILS = new QLineEdit(grp1);
    cxmskdtSNILS->setObjectName(QStringLiteral("cxmskdtSNILS"));
    cxmskdtSNILS->setInputMask(QStringLiteral("000-000-000 00;_"));
    // A click into a field not yet filled starts the typing at its first free place.
    Platform::Ui::keepMaskedClicksAtFirstBlank(cxmskdtLN);
    Platform::Ui::keepMaskedClicksAtFirstBlank(cxmskdtSNILS);
    btnGetData1 = new QPushButton(QStringLiteral("Получить данные ЭЛН"), grp1);
    btnGetData1->setObjectName(QStringLiteral("btnGetData1"));
    g1->addWidget(new QLabel(QStringLiteral("Номер ЛН"), grp1));
    g1->addWidget(cxmskdtLN);
    g1->addWidget(new QLabel(QStringLiteral("СНИЛС"), grp1));
    g1->addWidget(cxmskdtSNILS);
    g1->addWidget(btnGetData1);
    layout->addWidget(grp1);

    auto *grp2 = new QGroupBox(QStringLiteral("Данные из файла"), this);
    auto *g2 = new QVBoxLayout(grp2);
    btnGetData2 = new QPushButton(QStringLiteral("Загрузить данные ЭЛН из файла"), grp2);
    btnGetData2->setObjectName(QStringLiteral("btnGetData2"));
    g2->addWidget(btnGetData2);
    layout->addWidget(grp2);

    lbl4 = new QPlainTextEdit(this);
    lbl4->setObjectName(QStringLiteral("lbl4"));
    lbl4->setReadOnly(true);
    lbl4->setPlainText(QStringLiteral("Заполните поля и нажмите кнопку \"Получить данные\""));
    layout->addWidget(lbl4);
    LoadELNProgressBar = new QProgressBar(this);
    LoadELNProgressBar->setObjectName(QStringLiteral("LoadELNProgressBar"));
    LoadELNProgressBar->setRange(0, 100);
    LoadELNProgressBar->hide();
    layout->addWidget(LoadELNProgressBar);

    HTTPRIO_20 = std::make_shared<Platform::Net::SoapTransport>();
    HTTPRIO_20->beforeExecute = [this](const QString &m, QString &r) { HTTPRIO_20BeforeExecute(m, r); };
    HTTPRIO_20->beforePost = [this](Platform::Net::HttpTimeouts &t, Platform::Net::HttpProxy &p) {
        HTTPRIO1HTTPWebNode1BeforePost(t, p);
    };
    HTTPRIO_20->afterExecute = [this](const QString &m, QByteArray &r) { HTTPRIO_20AfterExecute(m, r); };

    connect(btnGetData1, &QPushButton::clicked, this, [this] { Platform::Ui::RunShowingErrors([this] { btnGetData1Click(); }); });
    connect(btnGetData2, &QPushButton::clicked, this, [this] { Platform::Ui::RunShowingErrors([this] { btnGetData2Click(); }); });
    Platform::Ui::RunShowingErrors([this] { FormCreate(); });
}

TfrmGetPrivateLNData20::~TfrmGetPrivateLNData20() = default;

QString TfrmGetPrivateLNData20::proxySetting(const char *name) const {
    const QString section = QStringLiteral("PROXYPARAM");
    return readSetting ? readSetting(section, QLatin1String(name))
                       : Core::ReadIniString(kProxySet, section, QLatin1String(name), QString());
}

void TfrmGetPrivateLNData20::configure(Platform::Net::SoapTransport &transport) const {
    const QString section = QStringLiteral("KRV_WEB_SERVICE_20"), name = QStringLiteral("WSDLLocation");
    const QString address = readSetting ? readSetting(section, name) : Core::ReadIniString(kProxySet, section, name, QString());
    Exchange::Services::TdmKrvSOAP::ConfigureRIO(address, proxySetting("ProxyPassword"), proxySetting("ProxyPort"),
                                                 proxySetting("ProxyServer"), proxySetting("ProxyUsername"),
                                                 proxySetting("ProxyTimeout"), transport);
}

QString TfrmGetPrivateLNData20::RegNumOf(const QString &entry) {
    const qsizetype open = entry.lastIndexOf(u'[');
    const qsizetype close = entry.lastIndexOf(u']');
    if (open < 0 || close <= open)
        return {};
    return entry.mid(open + 1, close - open - 1).left(10);
}

void TfrmGetPrivateLNData20::FormCreate() {
    // A list of its own: the shared insurer list keeps the select text its other callers gave it.
    dsRegEdit.Close();
    dsRegEdit.SelectSQL = Core::SqlInsurerList + Core::ActualCondition + QStringLiteral(" order by 3, 2");
    dsRegEdit.Open();
    cbbRegEdit->clear();
    const Platform::Db::Field &name = dsRegEdit.FieldByName(QStringLiteral("NAME"));
    const Platform::Db::Field &id = dsRegEdit.FieldByName(QStringLiteral("ID"));
    for (int row = 0; row < dsRegEdit.RecordCount(); ++row)
        cbbRegEdit->addItem(name.valueAt(row).toString(), id.valueAt(row));
    int chosen = cbbRegEdit->count() > 0 ? 0 : -1;
    const Platform::Db::DataSet &journal = m_dm.dsELNJournal;
    if (journal.isActive() && !journal.isEmpty()) {
        const auto text = [&journal](const char *f) { return journal.FieldByName(QLatin1String(f)).asString(); };
        cxmskdtLN->setText(text("NUMBER"));
        cxmskdtSNILS->setText(QString(text("SNILS")).remove(u'-').remove(u' '));
        const QString entry = text("NAMEINS") + u'[' + text("REG_NUM") + u']';
        for (int i = 0; i < cbbRegEdit->count(); ++i)
            if (cbbRegEdit->itemText(i).compare(entry, Qt::CaseInsensitive) == 0) {
                chosen = i;
                break;
            }
    }
    cbbRegEdit->setCurrentIndex(chosen);
}

void TfrmGetPrivateLNData20::reopenJournal() {
    Platform::Db::DataSet &journal = m_dm.dsELNJournal;
    if (!journal.isActive())
        return;
    const QVariant key = journal.isEmpty() ? QVariant() : journal.FieldByName(QStringLiteral("ID")).value();
    journal.ReopenLocate(key);
}

void TfrmGetPrivateLNData20::btnGetData1Click() {
    configure(*HTTPRIO_20);
    lbl4->clear();
    bool failed = false;
    QString elnId = NullId;
    const auto finish = [&] {
        if (!failed)
            Platform::Ui::TryCommit(m_dm.Transact, false);
        else if (elnId != NullId)
            DeleteEmptyEln(m_dm.Transact, elnId);
        reopenJournal();
    };
    const auto refuse = [&](const QString &text) {
        Platform::Ui::ShowMessageBox(text, QString(), Mb::Ok);
        finish();
    };
    if (cbbRegEdit->currentIndex() < 0 || cbbRegEdit->currentText().isEmpty())
        return refuse(QStringLiteral("Не выбран страхователь"));
    const QString lnCode = cxmskdtLN->text().trimmed();
    if (lnCode.isEmpty())
        return refuse(QStringLiteral("Не введен номер ЛН"));
    const QString snils = QString(cxmskdtSNILS->text()).remove(u'-').remove(u' ');
    if (snils.isEmpty())
        return refuse(QStringLiteral("Не введен СНИЛС"));
    const QString regNum = RegNumOf(cbbRegEdit->currentText());

    try {
        auto client = Sl::GetFileOperationsLnService(false, HTTPRIO_20->descriptionAddress(), HTTPRIO_20);
        std::unique_ptr<SoapObject> answer;
        {
            auto request = SoapObject::make<Sl::GetPrivateLNDataRequest>();
            request->setText(Sl::GetPrivateLNDataRequest::regNum, regNum);
            request->setText(Sl::GetPrivateLNDataRequest::lnCode, lnCode);
            request->setText(Sl::GetPrivateLNDataRequest::snils, snils);
            answer = client->GetPrivateLNData(*request);
        }
        const SoapObject *out =
            answer ? answer->object(Sl::GetPrivateLNDataResponse::fileOperationsLnUserGetPrivateLNDataOut) : nullptr;
        if (!out)
            throw FetchError(
                QStringLiteral("В ответе сервиса нет элемента fileOperationsLnUserGetPrivateLNDataOut."));
        const qint64 status = out ? out->integer(Sl::FileOperationsLnUserGetLNDataOut::status) : 0;
        const QString mess = out ? out->text(Sl::FileOperationsLnUserGetLNDataOut::mess) : QString();
        const SoapObject *row = out ? recordOf(*out) : nullptr;
        if (status == 1 && row) {
            using R = Sl::ResponseRow;
            const QString state = row->text(R::lnState);
            if (state.contains(QLatin1String("90")))
                throw FetchError(QStringLiteral("Анулированный ЭЛН. Действия прекращены. Статус: '%1'").arg(state));
            elnId = certificateRow(m_dm, regNum, lnCode, snils);
            if (!LogElnEvent(elnId.toInt(), ElnDataFetched,
                             QStringLiteral("Получение данных из КРВ по ") + lnCode + QStringLiteral(" со статусом ") +
                                 QString::number(status) + u' ' + mess,
                             LastElnRequest, LastElnResponse, QString()))
                throw FetchError(QStringLiteral("Не удалось записать журнал событий ЭЛН"));
            StoreReceivedEln(m_dm.Transact, *out, regNum, lnCode, snils, elnId);
            // Said only once the record is stored: a failure above shows its error alone.
            lbl4->setPlainText(QStringLiteral("Данные получены ") + row->text(R::surname) + u' ' + row->text(R::name_) +
                               u' ' + row->text(R::patronymic));
        } else {
            lbl4->setPlainText(QStringLiteral("Ошибка: ") + mess);
            failed = true;
        }
    } catch (const std::exception &e) {
        Core::WriteLog(QStringLiteral("Error: ") + failureText(e));
        lbl4->setPlainText(QStringLiteral("Ошибка: ") + failureText(e));
        failed = true;
    }
    finish();
}

void TfrmGetPrivateLNData20::HTTPRIO_20BeforeExecute(const QString &, QString &SOAPRequest) {
    const QString regNo = CutElnText(SOAPRequest, QStringLiteral("<regNum>"), QStringLiteral("</regNum>"), false);
    const auto replace = [&SOAPRequest](const QString &from, const QString &to) {
        SOAPRequest.replace(from, to, Qt::CaseInsensitive);
    };
    replace(QStringLiteral("<SOAP-ENV:Envelope"), QStringLiteral("<soapenv:Envelope"));
    replace(QStringLiteral("</SOAP-ENV:Envelope"), QStringLiteral("</soapenv:Envelope"));
    replace(QStringLiteral("xmlns:SOAP-ENV"), QStringLiteral("xmlns:soapenv"));
    replace(QStringLiteral("<SOAP-ENV:Body>"),
            QStringLiteral("<soapenv:Body xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:wsu=\"") +
                Exchange::Services::WsuNamespace + QStringLiteral("\" wsu:Id=\"REGNO_") + regNo + QStringLiteral("\">"));
    replace(QStringLiteral("</SOAP-ENV:Body>"), QStringLiteral("</soapenv:Body>"));
    Core::WriteLog(QStringLiteral("TfrmGetPrivateLNData20.HTTPRIO1BeforeExecute -> dmKrvSOAP.SignSoapMsg(SOAPRequest, "
                                  "vRegNo)\r\n  [SOAPRequest] =\r\n") +
                   SOAPRequest + QStringLiteral("\r\n  [vRegNo] = '") + regNo + u'\'');
    if (!krvSoap)
        throw FetchError(QStringLiteral("Модуль подписи не создан"));
    const auto logged = [](const std::function<void()> &step) {
        try {
            step();
        } catch (const std::exception &e) {
            Core::WriteLog(QStringLiteral("Error: ") + failureText(e));
            throw;
        }
    };
    logged([&] { krvSoap->SignSoapMsg(SOAPRequest, regNo); });
    krvSoap->InsertOwnCertificate(SOAPRequest);
    LastElnRequest = SOAPRequest;
    Core::WriteLog(QStringLiteral("TfrmGetPrivateLNData20.HTTPRIO1BeforeExecute -> dmKrvSOAP.EncryptSoapMsg(SOAPRequest)"
                                  "\r\n  [SOAPRequest] =\r\n") +
                   SOAPRequest);
    logged([&] { krvSoap->EncryptSoapMsg(SOAPRequest); });
}

void TfrmGetPrivateLNData20::HTTPRIO1HTTPWebNode1BeforePost(Platform::Net::HttpTimeouts &timeouts,
                                                           Platform::Net::HttpProxy &proxy) {
    // The settings read again, as the transport's configuration reads them.
    Platform::Net::SoapTransport settings;
    configure(settings);
    timeouts = settings.timeouts();
    if (!settings.proxy().isEmpty() && !settings.userName().isEmpty()) {
        proxy.userName = settings.userName();
        proxy.password = settings.password();
    }
}

void TfrmGetPrivateLNData20::HTTPRIO_20AfterExecute(const QString &, QByteArray &SOAPResponse) {
    QString text = QString::fromUtf8(SOAPResponse);
    Core::WriteLog(QStringLiteral("TfrmGetPrivateLNData20.HTTPRIO1AfterExecute -> dmKrvSOAP.DecryptSoapMsg(res)\r\n"
                                  "  [res] =\r\n") +
                   text);
    if (!krvSoap)
        throw FetchError(QStringLiteral("Модуль подписи не создан"));
    try {
        krvSoap->DecryptSoapMsg(text);
    } catch (const std::exception &e) {
        Core::WriteLog(QStringLiteral("Error: ") + failureText(e));
        throw;
    }
    if (text.isEmpty()) {
        // A fault is read by the transport and its text reaches the memo; any other answer
        // without an encrypted part is not the fund's and is refused.
        if (QString::fromUtf8(SOAPResponse).contains(QLatin1String("Fault>")))
            return;
        throw FetchError(QStringLiteral("Ответ сервиса не содержит зашифрованных данных"));
    }
    // The signature is checked over the answer as the fund signed it, before any of its text is
    // rewritten.
    Core::WriteLog(QStringLiteral("TfrmGetPrivateLNData20.HTTPRIO1AfterExecute -> validateResult := "
                                  "dmKrvSOAP.validateSign(res)\r\n  [res] =\r\n") +
                   text);
    try {
        CheckElnAnswerSignature(*krvSoap, text);
    } catch (const std::exception &e) {
        Core::WriteLog(QStringLiteral("Error: ") + failureText(e));
        throw;
    }
    text.replace(QStringLiteral("0001-01-01"), QStringLiteral("2015-01-01"), Qt::CaseInsensitive);
    SOAPResponse = Platform::Text::toCp1251(text);
    LastElnResponse = text;
}

void TfrmGetPrivateLNData20::btnGetData2Click() {
    QStringList summary;
    QStringList loaded{QStringLiteral("Загружено:")};
    QStringList failedList{QStringLiteral(" "), QStringLiteral("Не удалось загрузить:")};
    if (cbbRegEdit->currentIndex() < 0 || cbbRegEdit->currentText().isEmpty()) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Не выбран страхователь"), QString(), Mb::Ok);
        return;
    }
    const QString regNum = RegNumOf(cbbRegEdit->currentText());
    QStringList files;
    if (chooseFiles) {
        files = chooseFiles();
    } else {
        QFileDialog dialog(this);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilter(QStringLiteral("Данные ЭЛН (*.xml)"));
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        if (dialog.exec() == QDialog::Accepted)
            files = dialog.selectedFiles();
    }
    if (files.isEmpty())
        return;
    LoadELNProgressBar->setValue(0);
    LoadELNProgressBar->show();
    struct Hide {
        QProgressBar *bar;
        ~Hide() { bar->hide(); }
    } hide{LoadELNProgressBar};
    int loadedCount = 0, failedCount = 0;
    QString lastError;
    const int n = int(files.size());
    for (int k = 1; k <= n; ++k) {
        const QString &file = files[k - 1];
        LoadELNProgressBar->setValue(int(100.0 * k / n));
        std::unique_ptr<SoapObject> answer;
        ParseElnDataFile(file, answer, lastError);
        const QString prefix = QString::number(k) + u'.';
        const QString blanks(prefix.size() + 1, u' ');
        if (!lastError.isEmpty() || !answer) {
            lbl4->setPlainText(QStringLiteral("Ошибка: ") + lastError);
            failedList << prefix + file << blanks + lbl4->toPlainText();
            ++failedCount;
            continue;
        }
        answer->setInteger(Sl::FileOperationsLnUserGetLNDataOut::status, 1);
        using R = Sl::ResponseRow;
        const SoapObject &row = *recordOf(*answer);
        const QString snils = row.text(R::snils);
        const QString lnCode = row.text(R::lnCode);
        const QString got = QStringLiteral("Данные получены ") + snils + u'-' + row.text(R::surname) + u' ' +
                            row.text(R::name_) + u' ' + row.text(R::patronymic);
        QString elnId = NullId;
        try {
            elnId = certificateRow(m_dm, regNum, lnCode, snils);
            QFile f(file);
            const QString content = f.open(QIODevice::ReadOnly) ? Platform::Xml::decodeXmlBytes(f.readAll()) : QString();
            if (!LogElnEvent(elnId.toInt(), ElnDataFetched,
                             QStringLiteral("Получение данных из КРВ по ") + lnCode + QStringLiteral(" со статусом 1"),
                             QStringLiteral("Загружено из файла: ") + file, content, QString()))
                throw FetchError(QStringLiteral("Не удалось записать журнал событий ЭЛН"));
            StoreReceivedEln(m_dm.Transact, *answer, regNum, lnCode, snils, elnId);
            Platform::Ui::TryCommit(m_dm.Transact, false);
            reopenJournal();
            lbl4->setPlainText(got);
            loaded << prefix + file << blanks + got;
            ++loadedCount;
        } catch (const std::exception &e) {
            lbl4->setPlainText(QStringLiteral("Ошибка: ") + failureText(e));
            if (elnId != NullId) {
                Platform::Ui::TryCommit(m_dm.Transact, false);
                reopenJournal();
            }
            return;
        }
    }
    if (loadedCount > 0 && failedCount > 0)
        summary = loaded + failedList;
    else if (loadedCount > 0)
        summary = loaded;
    else if (failedCount > 0)
        summary = failedList;
    else
        summary << QStringLiteral("Не удалось загрузить ЭЛН");
    Platform::Ui::ShowMessageBox(summary.join(u'\n'), QString(), Mb::Ok);
}

} // namespace SickLeave
