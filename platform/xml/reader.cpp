#include "reader.h"

#include <platform/text/codepage.h>

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

namespace Platform::Xml {

XmlReadError::XmlReadError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

XmlNode::~XmlNode() {
    // Children are taken out level by level into one list, so a deep tree is freed in a loop
    // instead of one nested destructor call per level.
    std::vector<std::unique_ptr<XmlNode>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<XmlNode> last = std::move(pending.back());
        pending.pop_back();
        if (!last)
            continue; // a child a caller has taken out of the tree
        for (auto &c : last->children)
            pending.push_back(std::move(c));
        last->children.clear();
    }
}

const XmlNode *XmlNode::child(QStringView ns, QStringView localName) const {
    for (const auto &c : children) {
        if (c->name == localName && c->namespaceUri == ns)
            return c.get();
    }
    return nullptr;
}

QString XmlNode::attribute(QStringView ns, QStringView localName) const {
    for (const auto &a : attributes) {
        if (a.name == localName && a.namespaceUri == ns)
            return a.value;
    }
    return {};
}

bool XmlNode::hasAttribute(QStringView ns, QStringView localName) const {
    for (const auto &a : attributes) {
        if (a.name == localName && a.namespaceUri == ns)
            return true;
    }
    return false;
}

namespace {

// The encoding pseudo-attribute of a leading XML declaration, read from bytes that are ASCII up
// to the end of the declaration in every encoding we accept without a byte order mark.
QByteArray declaredEncoding(const QByteArray &bytes) {
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*([\"'])([A-Za-z0-9._-]*)\\1"));
    const auto m = re.match(QString::fromLatin1(bytes.left(end)));
    return m.hasMatch() ? m.captured(2).toLatin1() : QByteArray();
}

QString decodeStrict(QStringDecoder::Encoding encoding, QByteArrayView bytes, const char *name) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw XmlReadError(QStringLiteral("Документ XML содержит байты, недопустимые в кодировке %1.")
                               .arg(QLatin1String(name)));
    return text;
}

// Drops the encoding pseudo-attribute from the declaration of decoded text, so that the stream
// reader does not try to decode a second time what is already text.
QString withoutDeclaredEncoding(QString text) {
    if (!text.startsWith(u"<?xml"))
        return text;
    const qsizetype end = text.indexOf(u"?>");
    if (end < 0)
        return text;
    static const QRegularExpression re(QStringLiteral("\\s+encoding\\s*=\\s*([\"'])[^\"']*\\1"));
    QString declaration = text.left(end);
    declaration.remove(re);
    return declaration + QStringView(text).mid(end);
}

QString position(const QXmlStreamReader &reader) {
    return QStringLiteral(" (строка %1, позиция %2)").arg(reader.lineNumber()).arg(reader.columnNumber());
}

// The code unit at i of text or of UTF-8 bytes: markup is ASCII in both.
char16_t unitAt(QStringView text, qsizetype i) { return text[i].unicode(); }
char16_t unitAt(QByteArrayView bytes, qsizetype i) { return uchar(bytes[i]); }

bool isBlankUnit(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Counts the markup of a document against the limits on nesting, attributes and namespace
// declarations, before the stream reader sees it: the stream reader compares each attribute
// with every other one and looks prefixes up through every declaration in scope, which is
// quadratic in them. Comments, CDATA sections and processing instructions are skipped, quoted
// values passed over, and a document type declaration stops the count (the reader refuses it).
// Malformed markup is left for the stream reader to report.
template <class View> void checkLimits(View text) {
    const qsizetype n = text.size();
    auto startsWith = [&](qsizetype at, const char *s) {
        for (; *s; ++s, ++at) {
            if (at >= n || unitAt(text, at) != char16_t(*s))
                return false;
        }
        return true;
    };
    // The position just after the next occurrence of end at or after from, or n.
    auto skipTo = [&](qsizetype from, const char *end) {
        for (qsizetype at = from; at < n; ++at) {
            if (unitAt(text, at) == char16_t(end[0]) && startsWith(at, end))
                return at + qsizetype(strlen(end));
        }
        return n;
    };
    std::vector<int> open; // namespace declarations of each open element
    int namespacesInScope = 0;
    qsizetype line = 1;
    qsizetype counted = 0; // line ends before this position are in line
    auto lineAt = [&](qsizetype pos) {
        for (; counted < pos; ++counted) {
            if (unitAt(text, counted) == u'\n')
                ++line;
        }
        return line;
    };
    qsizetype i = 0;
    while (i < n) {
        if (unitAt(text, i) != u'<') {
            ++i;
            continue;
        }
        if (startsWith(i, "<!--")) {
            i = skipTo(i + 4, "-->");
        } else if (startsWith(i, "<![CDATA[")) {
            i = skipTo(i + 9, "]]>");
        } else if (startsWith(i, "<?")) {
            i = skipTo(i + 2, "?>");
        } else if (startsWith(i, "<!")) {
            return;
        } else if (startsWith(i, "</")) {
            if (!open.empty()) {
                namespacesInScope -= open.back();
                open.pop_back();
            }
            i = skipTo(i + 2, ">");
        } else {
            int attributes = 0;
            int namespaces = 0;
            bool selfClosing = false;
            char16_t quote = 0;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                const char16_t c = unitAt(text, j);
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'=') {
                    ++attributes;
                    // The name before "=" says whether it declares a namespace; it stops at a
                    // blank, a quote or another "=", so no character is looked at twice.
                    qsizetype e = j;
                    while (e > i && isBlankUnit(unitAt(text, e - 1)))
                        --e;
                    qsizetype b = e;
                    while (b > i + 1) {
                        const char16_t p = unitAt(text, b - 1);
                        if (isBlankUnit(p) || p == u'"' || p == u'\'' || p == u'=')
                            break;
                        --b;
                    }
                    if ((e - b == 5 && startsWith(b, "xmlns")) || (e - b > 6 && startsWith(b, "xmlns:")))
                        ++namespaces;
                } else if (c == u'>') {
                    selfClosing = unitAt(text, j - 1) == u'/';
                    break;
                }
            }
            if (attributes > MaxXmlAttributes)
                throw XmlReadError(QStringLiteral("Элемент документа XML содержит больше %1 атрибутов (строка %2).")
                                       .arg(MaxXmlAttributes).arg(lineAt(i)));
            if (namespacesInScope + namespaces > MaxXmlNamespacesInScope)
                throw XmlReadError(QStringLiteral("В документе XML на одном элементе действует больше %1 объявлений пространств имён (строка %2).")
                                       .arg(MaxXmlNamespacesInScope).arg(lineAt(i)));
            if (!selfClosing) {
                if (open.size() >= size_t(MaxXmlDepth))
                    throw XmlReadError(QStringLiteral("Вложенность элементов документа XML больше %1 уровней (строка %2).")
                                           .arg(MaxXmlDepth).arg(lineAt(i)));
                open.push_back(namespaces);
                namespacesInScope += namespaces;
            }
            i = j >= n ? n : j + 1;
        }
    }
}

} // namespace

void checkXmlMarkupLimits(QStringView text) {
    checkLimits(text);
}

void checkXmlMarkupLimits(QByteArrayView utf8) {
    checkLimits(utf8);
}

QString decodeXmlBytes(const QByteArray &bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return decodeStrict(QStringDecoder::Utf8, view.sliced(3), "UTF-8");
    if (view.startsWith("\xFF\xFE"))
        return decodeStrict(QStringDecoder::Utf16LE, view.sliced(2), "UTF-16");
    if (view.startsWith("\xFE\xFF"))
        return decodeStrict(QStringDecoder::Utf16BE, view.sliced(2), "UTF-16");
    // UTF-16 without a byte order mark: the first character is '<' with a zero byte beside it.
    if (view.startsWith(QByteArrayView("<\0", 2)))
        return decodeStrict(QStringDecoder::Utf16LE, view, "UTF-16");
    if (view.startsWith(QByteArrayView("\0<", 2)))
        return decodeStrict(QStringDecoder::Utf16BE, view, "UTF-16");

    const QByteArray name = declaredEncoding(bytes).toLower();
    if (name.isEmpty() || name == "utf-8" || name == "utf8")
        return decodeStrict(QStringDecoder::Utf8, view, "UTF-8");
    Text::CodePage page;
    if (Text::codePageFromName(QString::fromLatin1(name), &page))
        return Text::decode(view, page);
    if (name == "utf-16")
        throw XmlReadError(QStringLiteral("Документ XML в кодировке UTF-16 должен начинаться с метки порядка байтов или символа «<»."));
    throw XmlReadError(QStringLiteral("Кодировка документа XML «%1» не поддерживается.")
                           .arg(QString::fromLatin1(name)));
}

std::unique_ptr<XmlNode> readXml(const QByteArray &bytes) {
    return readXmlText(decodeXmlBytes(bytes));
}

// The text is given to the stream reader a chunk at a time, so that it holds no copy of the
// whole document; the leading declaration goes first, without its encoding, and once the root
// element has ended the rest goes at once.
constexpr qsizetype kChunkSize = 64 * 1024;

struct XmlElementReader::Private {
    explicit Private(const QString &text) : source(text) {
        reader.setNamespaceProcessing(true);
        if (source.startsWith(u"<?xml")) {
            const qsizetype end = source.indexOf(u"?>");
            if (end >= 0) {
                fed = end + 2;
                reader.addData(withoutDeclaredEncoding(source.left(fed)));
            }
        }
        if (fed == 0)
            feed();
    }

    // Gives the reader the next chunk (all that is left with whole); false when nothing is left.
    bool feed(bool whole = false) {
        if (fed >= source.size())
            return false;
        qsizetype n = whole ? source.size() - fed : std::min(kChunkSize, source.size() - fed);
        // A surrogate pair stays in one chunk.
        if (fed + n < source.size() && source[fed + n - 1].isHighSurrogate())
            ++n;
        reader.addData(source.mid(fed, n));
        fed += n;
        return true;
    }

    const QString source;
    qsizetype fed = 0;
    QXmlStreamReader reader;
    XmlNode element;
    bool attributesRead = true; // those of the element at the current Start
    QStringView text;
    std::vector<qsizetype> textSizes; // characters of each open element's text
    bool endPending = false;          // the last event ended the innermost open element
    bool sawRoot = false;
};

XmlElementReader::XmlElementReader(const QString &text) {
    checkXmlMarkupLimits(QStringView(text));
    d = std::make_unique<Private>(text);
}

XmlElementReader::~XmlElementReader() = default;

int XmlElementReader::depth() const { return int(d->textSizes.size()) - 1; }

XmlNode &XmlElementReader::element() {
    if (!d->attributesRead) {
        d->attributesRead = true;
        const QXmlStreamAttributes attributes = d->reader.attributes();
        QList<XmlAttribute> &out = d->element.attributes;
        out.reserve(attributes.size());
        for (const QXmlStreamAttribute &a : attributes) {
            out.append({a.namespaceUri().toString(), a.name().toString(), a.qualifiedName().toString(),
                        a.value().toString()});
        }
    }
    return d->element;
}

const QString &XmlElementReader::name() const { return d->element.name; }

QStringView XmlElementReader::text() const { return d->text; }

XmlElementReader::Event XmlElementReader::next() {
    if (d->endPending) {
        d->textSizes.pop_back();
        d->endPending = false;
    }
    d->attributesRead = true; // past the Start they belong to
    QXmlStreamReader &reader = d->reader;
    if (d->sawRoot && d->textSizes.empty())
        d->feed(true);
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && d->feed(d->sawRoot && d->textSizes.empty()))
                continue;
            break;
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        switch (token) {
        case QXmlStreamReader::DTD:
            throw XmlReadError(QStringLiteral("Документ XML содержит объявление типа документа (DOCTYPE); такие документы не принимаются")
                               + position(reader) + u'.');
        case QXmlStreamReader::EntityReference:
            throw XmlReadError(QStringLiteral("Документ XML содержит ссылку на сущность «%1»; такие документы не принимаются")
                                   .arg(reader.name().toString())
                               + position(reader) + u'.');
        case QXmlStreamReader::StartElement: {
            XmlNode &element = d->element;
            element.namespaceUri = reader.namespaceUri().toString();
            element.name = reader.name().toString();
            element.qualifiedName = reader.qualifiedName().toString();
            element.attributes.clear();
            element.text.clear();
            element.children.clear();
            d->attributesRead = false;
            d->textSizes.push_back(0);
            d->sawRoot = true;
            return Event::Start;
        }
        case QXmlStreamReader::EndElement:
            d->endPending = true;
            return Event::End;
        case QXmlStreamReader::Characters:
            if (!d->textSizes.empty()) {
                const QStringView text = reader.text();
                if (d->textSizes.back() + text.size() > MaxXmlText)
                    throw XmlReadError(QStringLiteral("Текст элемента документа XML длиннее %1 символов").arg(MaxXmlText)
                                       + position(reader) + u'.');
                d->textSizes.back() += text.size();
                d->text = text;
                return Event::Text;
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        throw XmlReadError(QStringLiteral("Ошибка разбора документа XML: %1").arg(reader.errorString())
                           + position(reader) + u'.');
    }
    if (!d->sawRoot)
        throw XmlReadError(QStringLiteral("Документ XML пуст."));
    return Event::Finished;
}

void XmlElementReader::skipElement() {
    const int level = depth();
    for (;;) {
        const Event e = next();
        if ((e == Event::End && depth() == level) || e == Event::Finished)
            return;
    }
}

std::unique_ptr<XmlNode> readXmlText(const QString &text) {
    XmlElementReader reader(text);
    std::unique_ptr<XmlNode> root;
    std::vector<XmlNode *> open;
    for (;;) {
        switch (reader.next()) {
        case XmlElementReader::Event::Start: {
            auto element = std::make_unique<XmlNode>(std::move(reader.element()));
            XmlNode *raw = element.get();
            if (open.empty())
                root = std::move(element);
            else
                open.back()->children.push_back(std::move(element));
            open.push_back(raw);
            break;
        }
        case XmlElementReader::Event::End:
            open.pop_back();
            break;
        case XmlElementReader::Event::Text:
            open.back()->text += reader.text();
            break;
        case XmlElementReader::Event::Finished:
            return root;
        }
    }
}

} // namespace Platform::Xml
