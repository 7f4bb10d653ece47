#pragma once

#include <QString>

namespace Exchange::Crypto {

// Values of certificate name strings ("C=RU, O=\"ООО \"\"Ромашка\"\"\", CN=Иванов"). Both take
// the text after the first occurrence of Name + "=" up to the next ", " that stands outside a
// quoted value; a missing attribute gives the empty text.

// The names remembered with a certificate: every double quote is removed from the value; a value
// that runs to the end of the string keeps its quotes.
QString GetDnValue(const QString &Name, const QString &Text);

// The names shown in the certificate choice: a value cut at ", " is trimmed; a value longer than
// one character in double quotes loses them, and doubled quotes inside become single.
QString GetDnValueTrimmed(const QString &Name, const QString &Text);

} // namespace Exchange::Crypto
