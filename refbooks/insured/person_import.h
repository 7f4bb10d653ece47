#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace Platform::Db {
class Transaction;
}

namespace Refbooks::Insured {

// The field separator of the import's work-table lines (the program's RecordSeparator).
inline constexpr QChar ImportSeparator = u'~';

// A value as it goes into a field of a work-table line: "\" becomes "\\", the separator "\s",
// LF "\n" and CR "\r", so that no value can add a field or split its line. The database's
// PR_TEMP1_FIELD undoes it.
QString escapeImportField(const QString &value);
// The fields escaped, each followed by the separator: one transfer line.
QString joinImportFields(const QStringList &fields);

// One row of the work table: the line and the person element of the file it comes from
// (counted from 1; 0 for the header line). The person number is what tells where one person's
// lines end and the next person's begin.
struct ImportLine {
    QString text;
    int person = 0;
};

// The rows of the work table for a file of insured persons: the header line of the root element
// (its name and the attributes author, software, version_software; empty when one is missing),
// then one value line for each known element of each person, in document order. The file is
// read by the safe reader (no document type, no entities). Raises Platform::Xml::XmlReadError for
// a file that cannot be read and for a person element (other than REFORDERS) holding elements.
std::vector<ImportLine> importRowsFromXml(const QByteArray &bytes);

// One message of an import for the user, shown with the information icon.
struct ImportMessage {
    QString text;
    QString caption;
};

struct ImportOutcome {
    // The procedure's result: the number of persons imported (1 or more); 0 when nothing was
    // imported; -1 when the procedure failed.
    int result = 0;
    std::vector<ImportMessage> messages;
};

// Imports the persons of the file in the given transaction (the main data module's Transact):
// the lines go into the attachment's own work table TEMP1, each with its person number, and
// PR_IMPORT_EMPL_FROM_TEMP1 makes the records, one person for each person element of the file. Everything runs under a savepoint; unless the result is 1 or more the savepoint is
// rolled back, so a refused, broken or hostile file leaves every person as it was. Nothing is
// committed: the caller commits. The work table keeps the lines of a successful import until the
// next import empties it. Database errors pass through the error hook first; none escapes.
ImportOutcome importPersonsFromXml(Platform::Db::Transaction &transaction, const QByteArray &bytes);

} // namespace Refbooks::Insured
