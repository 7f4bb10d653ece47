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

// The registered databases in the order the registry lists their values ("Database_ n", each
// "name";"server";"path"); the key is made when missing.
QList<RegisteredDatabase> ReadDatabaseList();

} // namespace Updater
