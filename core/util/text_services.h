#pragma once

#include <platform/text/rounding.h>

#include <QString>
#include <QVariant>

class QIODevice;

namespace Core {

// The N-th field (N from 1) of the trimmed text, a field being the run of characters before an
// occurrence of separator. Only fields followed by the separator count: a last field without one
// is never returned, and N beyond the terminated fields gives "". A separator of more than one
// character never matches.
QString GetDelimitedField(int n, const QString &separator, const QString &text);

// quote + text with every quote doubled + quote.
QString QuoteStr(const QString &text, QChar quote);

// Escapes a text for an XML attribute or element: line feed, carriage return, '"', '<' and '>'
// become character references ("&#10;", "&#13;", "&#34;", "&#60;", "&#62;"), "&quot;" becomes
// "&#34;", references already in the text ("&#34;", "&#x22;", "&amp;", "&lt;", "&gt;", "&apos;")
// stay as they are, and every other '&' becomes "&#38;" so the result is always well-formed.
QString XmlEscape(const QString &text);

// The device's bytes from its current position to its end, read as windows-1251 text.
QString StreamToWideString(QIODevice *stream);

// The file version of one of the program's own files ("1.0.0.0"); empty for any other file or
// a file that does not exist. Our binaries carry the version compiled into the build.
QString GetFileVersionStr(const QString &fileName);

// Sets AppPath to the program's folder and reads ident of section from the INI file
// AppPath + "/" + fileName, read as windows-1251 bytes; defaultValue when the file, the section
// or the value is missing. Section and value names compare case-insensitively; blanks around a
// value and one pair of quotes around it are removed, as the system's INI reader does.
QString ReadIniString(const QString &fileName, const QString &section, const QString &ident,
                      const QString &defaultValue);

// 0 for a null value; defaultValue when v is not of an integer kind; otherwise v as an integer.
int VarToIntDef(const QVariant &v, int defaultValue);

// Writes "Left" and "Top" under FormsRegKey + "\Report\" + name; a failure shows
// "Ошибка записи смещения".
void SaveOffsetReport(const QString &name, int left, int top);

// Whether the machine has a network connection: an interface that is up and running with an
// address, other than the loopback.
bool IsInternetConnected();

using Platform::Text::RoundHalfUp;
using Platform::Text::RoundToDigits;
using Platform::Text::RoundToParts;

} // namespace Core
