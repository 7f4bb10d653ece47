#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// Zip archives over libzip. Entry names are taken as UTF-8 and compared exactly.
namespace Platform::Zip {

// A failure to open, read or write an archive; message() is for the log, callers show their own text.
class ZipError : public std::runtime_error {
public:
    explicit ZipError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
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
    void addBytes(const QString &entryName, const QByteArray &bytes);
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
