#pragma once

#include <QString>

#include <functional>

namespace Core {

// Opens a file or an address with the desktop's handler, as a double click would. Returns false
// when the file does not exist or no handler took it.
bool ShellOpen(const QString &fileOrUrl);

// Replaces the desktop for tests (and returns the previous opener; empty for the desktop's).
using ShellOpener = std::function<bool(const QString &)>;
ShellOpener setShellOpener(ShellOpener opener);

} // namespace Core
