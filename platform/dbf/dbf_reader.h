#pragma once

#include <platform/text/codepage.h>

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>

#include <exception>
#include <vector>

namespace Platform::Dbf {

// A file that cannot be read as a dBase III table: missing, not a table, cut short or with
// inconsistent header fields. The message is for the user and names the file.
class DbfError : public std::exception {
public:
    explicit DbfError(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

struct DbfField {
    QString name; // upper case, as the header spells it
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0; // within the record, after the deletion flag
};

// Reads a dBase III table (.dbf) record by record, from the first to the last, without loading
// the file: only a buffer of records is held. The header is checked when the file opens (field
// descriptors, record length, and a file long enough for the records the header counts), so a
// cut or foreign file fails at once with DbfError and before any record is handed out.
//
// Character fields are decoded in the code page set (cp866 by default, as the classifier's files
// are written); raw() gives the undecoded bytes for callers that must look at them first.
// Records marked deleted are skipped. The file is opened read-only.
class DbfReader {
public:
    DbfReader() = default;
    ~DbfReader();
    DbfReader(const DbfReader &) = delete;
    DbfReader &operator=(const DbfReader &) = delete;

    // Throws DbfError; on failure the reader stays closed.
    void open(const QString &fileName);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    // Back before the first record (the next call of next() reads it).
    void rewind();

    const QString &fileName() const { return m_fileName; }
    // The record count of the header, deleted records included.
    int recordCount() const { return m_recordCount; }
    // The date of the last update written in the header; invalid when the header holds none.
    QDate lastUpdate() const { return m_lastUpdate; }
    const std::vector<DbfField> &fields() const { return m_fields; }
    // Index of the named field (any case), -1 when the table has none.
    int fieldIndex(const QString &name) const;

    void setCodePage(Text::CodePage page) { m_codePage = page; }
    Text::CodePage codePage() const { return m_codePage; }

    // Makes the next record that is not deleted current; false at the end. Throws DbfError when
    // the file cannot be read.
    bool next();
    // The current record's field as stored, padding included.
    QByteArray raw(int field) const;
    // The current record's field decoded, with the trailing blanks of the padding removed.
    QString text(int field) const;

private:
    void fail(const QString &what) const;
    bool fillBuffer();

    QFile m_file;
    QString m_fileName;
    Text::CodePage m_codePage = Text::CodePage::Cp866;
    int m_recordCount = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    QDate m_lastUpdate;
    std::vector<DbfField> m_fields;

    QByteArray m_buffer;     // whole records read ahead
    int m_bufferPos = 0;     // offset of the next record in the buffer
    int m_read = 0;          // records taken from the file so far
    const char *m_record = nullptr; // the current record, inside m_buffer
};

} // namespace Platform::Dbf
