#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

// The rules the three person books (doctors, other persons, relatives) apply to their records,
// apart from any window or database: the person-type check list's value, the required fields,
// the relatives' SNILS, the passport's series and number, and the address defaults.
namespace Refbooks::Persons {

// The person-type check list keeps its value as an integer: bit n (from 0) is set when item n
// is ticked. At most 31 items take part; later items are never ticked.
constexpr int kMaxTypeItems = 31;
int typeListValue(const std::vector<bool> &ticked);
std::vector<bool> tickedTypeItems(int value, int itemCount);

// The text of the required-field message for a person, or empty when nothing is missing: the
// introduction followed by "[Фамилия]" and "[Имя]" for each null part, each ended by LF CR.
QString missingRequiredFields(const QVariant &surname, const QVariant &fstname);

// The relatives' SNILS as typed into its mask ("000-000-000 00"): Empty when nothing but the
// mask's literals and blanks is left (stored as null), Invalid when digits were typed but the
// text is shorter than 14 characters, Accepted otherwise (stored as typed; no control digits).
enum class SnilsEntry { Empty, Invalid, Accepted };
SnilsEntry checkSnilsEntry(const QString &text);
extern const QString SnilsEntryError; // "Ошибка ввода поля СНИЛС"

// Identity documents. The passport of a citizen of the Russian Federation is the document type
// of code "21"; only that code, not a type whose text merely contains "21", takes its rules.
extern const QString PassportTypeCode;    // "21"
extern const QString PassportSeriesMask;  // "!99 99;1;_"
extern const QString PassportNumberMask;  // "!999999;1;_"
bool isPassportType(const QString &typeCode);
// The code of a document type shown as "[code] name" (the type list's text), or empty.
QString typeCodeOfText(const QString &typeText);
// The passport's checks: the message for a wrong series (not 5 characters with exactly one
// blank) or a wrong number (not 6 characters with no blank), or empty when they pass.
QString passportSeriesError(const QString &series);
QString passportNumberError(const QString &number);
// The document's stored number: the series (empty when null), a blank and the number.
QString documentNumber(const QVariant &series, const QVariant &number);
// A typed text put through an edit mask's pattern: '9' and '0' take the text's next character
// (a blank when it has run out), any other character of the pattern stands as a literal and
// takes the text's character when that is the same literal. Extra characters are dropped.
QString formatThroughMask(const QString &text, const QString &mask);

// Addresses of a person: an address saved without an index keeps "000000" as index and text.
extern const QString EmptyAddressIndex; // "000000"
bool isEmptyAddressIndex(const QVariant &index);
// The values the clear button of the KLADR row writes, field by field (a null QVariant empties).
const std::vector<std::pair<QString, QVariant>> &clearedKladrFields();

// The year list of the days of care used before the pilot project: an empty entry, then every
// year from 2001 to the current year plus 6.
QStringList careYearItems(int currentYear);

// The roles a user account may have, as the account column shows them.
struct RoleItem {
    int value;
    QString text;
};
const std::vector<RoleItem> &accountRoles();

} // namespace Refbooks::Persons
