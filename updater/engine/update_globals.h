#pragma once

#include "update_packages.h"

namespace Updater {

// The library's process-wide switches, one each per loaded library.
// Hosted: no message boxes and no wizard paging (the question about creating the system tables is
// still asked); the run's settings come from the interface.
extern bool Hosted;
// The check steps work on list indexes and write their messages to the log.
extern bool Silent;
// Set from the running operation's IgnoreErrors; read by the script handlers. It stays from one
// operation to the next.
extern bool ScriptIgnoreErrors;
// False from a switch of the connection's user until the connection is back with its own user.
extern bool ConnectionRestored;
// The update list of the last build, shared by every object of the library; the check and run
// steps take indexes into it.
extern TUpdateList UpdateList;

} // namespace Updater
