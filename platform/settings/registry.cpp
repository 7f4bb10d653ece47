#include "registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace Platform::Settings {
namespace {

QString g_root;

// Key segments and value names may hold characters that QSettings treats as separators or
// escapes; they are percent-encoded so every name maps to one INI entry and back.
QString encodeSegment(const QString &s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == u'%' || c == u'/' || c == u'\\' || c == u'=' || c == u';' || c == u'#'
            || c == u'[' || c == u']' || c == u'"')
            out += QStringLiteral("%%%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString decodeSegment(const QString &s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'%' && i + 4 < s.size()) {
            out += QChar(s.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else {
            out += s[i];
        }
    }
    return out;
}

QString normaliseKey(const QString &key) {
    QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

const QLatin1String kStringTag("sz:");
const QLatin1String kIntegerTag("dword:");
const QLatin1String kKeyMarker("%key");

} // namespace

RegistryError::RegistryError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

QString settingsRoot() {
    if (!g_root.isEmpty())
        return g_root;
    const QByteArray env = qgetenv("VELGOR_SETTINGS_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/velgor");
}

void setSettingsRoot(const QString &folder) { g_root = folder; }

Registry::Registry(RootKey root) : m_root(root) {}

QString Registry::hivePath() const {
    return settingsRoot()
        + (m_root == RootKey::CurrentUser ? QStringLiteral("/HKEY_CURRENT_USER.ini")
                                          : QStringLiteral("/HKEY_LOCAL_MACHINE.ini"));
}

QString Registry::group(const QString &key) const {
    QStringList segs;
    for (const QString &s : normaliseKey(key).split(u'\\', Qt::SkipEmptyParts))
        segs << encodeSegment(s);
    return segs.join(u'/');
}

QString Registry::stored(const QString &name) const {
    return group(m_key) + u'/' + encodeSegment(name.isEmpty() ? QStringLiteral("%default") : name);
}

void Registry::requireOpen() const {
    if (!m_open)
        throw RegistryError(QStringLiteral("Раздел реестра не открыт"));
}

bool Registry::openKey(const QString &key, bool canCreate) {
    const QString k = normaliseKey(key);
    if (!keyExists(k)) {
        if (!canCreate)
            return false;
        QDir().mkpath(settingsRoot());
        QSettings s(hivePath(), QSettings::IniFormat);
        // A key is marked by a hidden entry so that an empty key still exists, as in the registry.
        QString path;
        for (const QString &seg : k.split(u'\\', Qt::SkipEmptyParts)) {
            path += (path.isEmpty() ? QString() : QStringLiteral("/")) + encodeSegment(seg);
            s.setValue(path + u'/' + kKeyMarker, 1);
        }
        s.sync();
        if (s.status() != QSettings::NoError)
            throw RegistryError(QStringLiteral("Не удалось создать раздел реестра ") + k);
    }
    m_key = k;
    m_open = true;
    return true;
}

void Registry::closeKey() {
    m_open = false;
    m_key.clear();
}

bool Registry::keyExists(const QString &key) const {
    const QString k = normaliseKey(key);
    if (k.isEmpty())
        return true;
    QSettings s(hivePath(), QSettings::IniFormat);
    return s.contains(group(k) + u'/' + kKeyMarker);
}

bool Registry::deleteKey(const QString &key) {
    const QString k = normaliseKey(key);
    if (k.isEmpty() || !keyExists(k))
        return false;
    QSettings s(hivePath(), QSettings::IniFormat);
    s.remove(group(k));
    s.sync();
    return true;
}

QStringList Registry::keyNames() const {
    requireOpen();
    QSettings s(hivePath(), QSettings::IniFormat);
    if (!m_key.isEmpty())
        s.beginGroup(group(m_key));
    QStringList out;
    for (const QString &g : s.childGroups())
        out << decodeSegment(g);
    return out;
}

QStringList Registry::valueNames() const {
    requireOpen();
    QSettings s(hivePath(), QSettings::IniFormat);
    if (!m_key.isEmpty())
        s.beginGroup(group(m_key));
    QStringList out;
    for (const QString &k : s.childKeys()) {
        if (k == kKeyMarker)
            continue;
        out << (k == u"%default" ? QString() : decodeSegment(k));
    }
    return out;
}

bool Registry::valueExists(const QString &name) const {
    requireOpen();
    QSettings s(hivePath(), QSettings::IniFormat);
    return s.contains(stored(name));
}

bool Registry::deleteValue(const QString &name) {
    requireOpen();
    QSettings s(hivePath(), QSettings::IniFormat);
    const QString k = stored(name);
    if (!s.contains(k))
        return false;
    s.remove(k);
    s.sync();
    return true;
}

void Registry::writeString(const QString &name, const QString &value) {
    requireOpen();
    QSettings s(hivePath(), QSettings::IniFormat);
    s.setValue(stored(name), QString(kStringTag + value));
    s.sync();
    if (s.status() != QSettings::NoError)
        throw RegistryError(QStringLiteral("Ошибка записи параметра реестра ") + name);
}

void Registry::writeInteger(const QString &name, qint32 value) {
    requireOpen();
    QSettings s(hivePath(), QSettings::IniFormat);
    s.setValue(stored(name), QString(kIntegerTag + QString::number(value)));
    s.sync();
    if (s.status() != QSettings::NoError)
        throw RegistryError(QStringLiteral("Ошибка записи параметра реестра ") + name);
}

QString Registry::readString(const QString &name) const {
    requireOpen();
    QSettings s(hivePath(), QSettings::IniFormat);
    const QVariant v = s.value(stored(name));
    if (!v.isValid())
        throw RegistryError(QStringLiteral("Параметр реестра '%1' не найден").arg(name));
    const QString t = v.toString();
    if (!t.startsWith(kStringTag))
        throw RegistryError(QStringLiteral("Неверный тип данных для '%1'").arg(name));
    return t.mid(kStringTag.size());
}

qint32 Registry::readInteger(const QString &name) const {
    requireOpen();
    QSettings s(hivePath(), QSettings::IniFormat);
    const QVariant v = s.value(stored(name));
    if (!v.isValid())
        throw RegistryError(QStringLiteral("Параметр реестра '%1' не найден").arg(name));
    const QString t = v.toString();
    bool ok = false;
    const qint32 n = t.startsWith(kIntegerTag) ? t.mid(kIntegerTag.size()).toInt(&ok) : 0;
    if (!ok)
        throw RegistryError(QStringLiteral("Неверный тип данных для '%1'").arg(name));
    return n;
}

} // namespace Platform::Settings
