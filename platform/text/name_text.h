#pragma once

#include <QString>

namespace Platform::Text {

// A name written in the code (a field or element name of a table) as a QString, made once per
// thread: lookups by the same few hundred names need not build a QString for each. The text is
// checked on every hit, so storage reused for another text still gets its own.
const QString &NameText(const char *name);

// The QString holds exactly the Latin-1 text, read in one pass up to its terminating zero.
bool HoldsName(const QString &text, const char *name);

} // namespace Platform::Text
