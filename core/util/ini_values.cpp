#include "ini_values.h"

namespace Core {

TIniValues::TIniValues(const QString &key) {
    const QString k = key.isEmpty() ? QStringLiteral("\\Software\\QUOVELL") : key;
    if (!m_registry.openKey(k, true))
        throw Platform::Settings::RegistryError(QStringLiteral("Не удалось открыть раздел реестра ") + k);
}

TIniValues::~TIniValues() { m_registry.closeKey(); }

void TIniValues::WriteString(const QString &name, const QString &value) {
    m_registry.writeString(name, value);
}

QString TIniValues::ReadString(const QString &name, const QString &defaultValue) const {
    return m_registry.valueExists(name) ? m_registry.readString(name) : defaultValue;
}

void TIniValues::WriteInteger(const QString &name, qint32 value) {
    m_registry.writeInteger(name, value);
}

qint32 TIniValues::ReadInteger(const QString &name, qint32 defaultValue) const {
    return m_registry.valueExists(name) ? m_registry.readInteger(name) : defaultValue;
}

void TIniValues::WriteStrings(const QString &name, const QStringList &list) {
    const qint32 oldCount = ReadInteger(name + QStringLiteral("_COUNT"), 0);
    WriteInteger(name + QStringLiteral("_COUNT"), qint32(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        WriteString(name + u'_' + QString::number(i), list[i]);
    for (qint32 i = qint32(list.size()); i < oldCount; ++i)
        m_registry.deleteValue(name + u'_' + QString::number(i));
}

QStringList &TIniValues::ReadStrings(const QString &name, QStringList &list) const {
    list.clear();
    const qint32 n = ReadInteger(name + QStringLiteral("_COUNT"), 0);
    for (qint32 i = 0; i < n; ++i)
        list << ReadString(name + u'_' + QString::number(i), QString());
    return list;
}

} // namespace Core
