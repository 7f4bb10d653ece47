#include "signing_window.h"

#include "sent_archive.h"
#include "user_protection.h"

#include <exchange/crypto/cert_dialog.h>
#include <exchange/crypto/sign_and_encrypt_file.h>
#include <exchange/services/service_settings.h>
#include <platform/settings/registry.h>
#include <platform/ui/message_box.h>
#include <platform/xml/reader.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Exchange::Signing {

using Platform::Settings::Registry;
using Platform::Settings::RegistryError;
namespace Mb = Platform::Ui::Mb;

namespace {

const QString Caption = QStringLiteral("RUZ подписания и шифрования электронных документов");

// Registry value names of a slot: "Priv" or "Pub", the field, the suffix. The chief's suffix
// starts with the Cyrillic letter с (U+0441), as the stored settings have it.
struct SlotNames {
    const char16_t *prefix;
    const char16_t *suffix;
    int defaultStore;
};
const SlotNames Slots[TMainForm::SlotCount] = {
    {u"Priv", u"_eln", 0},
    {u"Priv", u"_eln_\u0441hief", 0},
    {u"Priv", u"_eln_accountant", 0},
    {u"Pub", u"_eln", 0},
    {u"Priv", u"", 0},
    {u"Pub", u"", 7},
};

QString valueName(TMainForm::Slot slot, const char16_t *field) {
    return QString::fromUtf16(Slots[slot].prefix) + QString::fromUtf16(field) + QString::fromUtf16(Slots[slot].suffix);
}

// A missing value or one of the other kind reads as its default.
QString readString(const Registry &reg, const QString &name, const QString &def = {}) {
    try {
        return reg.valueExists(name) ? reg.readString(name) : def;
    } catch (const RegistryError &) {
        return def;
    }
}
int readInteger(const Registry &reg, const QString &name, int def) {
    try {
        return reg.valueExists(name) ? reg.readInteger(name) : def;
    } catch (const RegistryError &) {
        return def;
    }
}

void readSlot(const Registry &reg, TMainForm::Slot slot, TCertChoice &c) {
    c.Subject = readString(reg, valueName(slot, u"Subject"));
    c.Org = readString(reg, valueName(slot, u"Org"));
    c.Issuer = readString(reg, valueName(slot, u"Issuer"));
    c.Sernum = readString(reg, valueName(slot, u"Sernum"));
    c.Store = readInteger(reg, valueName(slot, u"Store"), Slots[slot].defaultStore);
}
void writeSlot(Registry &reg, TMainForm::Slot slot, const TCertChoice &c) {
    reg.writeString(valueName(slot, u"Subject"), c.Subject);
    reg.writeString(valueName(slot, u"Org"), c.Org);
    reg.writeString(valueName(slot, u"Issuer"), c.Issuer);
    reg.writeString(valueName(slot, u"Sernum"), c.Sernum);
    reg.writeInteger(valueName(slot, u"Store"), c.Store);
}

// The host of the fund's personal cabinet: a setting beside the services' addresses.
QString cabinetHost() {
    Registry reg;
    if (!reg.openKey(Exchange::Services::ServicesRegKey(), false))
        return QStringLiteral("https://cabinet.krv.example");
    return readString(reg, QStringLiteral("FundCabinetHost"), QStringLiteral("https://cabinet.krv.example"));
}

QString joinHost(QString host, const QString &path) {
    while (host.endsWith(u'/'))
        host.chop(1);
    return host + path;
}

QLineEdit *lineEdit(const QString &name, bool readOnly) {
    auto *e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

QToolButton *toolButton(const QString &name, const QString &text, const QString &hint = {}) {
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

} // namespace

QString CabinetAddress(const QString &Path) { return joinHost(cabinetHost(), Path); }

QString GetSigningProgramVersion() {
    // The separate signing program's version resource cannot be read here; its known version.
    return QStringLiteral("1.0.2.35");
}

void SplitHostPort(const QString &Text, QString &Host, int &Port) {
    if (Text.isEmpty())
        return;
    const qsizetype colon = Text.indexOf(u':');
    if (colon < 0) {
        Host = Text;
        Port = 80;
        return;
    }
    Host = Text.left(colon);
    bool ok = false;
    const int port = Text.mid(colon + 1).trimmed().toInt(&ok);
    Port = ok ? port : 0;
}

QStringList TMainForm::defaultArguments() { return QCoreApplication::arguments(); }

QString TMainForm::ProgramKey() { return QStringLiteral("Software") + QStringLiteral("\\KRV\\DOZ"); }

QString TMainForm::ModeKey() const { return QStringLiteral("Software") + QStringLiteral("\\KRV\\DOZ\\") + ActiveMode; }

TMainForm::TMainForm(QWidget *parent, const QStringList &arguments) : QDialog(parent) {
    setObjectName(QStringLiteral("MainForm"));
    resize(972, 608);
    QFont f(QStringLiteral("Tahoma"), 8);
    setFont(f);

    auto *layout = new QVBoxLayout(this);
    ExPageControl1 = new QTabWidget;
    ExPageControl1->setObjectName(QStringLiteral("ExPageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    ExPageControl1->addTab(TabSheet1, QStringLiteral("Подписать и зашифровать"));
    ExPageControl1->addTab(TabSheet3, QStringLiteral("Отправленные отчеты"));
    ExPageControl1->addTab(TabSheet2, QStringLiteral("Проверить квитанцию"));
    layout->addWidget(ExPageControl1, 1);

    buildPage1();
    buildPage2();
    buildPage3();

    ProgressBarWSDL = new QProgressBar;
    ProgressBarWSDL->setObjectName(QStringLiteral("ProgressBarWSDL"));
    layout->addWidget(ProgressBarWSDL);

    StatusBar1 = new QWidget;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *statusLayout = new QHBoxLayout(StatusBar1);
    statusLayout->setContentsMargins(3, 2, 3, 2);
    StatusPanel0 = new QLabel;
    StatusPanel0->setFixedWidth(24);
    StatusPanel1 = new QLabel;
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    QFont statusFont(QStringLiteral("Tahoma"), 10);
    statusFont.setBold(true);
    StatusPanel1->setFont(statusFont);
    StatusPanel1->setStyleSheet(QStringLiteral("color: red"));
    statusLayout->addWidget(StatusPanel0);
    statusLayout->addWidget(StatusPanel1, 1);
    StatusBar1->installEventFilter(this);
    StatusPanel0->installEventFilter(this);
    StatusPanel1->installEventFilter(this);
    layout->addWidget(StatusBar1);

    connect(ExPageControl1, &QTabWidget::currentChanged, this, [this] {
        ExPageControl1Changing();
        ExPageControl1Change();
    });

    FirefoxFolder = QDir::homePath() + QStringLiteral("/.mozilla/firefox/");
    chooseFile = [this](const QString &filter) {
        return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    };

    // Creation.
    LoadSettings();
    SetArchiveRoot();
    for (const QString &a : arguments)
        m_commandLine += u' ' + a;
    setTestDirection(m_commandLine.contains(QStringLiteral("-test")));
    rgDirection->setEnabled(!TestDirection);
    ExPageControl1->setCurrentWidget(TabSheet1);
    const QString version = GetSigningProgramVersion();
    QString caption = Caption + QStringLiteral(" (") + version + u')';
    if (TestDirection)
        caption += QStringLiteral(" - тестовый режим !!!");
    setWindowTitle(caption);
    UserAgent = QStringLiteral("Mozilla/3.0 (compatible; KRV DOZ ") + version + u')';
    StatusBar1DrawPanel();
    updateCommands();
    // A receipt handed on the command line is checked at once.
    if (arguments.size() > 1 && !TestDirection && arguments[1].contains(KvitExt)) {
        eFileSigned->setText(arguments[1]);
        ExPageControl1->setCurrentWidget(TabSheet2);
        CheckReceipt();
    }
}

TMainForm::~TMainForm() { SaveSettings(); }

void TMainForm::buildPage1() {
    auto *pageLayout = new QVBoxLayout(TabSheet1);
    scbx = new QScrollArea;
    scbx->setObjectName(QStringLiteral("scbx"));
    scbx->setWidgetResizable(true);
    scbx->setToolTip(QStringLiteral(
        "Для работы с сервисом ЭЛН выберите криптопровайдер, три личных сертификата (сертификаты организации с "
        "закрытым ключом в хранилище \"Личное\") и сертификат уполномоченного лица КРВ ЭЛН (в хранилище "
        "\"Личное\").\nДля остальных обменов выберите криптопровайдер, личный сертификат (с закрытым ключом, в "
        "хранилище \"Личное\"), сертификат уполномоченного лица КРВ (в хранилище \"Другие пользователи\"), файл и "
        "направление отправки."));
    pageLayout->addWidget(scbx);
    auto *inner = new QWidget;
    auto *grid = new QGridLayout(inner);
    scbx->setWidget(inner);
    int row = 0;

    cbProv = new QComboBox;
    cbProv->setObjectName(QStringLiteral("cbProv"));
    grid->addWidget(new QLabel(QStringLiteral("Криптопровайдер")), row, 0);
    grid->addWidget(cbProv, row++, 1, 1, 3);
    connect(cbProv, &QComboBox::currentIndexChanged, this, [this] { cbProvChange(); });
    connect(cbProv, &QComboBox::currentTextChanged, this, [this] { updateCommands(); });

    struct Row {
        Slot slot;
        const char *label;
        const char *edit, *pick, *clear;
    };
    const Row rows[] = {
        {InsurerCertEln, "Личный сертификат ЭЛН. Страхователь", "ePrivCertELN", "bPrivCertELN_set", "bPrivCertELN_del"},
        {ChiefCertEln, "Личный сертификат ЭЛН. Руководитель", "ePrivCertELN_Chief", "bPrivCertELN_Chief_set",
         "bPrivCertELN_Chief_del"},
        {AccountantCertEln, "Личный сертификат ЭЛН. Гл.бухгалтер", "ePrivCertELN_Accountant",
         "bPrivCertELN_Accountant_set", "bPrivCertELN_Accountant_del"},
        {FundCertEln, "Сертификат уполномоченного лица КРВ ЭЛН", "ePubCertELN", "bPubCertELN_set", "bPubCertELN_del"},
        {OwnCert, "Личный сертификат", "ePrivCert", "SpeedButton4", "SpeedButton12"},
        {FundCert, "Сертификат уполномоченного лица КРВ", "ePubCert", "bPrivCert_set", "bPrivCert_del"},
    };
    for (const Row &r : rows) {
        QLineEdit *edit = lineEdit(QString::fromLatin1(r.edit), r.slot != AccountantCertEln);
        m_certEdits[r.slot] = edit;
        QToolButton *pick = toolButton(QString::fromLatin1(r.pick), QStringLiteral("..."));
        QToolButton *clear = toolButton(QString::fromLatin1(r.clear), QStringLiteral("X"), QStringLiteral("Удалить"));
        grid->addWidget(new QLabel(QString::fromUtf8(r.label)), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(pick, row, 2);
        grid->addWidget(clear, row++, 3);
        const Slot slot = r.slot;
        connect(pick, &QToolButton::clicked, this, [this, slot] { pickCertificate(slot); });
        connect(clear, &QToolButton::clicked, this, [this, slot] { clearCertificate(slot); });
        connect(edit, &QLineEdit::textChanged, this, [this] { updateCommands(); });
    }
    ePrivCertELN = m_certEdits[InsurerCertEln];
    ePrivCertELN_Chief = m_certEdits[ChiefCertEln];
    ePrivCertELN_Accountant = m_certEdits[AccountantCertEln];
    ePubCertELN = m_certEdits[FundCertEln];
    ePrivCert = m_certEdits[OwnCert];
    ePubCert = m_certEdits[FundCert];

    const std::pair<QLineEdit **, std::pair<const char *, const char *>> mrpa[] = {
        {&ePrivMRPA, {"ePrivMRPA", "МЧД"}},
        {&ePrivMRPA_ELN, {"ePrivMRPA_ELN", "ЭЛН. Страхователь МЧД"}},
        {&ePrivMRPA_ELN_Chief, {"ePrivMRPA_ELN_Chief", "ЭЛН. Руководитель МЧД"}},
        {&ePrivMRPA_ELN_Accountant, {"ePrivMRPA_ELN_Accountant", "ЭЛН. Гл.бухгалтер МЧД"}},
    };
    for (const auto &[target, names] : mrpa) {
        *target = lineEdit(QString::fromLatin1(names.first), false);
        grid->addWidget(new QLabel(QString::fromUtf8(names.second)), row, 0);
        grid->addWidget(*target, row++, 1, 1, 3);
    }

    eFileIn = lineEdit(QStringLiteral("eFileIn"), false);
    bFileIn_set = toolButton(QStringLiteral("bFileIn_set"), QStringLiteral("..."));
    grid->addWidget(new QLabel(QStringLiteral("Файл для подписи и шифрования")), row, 0);
    grid->addWidget(eFileIn, row, 1, 1, 2);
    grid->addWidget(bFileIn_set, row++, 3);
    connect(bFileIn_set, &QToolButton::clicked, this, [this] { bFileIn_setClick(); });
    eKindDoc = lineEdit(QStringLiteral("eKindDoc"), true);
    connect(eKindDoc, &QLineEdit::textChanged, this, [this] { updateCommands(); });
    grid->addWidget(new QLabel(QStringLiteral("Вид подписываемого документа")), row, 0);
    grid->addWidget(eKindDoc, row++, 1, 1, 3);
    eFileOut = lineEdit(QStringLiteral("eFileOut"), false);
    grid->addWidget(new QLabel(QStringLiteral("Выходной файл")), row, 0);
    grid->addWidget(eFileOut, row++, 1, 1, 3);
    for (QLineEdit *e : {eFileIn, eFileOut})
        connect(e, &QLineEdit::textChanged, this, [this] { updateCommands(); });

    rgDirection = new QGroupBox(QStringLiteral("Направление отправки"));
    rgDirection->setObjectName(QStringLiteral("rgDirection"));
    auto *dirLayout = new QHBoxLayout(rgDirection);
    rbTest = new QRadioButton(QStringLiteral("тестовое"));
    rbWork = new QRadioButton(QStringLiteral("рабочее"));
    dirLayout->addWidget(rbTest);
    dirLayout->addWidget(rbWork);
    connect(rbTest, &QRadioButton::toggled, this, [this](bool on) { TestDirection = on; });
    grid->addWidget(rgDirection, row++, 0, 1, 4);

    acDo = new QAction(QStringLiteral("Подписать и зашифровать"), this);
    acDo->setObjectName(QStringLiteral("acDo"));
    acDo->setToolTip(QStringLiteral("Подписать и зашифровать выбранный файл"));
    connect(acDo, &QAction::triggered, this, [this] { acDoExecute(); });
    bSign_Encrypt = new QPushButton(acDo->text());
    bSign_Encrypt->setObjectName(QStringLiteral("bSign_Encrypt"));
    bSign_Encrypt->setToolTip(acDo->toolTip());
    connect(bSign_Encrypt, &QPushButton::clicked, acDo, &QAction::trigger);
    connect(acDo, &QAction::changed, bSign_Encrypt, [this] { bSign_Encrypt->setEnabled(acDo->isEnabled()); });
    grid->addWidget(bSign_Encrypt, row++, 0, 1, 4);
    buildSendCommands(grid, row);
    grid->setRowStretch(row, 1);
}

void TMainForm::setTestDirection(bool test) {
    TestDirection = test;
    (test ? rbTest : rbWork)->setChecked(true);
}

void TMainForm::SetFiles(const QString &fileIn, const QString &fileOut) {
    // A hand-over brings a file not yet signed here, whatever its output name holds.
    m_signedOutput = SignedOutput{};
    eFileIn->setText(fileIn);
    eFileOut->setText(fileOut);
    updateCommands();
}

void TMainForm::DetectDocumentKind(const QString &FileName) {
    if (FileName.endsWith(QStringLiteral(".zip"))) {
        DocumentKind = QStringLiteral("pack");
        eKindDoc->setText(QStringLiteral("Запрос"));
        eFileOut->setText(ChangeFileExt(eFileIn->text(), QStringLiteral(".pack")));
        return;
    }
    try {
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly))
            throw Platform::Xml::XmlReadError(QStringLiteral("Не удалось открыть файл \"%1\".").arg(FileName));
        const auto root = Platform::Xml::readXml(file.readAll());
        struct Kind {
            const char16_t *root, *kind, *display;
        };
        static const Kind kinds[] = {
            {u"F4REPORT", u"ef4", u"Форма 4"},
            {u"F4AREPORT", u"e4a", u"Форма 4а"},
            {u"ROWSET", u"esl", u"Реестр пособий"},
            {u"LPU", u"eln", u"Реестр листков нетрудоспособности"},
        };
        const Kind *found = nullptr;
        for (const Kind &k : kinds)
            if (root->qualifiedName.contains(QString::fromUtf16(k.root))) {
                found = &k;
                break;
            }
        if (!found)
            throw Platform::Xml::XmlReadError(
                QStringLiteral("XML-файл содержит неизвестные данные. Невозможно определить вид документа"));
        DocumentKind = QString::fromUtf16(found->kind);
        eKindDoc->setText(QString::fromUtf16(found->display));
        if (!eFileOut->text().contains(QStringLiteral(".esr")))
            eFileOut->setText(ChangeFileExt(eFileIn->text(), u'.' + DocumentKind));
    } catch (const Platform::Xml::XmlReadError &e) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка открытия файла: ") + e.message(),
                                     QStringLiteral("Внимание"), Mb::IconInformation);
    }
}

void TMainForm::bFileIn_setClick() {
    ShowStatus(QString());
    m_signedOutput = SignedOutput{};
    eFileIn->clear();
    eKindDoc->clear();
    eFileOut->clear();
    const QString file = chooseFile ? chooseFile(SrcExt + QStringLiteral(" (*.") + SrcExt + QStringLiteral(");;zip (*.zip)"))
                                    : QString();
    if (file.isEmpty())
        return;
    // A new file is not the one signed: the send command waits for its update rule.
    acSendWsdl->setEnabled(false);
    eFileIn->setText(file);
    DetectDocumentKind(file);
}

QString TMainForm::GetElnCertUrl() const { return CabinetAddress(QStringLiteral("/certs_2021/eln_2021_prod.cer")); }

void TMainForm::LoadSettings() {
    const QString rootUrl = joinHost(Exchange::Services::ServiceSettings::load().fundWebHost,
                                     QStringLiteral("/uc/F4_KRV_RF_") + QString::number(QDate::currentDate().year())
                                         + QStringLiteral("_qualified.cer"));
    const QString elnUrl = GetElnCertUrl();

    Registry reg;
    if (reg.openKey(ProgramKey(), true)) {
        ActiveMode = readString(reg, QStringLiteral("ActiveMode"), ActiveMode);
        reg.writeString(QStringLiteral("KRVRootCertUrl"), rootUrl);
        KRVRootCertUrl = readString(reg, QStringLiteral("KRVRootCertUrl"));
        reg.writeString(QStringLiteral("KRVRootCertUrl_eln"), elnUrl);
        KRVRootCertUrl_eln = readString(reg, QStringLiteral("KRVRootCertUrl_eln"));
        SrcExt = readString(reg, QStringLiteral("SrcExt"), SrcExt);
        EncExt = readString(reg, QStringLiteral("EncExt"), EncExt);
        KvitExt = readString(reg, QStringLiteral("KvitExt"), KvitExt);
        reg.writeString(QStringLiteral("APCertURL"), rootUrl);
        APCertURL = readString(reg, QStringLiteral("APCertURL"));
        reg.writeString(QStringLiteral("APCertURL_eln"), elnUrl);
        APCertURL_eln = readString(reg, QStringLiteral("APCertURL_eln"));
        Proxy = {};
        SplitHostPort(readString(reg, QStringLiteral("proxy")), Proxy.host, Proxy.port);
        Proxy.userName = readString(reg, QStringLiteral("proxy_user"));
        Proxy.password = UnprotectForUser(readString(reg, QStringLiteral("proxy_pass")));
        reg.closeKey();
    }
    if (reg.openKey(ModeKey(), true)) {
        for (int s = 0; s < SlotCount; ++s)
            readSlot(reg, Slot(s), m_certs[s]);
        SetPrivMRPA(readString(reg, QStringLiteral("PrivMRPA")));
        SetPrivMRPAEln(readString(reg, QStringLiteral("PrivMRPA_eln")));
        SetPrivMRPAElnChief(readString(reg, QStringLiteral("PrivMRPA_elnChief")));
        SetPrivMRPAElnAccountant(readString(reg, QStringLiteral("PrivMRPA_elnAccountant")));
        ProvName = readString(reg, QStringLiteral("ProvName"));
        ProvType = readInteger(reg, QStringLiteral("ProvType"), 0);
    }
}

void TMainForm::SaveSettings() {
    if (!cbProv->currentText().isEmpty() && cbProv->currentText() != ProvName) {
        ProvName = cbProv->currentText();
        ProvType = selectedProviderType();
    }
    try {
        Registry reg;
        if (reg.openKey(ProgramKey(), true)) {
            reg.writeString(QStringLiteral("ActiveMode"), ActiveMode);
            reg.writeString(QStringLiteral("KRVRootCertUrl"), KRVRootCertUrl);
            reg.writeString(QStringLiteral("KRVRootCertUrl_eln"), KRVRootCertUrl_eln);
            reg.writeString(QStringLiteral("ProvName"), ProvName);
            reg.writeInteger(QStringLiteral("ProvType"), ProvType);
            reg.writeInteger(QStringLiteral("Left"), x());
            reg.writeInteger(QStringLiteral("Top"), y());
            reg.writeInteger(QStringLiteral("Height"), height());
            reg.writeInteger(QStringLiteral("Width"), width());
            reg.writeString(QStringLiteral("proxy"), Proxy.host + u':' + QString::number(Proxy.port));
            reg.writeString(QStringLiteral("proxy_user"), Proxy.userName);
            reg.writeString(QStringLiteral("proxy_pass"), ProtectForUser(Proxy.password));
            reg.closeKey();
        }
        if (reg.openKey(ModeKey(), true)) {
            reg.writeString(QStringLiteral("SrcExt"), SrcExt);
            reg.writeString(QStringLiteral("EncExt"), EncExt);
            reg.writeString(QStringLiteral("KvitExt"), KvitExt);
            reg.writeString(QStringLiteral("APCertURL"), APCertURL);
            reg.writeString(QStringLiteral("APCertURL_eln"), APCertURL_eln);
            writeSlot(reg, OwnCert, m_certs[OwnCert]);
            reg.writeString(QStringLiteral("PrivMRPA"), GetPrivMRPA());
            writeSlot(reg, FundCert, m_certs[FundCert]);
            writeSlot(reg, InsurerCertEln, m_certs[InsurerCertEln]);
            reg.writeString(QStringLiteral("PrivMRPA_eln"), GetPrivMRPAEln());
            writeSlot(reg, ChiefCertEln, m_certs[ChiefCertEln]);
            reg.writeString(QStringLiteral("PrivMRPA_elnChief"), GetPrivMRPAElnChief());
            writeSlot(reg, AccountantCertEln, m_certs[AccountantCertEln]);
            reg.writeString(QStringLiteral("PrivMRPA_elnAccountant"), GetPrivMRPAElnAccountant());
            writeSlot(reg, FundCertEln, m_certs[FundCertEln]);
            reg.writeString(QStringLiteral("ProvName"), ProvName);
            reg.writeInteger(QStringLiteral("ProvType"), ProvType);
        }
    } catch (const RegistryError &e) {
        ShowStatus(e.message());
    }
}

void TMainForm::SetArchiveRoot() {
    ArchiveRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/KRV/DOZ/")
        + ActiveMode;
    QDir().mkpath(ArchiveRoot);
}

void TMainForm::cbProvChange() {
    ProvName = cbProv->currentText();
    ProvType = selectedProviderType();
    updateCommands();
}

int TMainForm::selectedProviderType() const {
    // 0 while no item is selected (a name being typed) and for an empty text.
    return cbProv->currentText().isEmpty() || cbProv->currentIndex() < 0 ? 0 : cbProv->currentData().toInt();
}

void TMainForm::ShowStatus(const QString &Text) { StatusPanel1->setText(Text); }

void TMainForm::ShowError(const QString &Text) { Platform::Ui::ShowMessageBox(Text, windowTitle(), Mb::Ok); }

void TMainForm::StatusBar1DblClick() {
    if (!StatusPanel1->text().isEmpty())
        Platform::Ui::ShowMessageBox(StatusPanel1->text(), windowTitle(), Mb::Ok);
}

void TMainForm::StatusBar1DrawPanel() {
    const QIcon icon = style()->standardIcon(Connected ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton);
    StatusPanel0->setPixmap(icon.pixmap(16, 16));
    StatusPanel0->setContentsMargins(3, 2, 0, 0);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == StatusBar1 || watched == StatusPanel1) && event->type() == QEvent::MouseButtonDblClick) {
        StatusBar1DblClick();
        return true;
    }
    if ((watched == StatusBar1 || watched == StatusPanel0) && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = static_cast<QWidget *>(watched)->mapTo(StatusBar1, mouse->position().toPoint());
        StatusBar1MouseUp(mouse->button(), pos);
    }
    return QDialog::eventFilter(watched, event);
}

void TMainForm::ExPageControl1Changing() { ShowStatus(QString()); }

void TMainForm::ExPageControl1Change() {
    ShowStatus(QString());
    if (ExPageControl1->currentWidget() != TabSheet2) {
        ShowHtmlInBrowser(QByteArray());
        eFileSigned->clear();
    }
    if (ExPageControl1->currentWidget() == TabSheet3)
        sortByMarkedItems();
}

void TMainForm::FormShow() {
    // The combo's own changes while it is filled would overwrite the remembered provider with the
    // first one offered: it is filled quietly with a copy of the name, then followed.
    const QString remembered = ProvName;
    int selected = -1;
    {
        const QSignalBlocker quiet(cbProv);
        selected = Exchange::Crypto::FillProviderCombo(cbProv, remembered);
    }
    if (selected >= 0) {
        ProvName = cbProv->currentText();
        ProvType = selectedProviderType();
    }
    for (int s = 0; s < SlotCount; ++s)
        if (!m_certs[s].Subject.isEmpty())
            m_certEdits[s]->setText(m_certs[s].Subject);
    updateCommands();
}

void TMainForm::FormClose() {
    ProvName = cbProv->currentText();
    ProvType = selectedProviderType();
    for (int s = 0; s < SlotCount; ++s)
        if (m_certEdits[s]->text().isEmpty())
            m_certs[s] = TCertChoice{};
    // Written at every close as well as at the end, so a crash keeps the choices made.
    SaveSettings();
}

void TMainForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TMainForm::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    FormClose();
}

void TMainForm::pickCertificate(Slot slot) {
    TCertChoice &c = m_certs[slot];
    if (Exchange::Crypto::SelectCertificate(c.Store, c.Subject, c.Org, c.Issuer, c.Sernum, this)
        && !c.Subject.isEmpty())
        m_certEdits[slot]->setText(c.Subject);
}

void TMainForm::clearCertificate(Slot slot) {
    m_certEdits[slot]->clear();
    m_certs[slot] = TCertChoice{};
}

void TMainForm::updateCommands() {
    acDoUpdate();
    if (acSendWsdl)
        acSendWsdlUpdate();
}

bool TMainForm::acDoUpdate() {
    const bool enabled = !m_sending && cbProv->currentIndex() >= 0 && !cbProv->currentText().isEmpty()
        && !ePrivCert->text().isEmpty() && !ePubCert->text().isEmpty() && !eFileIn->text().isEmpty()
        && !eFileOut->text().isEmpty();
    acDo->setEnabled(enabled);
    return enabled;
}

void TMainForm::acDoExecute() {
    ProvName = cbProv->currentText();
    ProvType = selectedProviderType();
    SignAndEncryptFile();
}

void TMainForm::SignAndEncryptFile() {
    const TCertChoice &own = m_certs[OwnCert];
    const TCertChoice &fund = m_certs[FundCert];
    m_signedOutput = SignedOutput{};
    if (Exchange::Crypto::SignAndEncryptFile(eFileIn->text(), eFileOut->text(), own.Store, fund.Store, ProvName,
                                             ProvType, own.Issuer, own.Sernum, fund.Issuer, fund.Sernum)) {
        const QFileInfo made(eFileOut->text());
        m_signedOutput = SignedOutput{eFileIn->text(), eFileOut->text(), made.lastModified(), made.size()};
    }
    ShowStatus(Exchange::Crypto::CryptoStatusText);
    acSendWsdlUpdate();
}

QString TMainForm::GetPrivMRPA() const { return ePrivMRPA->text().trimmed(); }
QString TMainForm::GetPrivMRPAEln() const { return ePrivMRPA_ELN->text().trimmed(); }
QString TMainForm::GetPrivMRPAElnChief() const { return ePrivMRPA_ELN_Chief->text().trimmed(); }
QString TMainForm::GetPrivMRPAElnAccountant() const { return ePrivMRPA_ELN_Accountant->text().trimmed(); }
void TMainForm::SetPrivMRPA(const QString &Text) { ePrivMRPA->setText(Text.trimmed()); }
void TMainForm::SetPrivMRPAEln(const QString &Text) { ePrivMRPA_ELN->setText(Text.trimmed()); }
void TMainForm::SetPrivMRPAElnChief(const QString &Text) { ePrivMRPA_ELN_Chief->setText(Text.trimmed()); }
void TMainForm::SetPrivMRPAElnAccountant(const QString &Text) { ePrivMRPA_ELN_Accountant->setText(Text.trimmed()); }

} // namespace Exchange::Signing
