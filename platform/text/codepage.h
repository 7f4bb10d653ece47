#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Platform::Text {

// The 8-bit code pages the program reads and writes. Both tables are our own and cover all 256
// bytes in both directions, so the results never depend on the machine's locale or on ICU.
enum class CodePage { Windows1251, Cp866 };

// Decodes 8-bit text. Every byte maps to one character; windows-1251's one undefined byte 0x98
// decodes to U+0098 so that decoding and encoding round-trip every byte.
QString decode(QByteArrayView bytes, CodePage page);

// Encodes text. A character the code page has no byte for becomes '?' (0x3F); a character
// outside the Basic Multilingual Plane (a surrogate pair) becomes one '?'.
QByteArray encode(QStringView text, CodePage page);

// Encodes text as encode() does, into out, which has room for text.size() bytes (a character never
// takes more than one byte); returns the number of bytes written.
qsizetype encodeInto(QStringView text, CodePage page, char *out);

// True when every character of text has a byte in the code page.
bool canEncode(QStringView text, CodePage page);

inline QString fromCp1251(QByteArrayView bytes) { return decode(bytes, CodePage::Windows1251); }
inline QByteArray toCp1251(QStringView text) { return encode(text, CodePage::Windows1251); }
inline QString fromCp866(QByteArrayView bytes) { return decode(bytes, CodePage::Cp866); }
inline QByteArray toCp866(QStringView text) { return encode(text, CodePage::Cp866); }

// Looks a code page up by a name as XML declarations and the database spell it
// ("windows-1251", "cp1251", "WIN1251", "cp866", "ibm866", "866"); case-insensitive.
bool codePageFromName(QStringView name, CodePage *page);

} // namespace Platform::Text
