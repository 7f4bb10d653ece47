#include "reader.h"

#include <platform/text/codepage.h>

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace Platform::Xml {

XmlReadError::XmlReadError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

const XmlElement *XmlElement::child(QStringView ns, QStringView localName) const {
    for (const auto &c : children) {
        if (c->name == localName && c->namespaceUri == ns)
            return c.get();
    }
    return nullptr;
}

QString XmlElement::attribute(QStringView ns, QStringView localName) const {
    for (const auto &a : attributes) {
        if (a.name == localName && a.namespaceUri == ns)
            return a.value;
    }
    return {};
}

bool XmlElement::hasAttribute(QStringView ns, QStringView localName) const {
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

} // namespace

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

std::unique_ptr<XmlElement> readXml(const QByteArray &bytes) {
    return readXmlText(decodeXmlBytes(bytes));
}

std::unique_ptr<XmlElement> readXmlText(const QString &text) {
    QXmlStreamReader reader(withoutDeclaredEncoding(text));
    reader.setNamespaceProcessing(true);
    std::unique_ptr<XmlElement> root;
    std::vector<XmlElement *> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            throw XmlReadError(QStringLiteral("Документ XML содержит объявление типа документа (DOCTYPE); такие документы не принимаются")
                               + position(reader) + u'.');
        case QXmlStreamReader::EntityReference:
            throw XmlReadError(QStringLiteral("Документ XML содержит ссылку на сущность «%1»; такие документы не принимаются")
                                   .arg(reader.name().toString())
                               + position(reader) + u'.');
        case QXmlStreamReader::StartElement: {
            auto element = std::make_unique<XmlElement>();
            element->namespaceUri = reader.namespaceUri().toString();
            element->name = reader.name().toString();
            element->qualifiedName = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                element->attributes.append({a.namespaceUri().toString(), a.name().toString(),
                                            a.qualifiedName().toString(), a.value().toString()});
            }
            XmlElement *raw = element.get();
            if (open.empty())
                root = std::move(element);
            else
                open.back()->children.push_back(std::move(element));
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty())
                open.back()->text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        throw XmlReadError(QStringLiteral("Ошибка разбора документа XML: %1").arg(reader.errorString())
                           + position(reader) + u'.');
    }
    if (!root)
        throw XmlReadError(QStringLiteral("Документ XML пуст."));
    return root;
}

} // namespace Platform::Xml
