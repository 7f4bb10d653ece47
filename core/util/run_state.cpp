#include "run_state.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Core {

QString AppPath;

QString programFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

} // namespace Core
