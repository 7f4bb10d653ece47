#pragma once

#include <QString>

#include <functional>

namespace Core {

// Opens a file or an address with the desktop's handler, as a double click would. Returns false
// when the file does not exist or no handler took it.
bool ShellOpen(const QString &fileOrUrl);

// Opens a file of the program folder (a manual, the change history) and says why when nothing
// opens: missingText + the path when the file is not there (not installed), "Ошибка файла " +
// the path when the desktop could not open it (caption " Внимание", information icon).
void OpenProgramFile(const QString &path, const QString &missingText);

// Replaces the desktop for tests (and returns the previous opener; empty for the desktop's).
using ShellOpener = std::function<bool(const QString &)>;
ShellOpener setShellOpener(ShellOpener opener);

} // namespace Core
