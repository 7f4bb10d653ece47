#pragma once

#include <platform/text/codepage.h>

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

namespace Tools::KladrFixtures {

struct DbfColumn {
    QByteArray name; // at most 10 characters
    int length;      // character field of this many bytes
};

// Writes a dBase III table of character fields record by record; the record count goes into
// the header when the writer finishes. Texts are encoded in the code page given and cut or
// padded with blanks to their field's length.
class DbfWriter {
public:
    DbfWriter(const QString &fileName, std::vector<DbfColumn> columns, Platform::Text::CodePage page,
              QDate lastUpdate);
    ~DbfWriter(); // finishes

    void append(const QStringList &values, bool deleted = false);
    // Writes the count and the end mark; returns false when the file could not be written.
    bool finish();

private:
    QFile m_file;
    std::vector<DbfColumn> m_columns;
    Platform::Text::CodePage m_page;
    quint32 m_count = 0;
    QByteArray m_record;
    bool m_finished = false;
};

} // namespace Tools::KladrFixtures
