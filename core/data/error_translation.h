#pragma once

#include <platform/db/error.h>

#include <functional>

// The translation of database errors into messages for the user, seen by every statement error
// before the code that ran the statement (the database layer's error hook).
//
// Outcomes:
// - replace: a Platform::Db::Error with the Russian text (or the server's text) reaches the caller;
// - shown: the translation shows its own message (or, for the old database without login columns,
//   none) and the statement fails with Platform::Db::AlreadyShownError, which callers catch and then
//   take their default path without a second message. The statement never looks as if it had
//   succeeded, so a failed insert is never followed by a commit and a success message;
// - pass: the caller receives the database's own error.
// Which rule applies depends on the SQL code, words of the message, the kind of statement and on
// the windows open (OpenWindows). LastDBError is cleared on every error and set by the shown
// "Ошибка:" message of one-statement queries. Main thread.
namespace Core {

// Installs the translation as the database layer's error hook. The start-up calls it once.
void installErrorTranslation();

// The translation itself: returns Pass or throws the replacement or AlreadyShownError.
Platform::Db::ErrorOutcome translateDatabaseError(const Platform::Db::DbError &error,
                                                  Platform::Db::StatementKind kind);

// What ends the program after a lost connection has been reported; by default it quits the
// application's event loop. Returns the previous handler.
using ConnectionLostHandler = std::function<void()>;
ConnectionLostHandler setConnectionLostHandler(ConnectionLostHandler handler);

} // namespace Core
