#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <vector>

// The contents of a benefit register's ROW element, held as data: one table of element rules per
// register version, read in order by the writer. A later version's table is an edit of an earlier
// one (copy it, then replace, insert or remove rules by element name).
namespace Benefits::Register {

// What the writer knows about the row being written when it tests a rule's conditions. For the
// rules of a period list (excluded or downtime periods) `record` is the period.
struct RowContext {
    const QVariantMap &record;
    bool E = false;       // the electronic flag: a register export of a row with LN_TYPE > 0
    bool S = false;       // the special certificate number flag
    QString T;            // the first character of DOC_TYPE's decimal text
    QString docType;      // DOC_TYPE's whole text
    QString refKind;      // the reference kind of a child-birth case
    QString batchNo;      // BATCH_NO of the row

    QVariant value(const char *field) const { return record.value(QLatin1String(field)); }
    // Not null.
    bool has(const char *field) const;
    // A value whose text is not empty.
    bool filled(const char *field) const { return !text(field).isEmpty(); }
    QString text(const char *field) const;
    qlonglong number(const char *field) const { return value(field).toLongLong(); }
    bool is(const char *field, const char *text) const { return this->text(field) == QLatin1String(text); }
    // T is one of the characters given ("1256": T is 1, 2, 5 or 6).
    bool t(const char *kinds) const { return !T.isEmpty() && QLatin1String(kinds).contains(T); }
    // The field's text occurs inside text (an empty field never does).
    bool within(const char *field, const char *text) const;
    // CALC_CONDITION1 + "," + CALC_CONDITION2 + "," + CALC_CONDITION3 contains text.
    bool conditionsContain(const char *text) const;
    bool paper() const { return number("LN_TYPE") == 0; }
};

enum class Format { Integer, Number, Date, Text };

// Where the element's content comes from: a field of the row, a value worked out from the row, or
// one of the period lists whose records become child containers.
enum class RuleKind { Element, ExcludedPeriods, DowntimePeriods };

using Condition = bool (*)(const RowContext &);
using Derivation = QVariant (*)(const RowContext &);

struct ElementRule {
    const char *name;
    const char *field;          // the row's field; null when derive gives the value
    Derivation derive;          // the worked-out value, or null
    Format format;
    Condition written;          // the guard; null: none
    Condition required;         // null: never required
    const char *emptyValue;     // the neutral value that counts as empty, or null
    const char *caption;        // the element's name for the user
    RuleKind kind = RuleKind::Element;
    const char *itemName = nullptr;                   // period lists: the container of one period
    const std::vector<ElementRule> *itemRules = nullptr; // period lists: the rules of one period
};

// What differs between register versions outside the rows.
struct VersionProfile {
    QString code;                 // HLExportVersion's code, "177"
    QString versionAttribute;     // "1.7.7"
    bool optionalKppOgrn = true;  // EMPL_KPP and EMPL_OGRN left out of the start tag when empty
    bool cutShortDay = false;     // KF_SHORT_DAY cut to four characters (versions before 1.7.5)
    bool honoursShort = false;    // the short register takes only IS_SHORT_REESTR rows
    int batchLimit = 9999;        // the largest sequence number of a day
    QString defaultBatchSuffix = QStringLiteral("_1899_12_31_0001:");
    bool replaceOpenErrorText = true; // an open error window gets the new text
};

const VersionProfile &Profile177();
// The rules of ROW in version 1.7.7, in the order of the file.
const std::vector<ElementRule> &Rows177();

// IsElnRow: the electronic flag for a row (always False in a plain data unload).
bool IsElnRow(const QVariantMap &row, bool asRegister);
// IsSpecialLnNumber: one of the five numbers that stand for a certificate not yet numbered.
bool IsSpecialLnNumber(const QString &lnCode);
// The reference kind: CERT_TYPE cut to two characters, empty when "35" or when O_CERT_NO has a value.
QString ReferenceKind(const QVariantMap &row);
// OptionalAttr: ` Name="Value"` when always or Value is not empty, else empty (Value escaped).
QString OptionalAttr(const QString &value, const QString &name, bool always);

} // namespace Benefits::Register
