#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace Platform::Settings {

// A failure of the registry stand-in: a key that cannot be opened, a value of another kind than
// the one read, a store that cannot be written.
class RegistryError : public std::runtime_error {
public:
    explicit RegistryError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The folder that holds the per-user hives. Default: $VELGOR_SETTINGS_DIR when set, otherwise
// the user's configuration folder + "/velgor". Tests point it at a temporary folder.
QString settingsRoot();
void setSettingsRoot(const QString &folder);

enum class RootKey { CurrentUser, LocalMachine };

// The registry as the program sees it: keys written with "\" separators ("Software\RODAZ\VELGOR")
// under a root, each holding string and 32-bit integer values. Every hive is one INI file in the
// settings root; each value keeps its kind, so reading a string value as an integer fails as it
// would in the registry. Writes go to the file at once, so two instances on one key see each
// other's values on their next read.
//
// Not thread-safe: used on the main thread, as the program's settings are.
class Registry {
public:
    explicit Registry(RootKey root = RootKey::CurrentUser);

    // Opens a key; a leading "\" is ignored. With canCreate a missing key is created; without it
    // a missing key gives false and leaves no key open.
    bool openKey(const QString &key, bool canCreate);
    void closeKey();
    QString currentPath() const { return m_key; }

    bool keyExists(const QString &key) const;
    bool deleteKey(const QString &key);
    QStringList keyNames() const;   // sub-keys of the open key
    QStringList valueNames() const; // values of the open key

    bool valueExists(const QString &name) const;
    bool deleteValue(const QString &name);

    void writeString(const QString &name, const QString &value);
    void writeInteger(const QString &name, qint32 value);
    // Raise RegistryError for a missing value or a value of the other kind.
    QString readString(const QString &name) const;
    qint32 readInteger(const QString &name) const;

private:
    QString hivePath() const;
    QString group(const QString &key) const;
    QString stored(const QString &name) const;
    void requireOpen() const;

    RootKey m_root;
    QString m_key;
    bool m_open = false;
};

} // namespace Platform::Settings
