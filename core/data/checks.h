#pragma once

#include <QString>

namespace Platform::Db {
class Transaction;
}

namespace Core {

// The Luhn checksum of a payment card number: more than 15 characters, all digits, and a
// weighted sum that is a multiple of 10 and not 0.
bool CheckLuhn(const QString &number);

// The extra rules of a card of the national payment system: no leading "0", 16 to 19
// characters, and not sixteen 8s.
bool CheckMirCard(const QString &number);

// The message the callers show when a card number fails CheckLuhn or CheckMirCard.
QString payCardRefusal();

enum class ControlCheck {
    Passed,      // message is empty
    Failed,      // message is the text to show
    ErrorShown,  // the check itself failed and its error has been shown; message refuses the post
};

// The control digits of an identifier as the database procedure pr_check_control_digital judges
// them, in the given transaction (the main data module's Transact). fieldCode is "INN", "OGRN",
// "OKPO", "RSBIK", "KSBIK", "HL" or "SNILS"; extra the bank code for the two account codes; kind
// chooses a more precise label ("ОГРН ЛПУ" ...). Never throws. When the statement fails the
// value does not pass: the error is shown once (here or by the error hook) and the result is
// ErrorShown with a non-empty message, which the caller must not show again.
ControlCheck CheckControlDigits(Platform::Db::Transaction &transaction, const QString &value,
                                const QString &extra, const QString &fieldCode, int kind, QString &message);

// The label of the field in the check's message.
QString controlDigitsLabel(const QString &fieldCode, int kind);

} // namespace Core
