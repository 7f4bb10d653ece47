#pragma once

#include <QString>
#include <QStringList>

namespace Updater {

// Files named by update packages. A package comes from outside: the names it gives may only
// reach files inside the update folder.

// The lines of a windows-1251 text file, split at CR LF, LF or CR. Throws Platform::Db::Error
// for a file that cannot be read or is larger than a script may be.
QStringList ReadTextLines(const QString &path);

// A file a package names relative to the update folder ("\" or "/" between folders). Packages
// write the names in capitals, so each part is looked up without regard to case (an exact match
// first). A name that is absolute, goes up with "..", or leads through a link to a place outside
// the folder is not inside: `refusal` then says why, in Russian.
struct PackageFile {
    QString path;     // the folder + "/" + the name, with the parts found on disk
    bool inside = false;
    QString refusal;  // empty when inside
    bool exists() const;
};
PackageFile ResolvePackageFile(const QString &folder, const QString &name);

// True when path (followed through links) lies in folder or below it.
bool IsInsideFolder(const QString &path, const QString &folder);

// The text of the refusal of a file outside the update folder.
QString OutsideFolderText(const QString &name);

} // namespace Updater

namespace Updater {

// The INPUT files a script names (relative to folder, nested INPUTs followed) that lie outside
// updateDir, as the script writes them. A script that does not split is left to its run.
QStringList InputFilesOutside(const QByteArray &script, const QString &folder, const QString &updateDir);

} // namespace Updater
