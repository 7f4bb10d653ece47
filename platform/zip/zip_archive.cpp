#include "zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <platform/text/codepage.h>

#include <zip.h>

namespace Platform::Zip {

namespace {

ZipError::Code codeOf(int zipError) {
    switch (zipError) {
    case ZIP_ER_NOPASSWD:
        return ZipError::Code::NoPassword;
    case ZIP_ER_WRONGPASSWD:
        return ZipError::Code::WrongPassword;
    case ZIP_ER_COMPNOTSUPP:
        return ZipError::Code::CompressionNotSupported;
    case ZIP_ER_ENCRNOTSUPP:
        return ZipError::Code::EncryptionNotSupported;
    case ZIP_ER_NOZIP:
        return ZipError::Code::NotZip;
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return ZipError::Code::OpenFailed;
    case ZIP_ER_MEMORY:
        return ZipError::Code::NoMemory;
    default:
        return ZipError::Code::Other;
    }
}

} // namespace

struct ZipReader::State {
    QByteArray bytes; // the archive's bytes when read from memory: libzip reads them in place
    zip_t *zip = nullptr;
    ~State() {
        if (zip)
            zip_discard(zip);
    }
};

ZipReader::ZipReader(std::unique_ptr<State> state) : m_state(std::move(state)) {}
ZipReader::ZipReader(ZipReader &&) noexcept = default;
ZipReader &ZipReader::operator=(ZipReader &&) noexcept = default;
ZipReader::~ZipReader() = default;

ZipReader ZipReader::openFile(const QString &path) {
    auto state = std::make_unique<State>();
    int error = 0;
    state->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!state->zip)
        throw ZipError(QStringLiteral("Не удалось открыть архив \"%1\" (код %2).").arg(path).arg(error), codeOf(error));
    return ZipReader(std::move(state));
}

ZipReader ZipReader::fromBytes(const QByteArray &bytes) {
    auto state = std::make_unique<State>();
    state->bytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(state->bytes.constData(), zip_uint64_t(state->bytes.size()), 0, &error);
    if (source)
        state->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!state->zip) {
        if (source)
            zip_source_free(source);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        const ZipError::Code code = codeOf(zip_error_code_zip(&error));
        zip_error_fini(&error);
        throw ZipError(QStringLiteral("Данные не являются архивом zip: ") + text, code);
    }
    zip_error_fini(&error);
    return ZipReader(std::move(state));
}

int ZipReader::count() const {
    const zip_int64_t n = zip_get_num_entries(m_state->zip, 0);
    return n < 0 ? 0 : int(n);
}

QString ZipReader::nameAt(int index) const {
    const char *name = zip_get_name(m_state->zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name) : QString();
}

QStringList ZipReader::names() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << nameAt(i);
    return out;
}

bool ZipReader::has(const QString &name) const {
    return zip_name_locate(m_state->zip, name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipReader::read(const QString &name, qint64 maxSize) const {
    const zip_int64_t index = zip_name_locate(m_state->zip, name.toUtf8().constData(), 0);
    if (index < 0)
        throw ZipError(QStringLiteral("В архиве нет файла \"%1\".").arg(name));
    return readAt(int(index), maxSize);
}

QByteArray ZipReader::readAt(int index, qint64 maxSize) const {
    zip_stat_t st;
    zip_stat_init(&st);
    const QString name = nameAt(index);
    if (zip_stat_index(m_state->zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || st.size > zip_uint64_t(maxSize))
        throw ZipError(QStringLiteral("Файл архива \"%1\" не читается.").arg(name));
    zip_file_t *f = zip_fopen_index(m_state->zip, zip_uint64_t(index), 0);
    if (!f)
        throw ZipError(QStringLiteral("Файл архива \"%1\" не читается.").arg(name));
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = st.size ? zip_fread(f, data.data(), st.size) : 0;
    zip_fclose(f);
    if (n < 0 || zip_uint64_t(n) != st.size)
        throw ZipError(QStringLiteral("Файл архива \"%1\" поврежден.").arg(name));
    return data;
}

void ZipReader::setPassword(const QByteArray &password) {
    zip_set_default_password(m_state->zip, password.isEmpty() ? nullptr : password.constData());
}

QString ZipReader::nameAtUtf8OrCp866(int index) const {
    const char *raw = zip_get_name(m_state->zip, zip_uint64_t(index), ZIP_FL_ENC_RAW);
    if (!raw)
        throw ZipError(QStringLiteral("Имя файла архива №%1 не читается.").arg(index),
                       codeOf(zip_error_code_zip(zip_get_error(m_state->zip))));
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString name = utf8(bytes);
    return utf8.hasError() ? Platform::Text::fromCp866(bytes) : name;
}

std::optional<quint32> ZipReader::unixModeAt(int index) const {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_state->zip, zip_uint64_t(index), 0, &opsys, &attributes) != 0
        || opsys != ZIP_OPSYS_UNIX)
        return std::nullopt;
    return quint32(attributes >> 16);
}

std::optional<qint64> ZipReader::sizeAt(int index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_state->zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    return qint64(st.size);
}

qint64 ZipReader::readTo(int index, QIODevice &out, qint64 maxBytes) const {
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(zip_fopen_index(m_state->zip, zip_uint64_t(index), 0),
                                                          &zip_fclose);
    if (!in)
        throw ZipError(QStringLiteral("Файл архива №%1 не открывается.").arg(index),
                       codeOf(zip_error_code_zip(zip_get_error(m_state->zip))));
    char buffer[65536];
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0)
            throw ZipError(QStringLiteral("Файл архива №%1 поврежден.").arg(index),
                           codeOf(zip_error_code_zip(zip_file_get_error(in.get()))));
        if (n == 0)
            return total;
        total += n;
        if (total > maxBytes)
            throw ZipError(QStringLiteral("Файл архива №%1 больше допустимого размера.").arg(index),
                           ZipError::Code::TooLarge);
        if (out.write(buffer, n) != n)
            throw ZipError(QStringLiteral("Файл архива №%1 не записывается.").arg(index),
                           ZipError::Code::OutputFailed);
    }
}

struct ZipWriter::State {
    QString path;
    zip_t *zip = nullptr;
    QList<QByteArray> held; // bytes added, alive until the archive is written
    ~State() {
        if (zip)
            zip_discard(zip);
    }
};

ZipWriter::ZipWriter(const QString &path) : m_state(std::make_unique<State>()) {
    m_state->path = path;
    int error = 0;
    m_state->zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!m_state->zip)
        throw ZipError(QStringLiteral("Не удалось создать архив \"%1\" (код %2).").arg(path).arg(error));
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::addFile(const QString &entryName, const QString &sourceFile) {
    QFile f(sourceFile);
    if (!f.open(QIODevice::ReadOnly))
        throw ZipError(QStringLiteral("Не удалось прочитать файл \"%1\".").arg(sourceFile));
    addBytes(entryName, f.readAll());
}

void ZipWriter::addBytes(const QString &entryName, const QByteArray &bytes, const QByteArray &password) {
    m_state->held.append(bytes);
    const QByteArray &kept = m_state->held.last();
    zip_source_t *source = zip_source_buffer(m_state->zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source)
        throw ZipError(QStringLiteral("Не удалось добавить \"%1\" в архив.").arg(entryName));
    const zip_int64_t index =
        zip_file_add(m_state->zip, entryName.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw ZipError(QStringLiteral("Не удалось добавить \"%1\" в архив.").arg(entryName));
    }
    if (!password.isEmpty()
        && zip_file_set_encryption(m_state->zip, zip_uint64_t(index), ZIP_EM_AES_256, password.constData()) != 0)
        throw ZipError(QStringLiteral("Не удалось зашифровать \"%1\" в архиве.").arg(entryName));
}

void ZipWriter::commit() {
    zip_t *zip = m_state->zip;
    m_state->zip = nullptr;
    if (zip_close(zip) != 0) {
        const QString text = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        throw ZipError(QStringLiteral("Не удалось записать архив \"%1\": %2").arg(m_state->path, text));
    }
    m_state->held.clear();
}

QString RelativeEntryPath(const QString &entryName) {
    QString name = entryName;
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/') || (name.size() >= 2 && name[1] == u':'))
        return QString();
    QStringList steps;
    for (const QString &step : name.split(u'/')) {
        if (step.isEmpty() || step == u".")
            continue;
        if (step == u".." || step.contains(u':'))
            return QString();
        steps << step;
    }
    if (steps.isEmpty() || name.endsWith(u'/'))
        return QString();
    return steps.join(u'/');
}

void ExtractAll(const ZipReader &zip, const QString &dir) {
    QStringList targets;
    for (int i = 0; i < zip.count(); ++i) {
        const QString name = zip.nameAt(i);
        if (name.endsWith(u'/') || name.endsWith(u'\\')) {
            targets << QString(); // a folder entry: nothing to write
            continue;
        }
        const QString relative = RelativeEntryPath(name);
        if (relative.isEmpty())
            throw ZipError(QStringLiteral("Файл архива \"%1\" указывает за пределы папки.").arg(name));
        targets << relative;
    }
    const QDir root(dir);
    for (int i = 0; i < zip.count(); ++i) {
        if (targets[i].isEmpty())
            continue;
        const QString target = root.filePath(targets[i]);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw ZipError(QStringLiteral("Не удалось создать папку для \"%1\".").arg(target));
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(zip.readAt(i)) < 0 || !out.commit())
            throw ZipError(QStringLiteral("Не удалось записать \"%1\".").arg(target));
    }
}

} // namespace Platform::Zip
