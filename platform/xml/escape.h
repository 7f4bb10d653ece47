#pragma once

#include <QString>
#include <QStringView>

namespace Platform::Xml {

// Escapes character data: '&', '<' and '>' become "&amp;", "&lt;" and "&gt;".
QString escapeText(QStringView text);

// Escapes an attribute value written between double quotes: '&', '<', '>' and '"' become entity
// references, and tab, line feed and carriage return character references, so that a reader
// gives back exactly the text (attribute-value normalisation would turn them into blanks).
QString escapeAttribute(QStringView text);

} // namespace Platform::Xml
