#pragma once

#include "register_rows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace Platform::Xml {
class XmlElement;
}

namespace Benefits::Register {

// What the register writer reads from and records in the database. The database form is
// DbRegisterStore; tests give their own. Errors are thrown as std::exception.
class RegisterStore {
public:
    virtual ~RegisterStore() = default;
    // The export rows of the cases whose ids are joined by sep, in the order of the list.
    virtual QList<QVariantMap> exportRows(const QString &ids, const QString &sep) = 0;
    // The same rows handed to `row` one at a time and then forgotten, so that a long register
    // is never held whole; by default through exportRows.
    virtual void eachExportRow(const QString &ids, const QString &sep,
                               const std::function<void(const QVariantMap &)> &row);
    // Of the same rows only ID, LN_CODE and SURNAME, for the passes before the writing; by
    // default through eachExportRow.
    virtual QList<QVariantMap> exportKeys(const QString &ids, const QString &sep);
    // A case's excluded periods (CODE_VID_EXCL, START_DATE, END_DATE, ID_VID_EXCL) by id. Every
    // store hands its columns under their names in capitals.
    virtual QList<QVariantMap> excludedPeriods(int idHL) = 0;
    // A case's downtime periods (START_DATE, END_DATE, IDLE_AVERAGE) by id.
    virtual QList<QVariantMap> downtimePeriods(int idHL) = 0;
    // GET_FLTR_STATUS_HL: the status test (mode 5) or the status change (mode -1).
    virtual bool fltrStatus(int idHL, const QString &status, int mode) = 0;
    virtual void setBatchNo(const QString &batchNo, int idHL) = 0;
    // Whether every listed case holds the status (mode 5); by default one fltrStatus per case,
    // up to the first that does not.
    virtual bool allHoldStatus(const QList<int> &ids, const QString &status);
    // Gives every listed case the status (mode -1); by default one fltrStatus per case.
    virtual void setStatus(const QList<int> &ids, const QString &status);
    // The batch number prefix + n of the n-th listed case (from 1); by default one setBatchNo
    // per case.
    virtual void setBatchNumbers(const QString &prefix, const QList<int> &ids);
    // The case's validation: res 1 with the error lines when it has errors.
    virtual void checkRecord(int idHL, int &res, QStringList &errors) = 0;
    virtual bool isCalculated(int idHL) = 0;
    // Removes the hand-out record of this batch number (without its final ":").
    virtual void deleteBatchRows(const QString &batchNumber) = 0;
    // The next batch number of the insurer, empty when the database gives none.
    virtual QString batchNumber(const QString &number, const QString &version) = 0;
    // One export's changes are kept or undone together.
    virtual void beginExport() = 0;
    virtual void commitExport() = 0;
    virtual void rollbackExport() = 0;
};

// Everything a writer needs besides the database; no state of its own outlives one export.
struct WriterEnvironment {
    RegisterStore *store = nullptr;
    QStringList *listErrors = nullptr;  // the journal's HLListErrors
    QString *exportVersion = nullptr;   // HLExportVersion, "18" after every run
    bool asRegister = true;             // HLExportAsRegister
    bool shortRegister = false;         // HLExportShort
    QList<int> selectedIds;             // the journal's selection in selection order
    QList<int> shortIds;                // the selected ids marked IS_SHORT_REESTR = 1
    QVariantMap currentCase;            // the journal's current case (AUTHORNAME, AUTHORPHONE, AUTHOREMAIL)
    QString softwareVersion;            // the file version of the program
    // ShowExportErrors: shows the text in the error window (an open window gets the new text).
    std::function<void(const QString &)> showErrors;
    // ShowMessageBox(text, caption) with the information icon.
    std::function<void(const QString &, const QString &)> message;
};

// The register writer: one object per export.
class TXMLHL2011 {
public:
    explicit TXMLHL2011(WriterEnvironment env);

    // Write the register of version 1.7.7, 1.7.6 and 1.7.5. Count is the number of cases written
    // (0 when no file was saved); Errors the validation messages of the cases.
    void WriteRowset177(const QString &fileName, const QString &batchName, int &count, QString &errors);
    void WriteRowset176(const QString &fileName, const QString &batchName, int &count, QString &errors);
    void WriteRowset175(const QString &fileName, const QString &batchName, int &count, QString &errors);
    // Writes the register of the version HLExportVersion names among 1.7 to 1.7.4, the short
    // register of 1.7.2 with HLExportShort; any other code writes nothing (Count 0).
    void WriteRowset172(const QString &fileName, const QString &batchName, int &count, QString &errors);
    // The writer of the version code: 1.7.7, 1.7.6 and 1.7.5 by their own, every other code
    // through WriteRowset172.
    void WriteRowsetOf(const QString &version, const QString &fileName, const QString &batchName, int &count,
                       QString &errors);
    // The frame shared by the versions, over a version's profile and rows.
    void WriteRowset(const VersionProfile &profile, const std::vector<ElementRule> &rows, const QString &fileName,
                     const QString &batchName, int &count, QString &errors);
    // The single-case writer: writes nothing.
    void WriteCase(const QString &fileName, int &written) { (void)fileName; written = 0; }

    // Appends the element by the element rule; its errors go to the error list.
    void AddElement(Platform::Xml::XmlElement &node, const QString &name, const QString &caption,
                    const QVariant &value, bool required, bool check, const QString &format,
                    const QString &emptyValue);
    static QString FormatValue(const QVariant &value, bool required, const QString &format);
    static QString PadValue(const QString &text, const QString &format);

    // The attributes of ROWSET in order: the version's profile, the journal's current case (the
    // author) and the first export row (the insurer).
    std::vector<std::pair<QString, QString>> RootAttributes(const VersionProfile &profile,
                                                            const QVariantMap &firstRow) const;

    // The line number and surname used in the error lines.
    QString HLRowLnNumber = QStringLiteral("000000000000");
    QString HLRowSurname;
    // The file was saved by this writer.
    bool Saved = false;

private:
    // AddElement with the caption made only for an error line.
    void addElement(Platform::Xml::XmlElement &node, const QString &name, const std::function<QString()> &caption,
                    const QVariant &value, bool required, bool check, const QString &format,
                    const QString &emptyValue);
    void addRules(Platform::Xml::XmlElement &node, const std::vector<ElementRule> &rules, const RowContext &c,
                  int idHL);
    WriterEnvironment m_env;
    const VersionProfile *m_profile = nullptr;
};

// The value a rule reads, converted to the rule's format.
QVariant RuleValue(const ElementRule &rule, const RowContext &c);

} // namespace Benefits::Register
