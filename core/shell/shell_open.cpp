/*
 * Passes files and addresses to the desktop, or to a replacement opener held in one static that
 * setShellOpener swaps and ShellOpen asks first.
 */
#include "shell_open.h"

#include <platform/ui/message_box.h>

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
    // A replacement receives the string unchanged, before the address is parsed or the file looked
    // for.
    if (opener())
        return opener()(fileOrUrl);
    const QUrl url = QUrl::fromUserInput(fileOrUrl);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(url);
}

void OpenProgramFile(const QString &path, const QString &missingText) {
    const QString text = QFileInfo::exists(path) ? QStringLiteral("Ошибка файла ") + path : missingText + path;
    if (QFileInfo::exists(path) && ShellOpen(path))
        return;
    Platform::Ui::ShowMessageBox(text, QStringLiteral(" Внимание"), Platform::Ui::Mb::IconInformation);
}

// The returned opener can be passed back in to restore the earlier state.
ShellOpener setShellOpener(ShellOpener o) {
    ShellOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

} // namespace Core
