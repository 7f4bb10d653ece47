#pragma once

#include <QChar>
#include <QString>

// The small string routines of the imports (report files, CSV files of the report editors, the
// benefit-case register): one copy for all of them.
namespace Platform::Text {

// Every occurrence of a in s becomes b, in place.
void ReplaceChar(QString &s, QChar a, QChar b);

// Each occurrence of oldText, found from left to right and case-sensitively, becomes newText; the
// replaced text is never searched again ("aaa" with "aa" -> "b" gives "ba"). An empty oldText
// changes nothing.
QString ReplaceAll(const QString &text, const QString &oldText, const QString &newText);

// When s contains sep anywhere, s becomes its characters 7-10, newSep, characters 4-5, newSep,
// characters 1-2 ("dd.mm.yyyy" -> "yyyy-mm-dd"). The positions are fixed: a date written without
// leading zeros comes out garbled, as the files' readers have always had it.
void ReorderDate(QString &s, QChar sep, QChar newSep);

} // namespace Platform::Text
