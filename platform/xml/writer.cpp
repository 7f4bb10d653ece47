#include "writer.h"

#include "escape.h"

#include <platform/text/codepage.h>

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace Platform::Xml {
namespace {

bool isNameStart(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' || u == u':'
        || (u >= 0xC0 && c.isLetter());
}

bool isNameChar(QChar c) {
    const char16_t u = c.unicode();
    return isNameStart(c) || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.' || u == 0xB7;
}

// Control characters other than tab, line feed and carriage return cannot appear in an XML 1.0
// document even as references, and neither can U+FFFE, U+FFFF or half a surrogate pair.
bool isForbidden(const QString &text, qsizetype i) {
    const char16_t u = text.at(i).unicode();
    if (u < 0x20)
        return u != u'\t' && u != u'\n' && u != u'\r';
    if (u == 0xFFFE || u == 0xFFFF)
        return true;
    if (QChar::isHighSurrogate(u))
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(u))
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

QString withoutForbiddenChars(const QString &text) {
    // Characters from blank up to the surrogates are never forbidden: most texts are scanned
    // without a closer look at any character.
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype i = 0;
    while (i < text.size() && ((u[i] >= 0x20 && u[i] < 0xD800) || !isForbidden(text, i)))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    for (; i < text.size(); ++i)
        if (!isForbidden(text, i))
            out += text.at(i);
    return out;
}

} // namespace

XmlWriteError::XmlWriteError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

bool isXmlName(const QString &text) {
    if (text.isEmpty() || !isNameStart(text.front()))
        return false;
    for (const QChar c : text)
        if (!isNameChar(c))
            return false;
    return true;
}

XmlElement::XmlElement(const QString &name) : m_name(name) {}

void XmlElement::setAttribute(const QString &name, const QString &value) {
    for (auto &a : m_attributes) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

XmlElement &XmlElement::addChild(const QString &name) {
    m_children.push_back(std::make_unique<XmlElement>(name));
    return *m_children.back();
}

QString XmlElement::attribute(const QString &name) const {
    for (const auto &a : m_attributes)
        if (a.first == name)
            return a.second;
    return QString();
}

struct XmlDocument::Impl {
    QString encoding;
    std::optional<Text::CodePage> page; // none: UTF-8
    Layout layout;
    std::vector<std::pair<QString, QString>> instructions;
    bool standalone = false;
    QString rootGap = QStringLiteral(" ");

    // Escaped attribute text; characters the code page cannot hold become character references.
    void appendValue(QString &out, const QString &raw, bool attribute = true) const {
        const QString escaped = attribute ? escapeAttribute(withoutForbiddenChars(raw)) : raw;
        if (!page || Text::canEncode(escaped, *page)) {
            out += escaped;
            return;
        }
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            const QChar c = escaped.at(i);
            if (c.isHighSurrogate() && i + 1 < escaped.size() && escaped.at(i + 1).isLowSurrogate()) {
                out += u"&#" + QString::number(QChar::surrogateToUcs4(c, escaped.at(i + 1))) + u';';
                ++i;
            } else if (c.unicode() >= 0x80 && !Text::canEncode(QStringView(&c, 1), *page)) {
                out += u"&#" + QString::number(c.unicode()) + u';';
            } else {
                out += c;
            }
        }
    }

    // Escaped character data (markup characters as entities, forbidden characters left out).
    void appendText(QString &out, const QString &raw) const {
        const QString clean = withoutForbiddenChars(raw);
        // Most texts hold no markup character: they are written as they stand, uncopied.
        const bool markup = std::any_of(clean.cbegin(), clean.cend(), [](QChar c) {
            return c == u'&' || c == u'<' || c == u'>';
        });
        appendValue(out, markup ? escapeText(clean) : clean, false);
    }

    void checkName(const QString &name) const {
        if (!isXmlName(name) || (page && !Text::canEncode(name, *page)))
            throw XmlWriteError(QStringLiteral("Недопустимое имя XML: \"%1\"").arg(name));
    }

    void appendElement(QString &out, const XmlElement &e, int depth) const {
        checkName(e.name());
        for (int i = 0; i < depth; ++i)
            out += layout.indent;
        out += u'<';
        out += e.name();
        bool first = true;
        for (const auto &[name, value] : e.attributes()) {
            checkName(name);
            out += (first && depth == 0) ? rootGap : QStringLiteral(" ");
            first = false;
            out += name;
            out += u"=\"";
            appendValue(out, value);
            out += u'"';
        }
        if (e.children().empty() && !e.text().isEmpty()) {
            out += u'>';
            appendText(out, e.text());
            out += u"</";
            out += e.name();
            out += u'>';
            out += layout.lineEnd;
            return;
        }
        if (e.children().empty()) {
            out += u"/>";
            out += layout.lineEnd;
            return;
        }
        out += u'>';
        out += layout.lineEnd;
        for (const auto &child : e.children())
            appendElement(out, *child, depth + 1);
        for (int i = 0; i < depth; ++i)
            out += layout.indent;
        out += u"</";
        out += e.name();
        out += u'>';
        out += layout.lineEnd;
    }
};

XmlDocument::XmlDocument(const QString &encoding) : XmlDocument(encoding, Layout()) {}

XmlDocument::XmlDocument(const QString &encoding, Layout layout) : d(std::make_unique<Impl>()) {
    d->encoding = encoding;
    d->layout = std::move(layout);
    Text::CodePage page;
    if (Text::codePageFromName(encoding, &page))
        d->page = page;
    else if (encoding.compare(u"UTF-8", Qt::CaseInsensitive) != 0)
        throw XmlWriteError(QStringLiteral("Неизвестная кодировка XML: %1").arg(encoding));
}

XmlDocument::~XmlDocument() = default;

void XmlDocument::addProcessingInstruction(const QString &target, const QString &data) {
    if (!isXmlName(target) || target.compare(u"xml", Qt::CaseInsensitive) == 0
        || data.contains(u"?>"))
        throw XmlWriteError(QStringLiteral("Недопустимая инструкция обработки: %1").arg(target));
    d->instructions.emplace_back(target, data);
}

void XmlDocument::setStandalone(bool standalone) { d->standalone = standalone; }

void XmlDocument::setDocumentElementGap(const QString &gap) { d->rootGap = gap; }

XmlElement &XmlDocument::setDocumentElement(const QString &name) {
    m_root = std::make_unique<XmlElement>(name);
    return *m_root;
}

QByteArray XmlDocument::toByteArray() const {
    QString out;
    out.reserve(4096);
    out += u"<?xml version=\"1.0\" encoding=\"" + d->encoding + u'"'
        + (d->standalone ? QStringLiteral(" standalone=\"yes\"") : QString()) + u"?>" + d->layout.lineEnd;
    for (const auto &[target, data] : d->instructions) {
        out += u"<?" + target;
        if (!data.isEmpty())
            out += u' ' + data;
        out += u"?>" + d->layout.lineEnd;
    }
    if (m_root)
        d->appendElement(out, *m_root, 0);
    return d->page ? Text::encode(out, *d->page) : out.toUtf8();
}

QByteArray XmlDocument::openingBytes() const {
    QString out;
    out += u"<?xml version=\"1.0\" encoding=\"" + d->encoding + u'"'
        + (d->standalone ? QStringLiteral(" standalone=\"yes\"") : QString()) + u"?>" + d->layout.lineEnd;
    for (const auto &[target, data] : d->instructions) {
        out += u"<?" + target;
        if (!data.isEmpty())
            out += u' ' + data;
        out += u"?>" + d->layout.lineEnd;
    }
    if (m_root) {
        d->checkName(m_root->name());
        out += u'<';
        out += m_root->name();
        bool first = true;
        for (const auto &[name, value] : m_root->attributes()) {
            d->checkName(name);
            out += first ? d->rootGap : QStringLiteral(" ");
            first = false;
            out += name;
            out += u"=\"";
            d->appendValue(out, value);
            out += u'"';
        }
        out += u'>';
        out += d->layout.lineEnd;
    }
    return d->page ? Text::encode(out, *d->page) : out.toUtf8();
}

QByteArray XmlDocument::elementBytes(const XmlElement &element, int depth) const {
    QString out;
    out.reserve(4096);
    d->appendElement(out, element, depth);
    return d->page ? Text::encode(out, *d->page) : out.toUtf8();
}

QByteArray XmlDocument::closingBytes() const {
    if (!m_root)
        return {};
    const QString out = u"</" + m_root->name() + u'>' + d->layout.lineEnd;
    return d->page ? Text::encode(out, *d->page) : out.toUtf8();
}

void XmlDocument::save(const QString &path) const { saveXmlBytes(path, toByteArray()); }

void saveXmlBytes(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw XmlWriteError(QStringLiteral("Не удалось создать файл %1: %2")
                                .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw XmlWriteError(QStringLiteral("Не удалось записать файл %1: %2")
                                .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
}

} // namespace Platform::Xml
