#include "registered_databases.h"

#include <platform/settings/registry.h>

namespace Updater {

const QString DatabaseListKey = QStringLiteral("Software\\QUOVELL\\DIVevovi");

QList<RegisteredDatabase> ReadDatabaseList() {
    QList<RegisteredDatabase> list;
    Platform::Settings::Registry registry;
    registry.openKey(DatabaseListKey, true);
    const QString separator = QStringLiteral("\";\"");
    for (const QString &name : registry.valueNames()) {
        if (name.trimmed().isEmpty() || name.trimmed().left(9) != QLatin1String("Database_"))
            continue;
        const QString text = registry.readString(name);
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

} // namespace Updater
