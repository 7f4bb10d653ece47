#pragma once

#include <QString>

namespace Core {

// The program's folder, with no trailing separator. Set at start-up and by ReadIniString; tests
// may set it to a folder of their own.
extern QString AppPath;

// The folder of the running program (the executable's folder).
QString programFolder();

} // namespace Core
