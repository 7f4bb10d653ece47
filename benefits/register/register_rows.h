#pragma once

#include <platform/text/name_text.h>

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <vector>

// The contents of a benefit register's ROW element, held as data: one table of element rules per
// register version, read in order by the writer. The table of 1.7.7 is written out whole; every
// older version's table is a list of edits applied by ApplyEdits onto the table of the version
// after it (1.7.6 onto 1.7.7, 1.7.5 onto 1.7.6, and so on down to 1.7), so a rule that an older
// version shares is written once.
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

    QVariant value(const char *field) const;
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

    // The values the rules have read from the record, by the address of the field name: the rules
    // of one row read each field several times. A hit is taken only when the record's key is the
    // name's text.
    struct Found {
        const char *field = nullptr;
        const QString *key = nullptr;
        const QVariant *value = nullptr;
    };
    mutable std::array<Found, 512> found{};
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

// What differs between register versions outside the rows. The batch range and the default
// batch name follow the code (BatchNumberLimit, the export driver).
struct VersionProfile {
    QString code;                 // HLExportVersion's code, "177"
    QString versionAttribute;     // "1.7.7"
    bool optionalKppOgrn = true;  // EMPL_KPP and EMPL_OGRN left out of the start tag when empty
    int headerAttributes = 10;    // the start tag's attributes: 6 (author's only) or 10 (with the insurer's)
    bool cutShortDay = false;     // KF_SHORT_DAY cut to four characters (versions before 1.7.5)
    bool honoursShort = false;    // the short register takes only IS_SHORT_REESTR rows
    bool certificateFlags = true; // the per-row flags E and S (1.7.7); False in older versions
};

// One change of a version's table against the table it is made from. The row is found by its
// element name (the occurrence-th row of that name, for the two PAYCARD_NUM rows). Change sets
// the members given here and leaves the others: the guard, the required-when, the value source
// (field or derivation), the format and the caption.
struct RuleEdit {
    enum class Op { Remove, Change, InsertAfter };
    Op op = Op::Change;
    const char *at = nullptr;
    int occurrence = 1;
    // Change:
    bool setWritten = false;
    Condition written = nullptr;
    bool setRequired = false;
    Condition required = nullptr;
    const char *field = nullptr;      // a new field as value source (the derivation dropped)
    Derivation derive = nullptr;      // a new derivation as value source
    bool setFormat = false;
    Format format = Format::Text;
    const char *caption = nullptr;
    // InsertAfter: the rules that follow the named row, in order.
    std::vector<ElementRule> rules;
};

// The table made from base by the edits, in their order. An edit naming no row of the table is a
// fault of the tables and throws std::logic_error.
std::vector<ElementRule> ApplyEdits(const std::vector<ElementRule> &base, const std::vector<RuleEdit> &edits);

// The profile of a version code ("17", "171", "172", "173", "174", "175", "176", "177"); null for
// any other code. The short register is "172" with HLExportShort.
const VersionProfile *ProfileOf(const QString &code);
const VersionProfile &Profile177();
// The rules of ROW in version 1.7.7, in the order of the file.
const std::vector<ElementRule> &Rows177();
// The rules of ROW of a version code, the short register of 1.7.2 when shortRegister is True;
// null for an unknown code.
const std::vector<ElementRule> *RowsOf(const QString &code, bool shortRegister = false);

// IsElnRow: the electronic flag for a row (always False in a plain data unload).
bool IsElnRow(const QVariantMap &row, bool asRegister);
// IsSpecialLnNumber: one of the five numbers that stand for a certificate not yet numbered.
bool IsSpecialLnNumber(const QString &lnCode);
// The reference kind: CERT_TYPE cut to two characters, empty when "35" or when O_CERT_NO has a value.
QString ReferenceKind(const QVariantMap &row);
// OptionalAttr: ` Name="Value"` when always or Value is not empty, else empty (Value escaped).
QString OptionalAttr(const QString &value, const QString &name, bool always);

} // namespace Benefits::Register
