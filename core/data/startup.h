#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace Platform::Db {
class DbError;
class Transaction;
}

namespace Core {

// The windows and services that the start-up chain of the main data module calls but that live
// in other parts of the core: the login window, the check for the login columns, the database
// list dialog and the translation of database errors. The program block connects them; until then
// the defaults below let the chain run (no login, no database list, no translation).
struct StartupHooks {
    // Installs the translation of database errors (the module's error handler).
    std::function<void()> installErrorTranslation;
    // Whether the database lacks the login columns, so that the login is skipped. Runs on
    // Transact. Default: true.
    std::function<bool(Platform::Db::Transaction &transaction)> lacksAccessColumn;
    // Shows the login window modally with its database panel enabled and the alias text given;
    // the name typed when it closed with OK, nothing when it was cancelled. It sets UserId and
    // UserRole itself. Default: cancelled.
    std::function<std::optional<QString>(const QString &aliasText)> login;
    // Shows the database list dialog, which stores the chosen database in "BDPath". Default:
    // nothing is chosen.
    std::function<void()> chooseDatabase;
};

StartupHooks &startupHooks();
void resetStartupHooks();

// The Russian text of a refused connection to a database: what went wrong, in the words of the
// engine's error codes (no such file, no server, wrong password, not a database ...), with the
// database's name; the engine's own text for a code it does not know.
QString ConnectionErrorText(const Platform::Db::DbError &error, const QString &database);

// Every widget whose hint has no duration of its own keeps it visible for ms milliseconds.
void installHintHidePause(int ms);

} // namespace Core
