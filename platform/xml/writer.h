#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Platform::Xml {

// A document that cannot be built or saved: an unknown encoding, a name that is no XML name, a
// file that cannot be written.
class XmlWriteError : public std::runtime_error {
public:
    explicit XmlWriteError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One element of a document being built: a name, attributes in the order they were first set,
// child elements and a text. An element with a text is written on one line as <X>text</X>; one
// whose text was set empty and that has no children as <X/>. Text and children are not mixed.
class XmlElement {
public:
    explicit XmlElement(const QString &name);
    XmlElement(const XmlElement &) = delete;
    XmlElement &operator=(const XmlElement &) = delete;

    const QString &name() const { return m_name; }

    // Sets an attribute. Setting a name again replaces its value and keeps its first place.
    void setAttribute(const QString &name, const QString &value);
    // Appends a child element and returns it; it lives as long as this element.
    XmlElement &addChild(const QString &name);
    // The element's character data, escaped when written.
    void setText(const QString &text) { m_text = text; }
    const QString &text() const { return m_text; }

    const std::vector<std::pair<QString, QString>> &attributes() const { return m_attributes; }
    const std::vector<std::unique_ptr<XmlElement>> &children() const { return m_children; }
    // The value of an attribute, or a null string when it is not set.
    QString attribute(const QString &name) const;

private:
    QString m_name;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<std::unique_ptr<XmlElement>> m_children; // owned
    QString m_text;
};

// A document written in the exact shape a fixed file format asks for: the declaration naming the
// encoding, processing instructions of the prolog in the order added, and the element tree with
// each element on a line of its own, indented by its depth, attributes in the order set, an
// element without children written as <X .../>, and the same line end after every line.
//
// Encodings: "UTF-8" or an 8-bit code page that Platform::Text knows ("windows-1251", "cp866").
// A character the code page has no byte for is written as a character reference, so no text is
// lost. Characters that no XML 1.0 document may hold (control characters other than tab, line
// feed and carriage return, U+FFFE, U+FFFF, half a surrogate pair) are left out of attribute
// values, so that every document written can be read back.
class XmlDocument {
public:
    struct Layout {
        QString lineEnd = QStringLiteral("\r\n");
        QString indent = QStringLiteral("  ");
    };

    // Throws XmlWriteError for an encoding it cannot write.
    explicit XmlDocument(const QString &encoding);
    XmlDocument(const QString &encoding, Layout layout);
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;
    ~XmlDocument();

    // A processing instruction placed after the declaration, before the document element. The
    // data is written as given; a target that is no XML name, "xml" in any case, or data holding
    // "?>" is refused with XmlWriteError.
    void addProcessingInstruction(const QString &target, const QString &data);

    // The declaration carries standalone="yes" (off by default).
    void setStandalone(bool standalone);
    // What goes between the document element's name and its first attribute (one blank by
    // default; some formats ask for two).
    void setDocumentElementGap(const QString &gap);

    // Creates the document element (once; a second call replaces the tree).
    XmlElement &setDocumentElement(const QString &name);
    XmlElement *documentElement() const { return m_root.get(); }

    // The encoded text of the whole document. Element and attribute names are checked here.
    QByteArray toByteArray() const;

    // Writes the document to a temporary file beside path and renames it into place, so that a
    // failure leaves an existing file of that name as it was. Throws XmlWriteError.
    void save(const QString &path) const;

    // The document written in pieces, for a document too large to be held as a tree: the
    // declaration, the instructions and the start tag of the document element with its
    // attributes (its children are left out); one element with its subtree at a depth below the
    // document element; and the end tag of the document element. The pieces in that order are
    // the bytes toByteArray gives for a document element with those children.
    QByteArray openingBytes() const;
    QByteArray elementBytes(const XmlElement &element, int depth) const;
    QByteArray closingBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<XmlElement> m_root;
};

// Writes a document's bytes to a temporary file beside path and renames it into place, as
// XmlDocument::save does. Throws XmlWriteError.
void saveXmlBytes(const QString &path, const QByteArray &bytes);

// Whether text is an XML name (letters, digits, '_', ':', '-', '.'; not starting with a digit,
// '-' or '.'). Non-ASCII letters are accepted as the XML name rules accept them.
bool isXmlName(const QString &text);

} // namespace Platform::Xml
