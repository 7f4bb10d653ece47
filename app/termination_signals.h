#pragma once

#include <functional>

namespace App {

// SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl+C on the terminal, a closed terminal) are
// read by the message loop, which then calls the callback. Without this the database client
// library's own handler takes them: it cuts every attachment and leaves the program running on a
// dead connection; and a handler run inside an engine thread can leave the engine's shared
// memory locked, so that the next detach spins.
//
// blockTerminationSignals() comes first in main(), while the main thread is the only one, so
// that every thread started later inherits the block and no handler ever runs; the signals then
// wait in a signalfd. installTerminationSignals() needs the application object; installing again
// replaces the callback. Main thread only.
void blockTerminationSignals();
void installTerminationSignals(std::function<void()> onSignal);

} // namespace App
