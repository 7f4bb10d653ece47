#include "xml_canonical.h"

#include <algorithm>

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

QByteArray CanonicalizeXml(const QString &text, const QString &namespaceLines) {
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

} // namespace Exchange::Services
