#include "backup_utils.h"

#include <platform/db/error.h>
#include <platform/text/codepage.h>
#include <platform/zip/zip_archive.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <vector>

namespace Updater {

namespace {

// The archive's own refusal: its reason is the text after "…zip-архива "name":".
class Refusal {
public:
    explicit Refusal(QString reason) : reason(std::move(reason)) {}
    QString reason;
};

QString reasonOf(const Platform::Zip::ZipError &error) {
    using Code = Platform::Zip::ZipError::Code;
    switch (error.code()) {
    case Code::NoPassword:
        return QStringLiteral("архив защищён паролем, а пароль архивов не задан");
    case Code::WrongPassword:
        return QStringLiteral("неверный пароль архива");
    case Code::CompressionNotSupported:
        return QStringLiteral("метод сжатия не поддерживается");
    case Code::EncryptionNotSupported:
        return QStringLiteral("метод шифрования не поддерживается");
    case Code::NotZip:
        return QStringLiteral("файл не является zip-архивом или обрезан");
    case Code::OpenFailed:
        return QStringLiteral("не удалось открыть файл архива");
    case Code::NoMemory:
        return QStringLiteral("недостаточно памяти");
    case Code::TooLarge:
        return QStringLiteral("распакованные файлы больше допустимого размера");
    default:
        return QStringLiteral("архив повреждён");
    }
}

struct Entry {
    QString relative; // cleaned, "/" between folders
    bool folder = false;
    int index = 0;
};

Entry checkedEntry(const Platform::Zip::ZipReader &zip, int index) {
    Entry e;
    e.index = index;
    QString name = zip.nameAtUtf8OrCp866(index);
    const QString shown = name;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.contains(QChar(0)))
        throw Refusal(QStringLiteral("пустое имя файла в архиве"));
    if (name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name[1] == QLatin1Char(':')))
        throw Refusal(QStringLiteral("файл архива \"") + shown + QStringLiteral("\" задан абсолютным путём"));
    e.folder = name.endsWith(QLatin1Char('/'));
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            throw Refusal(QStringLiteral("файл архива \"") + shown +
                          QStringLiteral("\" указывает за пределы папки распаковки"));
        if (part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty())
        throw Refusal(QStringLiteral("пустое имя файла в архиве"));
    e.relative = parts.join(QLatin1Char('/'));
    if (const auto mode = zip.unixModeAt(index); mode && (*mode & S_IFMT) == S_IFLNK)
        throw Refusal(QStringLiteral("файл архива \"") + shown + QStringLiteral("\" является ссылкой"));
    return e;
}

void extract(const Platform::Zip::ZipReader &zip, const Entry &e, const QString &target, qint64 &total) {
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw Refusal(QStringLiteral("не удалось записать файл ") + target);
    try {
        const qint64 written = zip.readTo(e.index, out, BackupUtils::kMaxUnzipBytes - total);
        // What comes out must be what the archive declares.
        if (const std::optional<qint64> declared = zip.sizeAt(e.index); declared && *declared != written)
            throw Refusal(QStringLiteral("размер файла архива \"") + e.relative +
                          QStringLiteral("\" не совпадает с заявленным"));
        total += written;
    } catch (const Platform::Zip::ZipError &error) {
        if (error.code() == Platform::Zip::ZipError::Code::OutputFailed)
            throw Refusal(QStringLiteral("не удалось записать файл ") + target);
        throw;
    }
    if (!out.flush())
        throw Refusal(QStringLiteral("не удалось записать файл ") + target);
}

// No folder between DestDir and the target may be a link, nor the target a folder.
void checkTarget(const QString &dest, const Entry &e) {
    QString path = dest;
    const QStringList parts = e.relative.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        const QFileInfo info(path);
        const bool last = i + 1 == parts.size();
        if (info.isSymLink() && (!last || e.folder))
            throw Refusal(QStringLiteral("папка \"") + path + QStringLiteral("\" является ссылкой"));
        if (last && !e.folder && info.isDir() && !info.isSymLink())
            throw Refusal(QStringLiteral("на месте файла \"") + e.relative + QStringLiteral("\" находится папка"));
        if (!last && info.exists() && !info.isDir())
            throw Refusal(QStringLiteral("на месте папки \"") + path + QStringLiteral("\" находится файл"));
    }
}

void unpack(const QString &zipName, const QString &destDir, const QString &password) {
    Platform::Zip::ZipReader zip = Platform::Zip::ZipReader::openFile(zipName);
    if (!password.isEmpty())
        zip.setPassword(Platform::Text::toCp1251(password));
    const int count = zip.count();
    if (count > BackupUtils::kMaxUnzipEntries)
        throw Refusal(QStringLiteral("в архиве больше файлов, чем допустимо"));
    std::vector<Entry> entries;
    // A name that comes twice would let the later entry replace the earlier one unseen: the
    // archive is refused before anything is unpacked. Folders may repeat.
    QSet<QString> files;
    QSet<QString> folders;
    for (int i = 0; i < count; ++i) {
        Entry e = checkedEntry(zip, i);
        if (e.folder ? files.contains(e.relative) : (files.contains(e.relative) || folders.contains(e.relative)))
            throw Refusal(QStringLiteral("имя \"") + e.relative + QStringLiteral("\" встречается в архиве дважды"));
        (e.folder ? folders : files).insert(e.relative);
        entries.push_back(std::move(e));
    }

    if (!QDir().mkpath(destDir))
        throw Refusal(QStringLiteral("не удалось создать папку ") + destDir);
    const QString dest = QFileInfo(destDir).canonicalFilePath();
    for (const Entry &e : entries)
        checkTarget(dest, e);
    // Everything is unpacked beside the target first, and moved in only when the whole archive
    // has been read.
    QTemporaryDir staging(dest + QStringLiteral("/.unzip-XXXXXX"));
    if (!staging.isValid())
        throw Refusal(QStringLiteral("не удалось создать временную папку в ") + dest);
    qint64 total = 0;
    for (const Entry &e : entries) {
        const QString target = staging.filePath(e.relative);
        if (!QDir().mkpath(e.folder ? target : QFileInfo(target).absolutePath()))
            throw Refusal(QStringLiteral("не удалось создать папку ") + target);
        if (!e.folder)
            extract(zip, e, target, total);
    }
    for (const Entry &e : entries) {
        const QString target = dest + QLatin1Char('/') + e.relative;
        if (!QDir().mkpath(e.folder ? target : QFileInfo(target).absolutePath()))
            throw Refusal(QStringLiteral("не удалось создать папку ") + target);
        if (e.folder)
            continue;
        if (QFileInfo(target).isSymLink() || QFileInfo::exists(target))
            QFile::remove(target);
        if (!QFile::rename(staging.filePath(e.relative), target))
            throw Refusal(QStringLiteral("не удалось записать файл ") + target);
    }
}

} // namespace

void BackupUtils::Unzip(const QString &zipName, const QString &destDir, const QString &password) {
    if (zipName.isEmpty() || destDir.isEmpty())
        return;
    const auto failed = [&](const QString &reason) {
        return Platform::Db::Error(QStringLiteral("Ошибка распаковки zip-архива \"") + QFileInfo(zipName).fileName() +
                                   QStringLiteral("\":") + reason);
    };
    try {
        unpack(zipName, destDir, password);
    } catch (const Refusal &r) {
        throw failed(r.reason);
    } catch (const Platform::Zip::ZipError &e) {
        throw failed(reasonOf(e));
    }
}

} // namespace Updater
