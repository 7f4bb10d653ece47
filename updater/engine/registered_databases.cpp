#include "registered_databases.h"

#include <platform/settings/registry.h>

#include <algorithm>
#include <climits>

namespace Updater {

const QString DatabaseListKey = QStringLiteral("Software\\QUOVELL\\DIVevovi");

namespace {

const QString kPrefix = QStringLiteral("Database_");

bool isDatabaseValue(const QString &name) {
    const QString t = name.trimmed();
    return !t.isEmpty() && t.left(9) == kPrefix;
}

} // namespace

QList<RegisteredDatabase> ReadDatabaseList(DatabaseListExtras *extras) {
    QList<RegisteredDatabase> list;
    Platform::Settings::Registry registry;
    registry.openKey(DatabaseListKey, true);
    if (extras) {
        *extras = {};
        try {
            if (registry.valueExists(QStringLiteral("LastUser")))
                extras->lastUser = registry.readString(QStringLiteral("LastUser"));
            if (registry.valueExists(QStringLiteral("MDI")))
                extras->mdi = registry.readInteger(QStringLiteral("MDI")) != 0;
            if (registry.valueExists(QStringLiteral("BaseIndex"))) {
                bool ok = false;
                const int index = registry.readString(QStringLiteral("BaseIndex")).trimmed().toInt(&ok);
                extras->savedIndex = ok ? index : -1;
            }
        } catch (const Platform::Settings::RegistryError &) {
            extras->savedIndex = -1;
        }
    }
    // The stand-in lists value names sorted as text ("Database_ 10" before "Database_ 2"); the
    // list is written in the order of n, and read back so.
    QStringList names;
    for (const QString &name : registry.valueNames())
        if (isDatabaseValue(name))
            names << name;
    auto number = [](const QString &name) {
        bool ok = false;
        const int n = name.trimmed().mid(9).trimmed().toInt(&ok);
        return ok && n >= 0 ? n : INT_MAX;
    };
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return number(a) < number(b); });
    const QString separator = QStringLiteral("\";\"");
    for (const QString &name : names) {
        QString text;
        try {
            text = registry.readString(name);
        } catch (const Platform::Settings::RegistryError &) {
            continue; // a value of another kind is no database
        }
        const qsizetype first = text.indexOf(separator);
        RegisteredDatabase entry;
        entry.name = text.mid(1, first < 0 ? -1 : first - 1);
        if (first >= 0) {
            const QString rest = text.mid(first + separator.size());
            const qsizetype second = rest.indexOf(separator);
            entry.server = rest.left(second < 0 ? rest.size() : second);
            if (second >= 0) {
                entry.path = rest.mid(second + separator.size());
                entry.path.chop(1);
            }
        }
        list << entry;
    }
    return list;
}

void SaveDatabaseList(const QList<RegisteredDatabase> &list, int selected) {
    Platform::Settings::Registry registry;
    registry.openKey(DatabaseListKey, true);
    for (const QString &name : registry.valueNames())
        if (name == QLatin1String("BaseIndex") || name.startsWith(kPrefix))
            registry.deleteValue(name);
    if (selected >= 0)
        registry.writeString(QStringLiteral("BaseIndex"), QString::number(selected));
    for (qsizetype n = 0; n < list.size(); ++n) {
        const RegisteredDatabase &d = list[n];
        registry.writeString(QStringLiteral("Database_ %1").arg(n),
                             QLatin1Char('"') + d.name + QStringLiteral("\";\"") + d.server + QStringLiteral("\";\"") +
                                 d.path + QLatin1Char('"'));
    }
}

} // namespace Updater
