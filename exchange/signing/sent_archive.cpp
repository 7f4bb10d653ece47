#include "sent_archive.h"

#include <platform/text/codepage.h>
#include <platform/xml/reader.h>
#include <platform/zip/zip_archive.h>

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <openssl/bio.h>
#include <openssl/cms.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <optional>
#include <vector>

namespace Exchange::Signing {

const QStringList &ArchiveHeaders() {
    static const QStringList headers{QStringLiteral("Идентификатор файла"), QStringLiteral("Исходный файл"),
                                     QStringLiteral("Страхователь"),        QStringLiteral("Организация"),
                                     QStringLiteral("Дата отправки"),       QStringLiteral("Состояние"),
                                     QStringLiteral("Тип"),                 QStringLiteral("База данных")};
    return headers;
}

QString ChangeFileExt(const QString &Name, const QString &Ext) {
    const qsizetype dot = Name.lastIndexOf(u'.');
    const qsizetype sep = std::max(Name.lastIndexOf(u'/'), Name.lastIndexOf(u'\\'));
    return (dot > sep ? Name.left(dot) : Name) + Ext;
}

namespace {

// The extension of a file name from its last dot, the dot included; empty without one.
QString fileExt(const QString &name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// The safe reader's limits (Platform::Xml) over markup that comes in blocks: nesting, attributes
// of one element and namespace declarations in scope, counted in one pass over the bytes, so Qt's
// stream reader, whose checks of attributes and namespaces take time quadratic in them, is never
// given an element beyond them. Comments, processing instructions and CDATA are taken for tags,
// which can only count more, never less.
class MarkupLimits {
public:
    // False once the bytes so far pass a limit.
    bool scan(QByteArrayView bytes) {
        const char *p = bytes.data();
        const char *const end = p + bytes.size();
        for (; p < end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            switch (m_state) {
            case State::Text:
                // Text up to the next tag counts for nothing.
                if (c != '<') {
                    p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
                    if (!p)
                        return true;
                }
                m_state = State::TagOpen;
                break;
            case State::TagOpen:
                m_closing = c == '/';
                m_special = c == '!' || c == '?';
                m_attributes = m_namespaces = 0;
                m_name.clear();
                m_lastSlash = false;
                m_state = State::Tag;
                if (!m_closing)
                    m_name += char(c);
                break;
            case State::Tag:
                if (c == '"' || c == '\'') {
                    m_quote = char(c);
                    m_state = State::Quoted;
                } else if (c == '=') {
                    ++m_attributes;
                    if (m_name.startsWith("xmlns"))
                        ++m_namespaces;
                    m_name.clear();
                    if (m_attributes > Platform::Xml::MaxXmlAttributes
                        || m_inScope + m_namespaces > Platform::Xml::MaxXmlNamespacesInScope)
                        return false;
                } else if (c == '>') {
                    if (!closeTag())
                        return false;
                    m_state = State::Text;
                } else if (std::isspace(c)) {
                    m_name.clear();
                } else if (m_name.size() < 8) {
                    m_name += char(c);
                }
                m_lastSlash = c == '/';
                break;
            case State::Quoted:
                if (char(c) == m_quote)
                    m_state = State::Tag;
                break;
            }
        }
        return true;
    }

private:
    bool closeTag() {
        if (m_closing) {
            if (!m_scopes.empty()) {
                m_inScope -= m_scopes.back();
                m_scopes.pop_back();
            }
            return true;
        }
        if (m_lastSlash || m_special)
            return true; // an empty element, a comment or an instruction opens no scope
        m_scopes.push_back(m_namespaces);
        m_inScope += m_namespaces;
        return m_scopes.size() <= size_t(Platform::Xml::MaxXmlDepth);
    }

    enum class State { Text, TagOpen, Tag, Quoted } m_state = State::Text;
    bool m_closing = false, m_lastSlash = false, m_special = false;
    char m_quote = '"';
    int m_attributes = 0, m_namespaces = 0, m_inScope = 0;
    QByteArray m_name; // the start of the name being read, enough to tell "xmlns"
    std::vector<int> m_scopes; // namespace declarations of each open element
};

// Feeds a reader with the file's text in blocks, so that it stops reading where the element it
// needs has been found. Bytes in a single-byte code page named by the declaration are decoded
// here, and the declaration is dropped, so the reader sees UTF-8 only.
class BlockXml {
public:
    // Read gives up to the asked number of bytes, empty at the end or on an error.
    using Read = std::function<QByteArray(qint64)>;
    explicit BlockXml(Read read) : m_read(std::move(read)) {}

    // The next token, with more of the file read when the reader runs out; false at the end or on an error.
    bool next() {
        for (;;) {
            const QXmlStreamReader::TokenType t = m_xml.readNext();
            if (t != QXmlStreamReader::Invalid)
                return t != QXmlStreamReader::EndDocument;
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !feed())
                return false;
        }
    }
    QXmlStreamReader &xml() { return m_xml; }

    // Past the end of the element just started; false when the file ends first.
    bool skipElement() {
        for (int depth = 1; next();) {
            if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement() && --depth == 0)
                return true;
        }
        return false;
    }
    // The text of the element just started, its children's included; null when the file ends first.
    QString elementText() {
        QString text(QLatin1String(""));
        for (int depth = 1; next();) {
            if (m_xml.isCharacters())
                text += m_xml.text();
            else if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement() && --depth == 0)
                return text;
        }
        return QString();
    }

private:
    bool feed() {
        if (m_pos >= m_block.size()) {
            if (!readBlock())
                return false;
        }
        // The reader gets the block in pieces that end after a ">", each at least as long as all
        // the pieces before it, so that little more than the element it needs is decoded and
        // scanned however large the block.
        const qsizetype from = m_pos + qsizetype(std::min<qint64>(m_given, m_block.size() - m_pos - 1));
        const qsizetype gt = m_block.indexOf('>', from);
        const qsizetype end = gt < 0 ? m_block.size() : gt + 1;
        const QByteArrayView piece = QByteArrayView(m_block).sliced(m_pos, end - m_pos);
        m_pos = end;
        m_given += piece.size();
        m_xml.addData(m_decoded ? Platform::Text::decode(piece, m_page).toUtf8() : piece.toByteArray());
        return true;
    }

    // The next block of the file; false at its end, on an error, or for an encoding this reader
    // does not know.
    bool readBlock() {
        // A small first block: the header the list wants is near the start of a report.
        QByteArray block = m_read(m_first ? 2 * 1024 : 64 * 1024);
        if (block.isEmpty())
            return false;
        if (m_first) {
            m_first = false;
            qsizetype declEnd = 0;
            const QByteArray encoding = declaredEncoding(block, &declEnd);
            Platform::Text::CodePage page;
            if (declEnd > 0 && Platform::Text::codePageFromName(QString::fromLatin1(encoding), &page)) {
                m_page = page;
                m_decoded = true;
                block.remove(0, declEnd);
            } else if (declEnd > 0) {
                const QByteArray e = encoding.toLower();
                if (e != "utf-8" && e != "utf8")
                    return false; // an encoding this reader does not know: nothing read
            }
            if (block.isEmpty()) // the declaration alone
                return readBlock();
        }
        // The whole block is counted before any of it is given to the reader. The code pages
        // keep ASCII as it is and every other byte decodes to a character beyond it, so the
        // bytes count as their UTF-8 form would.
        if (!m_limits.scan(block))
            return false; // past the safe reader's limits: nothing more is read
        m_block = std::move(block);
        m_pos = 0;
        return true;
    }

    // The encoding named by an XML declaration at the start of the block (after blanks), and in
    // End the length of the declaration; End stays 0 without a declaration that names one.
    static QByteArray declaredEncoding(const QByteArray &block, qsizetype *End) {
        const QByteArrayView head = QByteArrayView(block).first(std::min<qsizetype>(block.size(), 256));
        qsizetype i = 0;
        while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i])))
            ++i;
        if (!head.sliced(i).startsWith("<?xml"))
            return QByteArray();
        const qsizetype close = head.indexOf("?>", i);
        if (close < 0)
            return QByteArray();
        const QByteArrayView decl = head.sliced(i, close - i);
        const qsizetype key = decl.indexOf("encoding");
        if (key < 0)
            return QByteArray();
        qsizetype j = key + 8;
        while (j < decl.size() && std::isspace(static_cast<unsigned char>(decl[j])))
            ++j;
        if (j >= decl.size() || decl[j] != '=')
            return QByteArray();
        ++j;
        while (j < decl.size() && std::isspace(static_cast<unsigned char>(decl[j])))
            ++j;
        if (j >= decl.size() || (decl[j] != '"' && decl[j] != '\''))
            return QByteArray();
        const char quote = decl[j];
        const qsizetype endQuote = decl.indexOf(quote, j + 1);
        if (endQuote <= j + 1)
            return QByteArray();
        *End = close + 2;
        return decl.sliced(j + 1, endQuote - j - 1).toByteArray();
    }

    Read m_read;
    MarkupLimits m_limits;
    QXmlStreamReader m_xml;
    QByteArray m_block; // the bytes read and not yet given to the reader from m_pos on
    qsizetype m_pos = 0;
    qint64 m_given = 0;
    bool m_first = true;
    bool m_decoded = false;
    Platform::Text::CodePage m_page = Platform::Text::CodePage::Windows1251;
};

} // namespace

namespace {

QString readReportHeader(BlockXml::Read read) {
    BlockXml reader(std::move(read));
    QXmlStreamReader &x = reader.xml();
    // The element names from below the root to the one that holds the value; only the first
    // element of each step counts. Every open element below the root is a matched step.
    QStringList path;
    bool attribute = false;
    bool inRoot = false;
    int matched = 0;
    while (reader.next()) {
        if (x.isDTD())
            return QString(); // the report files have none; nothing in a DTD is expanded
        if (x.isStartElement()) {
            const QString name = x.name().toString();
            if (!inRoot) {
                inRoot = true;
                if (name.contains(u"F4REPORT") || name.contains(u"F4AREPORT")) {
                    path = {QStringLiteral("TITLE")};
                    attribute = true;
                } else if (name.contains(u"ROWSET")) {
                    path = {QStringLiteral("ROW"), QStringLiteral("EMPLOYER")};
                } else if (name.contains(u"LPU")) {
                    path = {QStringLiteral("ROWSET"), QStringLiteral("ROW"), QStringLiteral("LpuLn"),
                            QStringLiteral("LPU_NAME")};
                } else {
                    return QString();
                }
                continue;
            }
            if (name != path[matched]) {
                if (!reader.skipElement())
                    return QString();
                continue;
            }
            if (++matched == path.size())
                return attribute ? x.attributes().value(QStringLiteral("NAME")).toString()
                                 : reader.elementText();
        } else if (x.isEndElement()) {
            return QString(); // the first element of a step, or the root, ended without the value
        }
    }
    return QString();
}

} // namespace

QString ReadReportHeader(const QString &FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QString();
    return readReportHeader([&file](qint64 n) { return file.read(n); });
}

namespace {

QString typeOfExt(const QString &ext) {
    if (ext == u".ef4")
        return QStringLiteral("Ф4");
    if (ext == u".e4a")
        return QStringLiteral("Ф4А");
    if (ext == u".esl")
        return QStringLiteral("РП");
    if (ext == u".eln")
        return QStringLiteral("РЛН");
    return QString();
}

// The list reads a folder per upload id with few system calls: the folders and files are opened
// relative to their parent's descriptor, the kinds come from the directory entries, and only the
// note of the signer is asked for its times.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

struct DirEntry {
    QByteArray name; // as the file system spells it
    bool isDir = false;
    bool isFile = false;
};

// A directory open as Fd (taken over), read straight from the kernel in large steps (no stream
// of the C library, which asks for the kind of the descriptor and allocates a buffer for each).
class Directory {
public:
    explicit Directory(int Fd) : m_fd(Fd) {}
    Directory(const Directory &) = delete;
    Directory &operator=(const Directory &) = delete;
    ~Directory() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    explicit operator bool() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // The entries, without "." and "..", in the file system's order; a link or an entry of
    // unknown kind is resolved by following it. Empty on an error.
    std::vector<DirEntry> entries() const {
        std::vector<DirEntry> entries;
        if (m_fd < 0)
            return entries;
        alignas(8) char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = ::getdents64(m_fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *e = reinterpret_cast<const struct dirent64 *>(buffer + at);
                at += e->d_reclen;
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                    continue;
                DirEntry entry{QByteArray(e->d_name), e->d_type == DT_DIR, e->d_type == DT_REG};
                if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                    struct stat st {};
                    if (::fstatat(m_fd, e->d_name, &st, 0) == 0) {
                        entry.isDir = S_ISDIR(st.st_mode);
                        entry.isFile = S_ISREG(st.st_mode);
                    }
                }
                entries.push_back(std::move(entry));
            }
        }
        return entries;
    }

private:
    int m_fd;
};

// Up to Max bytes from the start of the open file, fewer at its end; empty on an error.
QByteArray readUpTo(int Fd, qint64 Max) {
    QByteArray bytes(Max, Qt::Uninitialized);
    qint64 got = 0;
    while (got < Max) {
        const ssize_t n = ::read(Fd, bytes.data() + got, size_t(Max - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

// The time a file was made, else the time it was last written; local time; invalid when unknown.
// Size gets the file's size, -1 when unknown.
QDateTime sentTime(int Fd, qint64 *Size) {
    struct statx st {};
    *Size = -1;
    if (::statx(Fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME | STATX_SIZE, &st) != 0)
        return QDateTime();
    if (st.stx_mask & STATX_SIZE)
        *Size = qint64(st.stx_size);
    const statx_timestamp &t = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime;
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000).toLocalTime();
}

int openAt(int DirFd, const QByteArray &Name, int Flags) {
    int fd;
    do
        fd = ::openat(DirFd, Name.constData(), Flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

std::vector<ArchiveRow> LoadArchiveRows(const QString &Arc, const QString &SrcExt, const QString &KvitExt) {
    std::vector<ArchiveRow> rows;
    const int arcFd = ::open(QFile::encodeName(Arc).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (arcFd < 0)
        return rows;
    Directory arc(arcFd);
    const std::vector<DirEntry> entries = arc.entries();
    if (!arc)
        return rows;
    const QString srcExt = u'.' + SrcExt;
    const QString kvitExt = u'.' + KvitExt;
    rows.reserve(entries.size());
    for (const DirEntry &entry : entries) {
        ArchiveRow row(ArchiveColumnCount);
        row[ColId] = QFile::decodeName(entry.name);
        Directory folder(entry.isDir ? openAt(arc.fd(), entry.name, O_RDONLY | O_DIRECTORY) : -1);
        std::vector<DirEntry> files = folder.entries();
        std::erase_if(files, [](const DirEntry &f) { return !f.isFile; });
        if (!files.empty()) {
            row[ColState] = StateProcessing;
            std::vector<QString> names;
            names.reserve(files.size());
            for (const DirEntry &f : files)
                names.push_back(QFile::decodeName(f.name));
            // The kind comes first, so that the source file of a sick-leave registry does not depend
            // on whether its ".eln" comes before or after the XML files.
            for (const QString &name : names)
                if (const QString type = typeOfExt(fileExt(name)); !type.isEmpty())
                    row[ColType] = type;
            bool restored = false;
            for (size_t i = 0; i < files.size(); ++i) {
                const QString &name = names[i];
                const QString ext = fileExt(name);
                if (ext == srcExt && (row[ColType] != u"РЛН" || name.contains(u"L_")))
                    row[ColSource] = name;
                if (ext == u".xml") {
                    FileDescriptor xml(openAt(folder.fd(), files[i].name, O_RDONLY));
                    row[ColInsurer] =
                        xml ? readReportHeader([fd = xml.get()](qint64 n) { return readUpTo(fd, n); }) : QString();
                }
                if (ext == u".inf") {
                    FileDescriptor inf(openAt(folder.fd(), files[i].name, O_RDONLY));
                    QDateTime t;
                    if (inf) {
                        // Its size spares the read that would only find the end.
                        qint64 size = -1;
                        t = sentTime(inf.get(), &size);
                        row[ColOrg] = Platform::Text::fromCp1251(
                            readUpTo(inf.get(), size >= 0 ? std::min<qint64>(size, 64 * 1024) : 64 * 1024));
                    }
                    row[ColDate] = t.isValid() ? QString::asprintf("%.2d-%.2d-%.4d %.2d:%.2d", t.date().day(),
                                                                   t.date().month(), t.date().year(), t.time().hour(),
                                                                   t.time().minute())
                                               : QString();
                }
                if (ext == kvitExt)
                    row[ColState] = StateAccepted;
                else if (ext == u".err")
                    row[ColState] = StateErrors;
                restored = restored || name == DepositoryFile;
            }
            row[ColDatabase] = restored ? StateRestored : QString();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

int CompareDateCells(const QString &A, const QString &B) {
    const auto parse = [](QString text) {
        text.replace(u'-', u'.');
        QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy hh:mm"));
        if (!t.isValid())
            t = QDateTime::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (!t.isValid())
            t = QDateTime(QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
        return t;
    };
    const QDateTime a = parse(A), b = parse(B);
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareTextCells(const QString &A, const QString &B) {
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(A, B);
}

void SortRows(std::vector<ArchiveRow> &Rows, int Column, const CellCompare &Compare) {
    const CellCompare compare = Compare ? Compare : CellCompare(&CompareTextCells);
    std::stable_sort(Rows.begin(), Rows.end(), [&](const ArchiveRow &a, const ArchiveRow &b) {
        return compare(a.value(Column), b.value(Column)) < 0;
    });
}

void ListFilesRecursive(const QString &Folder, const QString &Mask, QStringList &List,
                        const std::function<void()> &Progress) {
    const QDir dir(Folder);
    const QStringList masks{Mask.isEmpty() ? QStringLiteral("*") : Mask};
    for (const QFileInfo &f : dir.entryInfoList(masks, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        List << f.absoluteFilePath();
    for (const QFileInfo &d : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (d.isSymLink())
            continue; // a link may lead anywhere, or round in a circle
        if (Progress)
            Progress();
        List << d.absoluteFilePath() + u'/';
        ListFilesRecursive(d.absoluteFilePath(), Mask, List, Progress);
    }
}

bool WriteDepositoryStamp(const QString &Folder, const QDateTime &Now) {
    QSaveFile f(QDir(Folder).filePath(DepositoryFile));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(Now.toString(QStringLiteral("dd_MM_yyyy_hh_mm_ss")).toLatin1() + "\r\n");
    return f.commit();
}

QString BackupFolder(const QString &ArchiveRoot) {
    return ArchiveRoot.contains(u"F4") ? ArchiveRoot + u'/' : ArchiveRoot;
}

QString BackupFileName(const QString &ArchiveRoot, const QDateTime &Now) {
    return BackupFolder(ArchiveRoot) + Now.toString(QStringLiteral("dd_MM_yyyy_hh_mm_ss")) + QStringLiteral(".zip");
}

void WriteArchiveBackup(const QString &ZipFile, const QStringList &Files,
                        const std::function<void(const QString &)> &Progress) {
    Platform::Zip::ZipWriter zip(ZipFile);
    for (const QString &file : Files) {
        if (file.endsWith(u'/'))
            continue;
        if (Progress)
            Progress(file);
        zip.addFile(QDir::fromNativeSeparators(file), file);
    }
    zip.commit();
}

RestoreResult RestoreArchiveBackup(const QString &ZipFile, const QString &Arc,
                                   const std::function<void(const QString &)> &Progress, qint64 MaxEntrySize) {
    std::optional<Platform::Zip::ZipReader> zip;
    try {
        zip.emplace(Platform::Zip::ZipReader::openFile(ZipFile));
    } catch (const Platform::Zip::ZipError &) {
        return RestoreResult::Foreign;
    }
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    for (int i = 0; i < zip->count(); ++i) {
        // Backups made on Windows name their entries with "\" and a drive.
        const QString name = QString(zip->nameAt(i)).replace(u'\\', u'/');
        if (name.endsWith(u'/'))
            continue; // a folder entry: its files come on their own
        const qsizetype arcStep = name.lastIndexOf(QStringLiteral("/ARC/"));
        if (!(name.startsWith(u'/') || drive.match(name).hasMatch()) || arcStep < 0)
            return RestoreResult::Foreign;
        const QString relative = Platform::Zip::RelativeEntryPath(name.mid(arcStep + 5));
        if (relative.isEmpty())
            return RestoreResult::Foreign;
        const QString target = QDir(Arc).filePath(relative);
        if (QFileInfo::exists(target))
            continue;
        const QFileInfo info(target);
        if (!QDir().mkpath(info.absolutePath()) || fileExt(info.fileName()).isEmpty())
            return RestoreResult::Damaged;
        // Streamed with a bound: an entry that inflates beyond it is not written.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return RestoreResult::Damaged;
        try {
            zip->readTo(i, out, MaxEntrySize);
        } catch (const Platform::Zip::ZipError &) {
            out.cancelWriting();
            return RestoreResult::Damaged;
        }
        if (!out.commit() || !WriteDepositoryStamp(info.absolutePath()))
            return RestoreResult::Damaged;
        if (Progress)
            Progress(info.fileName());
    }
    return RestoreResult::Done;
}

bool SaveBytesToFile(const QByteArray &Bytes, const QString &FileName) {
    QSaveFile f(FileName);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size() && f.commit();
}

bool MatchesUploadIdPattern(const QString &Id) {
    static const QRegularExpression pattern(QStringLiteral(R"(\d{4}-\d{4}-\d{4,5}-\d{2}-\d{10})"));
    return pattern.match(Id).hasMatch();
}

AnswerKind ClassifyAnswer(bool UploadService, qint64 StateId) {
    if (UploadService) {
        if (StateId == 4 || StateId == 31)
            return AnswerKind::Receipt;
        if (StateId == -11 || StateId == 11 || StateId == 21 || StateId == 41)
            return AnswerKind::ErrorTicket;
        return AnswerKind::Pending;
    }
    if (StateId == 2)
        return AnswerKind::Receipt;
    if (StateId == 10 || StateId == 11 || StateId == 21)
        return AnswerKind::ErrorTicket;
    return AnswerKind::Pending;
}

QByteArray SentReportXml(const QByteArray &P7m) {
    using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
    using Cms = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;
    Bio in(BIO_new_mem_buf(P7m.constData(), int(P7m.size())), &BIO_free);
    Cms cms(d2i_CMS_bio(in.get(), nullptr), &CMS_ContentInfo_free);
    if (!cms)
        return {};
    // The decoder joins a content stored in pieces into one string.
    ASN1_OCTET_STRING **content = CMS_get0_content(cms.get());
    if (!content || !*content)
        return {};
    const QByteArray bytes(reinterpret_cast<const char *>(ASN1_STRING_get0_data(*content)), ASN1_STRING_length(*content));
    QString text;
    try {
        text = Platform::Xml::decodeXmlBytes(bytes);
    } catch (const Platform::Xml::XmlReadError &) {
        text = Platform::Text::fromCp1251(bytes);
    }
    static const QRegularExpression start(QStringLiteral(R"(<F4REPORT(?=[\s/>]))"));
    const auto m = start.match(text);
    if (!m.hasMatch())
        return {};
    const QString endTag = QStringLiteral("</F4REPORT>");
    const qsizetype end = text.indexOf(endTag, m.capturedStart());
    if (end < 0)
        return {};
    const QString part = text.mid(m.capturedStart(), end + endTag.size() - m.capturedStart());
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?><?F4FORM version=\"0.1\"?>")
        + Platform::Text::toCp1251(part);
}

QString DecodeHtmlPage(const QByteArray &Bytes) {
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(Bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d(Bytes.mid(2));
    }
    static const QRegularExpression meta(QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?([A-Za-z0-9_-]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = meta.match(QString::fromLatin1(Bytes.left(4096)));
    if (m.hasMatch()) {
        const QString charset = m.captured(1).toLower();
        Platform::Text::CodePage page;
        if (Platform::Text::codePageFromName(charset, &page))
            return Platform::Text::decode(Bytes, page);
        if (charset == u"utf-8" || charset == u"utf8")
            return QString::fromUtf8(Bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(Bytes);
    if (!utf8.hasError())
        return text;
    return Platform::Text::fromCp1251(Bytes);
}

} // namespace Exchange::Signing
