#pragma once

#include <platform/db/data_set.h>
#include <platform/net/http_transport.h>

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace Core {
class TDM;
}
namespace Exchange::Services {
class TdmKrvSOAP;
}
namespace Platform::Net {
class SoapTransport;
}

namespace SickLeave {

// The last signed request before encryption and the last decrypted answer of the sick-leave
// exchange, for the exchange log; cleared when the program ends.
extern QString LastElnRequest;
extern QString LastElnResponse;

// The text between the first open and the following close: with the tags (whole) or after the
// first ">" of the stretch (inner). Empty when either is missing.
QString CutElnText(const QString &text, const QString &open, const QString &close, bool whole);

// The one check of a decrypted answer of the sick-leave service, for the fetch and the send:
// TdmKrvSOAP::validateSign over the answer as it was decrypted. A valid answer shows
// "Подпись валидна."; any other shows "Ошибка! Подпись не валидна.", is logged with its reason
// and raises ElnFailure with that text.
void CheckElnAnswerSignature(Exchange::Services::TdmKrvSOAP &krvSoap, const QString &text);

// "Получение ЭЛН (2.0)": fetches one certificate from the fund's sick-leave service by the
// insurer, the certificate number and the SNILS, or loads certificate data files, and stores
// each through the certificate store, committing each on its own and re-reading the journal's
// dsELNJournal. The SOAP transport's hooks sign, encrypt, decrypt and check the exchange through
// the sick-leave module; a reply whose signature is not valid, or that holds no encrypted answer,
// is refused and nothing of it stored. Modal, main thread only.
class TfrmGetPrivateLNData20 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGetPrivateLNData20(Core::TDM &dm, QWidget *parent = nullptr);
    ~TfrmGetPrivateLNData20() override;

    QComboBox *cbbRegEdit;
    QLineEdit *cxmskdtLN;
    QLineEdit *cxmskdtSNILS;
    QPushButton *btnGetData1;
    QPushButton *btnGetData2;
    QPlainTextEdit *lbl4;
    QProgressBar *LoadELNProgressBar;
    std::shared_ptr<Platform::Net::SoapTransport> HTTPRIO_20;
    // The insurers of the choice (step 1's list): ID, NAME, SORT.
    Platform::Db::DataSet dsRegEdit;

    // The sick-leave module the hooks use; the program's unless replaced (tests).
    Exchange::Services::TdmKrvSOAP *krvSoap;
    // A value of "ProxySet.ini" beside the program (section, name); ReadIniString unless replaced
    // (tests). Every default is empty.
    std::function<QString(const QString &section, const QString &name)> readSetting;
    // The files chosen for loading; the open dialog unless replaced (tests). Empty: cancelled.
    std::function<QStringList()> chooseFiles;

    void FormCreate();
    void btnGetData1Click();
    void btnGetData2Click();
    void HTTPRIO_20BeforeExecute(const QString &MethodName, QString &SOAPRequest);
    void HTTPRIO1HTTPWebNode1BeforePost(Platform::Net::HttpTimeouts &timeouts, Platform::Net::HttpProxy &proxy);
    void HTTPRIO_20AfterExecute(const QString &MethodName, QByteArray &SOAPResponse);

    // The registration number of the chosen insurer: between the last "[" and the last "]" of its
    // entry, at most 10 characters.
    static QString RegNumOf(const QString &entry);

private:
    void reopenJournal();
    QString proxySetting(const char *name) const;
    // Time-outs, endpoint address, proxy and proxy account of HTTPRIO_20 (or of the given
    // transport) from the settings.
    void configure(Platform::Net::SoapTransport &transport) const;

    Core::TDM &m_dm;
};

} // namespace SickLeave
