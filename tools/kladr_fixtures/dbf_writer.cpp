#include "dbf_writer.h"

namespace Tools::KladrFixtures {

DbfWriter::DbfWriter(const QString &fileName, std::vector<DbfColumn> columns, Platform::Text::CodePage page,
                     QDate lastUpdate)
    : m_file(fileName), m_columns(std::move(columns)), m_page(page) {
    m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    int recordLength = 1;
    for (const auto &c : m_columns)
        recordLength += c.length;
    const int headerLength = 32 + 32 * int(m_columns.size()) + 1;
    QByteArray h(32, '\0');
    h[0] = 0x03;
    h[1] = char(lastUpdate.year() - 1900);
    h[2] = char(lastUpdate.month());
    h[3] = char(lastUpdate.day());
    h[8] = char(headerLength & 0xff);
    h[9] = char(headerLength >> 8);
    h[10] = char(recordLength & 0xff);
    h[11] = char(recordLength >> 8);
    for (const auto &c : m_columns) {
        QByteArray d(32, '\0');
        for (int i = 0; i < c.name.size() && i < 10; ++i)
            d[i] = c.name[i];
        d[11] = 'C';
        d[16] = char(c.length);
        h += d;
    }
    h += '\x0d';
    m_file.write(h);
    m_record.reserve(recordLength);
}

DbfWriter::~DbfWriter() { finish(); }

void DbfWriter::append(const QStringList &values, bool deleted) {
    m_record.clear();
    m_record += deleted ? '*' : ' ';
    for (size_t i = 0; i < m_columns.size(); ++i) {
        QByteArray v = i < size_t(values.size()) ? Platform::Text::encode(values[qsizetype(i)], m_page) : QByteArray();
        v.truncate(m_columns[i].length);
        m_record += v;
        m_record += QByteArray(m_columns[i].length - v.size(), ' ');
    }
    m_file.write(m_record);
    ++m_count;
}

bool DbfWriter::finish() {
    if (m_finished)
        return true;
    m_finished = true;
    m_file.write("\x1a", 1);
    const char count[4] = {char(m_count & 0xff), char(m_count >> 8 & 0xff), char(m_count >> 16 & 0xff),
                           char(m_count >> 24 & 0xff)};
    const bool ok = m_file.seek(4) && m_file.write(count, 4) == 4;
    m_file.close();
    return ok && m_file.error() == QFileDevice::NoError;
}

} // namespace Tools::KladrFixtures
