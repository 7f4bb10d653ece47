#pragma once

#include <QString>
#include <QStringList>

namespace Updater {

// The registry key of the registered databases, shared with the maker's runner program.
extern const QString DatabaseListKey; // "Software\QUOVELL\DIVevovi"

struct RegisteredDatabase {
    QString name;
    QString server;
    QString path;
};

// What the key holds besides the databases: the runner program's last user and display switch
// (read, never written here) and the index saved with the list (−1 when absent or unreadable).
struct DatabaseListExtras {
    QString lastUser;
    bool mdi = true;
    int savedIndex = -1;
};

// The registered databases: every value whose trimmed name begins with "Database_" (exactly that
// case), each "name";"server";"path". Numbered values come in the order of their number, the
// others after them; the key is made when missing.
QList<RegisteredDatabase> ReadDatabaseList(DatabaseListExtras *extras = nullptr);
// Rewrites the list: "BaseIndex" and every "Database_" value go, then "BaseIndex" is written with
// selected (when ≥ 0) and "Database_ n" for each entry; the key's other values stay.
void SaveDatabaseList(const QList<RegisteredDatabase> &list, int selected);

} // namespace Updater
