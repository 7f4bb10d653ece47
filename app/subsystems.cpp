#include "subsystems.h"

#include <core/data/error_translation.h>
#include <core/data/login.h>
#include <core/data/login_window.h>
#include <core/data/startup.h>
#include <core/shell/window_registry.h>
#include <core/util/constants.h>
#include <core/util/database_aliases.h>
#include <refbooks/books/refbook_windows.h>

#include <QDialog>

namespace App {

void connectStartupHooks() {
    Core::StartupHooks &hooks = Core::startupHooks();
    hooks.installErrorTranslation = [] { Core::installErrorTranslation(); };
    hooks.lacksAccessColumn = [](Platform::Db::Transaction &t) { return Core::LacksAccessColumn(t); };
    hooks.login = [](const QString &aliasText) -> std::optional<QString> {
        Core::TfrmAccess window(nullptr);
        window.enableDatabasePanel(true);
        window.setAliasText(aliasText);
        if (window.exec() != QDialog::Accepted)
            return std::nullopt;
        return window.userName();
    };
    hooks.chooseDatabase = [] {
        Core::TQvFBPath *dialog = Core::TQvFBPath::GetInstance(
            Core::ProgramRegKey, QStringLiteral("RUZ Велгор. Перечень доступных БД"), true);
        try {
            dialog->ShowDialog();
        } catch (...) {
            Core::TQvFBPath::FreeInstance();
            throw;
        }
        Core::TQvFBPath::FreeInstance();
    };
}

void registerSubsystemWindows(Core::WindowRegistry &registry) {
    // The reference books: each entry's form name is the name of its window kind.
    Refbooks::Books::registerRefbookWindows([&registry](const Refbooks::Books::RefbookWindowEntry &entry) {
        for (int k = 0; k < int(Core::WindowKind::Count); ++k) {
            const auto kind = Core::WindowKind(k);
            if (Core::windowKindName(kind) == entry.formName) {
                auto create = entry.create;
                registry.registerWindow(kind, [create](int) { return create(nullptr); });
                return;
            }
        }
    });
}

} // namespace App
