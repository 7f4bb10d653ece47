#pragma once

#include <QString>

namespace Updater {

// Settings of the updater library itself, kept under LibraryRegKey of the current user. Neither
// has a value built into the library; an unset value reads empty.
extern const QString LibraryRegKey;          // "Software\Quovell\QVModules\QVUpdate"
extern const QString PackagePasswordSetting; // "PackagePassword": the password of update archives
extern const QString SupportAddressSetting;  // "SupportEmail": where a failed run's log is mailed

QString PackagePassword();
QString SupportAddress();

} // namespace Updater
