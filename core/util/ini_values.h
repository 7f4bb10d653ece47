#pragma once

#include <platform/settings/registry.h>

#include <QString>
#include <QStringList>

namespace Core {

// Per-user settings on one key under HKEY_CURRENT_USER, kept open for the object's life. Strings,
// integers and string lists (NAME_COUNT and NAME_0 ... NAME_n-1). No cache: every read goes to
// the store, so two instances on one key see each other's writes. Registry failures reach the
// caller as Platform::Settings::RegistryError; a missing value gives the default.
class TIniValues {
public:
    // An empty key opens "\Software\QUOVELL". A missing key is created.
    explicit TIniValues(const QString &key);
    ~TIniValues();
    TIniValues(const TIniValues &) = delete;
    TIniValues &operator=(const TIniValues &) = delete;

    void WriteString(const QString &name, const QString &value);
    QString ReadString(const QString &name, const QString &defaultValue) const;
    void WriteInteger(const QString &name, qint32 value);
    qint32 ReadInteger(const QString &name, qint32 defaultValue) const;

    // Writes the list and deletes the items beyond it that an older, longer list left.
    void WriteStrings(const QString &name, const QStringList &list);
    // Fills list (cleared first) and returns it; a missing item below the count is an empty item.
    QStringList &ReadStrings(const QString &name, QStringList &list) const;

    QString key() const { return m_registry.currentPath(); }

private:
    Platform::Settings::Registry m_registry;
};

} // namespace Core
