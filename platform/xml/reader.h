#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <stdexcept>
#include <vector>

namespace Platform::Xml {

// A document that cannot be read: not well-formed, an encoding we do not know or bytes that are
// invalid in it, a document type declaration or an entity reference. message() is Russian text
// for the user and names the line and column where the reader stopped.
class XmlReadError : public std::runtime_error {
public:
    explicit XmlReadError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct XmlAttribute {
    QString namespaceUri; // empty for an unprefixed attribute
    QString name;         // local name
    QString qualifiedName;
    QString value;
};

// One element of a read document, with its namespace resolved. Character data of the element's
// own (direct) text and CDATA sections is joined in text; comments and processing instructions
// are dropped. Children are owned.
struct XmlElement {
    QString namespaceUri;
    QString name; // local name
    QString qualifiedName;
    QList<XmlAttribute> attributes;
    QString text;
    std::vector<std::unique_ptr<XmlElement>> children;

    // The first child with this namespace and local name, or nullptr.
    const XmlElement *child(QStringView ns, QStringView localName) const;
    // The value of the attribute with this namespace and local name; hasAttribute tells it apart
    // from an empty value.
    QString attribute(QStringView ns, QStringView localName) const;
    bool hasAttribute(QStringView ns, QStringView localName) const;
};

// Decodes the bytes of an XML document to text by its byte order mark or, without one, by the
// encoding its declaration names: UTF-8 (also when nothing is declared), UTF-16, windows-1251 and
// cp866. Raises XmlReadError for another encoding or for bytes that are invalid in it.
QString decodeXmlBytes(const QByteArray &bytes);

// Reads a whole document into a tree. Untrusted input is welcome: a document type declaration
// (and with it every entity declaration) is refused before any element is read, so no entity is
// ever expanded and nothing is fetched; only the five predefined entities and character
// references are understood. Raises XmlReadError.
std::unique_ptr<XmlElement> readXml(const QByteArray &bytes);
// The same over text already decoded (an encoding named in its declaration is not looked at).
std::unique_ptr<XmlElement> readXmlText(const QString &text);

} // namespace Platform::Xml
