#include "package_files.h"

#include <platform/db/error.h>
#include <platform/db/script_runner.h>
#include <platform/text/codepage.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Updater {

namespace {

QString canonicalFolder(const QString &folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

bool isAbsoluteName(const QString &name) {
    return name.startsWith(QLatin1Char('/')) ||
           (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter());
}

// The entry of folder called part: that very name, else the first whose name differs only in case.
QString findEntry(const QString &folder, const QString &part) {
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(part)) || QFileInfo(dir.filePath(part)).isSymLink())
        return part;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(part, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

QStringList ReadTextLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Platform::Db::Error(QStringLiteral("Не удалось прочитать файл ") + path);
    if (file.size() > Platform::Db::ScriptRunner::kMaxScriptBytes)
        throw Platform::Db::Error(QStringLiteral("Файл слишком велик: ") + path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Platform::Db::Error(QStringLiteral("Не удалось прочитать файл ") + path);
    QStringList lines;
    const QString text = Platform::Text::fromCp1251(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

bool PackageFile::exists() const { return inside && QFileInfo(path).isFile(); }

QString OutsideFolderText(const QString &name) {
    return QStringLiteral("Путь к файлу выходит за пределы папки обновления: ") + name;
}

bool IsInsideFolder(const QString &path, const QString &folder) {
    const QString root = canonicalFolder(folder);
    // A file not there yet is judged by the nearest folder above it that is there.
    QString existing = QDir::cleanPath(QDir(root).absoluteFilePath(path));
    QString rest;
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return false;
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty()) // a link that leads nowhere
        return false;
    return QString(canonical + rest).startsWith(root + QLatin1Char('/'));
}

PackageFile ResolvePackageFile(const QString &folder, const QString &name) {
    PackageFile file;
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString base = QDir::cleanPath(folder);
    if (isAbsoluteName(relative)) {
        file.path = relative;
        file.refusal = OutsideFolderText(name);
        return file;
    }
    QStringList parts;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            file.path = base + QLatin1Char('/') + relative;
            file.refusal = OutsideFolderText(name);
            return file;
        }
        if (part != QLatin1String("."))
            parts << part;
    }
    QString current = base;
    bool found = true;
    for (const QString &part : parts) {
        const QString entry = found ? findEntry(current, part) : QString();
        found = !entry.isEmpty();
        current += QLatin1Char('/') + (found ? entry : part);
    }
    file.path = current;
    file.inside = parts.isEmpty() ? false : IsInsideFolder(current, base);
    if (!file.inside)
        file.refusal = OutsideFolderText(name);
    return file;
}

} // namespace Updater

namespace Updater {

namespace {

void collectOutside(const QByteArray &script, const QString &folder, const QString &updateDir, int depth,
                    QStringList &outside) {
    std::vector<Platform::Db::ScriptStatement> statements;
    try {
        statements = Platform::Db::splitScript(script);
    } catch (const Platform::Db::ScriptError &) {
        return;
    }
    for (const Platform::Db::ScriptStatement &s : statements) {
        if (s.kind != Platform::Db::ScriptStatement::Kind::Input)
            continue;
        const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(s.argument));
        if (!IsInsideFolder(path, updateDir)) {
            outside << s.argument;
            continue;
        }
        if (depth >= Platform::Db::ScriptRunner::kMaxInputDepth)
            continue;
        QFile file(path);
        if (file.size() <= Platform::Db::ScriptRunner::kMaxScriptBytes && file.open(QIODevice::ReadOnly))
            collectOutside(file.readAll(), QFileInfo(path).absolutePath(), updateDir, depth + 1, outside);
    }
}

} // namespace

QStringList InputFilesOutside(const QByteArray &script, const QString &folder, const QString &updateDir) {
    QStringList outside;
    collectOutside(script, folder, updateDir, 0, outside);
    return outside;
}

} // namespace Updater
