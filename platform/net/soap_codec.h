#pragma once

#include "soap_object.h"

#include <platform/xml/reader.h>

#include <QString>
#include <QStringList>

namespace Platform::Net {

// The one writer and the one reader of message objects. A type's `ns` is an index into
// `namespaces`, the namespace values of the service (they are settings, so they are known only at
// run time).
//
// Writing: elements carry no prefix; an element whose namespace differs from the one in scope
// declares it as the default namespace (xmlns="..."), an unqualified element inside a qualified
// one undeclares it (xmlns=""). Text is escaped with Platform::Xml::escapeText, attribute values
// with escapeAttribute; bytes are base64 on one line. Nil is written as xsi:nil="true": the
// prefix xsi must be declared by the envelope around (soap_envelope.h does).
//
// Reading: namespace-aware; a field's element is found by its namespace and local name, other
// elements are skipped; an element with xsi:nil true, and an empty element of a number, flag or
// date, count as absent; a field that is missing keeps its default. A value that is not in its type's lexical form raises NetError (BadReply).

// The whole element `elementName` in the namespace of the object's type, holding the object.
QString writeSoapElement(const SoapObject &object, const QString &elementName, const QStringList &namespaces,
                         const QString &namespaceInScope = QString());

// Fills `object` (of the element's type) from the children and attributes of `element`.
void readSoapElement(const Platform::Xml::XmlNode &element, SoapObject &object, const QStringList &namespaces);

// The namespace of a type's elements: namespaces[type.ns], or empty for -1.
QString typeNamespace(const TypeDescriptor &type, const QStringList &namespaces);

extern const QString XsiNamespace; // http://www.w3.org/2001/XMLSchema-instance

} // namespace Platform::Net
