#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// Limits of what the reader accepts; past one readXml raises XmlReadError naming the line.
inline constexpr int MaxXmlDepth = 3000;              // levels of nested elements
inline constexpr int MaxXmlAttributes = 1000;         // attributes of one element
inline constexpr int MaxXmlNamespacesInScope = 256;   // namespace declarations on an element and its ancestors
inline constexpr qsizetype MaxXmlText = 64 * 1024 * 1024; // characters of one element's text

// One element of a read document, with its namespace resolved. Character data of the element's
// own (direct) text and CDATA sections is joined in text; comments and processing instructions
// are dropped. Children are owned; destroying a tree takes no stack per level.
struct XmlNode {
    XmlNode() = default;
    XmlNode(XmlNode &&) = default;
    XmlNode &operator=(XmlNode &&) = default;
    ~XmlNode();

    QString namespaceUri;
    QString name; // local name
    QString qualifiedName;
    QList<XmlAttribute> attributes;
    QString text;
    std::vector<std::unique_ptr<XmlNode>> children;

    // The first child with this namespace and local name, or nullptr.
    const XmlNode *child(QStringView ns, QStringView localName) const;
    // The value of the attribute with this namespace and local name; hasAttribute tells it apart
    // from an empty value.
    QString attribute(QStringView ns, QStringView localName) const;
    bool hasAttribute(QStringView ns, QStringView localName) const;
};

// Decodes the bytes of an XML document to text by its byte order mark or, without one, by the
// encoding its declaration names: UTF-8 (also when nothing is declared), UTF-16, windows-1251 and
// cp866. Raises XmlReadError for another encoding or for bytes that are invalid in it.
QString decodeXmlBytes(const QByteArray &bytes);

// Checks the markup of a document, as text or as UTF-8 bytes, against the limits on nesting,
// attributes and namespace declarations above, in time linear in its size, before Qt's stream
// reader (whose checks of attributes and namespaces are quadratic in them) is given it. Raises
// XmlReadError naming the line; leaves malformed markup for the parser to report.
void checkXmlMarkupLimits(QStringView text);
void checkXmlMarkupLimits(QByteArrayView utf8);

// Reads a document element by element, for a document too large to hold as a tree, with the
// checks, limits and errors of readXmlText: the same document raises the same XmlReadError, and
// it is raised when the reader reaches its place (the limits on markup before the first element).
// Comments and processing instructions are passed over.
class XmlElementReader {
public:
    enum class Event {
        Start,   // an element starts: element() holds it, depth() its level
        Text,    // character data of the element at depth(): text()
        End,     // the element at depth() ends
        Finished // the document is read
    };

    explicit XmlElementReader(const QString &text);
    ~XmlElementReader();
    XmlElementReader(const XmlElementReader &) = delete;
    XmlElementReader &operator=(const XmlElementReader &) = delete;

    // The next event; raises XmlReadError.
    Event next();
    // The level of the current element: 0 for the root.
    int depth() const;
    // At Start: the element with its namespace resolved and its attributes, without children or
    // text; it may be moved from. Its attributes are read when it is first asked for.
    XmlNode &element();
    // At Start: the element's local name, without reading its attributes.
    const QString &name() const;
    // At Text: the characters, valid until the next call.
    QStringView text() const;
    // At Start: reads on to the element's end, checking all it holds as ever.
    void skipElement();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Reads a whole document into a tree. Untrusted input is welcome: a document type declaration
// (and with it every entity declaration) is refused before any element is read, so no entity is
// ever expanded and nothing is fetched; only the five predefined entities and character
// references are understood. The limits above bound nesting, attributes and text, and the time
// taken grows linearly with the input. Raises XmlReadError.
std::unique_ptr<XmlNode> readXml(const QByteArray &bytes);
// The same over text already decoded (an encoding named in its declaration is not looked at).
std::unique_ptr<XmlNode> readXmlText(const QString &text);

} // namespace Platform::Xml
