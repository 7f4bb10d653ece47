#include "dbf_reader.h"

#include <algorithm>
#include <cstring>

namespace Platform::Dbf {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kBufferRecords = 4096;

quint32 le32(const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint16 le16(const uchar *p) { return quint16(p[0] | p[1] << 8); }

} // namespace

DbfError::DbfError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

DbfReader::~DbfReader() { close(); }

void DbfReader::fail(const QString &what) const {
    throw DbfError(QStringLiteral("Файл %1 не является таблицей DBF или повреждён: %2.").arg(m_fileName, what));
}

void DbfReader::open(const QString &fileName) {
    close();
    m_fileName = fileName;
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly))
        throw DbfError(QStringLiteral("Не удалось открыть файл %1: %2.").arg(fileName, m_file.errorString()));
    try {
        const QByteArray head = m_file.read(kHeaderSize);
        if (head.size() < kHeaderSize)
            fail(QStringLiteral("нет заголовка"));
        const auto *h = reinterpret_cast<const uchar *>(head.constData());
        // dBase III and its successors keep the version in the low three bits.
        if ((h[0] & 0x07) != 0x03)
            fail(QStringLiteral("неизвестная версия формата"));
        const quint32 count = le32(h + 4);
        m_headerLength = le16(h + 8);
        m_recordLength = le16(h + 10);
        if (count > 0x7fffffffu / 2)
            fail(QStringLiteral("неверное число записей"));
        m_recordCount = int(count);
        const int month = h[2], day = h[3];
        m_lastUpdate = QDate(1900 + h[1], month, day);
        if (m_headerLength < kHeaderSize + 1 || m_headerLength > kHeaderSize + 256 * kDescriptorSize + 264)
            fail(QStringLiteral("неверная длина заголовка"));
        const QByteArray rest = m_file.read(m_headerLength - kHeaderSize);
        if (rest.size() < m_headerLength - kHeaderSize)
            fail(QStringLiteral("заголовок обрезан"));
        int offset = 0;
        int pos = 0;
        for (;; pos += kDescriptorSize) {
            if (pos >= rest.size())
                fail(QStringLiteral("нет конца описания полей"));
            if (uchar(rest[pos]) == 0x0D)
                break;
            if (pos + kDescriptorSize > rest.size())
                fail(QStringLiteral("описание поля обрезано"));
            const auto *d = reinterpret_cast<const uchar *>(rest.constData() + pos);
            DbfField f;
            f.name = QString::fromLatin1(reinterpret_cast<const char *>(d), int(qstrnlen(reinterpret_cast<const char *>(d), 11))).toUpper();
            f.type = char(d[11]);
            f.length = d[16];
            f.decimals = d[17];
            if (f.type == 'C')
                f.length |= d[17] << 8, f.decimals = 0; // long character fields use both bytes
            f.offset = offset;
            if (f.length == 0)
                fail(QStringLiteral("поле %1 нулевой длины").arg(f.name));
            offset += f.length;
            m_fields.push_back(f);
        }
        if (m_fields.empty())
            fail(QStringLiteral("нет полей"));
        if (m_recordLength != offset + 1)
            fail(QStringLiteral("длина записи не совпадает с полями"));
        const qint64 needed = qint64(m_headerLength) + qint64(m_recordCount) * m_recordLength;
        if (m_file.size() < needed)
            fail(QStringLiteral("файл обрезан (записей в заголовке %1, в файле %2)")
                     .arg(m_recordCount)
                     .arg(std::max<qint64>(0, m_file.size() - m_headerLength) / m_recordLength));
    } catch (...) {
        m_file.close();
        m_fields.clear();
        m_recordCount = 0;
        throw;
    }
    rewind();
}

void DbfReader::close() {
    if (m_file.isOpen())
        m_file.close();
    m_fields.clear();
    m_buffer.clear();
    m_record = nullptr;
    m_recordCount = 0;
    m_read = 0;
    m_bufferPos = 0;
    m_lastUpdate = QDate();
}

void DbfReader::rewind() {
    m_file.seek(m_headerLength);
    m_buffer.clear();
    m_bufferPos = 0;
    m_read = 0;
    m_record = nullptr;
}

int DbfReader::fieldIndex(const QString &name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool DbfReader::fillBuffer() {
    const int want = std::min(kBufferRecords, m_recordCount - m_read);
    if (want <= 0)
        return false;
    m_buffer.resize(qsizetype(want) * m_recordLength);
    const qint64 got = m_file.read(m_buffer.data(), m_buffer.size());
    if (got != m_buffer.size()) {
        // The header was checked against the file's length when it opened: a file shorter now
        // has been cut or replaced since, which the system's error text would not tell.
        const qint64 records = std::max<qint64>(0, m_file.size() - m_headerLength) / m_recordLength;
        if (records < m_recordCount)
            throw DbfError(QStringLiteral("Файл %1 прочитан не полностью: в нём %2 записей из %3, указанных в заголовке "
                                          "(файл обрезан или изменён во время чтения).")
                               .arg(m_fileName)
                               .arg(records)
                               .arg(m_recordCount));
        throw DbfError(QStringLiteral("Ошибка чтения файла %1: %2.").arg(m_fileName, m_file.errorString()));
    }
    m_read += want;
    m_bufferPos = 0;
    return true;
}

bool DbfReader::next() {
    if (!m_file.isOpen())
        return false;
    for (;;) {
        if (m_bufferPos >= m_buffer.size() && !fillBuffer()) {
            m_record = nullptr;
            return false;
        }
        const char *rec = m_buffer.constData() + m_bufferPos;
        m_bufferPos += m_recordLength;
        if (*rec == '*')
            continue;
        m_record = rec;
        return true;
    }
}

QByteArray DbfReader::raw(int field) const {
    if (!m_record || field < 0 || size_t(field) >= m_fields.size())
        return {};
    const DbfField &f = m_fields[size_t(field)];
    return QByteArray(m_record + 1 + f.offset, f.length);
}

QString DbfReader::text(int field) const {
    if (!m_record || field < 0 || size_t(field) >= m_fields.size())
        return {};
    const DbfField &f = m_fields[size_t(field)];
    const char *p = m_record + 1 + f.offset;
    int n = f.length;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return Text::decode(QByteArrayView(p, n), m_codePage);
}

} // namespace Platform::Dbf
