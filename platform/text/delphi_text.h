#pragma once

#include <QString>
#include <QStringView>

namespace Platform::Text {

// Delphi's Trim: removes leading and trailing characters up to and including the blank (every
// control character among them), unlike QString::trimmed, which follows Unicode's white space.
QString DelphiTrim(QStringView text);
// The same for a string, which comes back itself, without a copy, when it has nothing to trim.
QString DelphiTrim(const QString &text);
QString DelphiTrimLeft(QStringView text);
QString DelphiTrimRight(QStringView text);

// Delphi's StrToIntDef: an optional sign and decimal digits, or "$"/"0x" and hex digits, with
// blanks around allowed; anything else gives the default.
int StrToIntDef(QStringView text, int defaultValue);

} // namespace Platform::Text
