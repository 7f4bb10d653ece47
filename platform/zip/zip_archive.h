#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class QIODevice;

// Zip archives over libzip. Entry names are taken as UTF-8 and compared exactly.
namespace Platform::Zip {

// A failure to open, read or write an archive; message() is for the log, callers show their own text
// and may choose it by code().
class ZipError : public std::runtime_error {
public:
    enum class Code {
        Other,          // a damaged archive or a failure with no code of its own
        NotZip,         // not a zip archive, or cut short
        OpenFailed,     // the file is missing or cannot be opened
        NoPassword,     // an encrypted entry and no password set
        WrongPassword,  // an encrypted entry and a wrong password
        CompressionNotSupported,
        EncryptionNotSupported,
        NoMemory,
        TooLarge,       // the entry is larger than the reader was allowed to read
        OutputFailed,   // the device being read into refused the bytes
    };
    explicit ZipError(const QString &message, Code code = Code::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}
    QString message() const { return m_message; }
    Code code() const { return m_code; }

private:
    QString m_message;
    Code m_code;
};

// An entry larger than this is refused rather than read into memory.
inline constexpr qint64 DefaultMaxEntrySize = 256ll * 1024 * 1024;

class ZipReader {
public:
    // Raises ZipError when the file is missing or no zip archive.
    static ZipReader openFile(const QString &path);
    static ZipReader fromBytes(const QByteArray &bytes);
    ZipReader(ZipReader &&) noexcept;
    ZipReader &operator=(ZipReader &&) noexcept;
    ~ZipReader();

    int count() const;
    QString nameAt(int index) const;
    QStringList names() const;
    bool has(const QString &name) const;
    // The entry's bytes; raises ZipError for a missing, oversized or damaged entry.
    QByteArray read(const QString &name, qint64 maxSize = DefaultMaxEntrySize) const;
    QByteArray readAt(int index, qint64 maxSize = DefaultMaxEntrySize) const;

    // Encrypted entries are read with this password, given as the bytes the archiver stored.
    void setPassword(const QByteArray &password);
    // The entry's name from its stored bytes: UTF-8 when they are valid as such (the UTF-8 flag or
    // plain ASCII), otherwise the DOS code page of Russian archivers (cp866).
    QString nameAtUtf8OrCp866(int index) const;
    // The entry's Unix mode (type and permission bits) when a Unix archiver wrote it.
    std::optional<quint32> unixModeAt(int index) const;
    // The uncompressed size the archive declares for the entry, when it declares one.
    std::optional<qint64> sizeAt(int index) const;
    // Streams the entry into out and returns the bytes written; raises ZipError with TooLarge once
    // more than maxBytes would be written, OutputFailed when out refuses bytes.
    qint64 readTo(int index, QIODevice &out, qint64 maxBytes) const;

private:
    struct State;
    explicit ZipReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// Builds a new archive at path, replacing a file of that name when commit() succeeds.
class ZipWriter {
public:
    explicit ZipWriter(const QString &path); // raises ZipError
    ~ZipWriter();                            // an archive never committed is discarded
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void addFile(const QString &entryName, const QString &sourceFile);
    // With a password the entry is encrypted with AES-256 under those bytes.
    void addBytes(const QString &entryName, const QByteArray &bytes, const QByteArray &password = {});
    void commit();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The entry's path relative to a target folder, with "/" steps; empty when the name would land
// outside the folder (an absolute name, a drive, a ".." step) or names no file.
QString RelativeEntryPath(const QString &entryName);

// Writes every entry under dir by its own relative path, creating folders. Raises ZipError at the
// first name that would land outside dir, before writing anything.
void ExtractAll(const ZipReader &zip, const QString &dir);

} // namespace Platform::Zip
