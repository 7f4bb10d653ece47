#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// The text-level canonicalisation over which the sick-leave messages' digests are computed. The
// fund verifies them with W3C Exclusive XML Canonicalization 1.0 (without comments), so for the
// fragments the program signs the output is exactly that: namespace declarations only where an
// element or attribute uses them and no output ancestor has written them, declarations sorted by
// prefix and attributes by namespace URI and local name (code point order), values in double
// quotes, empty-element tags expanded, entity and character references decoded and text and
// values escaped again as the standard does, line ends of text normalised to LF, all in UTF-8.
// Unlike a parser it copies processing instructions, the XML declaration among them, as they
// stand, and does not check well-formedness beyond the nesting of end tags.
namespace Exchange::Services {

// A fragment that cannot be canonicalised; message() is one of the "Failed XML: ..." texts.
class XmlCanonicalError : public std::runtime_error {
public:
    explicit XmlCanonicalError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The pieces of text: every separator other than the first counts as the first; pieces are also
// separated by runs of characters up to the blank (codes 1 to 32), which are skipped around them;
// a piece that begins with a double quote runs to its closing quote, the quotes removed and a
// doubled quote inside reduced to one; empty pieces are dropped.
QStringList SplitBySeparators(const QString &separators, const QString &text);

// text without the run of ch at its start.
QString TrimLeadingChar(const QString &text, QChar ch);

// The element name of a tag text (the characters between "<" and ">"): its first piece without
// leading "/". Raises "Failed XML: Can not extract " + tag text for a tag of white space only.
QString XmlElementName(const QString &tagText);

struct XmlAttributeToken {
    QString qName;
    QString prefix; // before the first ":" of qName, empty when there is none
    QString localName;
    QString value; // between the quotes, as written (references not decoded)
};

// One "name=value" token of a tag, trimmed: the value is what stands between the quotes after the
// first "=" (either quote); a token without "=" is a name with an empty value.
XmlAttributeToken ParseXmlAttribute(const QString &token);

// Canonical character data of a text run, in UTF-8: line ends become LF, references are decoded,
// then "&", "<", ">" and CR are escaped ("&amp;", "&lt;", "&gt;", "&#xD;"); a quotation mark
// stays as it is. Raises XmlCanonicalError for an unknown entity reference.
QByteArray EscapeXmlText(const QString &text);

// The in-scope state while a text is canonicalised: for each prefix the namespace declarations in
// scope and the declarations the output has in scope, innermost last, and one frame per open
// element with the prefixes it added to either, so that closing it takes them off again. Looking
// a prefix up takes the same time however deep the element is.
struct CanonicalState {
    struct Frame {
        QString qName;
        QStringList declaredPrefixes;
        QStringList renderedPrefixes;
    };
    QString path = QStringLiteral("\\"); // "\" + each open element's name + "\"
    std::vector<Frame> frames;
    QHash<QString, QStringList> declared; // prefix ("" for the default) -> URIs
    QHash<QString, QStringList> rendered;

    QString lookup(const QString &prefix, bool *found) const;
    // The URI the output has in scope for prefix, or nullptr.
    const QString *renderedUri(const QString &prefix) const;
    // Records a declaration or a rendered declaration at the innermost frame.
    void declare(const QString &prefix, const QString &uri);
    void render(const QString &prefix, const QString &uri);
    // Closes the innermost frame with what it declared and rendered.
    void popFrame();
};

// The canonical start tag (with "<" and ">") of a tag text; opens the element in state. Raises
// "Failed XML: unknown namespace \"p\"" for a used prefix that has no declaration in scope.
QString CanonicalStartTag(const QString &tagText, CanonicalState &state);

// Canonicalises a fragment. namespaceLines ("prefix=URI" per line, "=URI" for the default
// namespace) are declarations in scope around the fragment, rendered where the fragment first
// uses them. Raises XmlCanonicalError.
QByteArray CanonicalizeXml(const QString &text, const QString &namespaceLines = QString());

} // namespace Exchange::Services
