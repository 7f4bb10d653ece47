#include "shell_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Core {

namespace {

ShellOpener &opener() {
    static ShellOpener o;
    return o;
}

} // namespace

bool ShellOpen(const QString &fileOrUrl) {
    if (opener())
        return opener()(fileOrUrl);
    const QUrl url = QUrl::fromUserInput(fileOrUrl);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(url);
}

ShellOpener setShellOpener(ShellOpener o) {
    ShellOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

} // namespace Core
