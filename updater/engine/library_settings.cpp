#include "library_settings.h"

#include <platform/settings/registry.h>

namespace Updater {

const QString LibraryRegKey = QStringLiteral("Software\\Quovell\\QVModules\\QVUpdate");
const QString PackagePasswordSetting = QStringLiteral("PackagePassword");
const QString SupportAddressSetting = QStringLiteral("SupportEmail");

namespace {

QString readSetting(const QString &name) {
    try {
        Platform::Settings::Registry registry;
        if (!registry.openKey(LibraryRegKey, false) || !registry.valueExists(name))
            return {};
        return registry.readString(name);
    } catch (const Platform::Settings::RegistryError &) {
        return {};
    }
}

} // namespace

QString PackagePassword() { return readSetting(PackagePasswordSetting); }
QString SupportAddress() { return readSetting(SupportAddressSetting); }

} // namespace Updater
