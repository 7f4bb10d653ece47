#include "backup_utils.h"

#include <platform/db/error.h>
#include <platform/text/codepage.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/stat.h>

#include <memory>

namespace Updater {

namespace {

// The archive's own refusal: its reason is the text after "…zip-архива "name":".
class Refusal {
public:
    explicit Refusal(QString reason) : reason(std::move(reason)) {}
    QString reason;
};

QString reasonOf(int zipError) {
    switch (zipError) {
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("архив защищён паролем, а пароль архивов не задан");
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("неверный пароль архива");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("метод сжатия не поддерживается");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("метод шифрования не поддерживается");
    case ZIP_ER_NOZIP:
        return QStringLiteral("файл не является zip-архивом или обрезан");
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return QStringLiteral("не удалось открыть файл архива");
    case ZIP_ER_MEMORY:
        return QStringLiteral("недостаточно памяти");
    default:
        return QStringLiteral("архив повреждён");
    }
}

// Entry names are UTF-8 when they are valid as such (the archiver's UTF-8 flag or plain
// ASCII); otherwise they are in the DOS code page of Russian Windows archivers.
QString entryName(zip_t *zip, zip_uint64_t index) {
    const char *raw = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
    if (!raw)
        throw Refusal(reasonOf(zip_error_code_zip(zip_get_error(zip))));
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString name = utf8(bytes);
    return utf8.hasError() ? Platform::Text::fromCp866(bytes) : name;
}

struct Entry {
    QString relative; // cleaned, "/" between folders
    bool folder = false;
    zip_uint64_t index = 0;
};

Entry checkedEntry(zip_t *zip, zip_uint64_t index) {
    Entry e;
    e.index = index;
    QString name = entryName(zip, index);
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
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        const zip_uint32_t mode = attributes >> 16;
        if ((mode & S_IFMT) == S_IFLNK)
            throw Refusal(QStringLiteral("файл архива \"") + shown + QStringLiteral("\" является ссылкой"));
    }
    return e;
}

void extract(zip_t *zip, const Entry &e, const QString &target, qint64 &total) {
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(zip_fopen_index(zip, e.index, 0), &zip_fclose);
    if (!in)
        throw Refusal(reasonOf(zip_error_code_zip(zip_get_error(zip))));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw Refusal(QStringLiteral("не удалось записать файл ") + target);
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0)
            throw Refusal(reasonOf(zip_error_code_zip(zip_file_get_error(in.get()))));
        if (n == 0)
            break;
        total += n;
        if (total > BackupUtils::kMaxUnzipBytes)
            throw Refusal(QStringLiteral("распакованные файлы больше допустимого размера"));
        if (out.write(buffer, n) != n)
            throw Refusal(QStringLiteral("не удалось записать файл ") + target);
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
    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
        zip_open(QFile::encodeName(zipName).constData(), ZIP_RDONLY, &error), &zip_discard);
    if (!zip)
        throw Refusal(reasonOf(error));
    if (!password.isEmpty())
        zip_set_default_password(zip.get(), Platform::Text::toCp1251(password).constData());
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0)
        throw Refusal(reasonOf(ZIP_ER_INCONS));
    if (count > BackupUtils::kMaxUnzipEntries)
        throw Refusal(QStringLiteral("в архиве больше файлов, чем допустимо"));
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < count; ++i)
        entries.push_back(checkedEntry(zip.get(), zip_uint64_t(i)));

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
            extract(zip.get(), e, target, total);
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
    try {
        unpack(zipName, destDir, password);
    } catch (const Refusal &r) {
        throw Platform::Db::Error(QStringLiteral("Ошибка распаковки zip-архива \"") + QFileInfo(zipName).fileName() +
                                  QStringLiteral("\":") + r.reason);
    }
}

} // namespace Updater
