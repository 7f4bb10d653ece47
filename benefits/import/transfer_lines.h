#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

namespace Benefits::Import {

// One entry of the transfer-line map: what the case line of an element carries after its name
// and value. The procedure PR_INSERT_TEMP1 decides from the element name alone where a value
// lands; these fields travel in the line for the reader of TEMP1, never as the procedure's target.
struct Temp1MapEntry {
    QLatin1String name;
    QLatin1String targetTable;
    QLatin1String lookupTable;
    QLatin1String targetColumn;
    QLatin1String lookupColumn;
    char kind;                 // 'Z', 'S', 'I', 'N' or 'D'
    QLatin1String whenEmpty;   // the value sent for an empty one; empty for most names
    bool orderByBenefitType = false; // target column ID_ORDER_BER for benefit type "2", else ID_ORDER_CARE
};

// Every element name a case line can carry, in the order the register import tests them.
std::span<const Temp1MapEntry> Temp1LineMap();

// The entry of the name (exact, case-sensitive), null when the name has none.
const Temp1MapEntry *findTemp1Entry(QStringView name);

// The target column of the entry; for the order elements it follows the last benefit type read.
QString temp1TargetColumn(const Temp1MapEntry &entry, const QString &lastBenefitType = QString());

// The case line of an element: name~value~table~lookup table~column~lookup column~kind~, the
// value escaped as every TEMP1 field is (PR_TEMP1_FIELD undoes it), so that "~", "\" and line
// breaks stay inside their field. An empty value becomes the entry's text for an empty value.
// A name without an entry gives no line.
std::optional<QString> temp1CaseLine(QStringView name, const QString &value,
                                     const QString &lastBenefitType = QString());

// The same line for an entry of another map of the same shape (the certificate journal's register
// import names its own elements): the entry's name, the value and the entry's fields.
QString temp1CaseLine(const Temp1MapEntry &entry, const QString &value, const QString &lastBenefitType = QString());

// Checks the value of an element before it becomes a case line, by what the element holds: a
// date (the element names of dates, and kind 'D'), an integer (kind 'I'), an amount (kind 'N'), a
// certificate number (12 digits), an OGRN (13 or 15 digits) or a sex (М, Ж, M, F, 0 or 1). An
// empty value passes, except the certificate number when `certificateRequired`. A value that
// PR_INSERT_TEMP1 could not take, or would store as null, is refused with
// Platform::Text::OutsideTextError, whose message names the element and the value.
void CheckTemp1Value(QStringView name, const QString &value, bool certificateRequired = false);

// The root's attributes the header line carries, in their order.
inline const std::array<QLatin1String, 6> Temp1HeaderAttributes{
    QLatin1String("email"),    QLatin1String("phone"),   QLatin1String("author"),
    QLatin1String("software"), QLatin1String("version"), QLatin1String("version_software")};

// The header line of a register file: the root's name, its six attributes (empty when missing)
// in the order of Temp1HeaderAttributes, and "Z"; every field escaped.
QString temp1HeaderLine(const QString &rootName, const std::array<QString, 6> &attributes);

enum class Temp1PeriodList { Periods, PeriodsExcl };

// A period line: PERIODS (kind "P") or PERIODS_EXCL (kind "E"), the period's number in its list
// and the item's number within the period (both from 1), the item's name and its value with
// blanks and control characters trimmed from both ends; the sixth field is empty.
QString temp1PeriodLine(Temp1PeriodList list, int period, int item, const QString &name, const QString &value);

// Text whose UTF-8 bytes arrived one byte per windows-1251 character (a scanner typing the
// code's bytes, a file whose declared encoding does not match its bytes) is decoded into what it
// means. The lines are joined, each followed by CR LF, and taken as UTF-8; when that is not valid
// UTF-8 (windows-1251 Cyrillic in practice never is), when a character has no windows-1251 byte,
// or when it decodes to nothing, the lines stay as they are. A decoded character without a place
// in windows-1251 becomes "?", as the program's 8-bit texts hold it.
void RepairUtf8Lines(QStringList &lines);

} // namespace Benefits::Import
