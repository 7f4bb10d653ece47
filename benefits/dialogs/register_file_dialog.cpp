#include "register_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace Benefits {

Register::TDMXMLHL::Hooks DesktopRegisterHooks(
    QWidget *parent, std::function<void(const QString &, const QString &)> message,
    const std::function<QString(const QString &proposed, const QString &folder)> *choose) {
    Register::TDMXMLHL::Hooks hooks;
    hooks.message = std::move(message);
    hooks.busy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    hooks.saveDialog = [parent, choose](const QString &proposed, const QString &folder) {
        if (choose && *choose)
            return (*choose)(proposed, folder);
        QDir().mkpath(folder);
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Местоположение файла XML"), folder + proposed,
                                            QStringLiteral("XML документ (*.xml)"));
    };
    return hooks;
}

} // namespace Benefits
