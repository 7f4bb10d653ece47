#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace Platform::Net {
class SoapObject;
}
namespace Platform::Xml {
struct XmlNode;
}

// Certificate data files: one certificate in the form of the fund's answer to a certificate
// request (an envelope whose Body holds the answer, its result, data, outRowset and responseRow).
// The file is untrusted: it is read by the safe reader (no document type, no entities), and
// element names match by local name in any namespace.
namespace SickLeave {

// Reads the file into a new FileOperationsLnUserGetLNDataOut whose data.outRowset.responseRow
// holds the record; ErrorText empty then. On failure ErrorText holds the text to show and
// Response is null: a file that can't be read, lacks the path to the record, has a date that is
// no "yyyy-mm-dd", an amount or integer that is no plain number or does not fit (ErrorText then
// adds the element and its value), or carries an annulled state.
void ParseElnDataFile(const QString &FileName, std::unique_ptr<Platform::Net::SoapObject> &Response,
                      QString &ErrorText);
// The same over the file's bytes.
void ParseElnData(const QByteArray &Bytes, std::unique_ptr<Platform::Net::SoapObject> &Response, QString &ErrorText);

// The child element of that name (local or qualified), or none.
const Platform::Xml::XmlNode *FindChildNode(const Platform::Xml::XmlNode *Node, const QString &Name);
// Its text; empty when there is none.
QString ChildNodeText(const Platform::Xml::XmlNode *Node, const QString &Name);
// The element at the end of the path Names[0..LastIndex] from Node, or none when a step is missing.
const Platform::Xml::XmlNode *FindNodePath(const Platform::Xml::XmlNode *Node, const QStringList &Names, int LastIndex);
QString NodePathText(const Platform::Xml::XmlNode *Node, const QStringList &Names, int LastIndex);

} // namespace SickLeave
