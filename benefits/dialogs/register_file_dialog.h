#pragma once

#include <benefits/register/export_driver.h>

#include <functional>

class QWidget;

namespace Benefits {

// The register export's hooks at the desktop: Message for its messages, the hourglass while the
// writer runs, and the save dialog "Местоположение файла XML" over the folder (made first). When
// *Choose is set at the time of asking (tests set it), it answers in the dialog's place.
Register::TDMXMLHL::Hooks DesktopRegisterHooks(
    QWidget *parent, std::function<void(const QString &, const QString &)> message,
    const std::function<QString(const QString &proposed, const QString &folder)> *choose);

} // namespace Benefits
