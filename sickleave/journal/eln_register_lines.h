#pragma once

#include <benefits/import/transfer_lines.h>

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

namespace Platform::Xml {
struct XmlNode;
}

// The lines of TEMP1 that the certificate journal's register import makes of a register file
// (GUI-free). They are the benefit register's transfer lines (header line, element lines, period
// lines; every field escaped so that "~", "\" and line breaks stay in their field), over the
// benefit import's map narrowed to what the journal reads: fewer elements, no "1" for an empty
// PRIMARY_FLAG, and the order elements always aimed at ID_ORDER_CARE.
namespace SickLeave {

// The elements of a register row that give a line, with the fields their line carries, in the
// order of the benefit import's map.
std::span<const Benefits::Import::Temp1MapEntry> ElnRegisterLineMap();

// The entry of the name (exact, case-sensitive), null when the name gives no line.
const Benefits::Import::Temp1MapEntry *findElnRegisterEntry(QStringView name);

// The lines of a register document (its root element): the header line (the root's name, its
// attributes email, phone, author, software, version and version_software, "Z"), then for every
// row in document order its BATCH_NO line (empty when the row has none), then every other element
// of it in order with the element's line, or for PERIODS the
// lines of its periods (the items of a period, its attributes and then its child elements with
// their values trimmed, numbered together from 1). An element without an entry gives no line. In
// every line each "'" has become a double quote. Raises Benefits::Import::RegisterImportError at
// the first required element without a value (Benefits::Import::CheckRequiredElement).
QStringList ElnRegisterLines(const Platform::Xml::XmlNode &root);

} // namespace SickLeave
