#include "update_globals.h"

namespace Updater {

bool Hosted = false;
bool Silent = false;
bool ScriptIgnoreErrors = false;
bool ConnectionRestored = true;
TUpdateList UpdateList;

} // namespace Updater
