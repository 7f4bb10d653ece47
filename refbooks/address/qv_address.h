#pragma once

#include "address_data_module.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace Core {
class TIniValues;
}

namespace Refbooks::Address {

class AddressRecord;
class TfrmAddrFull;

// The one address component of the program: keeps the address database's path in the setting
// "DataAddr" of its settings key, opens and checks the connection, and offers the path dialog,
// the classifier load and the address entry window. Main thread only.
//
// Wiring: the main data module's "Путь к адресной базе" / "Загрузка адресной базы" commands, the
// alias dialog's "БД адресов" and the books' KLADR buttons call it on
// TQvAddress::GetInstance(Core::ProgramRegKey), in the calling orders of runPathCommand,
// runLoadCommand and EditAddress.
class TQvAddress : public QObject {
    Q_OBJECT
public:
    // The one instance, created on the first call with the application as owner and settingsKey
    // as its key; later calls return it whatever key they give.
    static TQvAddress *GetInstance(const QString &settingsKey);

    // Writes the default path into "DataAddr" when it is missing or empty, then LoadSettings.
    TQvAddress(QObject *owner, const QString &settingsKey);
    ~TQvAddress() override; // CloseAll

    bool GetConnected() const;
    QString GetDatabaseName() const;
    // Throws Platform::Db::Error (see TDMAddress::GetVersion).
    int GetVersion();
    // True: one connection attempt per database name, with the version check and its messages;
    // nothing reaches the caller. False: disconnects and allows a new attempt.
    void SetConnected(bool value);
    void SetDatabaseName(const QString &path);
    void SetPassword(const QString &password);
    void LoadSettings();
    void SaveSettings();

    // The path dialog, modal; returns its result (1 = confirmed).
    int ShowPathDialog();
    // Edits one address of the record in the entry window. Empty field names select the fields
    // "ADDRESs" (text) and "ADDRES_CODE_KLADR" (code). When the window cannot open (no
    // connection), its error is shown here and the record is left as it was.
    void EditAddress(AddressRecord &record, const QString &addressFieldName, const QString &codeFieldName);
    // Asks for the region file and loads the classifier from it.
    void LoadClassifier();
    void CloseAll();

    // The path command: the dialog, and when confirmed LoadSettings, SetPassword, SaveSettings.
    void runPathCommand(const QString &adminPassword);
    // The load command: connect, LoadClassifier, disconnect.
    void runLoadCommand();

    // Trim(block) + "," + Trim(building) when the trimmed building is not empty, else Trim(block).
    static QString JoinBlockAndBuilding(const QString &block, const QString &building);
    // The default "DataAddr": the program folder's DataBase/QVADDRESS/ADDRESS.FDB.
    static QString defaultDatabasePath();

    TDMAddress &dataModule() { return *m_dm; }
    // Chooses the region file for LoadClassifier; by default the file dialog "Классификатор
    // адресов от ИФНС". Tests give their own.
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

private:
    QString chooseRegionFile();

    std::unique_ptr<TDMAddress> m_dm;
    int m_attempts = 0;
    std::unique_ptr<Core::TIniValues> m_settings;
    TfrmAddrFull *m_entryWindow = nullptr; // owned
    std::function<QString()> m_chooseFile;
};

// The instance GetInstance made; null before the first call and after it is destroyed.
extern TQvAddress *QvAddressInstance;

// What the core's main data module and alias dialog need of the component. They sit on a lower
// level and cannot call it, so the program block registers these with them; each call goes to
// TQvAddress::GetInstance(settingsKey).
struct AddressServices {
    std::function<QString()> databaseName;                         // GetDatabaseName
    std::function<void(const QString &adminPassword)> pathCommand; // runPathCommand
    std::function<void()> loadCommand;                             // runLoadCommand
};
AddressServices addressServices(const QString &settingsKey);

} // namespace Refbooks::Address
