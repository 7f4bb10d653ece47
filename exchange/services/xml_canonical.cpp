#include "xml_canonical.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace Exchange::Services {

namespace {

const QString XmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

[[noreturn]] void fail(const QString &message) {
    throw XmlCanonicalError(message);
}

bool isBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Appends the character a reference stands for (text after "&" up to ";"), or fails.
void appendReference(QString &out, QStringView name) {
    if (name == u"amp") out += u'&';
    else if (name == u"lt") out += u'<';
    else if (name == u"gt") out += u'>';
    else if (name == u"quot") out += u'"';
    else if (name == u"apos") out += u'\'';
    else if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(u"#x") ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            fail(QStringLiteral("Failed XML: invalid character reference &") + name + u';');
        const char32_t c = code;
        out += QString::fromUcs4(&c, 1);
    } else {
        fail(QStringLiteral("Failed XML: unknown entity &") + name + u';');
    }
}

// Decodes the references of raw markup text.
QString decodeReferences(QStringView raw) {
    QString out;
    out.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        const qsizetype amp = raw.indexOf(u'&', i);
        if (amp < 0) {
            out += raw.mid(i);
            break;
        }
        out += raw.mid(i, amp - i);
        const qsizetype semi = raw.indexOf(u';', amp);
        if (semi < 0)
            fail(QStringLiteral("Failed XML: unknown entity ") + raw.mid(amp, 16));
        appendReference(out, raw.mid(amp + 1, semi - amp - 1));
        i = semi + 1;
    }
    return out;
}

// Canonical text of a run: line ends to LF (as a parser reads them), references decoded unless
// the run is a CDATA section, then escaped.
QString canonicalText(QStringView raw, bool decode) {
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\r') {
            text += u'\n';
            if (i + 1 < raw.size() && raw[i + 1] == u'\n')
                ++i;
        } else {
            text += raw[i];
        }
    }
    if (decode && text.contains(u'&'))
        text = decodeReferences(text);
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'\r': out += u"&#xD;"; break;
        default: out += c;
        }
    }
    return out;
}

// An attribute value as a parser reads it: literal white space normalised to blanks, references
// decoded.
QString attributeValue(QStringView raw) {
    QString normalised;
    normalised.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n')
            continue; // CR LF is one line end, one blank
        normalised += (c == u'\t' || c == u'\n' || c == u'\r') ? QChar(u' ') : c;
    }
    return normalised.contains(u'&') ? decodeReferences(normalised) : normalised;
}

// A value escaped for double quotes.
QString escapedValue(QStringView value) {
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\t': out += u"&#x9;"; break;
        case u'\n': out += u"&#xA;"; break;
        case u'\r': out += u"&#xD;"; break;
        default: out += c;
        }
    }
    return out;
}

// Canonical attribute value of a value as written.
QString canonicalValue(QStringView raw) {
    return escapedValue(attributeValue(raw));
}

// The tokens of a tag text: the name, then each attribute as name="value", kept whole even when
// the value holds blanks or ">" (a split on blanks alone would cut such values apart).
QStringList tagTokens(QStringView tag) {
    QStringList tokens;
    qsizetype i = 0;
    const qsizetype n = tag.size();
    while (true) {
        while (i < n && isBlank(tag[i]))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && !isBlank(tag[i]) && tag[i] != u'=')
            ++i;
        QString token = tag.mid(start, i - start).toString();
        qsizetype j = i;
        while (j < n && isBlank(tag[j]))
            ++j;
        if (j < n && tag[j] == u'=') {
            ++j;
            while (j < n && isBlank(tag[j]))
                ++j;
            if (j < n && (tag[j] == u'"' || tag[j] == u'\'')) {
                const QChar quote = tag[j];
                qsizetype end = tag.indexOf(quote, j + 1);
                if (end < 0)
                    end = n;
                token += u'=' + tag.mid(j, std::min(end + 1, n) - j).toString();
                i = end + 1;
            } else {
                const qsizetype vs = j;
                while (j < n && !isBlank(tag[j]))
                    ++j;
                token += u"=\"" + tag.mid(vs, j - vs).toString() + u'"';
                i = j;
            }
        }
        tokens.append(token);
    }
    return tokens;
}

} // namespace

XmlCanonicalError::XmlCanonicalError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

QStringList SplitBySeparators(const QString &separators, const QString &text) {
    QString t = text;
    if (!separators.isEmpty()) {
        for (qsizetype i = 1; i < separators.size(); ++i)
            t.replace(separators[i], separators[0]);
    }
    const QChar delimiter = separators.isEmpty() ? QChar(u',') : separators[0];
    QStringList pieces;
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n) {
        while (i < n && (isBlank(t[i]) || t[i] == delimiter))
            ++i;
        if (i >= n)
            break;
        QString piece;
        if (t[i] == u'"') {
            ++i;
            while (i < n) {
                if (t[i] == u'"') {
                    if (i + 1 < n && t[i + 1] == u'"') {
                        piece += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                piece += t[i++];
            }
        } else {
            while (i < n && !isBlank(t[i]) && t[i] != delimiter)
                piece += t[i++];
        }
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    return pieces;
}

QString TrimLeadingChar(const QString &text, QChar ch) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == ch)
        ++i;
    return text.mid(i);
}

QString XmlElementName(const QString &tagText) {
    const QStringList pieces = SplitBySeparators(QStringLiteral(" \r\n"), tagText);
    if (pieces.isEmpty())
        fail(QStringLiteral("Failed XML: Can not extract ") + tagText);
    return TrimLeadingChar(pieces.first(), u'/');
}

XmlAttributeToken ParseXmlAttribute(const QString &token) {
    XmlAttributeToken a;
    const QString t = token.trimmed();
    const qsizetype eq = t.indexOf(u'=');
    if (eq >= 0) {
        a.qName = t.left(eq);
        a.value = t.mid(eq + 2, t.size() - eq - 3);
    } else {
        a.qName = t;
    }
    const qsizetype colon = a.qName.indexOf(u':');
    a.prefix = colon < 0 ? QString() : a.qName.left(colon);
    a.localName = colon < 0 ? a.qName : a.qName.mid(colon + 1);
    return a;
}

QByteArray EscapeXmlText(const QString &text) {
    return canonicalText(text, true).toUtf8();
}

QString CanonicalState::lookup(const QString &prefix, bool *found) const {
    const auto d = declared.constFind(prefix);
    *found = d != declared.cend() && !d->isEmpty();
    return *found ? d->constLast() : QString();
}

const QString *CanonicalState::renderedUri(const QString &prefix) const {
    const auto r = rendered.constFind(prefix);
    return r != rendered.cend() && !r->isEmpty() ? &r->constLast() : nullptr;
}

void CanonicalState::declare(const QString &prefix, const QString &uri) {
    declared[prefix].append(uri);
    frames.back().declaredPrefixes.append(prefix);
}

void CanonicalState::render(const QString &prefix, const QString &uri) {
    rendered[prefix].append(uri);
    frames.back().renderedPrefixes.append(prefix);
}

void CanonicalState::popFrame() {
    const Frame &frame = frames.back();
    for (const QString &p : frame.declaredPrefixes)
        declared[p].removeLast();
    for (const QString &p : frame.renderedPrefixes)
        rendered[p].removeLast();
    frames.pop_back();
}

QString CanonicalStartTag(const QString &tagText, CanonicalState &state) {
    const QStringList tokens = tagTokens(tagText);
    if (tokens.isEmpty())
        fail(QStringLiteral("Failed XML: Can not extract ") + tagText);
    state.frames.push_back({TrimLeadingChar(tokens.first(), u'/'), {}, {}});
    const QString qName = state.frames.back().qName;

    struct Attribute {
        QString qName, prefix, localName, value;
    };
    std::vector<Attribute> attributes;
    QHash<QString, size_t> attributeIndex; // qName -> position in attributes
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const XmlAttributeToken a = ParseXmlAttribute(tokens[i]);
        if (a.qName == u"xmlns") {
            state.declare(QString(), attributeValue(a.value));
        } else if (a.prefix == u"xmlns") {
            if (!a.value.isEmpty())
                state.declare(a.localName, attributeValue(a.value));
        } else {
            const auto same = attributeIndex.constFind(a.qName);
            if (same != attributeIndex.cend()) {
                attributes[*same].value = a.value; // a name given twice keeps the later value
            } else {
                attributeIndex.insert(a.qName, attributes.size());
                attributes.push_back({a.qName, a.prefix, a.localName, a.value});
            }
        }
    }
    state.path += qName + u'\\';

    const qsizetype colon = qName.indexOf(u':');
    const QString elementPrefix = colon < 0 ? QString() : qName.left(colon);
    QStringList used{elementPrefix};
    for (const Attribute &a : attributes) {
        if (!a.prefix.isEmpty() && a.prefix != u"xml")
            used.append(a.prefix);
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());

    QString out = u'<' + qName;
    for (const QString &p : used) {
        bool found = false;
        const QString uri = state.lookup(p, &found);
        if (!found && !p.isEmpty())
            fail(QStringLiteral("Failed XML: unknown namespace \"") + p + u'"');
        const QString *inOutput = state.renderedUri(p);
        // The default namespace counts as empty until the output declares it.
        if (p.isEmpty() ? (inOutput ? *inOutput == uri : uri.isEmpty()) : (inOutput && *inOutput == uri))
            continue;
        state.render(p, uri);
        out += p.isEmpty() ? QStringLiteral(" xmlns=\"") : u" xmlns:" + p + u"=\"";
        out += escapedValue(uri) + u'"';
    }

    auto namespaceOf = [&](const Attribute &a) -> QString {
        if (a.prefix.isEmpty())
            return QString();
        if (a.prefix == u"xml")
            return XmlNamespace;
        bool found = false;
        return state.lookup(a.prefix, &found);
    };
    std::vector<std::pair<QString, const Attribute *>> sorted;
    sorted.reserve(attributes.size());
    for (const Attribute &a : attributes)
        sorted.emplace_back(namespaceOf(a), &a);
    std::sort(sorted.begin(), sorted.end(), [](const auto &x, const auto &y) {
        if (x.first != y.first)
            return x.first < y.first;
        return x.second->localName < y.second->localName;
    });
    for (const auto &[ns, a] : sorted)
        out += u' ' + a->qName + u"=\"" + canonicalValue(a->value) + u'"';
    return out + u'>';
}

namespace {

// The single pass over the UTF-8 text: a stack of open names and the namespace declarations in
// scope, one output buffer, no copies of names. It takes the shapes the program's own fragments
// have; anything else (a failure among it, so that its text is the token scanner's) sends the
// whole text to the token scanner, which gives the same output where both apply.
struct LeaveToTokens {};

using Bytes = std::string_view;

constexpr Bytes XmlNamespaceUtf8 = "http://www.w3.org/XML/1998/namespace";

bool isBlankByte(char c) {
    return c >= 1 && c <= 32;
}

// Code unit order of the UTF-16 forms, which the token scanner sorts by: it differs from the byte
// order of UTF-8 only between characters U+E000..U+FFFF (lead bytes EE, EF) and those above
// U+FFFF (lead bytes F0..F4), whose surrogates sort first.
bool utf16Less(Bytes a, Bytes b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        const auto x = static_cast<unsigned char>(a[k]), y = static_cast<unsigned char>(b[k]);
        if (x == y)
            continue;
        const bool xHigh = x >= 0xF0, yHigh = y >= 0xF0;
        if ((x == 0xEE || x == 0xEF) && yHigh)
            return false;
        if ((y == 0xEE || y == 0xEF) && xHigh)
            return true;
        return x < y;
    }
    return a.size() < b.size();
}

struct Binding {
    std::string prefix;
    std::string uri;
};

struct OpenElement {
    Bytes qName;
    size_t declared;
    size_t rendered;
};

class OnePass {
public:
    OnePass(Bytes text, QByteArray &out) : m_text(text), m_out(out) {
        m_path.reserve(256);
        m_frames.reserve(32);
        m_frames.push_back({Bytes(), 0, 0});
    }

    void declareAround(const QString &namespaceLines) {
        for (const QString &line : namespaceLines.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0)
                m_declared.push_back({line.left(eq).trimmed().toStdString(), line.mid(eq + 1).trimmed().toStdString()});
        }
    }

    void run();

private:
    static const Binding *innermost(const std::vector<Binding> &list, Bytes prefix) {
        for (auto b = list.rbegin(); b != list.rend(); ++b) {
            if (b->prefix == prefix)
                return &*b;
        }
        return nullptr;
    }

    void put(char c) { m_out.append(c); }
    void put(Bytes b) { m_out.append(b.data(), qsizetype(b.size())); }

    // Appends the UTF-8 form of a reference's character through escape, or leaves.
    template<typename Escape>
    size_t reference(Bytes run, size_t amp, Escape escape) {
        const size_t semi = run.find(';', amp);
        if (semi == Bytes::npos)
            throw LeaveToTokens();
        const Bytes name = run.substr(amp + 1, semi - amp - 1);
        if (name == "amp") escape('&');
        else if (name == "lt") escape('<');
        else if (name == "gt") escape('>');
        else if (name == "quot") escape('"');
        else if (name == "apos") escape('\'');
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const Bytes digits = name.substr(hex ? 2 : 1);
            if (digits.empty())
                throw LeaveToTokens();
            char32_t code = 0;
            for (const char d : digits) {
                int v;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                else throw LeaveToTokens();
                code = code * (hex ? 16 : 10) + char32_t(v);
                if (code > 0x10FFFF)
                    throw LeaveToTokens();
            }
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
                throw LeaveToTokens();
            if (code < 0x80) {
                escape(char(code));
            } else {
                char utf8[4];
                int len;
                if (code < 0x800) {
                    utf8[0] = char(0xC0 | (code >> 6));
                    len = 2;
                } else if (code < 0x10000) {
                    utf8[0] = char(0xE0 | (code >> 12));
                    utf8[1] = char(0x80 | ((code >> 6) & 0x3F));
                    len = 3;
                } else {
                    utf8[0] = char(0xF0 | (code >> 18));
                    utf8[1] = char(0x80 | ((code >> 12) & 0x3F));
                    utf8[2] = char(0x80 | ((code >> 6) & 0x3F));
                    len = 4;
                }
                utf8[len - 1] = char(0x80 | (code & 0x3F));
                put(Bytes(utf8, size_t(len)));
            }
        } else {
            throw LeaveToTokens();
        }
        return semi + 1;
    }

    void textChar(char c) {
        switch (c) {
        case '&': put("&amp;"); break;
        case '<': put("&lt;"); break;
        case '>': put("&gt;"); break;
        case '\r': put("&#xD;"); break;
        default: put(c);
        }
    }

    void valueChar(char c) {
        switch (c) {
        case '&': put("&amp;"); break;
        case '<': put("&lt;"); break;
        case '"': put("&quot;"); break;
        case '\t': put("&#x9;"); break;
        case '\n': put("&#xA;"); break;
        case '\r': put("&#xD;"); break;
        default: put(c);
        }
    }

    // Character data: line ends to LF, references decoded unless the run is a CDATA section,
    // then escaped.
    void text(Bytes run, bool decode) {
        size_t i = 0, clean = 0;
        const size_t n = run.size();
        while (i < n) {
            const char c = run[i];
            if (c != '&' && c != '<' && c != '>' && c != '\r') {
                ++i;
                continue;
            }
            put(run.substr(clean, i - clean));
            if (c == '\r') {
                put('\n');
                i += i + 1 < n && run[i + 1] == '\n' ? 2 : 1;
            } else if (c == '&' && decode) {
                i = reference(run, i, [this](char d) { textChar(d); });
            } else {
                textChar(c);
                ++i;
            }
            clean = i;
        }
        put(run.substr(clean));
    }

    // An attribute value as written: literal white space to blanks (CR LF one blank), references
    // decoded, escaped for double quotes.
    void value(Bytes raw) {
        size_t i = 0, clean = 0;
        const size_t n = raw.size();
        while (i < n) {
            const char c = raw[i];
            if (c != '&' && c != '<' && c != '"' && c != '\t' && c != '\n' && c != '\r') {
                ++i;
                continue;
            }
            put(raw.substr(clean, i - clean));
            if (c == '\r' || c == '\n' || c == '\t') {
                put(' ');
                i += c == '\r' && i + 1 < n && raw[i + 1] == '\n' ? 2 : 1;
            } else if (c == '&') {
                i = reference(raw, i, [this](char d) { valueChar(d); });
            } else {
                valueChar(c);
                ++i;
            }
            clean = i;
        }
        put(raw.substr(clean));
    }

    // A namespace URI as a parser reads it (white space to blanks, references decoded).
    std::string uriOf(Bytes raw) {
        if (raw.find_first_of("&\t\n\r") == Bytes::npos)
            return std::string(raw);
        // Decoded through the output buffer and taken off it again.
        const qsizetype mark = m_out.size();
        std::string uri;
        uri.reserve(raw.size());
        for (size_t i = 0; i < raw.size();) {
            const char c = raw[i];
            if (c == '\r' || c == '\n' || c == '\t') {
                uri += ' ';
                i += c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
            } else if (c == '&') {
                i = reference(raw, i, [this](char d) { put(d); });
                uri.append(m_out.constData() + mark, size_t(m_out.size() - mark));
                m_out.truncate(mark);
            } else {
                uri += c;
                ++i;
            }
        }
        return uri;
    }

    bool pathEndsWith(Bytes name) const {
        const size_t n = m_path.size();
        return n >= name.size() + 2 && m_path[n - 1] == '\\' && m_path[n - 2 - name.size()] == '\\'
               && Bytes(m_path).substr(n - 1 - name.size(), name.size()) == name;
    }

    void closeElement(Bytes name) {
        if (!pathEndsWith(name) || m_frames.size() < 2)
            throw LeaveToTokens();
        put("</");
        put(name);
        put('>');
        const OpenElement &open = m_frames.back();
        m_declared.resize(open.declared);
        m_rendered.resize(open.rendered);
        m_frames.pop_back();
        m_path.resize(m_path.size() - name.size() - 1);
    }

    void startTag(Bytes tag);

    struct Attribute {
        Bytes qName, prefix, localName, value;
        Bytes ns;
    };

    Bytes m_text;
    QByteArray &m_out;
    std::string m_path = "\\";
    std::vector<OpenElement> m_frames;
    std::vector<Binding> m_declared;
    std::vector<Binding> m_rendered;
    std::vector<Attribute> m_attributes;
    std::vector<Bytes> m_used;
};

void OnePass::startTag(Bytes tag) {
    const size_t n = tag.size();
    if (n == 0 || isBlankByte(tag[0]))
        throw LeaveToTokens();
    size_t i = 0;
    while (i < n && !isBlankByte(tag[i]) && tag[i] != '=')
        ++i;
    const Bytes qName = tag.substr(0, i);
    while (i < n && isBlankByte(tag[i]))
        ++i;
    if (i < n && tag[i] == '=')
        throw LeaveToTokens();
    m_frames.push_back({qName, m_declared.size(), m_rendered.size()});

    m_attributes.clear();
    while (true) {
        while (i < n && isBlankByte(tag[i]))
            ++i;
        if (i >= n)
            break;
        const size_t start = i;
        while (i < n && !isBlankByte(tag[i]) && tag[i] != '=')
            ++i;
        // A name that a trim could shorten (one beginning with a non-ASCII space) and the rarer
        // shapes of a token are the token scanner's.
        if (i == start || static_cast<unsigned char>(tag[start]) >= 0x80)
            throw LeaveToTokens();
        const Bytes name = tag.substr(start, i - start);
        while (i < n && isBlankByte(tag[i]))
            ++i;
        if (i >= n || tag[i] != '=')
            throw LeaveToTokens();
        ++i;
        while (i < n && isBlankByte(tag[i]))
            ++i;
        if (i >= n || (tag[i] != '"' && tag[i] != '\''))
            throw LeaveToTokens();
        const size_t end = tag.find(tag[i], i + 1);
        if (end == Bytes::npos)
            throw LeaveToTokens();
        const Bytes raw = tag.substr(i + 1, end - i - 1);
        i = end + 1;

        const size_t colon = name.find(':');
        const Bytes prefix = colon == Bytes::npos ? Bytes() : name.substr(0, colon);
        const Bytes localName = colon == Bytes::npos ? name : name.substr(colon + 1);
        if (name == "xmlns") {
            m_declared.push_back({std::string(), uriOf(raw)});
        } else if (prefix == "xmlns") {
            if (!raw.empty())
                m_declared.push_back({std::string(localName), uriOf(raw)});
        } else {
            auto same = std::find_if(m_attributes.begin(), m_attributes.end(),
                                     [&](const Attribute &a) { return a.qName == name; });
            if (same != m_attributes.end())
                same->value = raw; // a name given twice keeps the later value
            else
                m_attributes.push_back({name, prefix, localName, raw, Bytes()});
        }
    }
    m_path.append(qName);
    m_path += '\\';

    const size_t colon = qName.find(':');
    m_used.clear();
    m_used.push_back(colon == Bytes::npos ? Bytes() : qName.substr(0, colon));
    for (const Attribute &a : m_attributes) {
        if (!a.prefix.empty() && a.prefix != "xml")
            m_used.push_back(a.prefix);
    }
    if (m_used.size() > 1) {
        std::sort(m_used.begin(), m_used.end(), utf16Less);
        m_used.erase(std::unique(m_used.begin(), m_used.end()), m_used.end());
    }

    put('<');
    put(qName);
    for (const Bytes p : m_used) {
        const Binding *declared = innermost(m_declared, p);
        if (!declared && !p.empty())
            throw LeaveToTokens();
        const Bytes uri = declared ? Bytes(declared->uri) : Bytes();
        const Binding *inOutput = innermost(m_rendered, p);
        if (p.empty() ? (inOutput ? inOutput->uri == uri : uri.empty()) : (inOutput && inOutput->uri == uri))
            continue;
        m_rendered.push_back({std::string(p), std::string(uri)});
        if (p.empty()) {
            put(" xmlns=\"");
        } else {
            put(" xmlns:");
            put(p);
            put("=\"");
        }
        for (const char c : m_rendered.back().uri)
            valueChar(c);
        put('"');
    }

    for (Attribute &a : m_attributes) {
        if (a.prefix.empty())
            a.ns = Bytes();
        else if (a.prefix == "xml")
            a.ns = XmlNamespaceUtf8;
        else
            a.ns = innermost(m_declared, a.prefix)->uri; // found: the prefix was rendered above
    }
    if (m_attributes.size() > 1) {
        auto less = [](const Attribute &x, const Attribute &y) {
            if (x.ns != y.ns)
                return utf16Less(x.ns, y.ns);
            return utf16Less(x.localName, y.localName);
        };
        std::sort(m_attributes.begin(), m_attributes.end(), less);
        // Two names of one namespace and local name have no one order.
        for (size_t k = 1; k < m_attributes.size(); ++k) {
            if (!less(m_attributes[k - 1], m_attributes[k]))
                throw LeaveToTokens();
        }
    }
    for (const Attribute &a : m_attributes) {
        put(' ');
        put(a.qName);
        put("=\"");
        value(a.value);
        put('"');
    }
    put('>');
}

void OnePass::run() {
    const Bytes t = m_text;
    const size_t n = t.size();
    size_t i = 0, run = 0;
    while (i < n) {
        const size_t lt = t.find('<', i);
        if (lt == Bytes::npos)
            break;
        i = lt;
        // Text outside the root element is not part of the canonical form.
        const bool inElement = m_frames.size() > 1;
        if (i > run && inElement)
            text(t.substr(run, i - run), true);
        const Bytes rest = t.substr(i);
        if (rest.starts_with("<!--")) {
            const size_t end = t.find("-->", i + 4);
            i = run = end == Bytes::npos ? n : end + 3;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            const size_t end = t.find("]]>", i + 9);
            if (end == Bytes::npos) {
                i = run = n;
                break;
            }
            if (inElement)
                text(t.substr(i + 9, end - i - 9), false);
            i = run = end + 3;
            continue;
        }
        // The tag ends at the first ">" outside quotes.
        size_t j = i + 1;
        char quote = 0;
        while (j < n) {
            const char c = t[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
            ++j;
        }
        if (j >= n) {
            i = run = n; // an unfinished tag is dropped
            break;
        }
        Bytes tag = t.substr(i + 1, j - i - 1);
        i = run = j + 1;
        auto firstPiece = [](Bytes tag) {
            size_t k = 0;
            while (k < tag.size() && !isBlankByte(tag[k]))
                ++k;
            return tag.substr(0, k);
        };
        if (tag.starts_with('/')) {
            Bytes name = firstPiece(tag);
            while (name.starts_with('/'))
                name.remove_prefix(1);
            closeElement(name);
        } else if (tag.starts_with('?') && tag.ends_with('?') && tag.size() > 1) {
            put('<');
            put(tag);
            put('>');
            m_path.append(firstPiece(tag));
            m_path += '\\';
        } else if (tag.starts_with('!')) {
            throw LeaveToTokens();
        } else {
            const bool selfClosing = tag.ends_with('/');
            if (selfClosing)
                tag.remove_suffix(1);
            startTag(tag);
            if (selfClosing)
                closeElement(m_frames.back().qName);
        }
    }
    if (run < n && m_frames.size() > 1)
        text(t.substr(run), true);
}

// The canonical form in one pass, or nothing where the text is the token scanner's.
std::optional<QByteArray> canonicalizeInOnePass(const QString &text, const QString &namespaceLines) {
    if (!QStringView(text).isValidUtf16())
        return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 8 + 64);
    try {
        OnePass pass(Bytes(utf8.constData(), size_t(utf8.size())), out);
        pass.declareAround(namespaceLines);
        pass.run();
    } catch (const LeaveToTokens &) {
        return std::nullopt;
    }
    return out;
}

} // namespace

namespace {

// The token scanner: slower, but it holds every case the single pass leaves to it, and its failure
// texts.
QByteArray canonicalizeByTokens(const QString &text, const QString &namespaceLines) {
    CanonicalState state;
    state.frames.emplace_back();
    for (const QString &line : namespaceLines.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0)
            state.declare(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }

    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype run = 0;
    auto closeElement = [&](const QString &name) {
        if (!state.path.endsWith(u'\\' + name + u'\\') || state.frames.size() < 2)
            fail(QStringLiteral("Failed XML: ") + state.path + QStringLiteral(" end with ") + name);
        out += u"</" + name + u'>';
        state.popFrame();
        state.path.chop(name.size() + 1);
    };
    while (i < n) {
        if (text[i] != u'<') {
            ++i;
            continue;
        }
        // Text outside the root element is not part of the canonical form.
        const bool inElement = state.frames.size() > 1;
        if (i > run && inElement)
            out += canonicalText(QStringView(text).mid(run, i - run), true);
        const QStringView rest = QStringView(text).mid(i);
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = text.indexOf(u"-->", i + 4);
            i = end < 0 ? n : end + 3;
            run = i;
            continue;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            const qsizetype end = text.indexOf(u"]]>", i + 9);
            if (end < 0) {
                i = run = n;
                break;
            }
            if (inElement)
                out += canonicalText(QStringView(text).mid(i + 9, end - i - 9), false);
            i = run = end + 3;
            continue;
        }
        // The tag ends at the first ">" outside quotes.
        qsizetype j = i + 1;
        QChar quote;
        while (j < n) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
            ++j;
        }
        if (j >= n) {
            i = run = n; // an unfinished tag is dropped
            break;
        }
        QString tag = text.mid(i + 1, j - i - 1);
        i = run = j + 1;
        if (tag.startsWith(u'/')) {
            closeElement(XmlElementName(tag));
        } else if (tag.startsWith(u'?') && tag.endsWith(u'?') && tag.size() > 1) {
            out += u'<' + tag + u'>';
            state.path += XmlElementName(tag) + u'\\';
        } else if (tag.startsWith(u'!')) {
            fail(QStringLiteral("Failed XML: Can not extract ") + tag);
        } else {
            const bool selfClosing = tag.endsWith(u'/');
            if (selfClosing)
                tag.chop(1);
            out += CanonicalStartTag(tag, state);
            if (selfClosing)
                closeElement(state.frames.back().qName);
        }
    }
    if (run < n && state.frames.size() > 1)
        out += canonicalText(QStringView(text).mid(run), true);
    return out.toUtf8();
}

} // namespace

QByteArray CanonicalizeXml(const QString &text, const QString &namespaceLines) {
    if (std::optional<QByteArray> out = canonicalizeInOnePass(text, namespaceLines))
        return *std::move(out);
    return canonicalizeByTokens(text, namespaceLines);
}

} // namespace Exchange::Services
