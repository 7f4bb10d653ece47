#include "main_data_module_actions.h"

#include "main_window.h"
#include "new_version_window.h"
#include "shell_open.h"
#include "window_interfaces.h"

#include <core/data/main_data_module.h>
#include <core/util/run_state.h>
#include <core/util/text_services.h>
#include <platform/net/net_error.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/error_net.h>
#include <platform/ui/message_box.h>
#include <platform/ui/wait_cursor.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Core {

TDMActions *DMActions = nullptr;

namespace {

QWidget *activeChild() { return frmMainVelgor ? frmMainVelgor->ActiveChild() : nullptr; }

} // namespace

TDMActions::TDMActions(QObject *parent)
    : QObject(parent),
      ProgramVersion(GetFileVersionStr(QCoreApplication::applicationFilePath()).trimmed()),
      InternetConnected(&IsInternetConnected) {
    setObjectName(QStringLiteral("DMActions"));
    const QString help = QStringLiteral("catHelp"), refer = QStringLiteral("catRefer"),
                  manager = QStringLiteral("catManager"), work = QStringLiteral("catWork");
    actHelp = add(QStringLiteral("actHelp"), help, QStringLiteral("Вызов справки"), QKeySequence(Qt::Key_F1));
    actHistory = add(QStringLiteral("actHistory"), help, QStringLiteral("История изменений ..."));
    acCheckVer = add(QStringLiteral("acCheckVer"), help, QStringLiteral("Проверка версии программы"));
    actEIns = add(QStringLiteral("actEIns"), refer, QStringLiteral("Застрахованные лица"));
    actED = add(QStringLiteral("actED"), refer, QStringLiteral("Врачи"));
    actER = add(QStringLiteral("actER"), refer, QStringLiteral("Родственники, иждивенцы"));
    actEO = add(QStringLiteral("actEO"), refer, QStringLiteral("Уполномоченные и другие"));
    actOrgI = add(QStringLiteral("actOrgI"), refer, QStringLiteral("Страхователи"));
    actOrgM = add(QStringLiteral("actOrgM"), refer, QStringLiteral("Медицинские учреждения"));
    actPeriod = add(QStringLiteral("actPeriod"), refer, QStringLiteral("Отчетный период"));
    actPeriod->setVisible(false);
    actNormativ = add(QStringLiteral("actNormativ"), refer, QStringLiteral("Нормативные параметры"));
    actProxySet = add(QStringLiteral("actProxySet"), manager, QStringLiteral("Настройка прокси сервера"));
    actBupDB = add(QStringLiteral("actBupDB"), manager, QStringLiteral("Резервное копирование базы данных"));
    actRestoreDB = add(QStringLiteral("actRestoreDB"), manager, QStringLiteral("Восстановление базы данных"));
    actPathAddress = add(QStringLiteral("actPathAddress"), manager, QStringLiteral("Путь к адресной базе"));
    actLoadAddress = add(QStringLiteral("actLoadAddress"), manager, QStringLiteral("Загрузка адресной базы "));
    actHL = add(QStringLiteral("actHL"), work, QStringLiteral("Подготовка реестров ПВСО"));
    actF4 = add(QStringLiteral("actF4"), work, QStringLiteral("Формирование формы 4"), QKeySequence(Qt::Key_F4));
    actF4a = add(QStringLiteral("actF4a"), work, QStringLiteral("Формирование формы 4а"));
    actCrypto = add(QStringLiteral("actCrypto"), work, QStringLiteral("RUZ подписания и шифрования"));
    actDropForm = add(QStringLiteral("actDropForm"), work, QStringLiteral("actDropForm"));
    actELNList = add(QStringLiteral("actELNList"), work, QStringLiteral("Журнал ЭЛН"));
    actELNJournal = add(QStringLiteral("actELNJournal"), work, QStringLiteral("Журнал ЭЛН"));

    bind(actEIns, WindowKind::frRefEmplIns);
    bind(actED, WindowKind::frRefEmplDoc);
    bind(actER, WindowKind::frRefEmplRel);
    bind(actEO, WindowKind::frRefEmplOther);
    bind(actOrgI, WindowKind::frRefInsuredOrg);
    bind(actOrgM, WindowKind::frRefMedOrg);
    bind(actPeriod, WindowKind::frRefPeriod);
    bind(actNormativ, WindowKind::frNormativ);
    bind(actF4, WindowKind::frmF4);
    bind(actF4a, WindowKind::frmF4a);
    bind(actHL, WindowKind::frmHL);
    bind(actELNJournal, WindowKind::frmELNJournal);

    Platform::Ui::onTriggered(actHelp, this, [] {
        OpenProgramFile(AppPath + QStringLiteral("/АРМ_Руководство пользователя.pdf"),
                        QStringLiteral("Руководство пользователя не установлено. Нет файла "));
    });
    Platform::Ui::onTriggered(actHistory, this, [] {
        OpenProgramFile(programFolder() + QStringLiteral("/history.txt"),
                        QStringLiteral("История изменений не установлена. Нет файла "));
    });
    Platform::Ui::onTriggered(actProxySet, this, [] { OpenProxySettings(); });
    Platform::Ui::onTriggered(acCheckVer, this, [this] { acCheckVerExecute(); });
    Platform::Ui::onTriggered(actBupDB, this, [this] { openBackupRestore(1); });
    Platform::Ui::onTriggered(actRestoreDB, this, [this] { openBackupRestore(0); });
    Platform::Ui::onTriggered(actPathAddress, this, [this] { Windows.run(ShellCommand::AddressPath); });
    Platform::Ui::onTriggered(actLoadAddress, this, [this] { Windows.run(ShellCommand::AddressLoad); });
    Platform::Ui::onTriggered(actCrypto, this, [this] { actCryptoExecute(); });
    DMActions = this;
}

TDMActions::~TDMActions() {
    if (DMActions == this)
        DMActions = nullptr;
}

QAction *TDMActions::add(const QString &name, const QString &category, const QString &caption,
                         const QKeySequence &shortcut) {
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setProperty("category", category);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    alALL << a;
    return a;
}

void TDMActions::bind(QAction *action, WindowKind kind) {
    m_windowActions.append({action, kind});
    Platform::Ui::onTriggered(action, this, [this, kind] { OpenWindowOnce(kind); });
}

void TDMActions::UpdateActions() {
    for (const auto &[action, kind] : m_windowActions)
        action->setEnabled(Windows.hasWindow(kind));
    actCrypto->setEnabled(Windows.hasWindow(WindowKind::MainForm));
    actBupDB->setEnabled(Windows.hasWindow(WindowKind::frRestoreDB));
    actRestoreDB->setEnabled(Windows.hasWindow(WindowKind::frRestoreDB));
    actPathAddress->setEnabled(Windows.hasCommand(ShellCommand::AddressPath));
    actLoadAddress->setEnabled(Windows.hasCommand(ShellCommand::AddressLoad));
}

bool TDMActions::IsActionEnabled(QAction *action, std::uint8_t code) {
    return Platform::Ui::dispatchIsActionEnabled(activeChild(), action, code);
}

bool TDMActions::ExecuteAction(QAction *action, std::uint8_t code) {
    return Platform::Ui::dispatchExecuteAction(activeChild(), action, code);
}

QWidget *TDMActions::OpenWindowOnce(WindowKind kind) {
    // The lists and journals of the work reconnect the main database first when it has been
    // released (a restore, a lost connection); a refused connection is the command's error.
    const bool work = kind == WindowKind::frmF4 || kind == WindowKind::frmF4a || kind == WindowKind::frmHL
        || kind == WindowKind::frmELNJournal;
    if (work && DM && !DM->BASE.isConnected() && !DM->BASE.params().database.isEmpty())
        DM->BASE.connect(DM->BASE.params());
    if (QWidget *open = Windows.instance(kind)) {
        if (frmMainVelgor)
            frmMainVelgor->BringToFront(open);
        return open;
    }
    if (!Windows.hasWindow(kind))
        return nullptr;
    if ((kind == WindowKind::frmHL || kind == WindowKind::frmELNJournal) && DM)
        DM->ExportFileName.clear();
    QWidget *w = Windows.create(kind);
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(windowKindName(kind));
    Windows.setInstance(kind, w);
    if (frmMainVelgor) {
        frmMainVelgor->AddChild(w);
        if (kind == WindowKind::frNormativ)
            if (auto *def = w->findChild<QAction *>(QStringLiteral("actDef")))
                frmMainVelgor->dxBarLargeButtonDefolt->bind(def);
    }
    return w;
}

void TDMActions::actDropFormExecute(QWidget *sender) {
    if (!frmMainVelgor)
        return;
    auto &list = frmMainVelgor->dxBarListWindows;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].window == sender) {
            list.removeAt(i);
            return;
        }
}

void TDMActions::actCryptoExecute() {
    QWidget *window = Windows.instance(WindowKind::MainForm);
    if (!window) {
        QCoreApplication::processEvents();
        window = Windows.create(WindowKind::MainForm);
        if (!window)
            return;
        Windows.setInstance(WindowKind::MainForm, window);
    }
    const QString file = DM ? DM->ExportFileName : QString();
    if (!file.isEmpty()) {
        if (auto *signing = qobject_cast<ISigningWindow *>(window)) {
            const QFileInfo fi(file);
            const QString base = fi.suffix().isEmpty() ? file : file.left(file.size() - fi.suffix().size() - 1);
            signing->SetFiles(file, base + u'.' + DM->SignedFileExt);
            signing->DetectDocumentKind(file);
        }
    }
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->exec();
}

void TDMActions::openBackupRestore(int mode) {
    std::unique_ptr<QWidget> w(Windows.create(WindowKind::frRestoreDB, mode));
    if (!w)
        return;
    Windows.setInstance(WindowKind::frRestoreDB, w.get());
    if (mode == 1)
        if (auto *d = qobject_cast<IBackupRestoreDialog *>(w.get()))
            d->SetDatabaseFileName(DM ? DM->BASE.params().database : QString());
    if (auto *dialog = qobject_cast<QDialog *>(w.get()))
        dialog->exec();
}

void TDMActions::showNotice(const QString &text, const QString &link) {
    TfrNewVersion notice(SetupArchiveUrl(), frmMainVelgor);
    notice.Label1->setText(text);
    notice.SetLink(link, link);
    notice.exec();
}

QString TDMActions::proxyReport(const QString &error) const {
    return QStringLiteral("Ошибка чтения версионного файла. \n\r[") + error + u']'
        + QStringLiteral("\n\r") + QStringLiteral("ProxyPort= ") + QString::number(Proxy.port)
        + QStringLiteral("\n\r") + QStringLiteral("ProxyServer= ") + Proxy.host
        + QStringLiteral("\n\r") + QStringLiteral("ProxyUsername= ") + Proxy.userName;
}

void OpenProxySettings() {
    const QString path = programFolder() + QStringLiteral("/ProxySet.ini");
    // A first set-up finds the file with its keys to fill in.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            Platform::Ui::ShowMessageBox(QStringLiteral("Файл настроек прокси-сервера не найден и не может быть создан: ")
                                             + path,
                                         QStringLiteral(" Внимание"), Platform::Ui::Mb::IconInformation);
            return;
        }
        file.write("[PROXYPARAM]\r\nProxyServer=\r\nProxyPort=\r\nProxyUsername=\r\nProxyPassword=\r\n");
    }
    if (!ShellOpen(path))
        Platform::Ui::ShowMessageBox(QStringLiteral("Не удалось открыть файл настроек прокси-сервера ") + path
                                         + QStringLiteral(". Откройте его в текстовом редакторе."),
                                     QStringLiteral(" Внимание"), Platform::Ui::Mb::IconInformation);
}

void TDMActions::actChekKladrExecute(bool baseEmpty) {
    // An empty address database opens no address window: the user is told why, unless the
    // check's own notice has said so.
    if (!checkKladrDate(baseEmpty) && baseEmpty)
        Platform::Ui::ShowMessageBox(QStringLiteral("Адресная база не заполнена, поэтому окно ввода адреса не "
                                                    "открывается.\r\nЗагрузите адресную базу командой «Загрузка "
                                                    "адресной базы»."),
                                     QStringLiteral("Внимание"), Platform::Ui::Mb::IconInformation);
}

bool TDMActions::checkKladrDate(bool baseEmpty) {
    if (!KladrCheckEnabled || !KladrCheckEnabled())
        return false;
    Platform::Ui::WaitCursor wait;
    QString serverDate;
    QString text;
    static const QRegularExpression date(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})"));
    try {
        SetupProxy();
        if (!InternetConnected || !InternetConnected())
            return false;
        text = RequestLines(KladrServiceUrl() + QStringLiteral("/KLADRMonitor/Home/LastFileInfoStr"))
                   .join(u'\n');
        const QRegularExpressionMatch m = date.match(text);
        if (m.hasMatch())
            serverDate = m.captured(0);
    } catch (const Platform::Net::NetError &e) {
        Platform::Ui::ShowMessageBox(proxyReport(e.message()), QStringLiteral("Внимание"),
                                     Platform::Ui::Mb::IconInformation);
        return false;
    }
    const QString link = KladrServiceUrl() + QStringLiteral("/KLADRMonitor/Home/LastFileContent");
    const QString stale = QStringLiteral(
        "База данных КЛАДР не актуальна.Актуальный файл базы КЛАДР (address.zip) можно скачать по адресу:");
    if (baseEmpty) {
        showNotice(QStringLiteral("База данных КЛАДР не заполнена.Заполненный файл базы КЛАДР (address.zip) "
                                  "можно скачать по адресу:"),
                   link);
        return true;
    }
    const QString localDate = GetAddressBaseDate ? GetAddressBaseDate() : QString();
    if (localDate.isEmpty())
        showNotice(stale, link);
    else if (!serverDate.isEmpty() && serverDate != localDate)
        showNotice(stale, link);
    return false;
}

} // namespace Core
