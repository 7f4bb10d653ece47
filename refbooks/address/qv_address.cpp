#include "qv_address.h"

#include "address_entry_window.h"
#include "load_address.h"
#include "path_dialog.h"

#include <core/util/ini_values.h>
#include <core/util/run_state.h>
#include <platform/db/error.h>
#include <platform/text/delphi_text.h>
#include <platform/ui/message_box.h>

#include <QCoreApplication>
#include <QFileDialog>

namespace Refbooks::Address {

using namespace Platform::Ui;
using Platform::Text::DelphiTrim;

TQvAddress *QvAddressInstance = nullptr;

namespace {
const QString kDataAddr = QStringLiteral("DataAddr");
const QString kCaption = QStringLiteral("Внимание");
constexpr int kSchemaVersion = 2;
} // namespace

TQvAddress *TQvAddress::GetInstance(const QString &settingsKey) {
    if (!QvAddressInstance)
        QvAddressInstance = new TQvAddress(QCoreApplication::instance(), settingsKey);
    return QvAddressInstance;
}

QString TQvAddress::defaultDatabasePath() {
    const QString folder = Core::AppPath.isEmpty() ? Core::programFolder() : Core::AppPath;
    return folder + QStringLiteral("/DataBase/QVADDRESS/ADDRESS.FDB");
}

TQvAddress::TQvAddress(QObject *owner, const QString &settingsKey)
    : QObject(owner), m_dm(std::make_unique<TDMAddress>()), m_settings(std::make_unique<Core::TIniValues>(settingsKey)) {
    m_dm->databaseName.clear();
    if (m_settings->ReadString(kDataAddr, QString()).isEmpty())
        m_settings->WriteString(kDataAddr, defaultDatabasePath());
    LoadSettings();
}

TQvAddress::~TQvAddress() {
    CloseAll();
    if (QvAddressInstance == this)
        QvAddressInstance = nullptr;
}

bool TQvAddress::GetConnected() const { return m_dm->isConnected(); }

QString TQvAddress::GetDatabaseName() const { return m_dm->databaseName; }

int TQvAddress::GetVersion() { return m_dm->GetVersion(); }

void TQvAddress::SetConnected(bool value) {
    if (GetConnected() == value)
        return;
    if (!value) {
        m_dm->disconnect();
        m_attempts = 0;
        return;
    }
    if (m_attempts > 0)
        return;
    ++m_attempts;
    int version = 0;
    try {
        m_dm->connect();
        version = GetVersion();
    } catch (const Platform::Db::Error &) {
        m_dm->disconnect();
        ShowMessageBox(noConnectionMessage(), kCaption, Mb::IconError);
        return;
    }
    if (version < kSchemaVersion) {
        ShowMessageBox(QStringLiteral("Версия адресной БД устарела, рекомендуется установить БД ver.%1.").arg(kSchemaVersion),
                       kCaption, Mb::IconError);
        SetConnected(false);
    } else if (version > kSchemaVersion) {
        ShowMessageBox(QStringLiteral("Адресная БД имеет более новую версию %1. Требуется обновление ПО. Возможна "
                                      "некорректная работа ПО.")
                           .arg(version),
                       kCaption, Mb::IconWarning);
    }
}

void TQvAddress::SetDatabaseName(const QString &path) {
    if (path == m_dm->databaseName)
        return;
    if (GetConnected())
        m_dm->disconnect();
    m_dm->databaseName = path;
    m_attempts = 0;
}

void TQvAddress::SetPassword(const QString &password) {
    if (password == m_dm->password)
        return;
    if (GetConnected())
        m_dm->disconnect();
    m_dm->password = password;
}

void TQvAddress::LoadSettings() { SetDatabaseName(m_settings->ReadString(kDataAddr, defaultDatabasePath())); }

void TQvAddress::SaveSettings() { m_settings->WriteString(kDataAddr, GetDatabaseName()); }

int TQvAddress::ShowPathDialog() {
    TfrmDBPath dialog(*this, m_dm->connectParams());
    return dialog.exec();
}

void TQvAddress::EditAddress(AddressRecord &record, const QString &addressFieldName, const QString &codeFieldName) {
    SetConnected(true);
    if (!m_entryWindow)
        m_entryWindow = new TfrmAddrFull(*this);
    try {
        m_entryWindow->editAddress(record, addressFieldName, codeFieldName);
    } catch (const Platform::Db::Error &e) {
        // The window did not open (no connection, the lists could not be read); the record is as it was.
        ShowMessageBox(e.message(), kCaption, Mb::IconError);
    }
}

QString TQvAddress::chooseRegionFile() {
    if (m_chooseFile)
        return m_chooseFile();
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Классификатор адресов от ИФНС"), QString(),
                                        QStringLiteral("Классификатор адресов (kladr*.dbf kladr*.DBF KLADR*.DBF)"));
}

void TQvAddress::LoadClassifier() {
    SetConnected(true);
    if (!GetConnected())
        return;
    const QString file = chooseRegionFile();
    if (file.isEmpty())
        return;
    TDMLoadAddress loader(*this);
    loader.Load(file);
}

void TQvAddress::CloseAll() {
    SetConnected(false);
    delete m_entryWindow;
    m_entryWindow = nullptr;
}

void TQvAddress::runPathCommand(const QString &adminPassword) {
    if (ShowPathDialog() != 1)
        return;
    LoadSettings();
    SetPassword(adminPassword);
    SaveSettings();
}

void TQvAddress::runLoadCommand() {
    SetConnected(true);
    LoadClassifier();
    SetConnected(false);
}

QString TQvAddress::JoinBlockAndBuilding(const QString &block, const QString &building) {
    const QString b = DelphiTrim(building);
    return b.isEmpty() ? DelphiTrim(block) : DelphiTrim(block) + QLatin1Char(',') + b;
}

AddressServices addressServices(const QString &settingsKey) {
    return {[settingsKey] { return TQvAddress::GetInstance(settingsKey)->GetDatabaseName(); },
            [settingsKey](const QString &password) { TQvAddress::GetInstance(settingsKey)->runPathCommand(password); },
            [settingsKey] { TQvAddress::GetInstance(settingsKey)->runLoadCommand(); }};
}

} // namespace Refbooks::Address
