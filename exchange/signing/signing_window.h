#pragma once

#include <core/shell/window_interfaces.h>
#include <exchange/crypto/crypto_helpers.h>
#include <platform/net/http_transport.h>

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QGridLayout;
class QScrollArea;
class QTableWidget;
class QTabWidget;
class QTextBrowser;
class QToolButton;

namespace Exchange::Signing {

using Exchange::Crypto::TCertChoice;

// The version of the separate signing program shown in the window's caption.
QString GetSigningProgramVersion();

// Path on the fund's personal-cabinet host (a setting), where its certificates are published.
QString CabinetAddress(const QString &Path);

// "server:port" into its parts: nothing for an empty text; a text without ":" is all host with
// port 80; a port that is no number gives 0.
void SplitHostPort(const QString &Text, QString &Host, int &Port);

// "RUZ подписания и шифрования электронных документов": the window that keeps, for the whole
// run, the provider, the six remembered certificates, the four power-of-attorney identifiers, the
// proxy and the direction, and signs and encrypts the file handed to it. One instance lives for
// the program's lifetime; closing only hides it. Its settings are read at creation and written
// each time it hides and when it is destroyed.
class TMainForm : public QDialog, public Core::ISigningWindow {
    Q_OBJECT
    Q_INTERFACES(Core::ISigningWindow)

public:
    // arguments: the program's command line (the program path first).
    explicit TMainForm(QWidget *parent = nullptr, const QStringList &arguments = defaultArguments());
    ~TMainForm() override;

    static QStringList defaultArguments();
    static QString ProgramKey(); // "Software\KRV\DOZ"
    QString ModeKey() const;     // ProgramKey + "\" + ActiveMode

    // ISigningWindow
    void SetFiles(const QString &fileIn, const QString &fileOut) override;
    void DetectDocumentKind(const QString &FileName) override;

    void LoadSettings();
    void SaveSettings();
    void SetArchiveRoot();
    QString GetElnCertUrl() const;
    QString GetCommandLine() const { return m_commandLine; }

    void bFileIn_setClick();
    void cbProvChange();
    void ShowStatus(const QString &Text);
    void ShowError(const QString &Text);
    void StatusBar1DblClick();
    void StatusBar1DrawPanel();
    void ExPageControl1Changing();
    void ExPageControl1Change();
    void FormShow();
    void FormClose();

    void acDoExecute();
    bool acDoUpdate();
    void SignAndEncryptFile();

    // Sending to the fund: "ef4" to the upload service, every other kind to the gateway.
    void acSendWsdlExecute();
    bool acSendWsdlUpdate();
    // Sets TestDirection from the radio group; the upload service's description (UploadService)
    // or the gateway's, of the direction in force.
    QString GetServiceWsdl(bool UploadService);
    // Five steps of UploadStepMs each on the progress bar and in the status before a send.
    void ShowUploadProgress(const QString &Wsdl);
    int UploadStepMs = 1000;

    // The connection check: the fund's hosts of the direction answer a plain GET, else the proxy
    // is looked for (environment, Firefox) and, failing that, asked for.
    void CheckConnection();
    bool TestGateways();
    bool DetectProxy();
    // The body of a GET through the window's proxy; empty on any failure or HTTP error.
    QString HttpGetText(const QString &Url);
    // Asks for the proxy user's password (and name) when a user is set without one.
    void AskProxyCredentials();
    // The proxy credentials a request answers a proxy's challenge with: basic authentication with
    // the stored user and password.
    Platform::Net::HttpProxy IdHTTP1ProxyAuthorization() const { return Proxy; }
    void acProxyExecute();
    void acTestConnExecute();
    // A right-button release inside the connection icon opens pmCon.
    void StatusBar1MouseUp(Qt::MouseButton Button, const QPoint &Pos);
    // Folder of Firefox's profiles.ini, ~/.mozilla/firefox/ by default.
    QString FirefoxFolder;

    // Installing the fund's certificates from its personal-cabinet host.
    void acLoadCertExecute();
    void acLoadCert_elnExecute();
    // The file at Url through the window's proxy; empty after a failure, which is shown.
    QByteArray DownloadCertificate(const QString &Url);
    // The HTTP exchange of the certificate downloads: Platform::Net::httpExchange by default,
    // replaced by tests that have no TLS peer.
    std::function<Platform::Net::HttpResponse(const Platform::Net::HttpRequest &, const Platform::Net::HttpProxy &,
                                              const Platform::Net::HttpTimeouts &)>
        certificateExchange = Platform::Net::httpExchange;

    // The power-of-attorney header of upload and gateway requests (Raw: the identifier alone) and
    // the hook that puts it into each SendFile request. Raise Exchange::Services::MrpaIdError for
    // an identifier that is no UUID.
    QString GetMrpaSecurityHeader(bool Raw) const;
    void InsertMrpaHeader(const QString &MethodName, QString &Request) const;

    QString GetPrivMRPA() const;
    QString GetPrivMRPAEln() const;
    QString GetPrivMRPAElnChief() const;
    QString GetPrivMRPAElnAccountant() const;
    void SetPrivMRPA(const QString &Text);
    void SetPrivMRPAEln(const QString &Text);
    void SetPrivMRPAElnChief(const QString &Text);
    void SetPrivMRPAElnAccountant(const QString &Text);

    // The six remembered certificates, in the order of the rows on page 1.
    enum Slot { InsurerCertEln, ChiefCertEln, AccountantCertEln, FundCertEln, OwnCert, FundCert, SlotCount };
    TCertChoice &cert(Slot slot) { return m_certs[slot]; }
    QLineEdit *certEdit(Slot slot) const { return m_certEdits[slot]; }
    // The pick button's command (SelectCertificate) and the clear button's.
    void pickCertificate(Slot slot);
    void clearCertificate(Slot slot);

    // The page "Отправленные отчеты": the archive of sent files.
    void LoadArchiveList();
    // Sorts the list by the column of a sort item (the date column by its dates).
    void SortStringGrid(int Column);
    // A click on a sort item: toggles its mark (a marked one unmarks the other five), reloads and
    // sorts by its column.
    void sortItemClick(int Item);
    // Reload, then sort by every marked item in the order of the columns.
    void sortByMarkedItems();
    void acDelCurRecExecute();
    void acShowSrcExecute();
    void acShowFinalXmlExecute();
    bool acShowFinalXmlUpdate();
    bool ExtractSentXml(const QString &ZipFile);
    void ArcRec_ArcClick();
    void ArcRec_ResClick();
    // The selected row's cells and folder; empty without a row.
    QString rowCell(int Column) const;
    QString rowFolder() const;

    // Receipts and document states.
    void acLoadKvitWsdlExecute();
    void gRepDblClick() { acLoadKvitWsdlExecute(); }
    void acCheckSignExecute();
    bool acCheckSignUpdate();
    // Decrypts and verifies the receipt named in eFileSigned, writes its zip and shows its page.
    bool CheckReceipt();
    bool ShowReceiptHtml(const QString &ZipFile);
    void ShowHtmlInBrowser(const QByteArray &Page);
    void ShowErrorTicket(const QString &ErrFile);
    void SpeedButton2Click();
    void acPrintExecute();
    void StatusDocsFromReestrClick();
    // Sixty steps of FetchStepMs each before a receipt is asked for.
    int FetchStepMs = 1000;
    // Chooses a receipt (OpenDialogKvit) and a backup (OD1); dialogs by default, replaced by tests.
    std::function<QString(const QString &folder, const QString &filter)> chooseReceipt, chooseBackup;

    // Settings.
    QString ActiveMode = QStringLiteral("F4");
    QString SrcExt = QStringLiteral("xml");
    QString EncExt = QStringLiteral("ef4"); // also the DocumentKind of the file last chosen
    QString KvitExt = QStringLiteral("p7e");
    QString ProvName;
    int ProvType = 0;
    QString KRVRootCertUrl, APCertURL, KRVRootCertUrl_eln, APCertURL_eln;
    Platform::Net::HttpProxy Proxy; // the window's HTTP client's proxy, copied by the exchange clients
    QString UserAgent;

    QString &DocumentKind = EncExt;
    QString ArchiveRoot;
    bool TestDirection = false;
    bool Connected = false;

    // Chooses the file to sign; the open dialog by default, replaced by tests.
    std::function<QString(const QString &filter)> chooseFile;

    QTabWidget *ExPageControl1;
    QWidget *TabSheet1, *TabSheet3, *TabSheet2;
    QScrollArea *scbx;
    QComboBox *cbProv;
    QLineEdit *ePrivCertELN, *ePrivCertELN_Chief, *ePrivCertELN_Accountant, *ePubCertELN, *ePrivCert, *ePubCert;
    QLineEdit *ePrivMRPA, *ePrivMRPA_ELN, *ePrivMRPA_ELN_Chief, *ePrivMRPA_ELN_Accountant;
    QLineEdit *eFileIn, *eKindDoc, *eFileOut;
    QToolButton *bFileIn_set;
    QGroupBox *rgDirection;
    QRadioButton *rbTest, *rbWork; // "тестовое" (0), "рабочее" (1)
    QAction *acDo;
    QPushButton *bSign_Encrypt;
    QAction *acSendWsdl = nullptr, *acProxy = nullptr, *acTestConn = nullptr, *acLoadCert = nullptr,
            *acLoadCert_eln = nullptr;
    QPushButton *bSendFile = nullptr, *btnProxy = nullptr, *bPubCert_def = nullptr, *bPubCertELN_def = nullptr;
    QMenu *pmCon = nullptr;
    QTableWidget *gRep;
    QMenu *pmRep = nullptr;
    QAction *ItAsc_IdFile = nullptr, *ItAsc_BeginFile = nullptr, *ItAsc_Empl = nullptr, *ItAsc_Org = nullptr,
            *ItAsc_DateSend = nullptr, *ItAsc_Status = nullptr, *ItAsc_Type = nullptr;
    QAction *acGreedRefresh = nullptr, *acDelCurRec = nullptr, *acShowSrc = nullptr, *acLoadKvitWsdl = nullptr,
            *acShowFinalXml = nullptr, *ArcRec_Arc = nullptr, *ArcRec_Res = nullptr, *StatusDocsFromReestr = nullptr,
            *acCheckSign = nullptr, *acPrint = nullptr;
    QPushButton *Button5 = nullptr, *Button6 = nullptr, *Button8 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;
    QLineEdit *eFileSigned = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QWidget *StatusBar1;
    QLabel *StatusPanel0, *StatusPanel1;
    QProgressBar *ProgressBarWSDL;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void updateArchiveCommands();
    // Checks a receipt file; a fetched one (Fetched) that fails is removed with its zip.
    bool checkReceiptFile(const QString &File, bool Fetched);
    void fetchAnswer(int Row, const QString &Id);
    void setRowState(int Row, const QString &State);
    void buildSendCommands(QGridLayout *grid, int &row);
    void installFundCertificate(Slot slot, const QString &path, int store, QLineEdit *edit, const QString &errorText);
    // Files the sent report under ArchiveRoot/ARC/<id>; false (with the status set) on failure.
    bool fileUpload(const QString &id);
    void sendToFund(); // the steps of acSendWsdlExecute
    void waitStep(int ms);
    void updateCommands(); // the update rules of the sign and send commands
    void setTestDirection(bool test);
    int selectedProviderType() const;

    std::array<TCertChoice, SlotCount> m_certs;
    std::array<QLineEdit *, SlotCount> m_certEdits{};
    QString m_commandLine;
    bool m_sending = false; // a send runs: the window's commands are disabled
    // The output this window last made and what from: only that file, unchanged since, and only
    // while the input and output edits still name them, may be sent.
    struct SignedOutput {
        QString in, out;
        QDateTime modified;
        qint64 size = -1;
    } m_signedOutput;
    bool signedOutputIsCurrent() const;
};

} // namespace Exchange::Signing
