#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace Platform::Db {
class Transaction;
}
namespace Platform::Xml {
struct XmlNode;
}

namespace Benefits::Import {

// A register file whose contents the import refuses before anything is stored: an empty
// required element or a passport number that cannot be right. message() is the user's text.
class RegisterImportError : public std::runtime_error {
public:
    explicit RegisterImportError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Raises RegisterImportError with the element's message (ending in a carriage return) when the
// value of a required element (DOC_TYPE, SNILS, SURNAME, NAME, ID_TYPE, ID_NO, ID_DT, ID_DEPT,
// EMPLOYER, EMPL_REG_NO) is empty.
void CheckRequiredElement(const QString &name, const QString &value);

// CheckRequiredElement, then the value's own form (CheckTemp1Value): a date, number, certificate
// number, OGRN or sex that the database could not take is refused with RegisterImportError
// naming the element and the value, before anything is stored.
void CheckCaseElement(const QString &name, const QString &value);

// The passport number rule for ID_NO of a case whose ID_TYPE holds "21": a value longer than 12
// characters loses its blanks and is rebuilt as "NN NN NNNNNN"; a value shorter than 12 then, or
// one of more than ten characters without its blanks (which the form would cut), is refused with
// RegisterImportError. Twelve characters pass as they are.
QString PassportNumber(const QString &value);

// The header line of a register document: its root's name and the six header attributes.
QString RegisterHeaderLine(const Platform::Xml::XmlNode &root);

// The transfer lines of a register document: the header line, then for every child of the root
// (a case) its element lines in document order, the lists PERIODS and PERIODS_EXCL as period
// lines. Every case begins with its BATCH_NO line, the element's value or empty when the case has
// none, so that each case of the file stays a case of its own. The last DOC_TYPE read, also of an
// earlier case, chooses the order column of the HOLID_ORD_ elements. Raises RegisterImportError
// for the required elements and the passport number. Lines are not yet repaired (RepairUtf8Lines).
QStringList RegisterImportLines(const Platform::Xml::XmlNode &root);

// What the import needs of its window.
struct RegisterImportHooks {
    // The file check (TfrmHL.CheckXMLFileHL): shows its findings and tells whether to go on; root
    // is null for a file without any element.
    std::function<bool(const Platform::Xml::XmlNode *root)> check;
    // A message box with the caption "Внимание" and the information icon.
    std::function<void(const QString &text)> message;
    // The transfer lines of the read document; RegisterImportLines followed by RepairUtf8Lines
    // when not set. The certificate journal's import reads its files with lines of its own.
    std::function<QStringList(const Platform::Xml::XmlNode &root)> lines;
};

// Status of an import: nothing stored (refused, not loaded, or a line that could not be stored),
// the conversion failed, or the cases are made and committed.
inline constexpr int RegisterImportNotLoaded = 0;
inline constexpr int RegisterImportProcedureFailed = -1;
inline constexpr int RegisterImportDone = -500;

// Imports the register file: reads it with the safe reader (no DTD, no entities), has it checked,
// builds every line in memory and only then clears TEMP1, stores the lines and runs
// PR_INSERT_TEMP1 under one savepoint of the transaction (the main data module's Transact),
// committing retaining on success. Any failure rolls the savepoint back: TEMP1 and every table
// stay as they were, and the procedure never runs on part of a file. loadError tells that a
// database error stopped the load. Raises RegisterImportError and Platform::Xml::XmlReadError
// (file not readable, not well-formed, DTD or entities, past the reader's limits) before anything
// is stored; the caller shows them.
int ImportRegisterFile(Platform::Db::Transaction &transaction, const QString &fileName,
                       const RegisterImportHooks &hooks, bool &loadError);

} // namespace Benefits::Import
