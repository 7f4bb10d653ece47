#include "soap_codec.h"

#include "net_error.h"
#include "xsd_values.h"

#include <platform/xml/escape.h>

#include <stdexcept>

namespace Platform::Net {

const QString XsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

QString typeNamespace(const TypeDescriptor &type, const QStringList &namespaces) {
    if (type.ns < 0)
        return QString();
    if (type.ns >= namespaces.size())
        throw std::logic_error("no namespace for the message type " + QString::fromUtf16(type.name).toStdString());
    return namespaces[type.ns];
}

namespace {

using Platform::Xml::XmlNode;

QString itemNamespace(const FieldDescriptor &field, const QStringList &namespaces) {
    if (field.itemNs == -2)
        return typeNamespace(*field.type, namespaces);
    return field.itemNs < 0 ? QString() : namespaces.value(field.itemNs);
}

QString fieldNamespace(const TypeDescriptor &type, const FieldDescriptor &field, const QStringList &namespaces) {
    if (field.ns == -2)
        return typeNamespace(type, namespaces);
    return field.ns < 0 ? QString() : namespaces.value(field.ns);
}

void openTag(QString &out, QStringView name, const QString &ns, const QString &inScope) {
    out += u'<';
    out += name;
    if (ns != inScope) {
        out += u" xmlns=\"";
        out += Platform::Xml::escapeAttribute(ns);
        out += u'"';
    }
}

void closeTag(QString &out, QStringView name) {
    out += u"</";
    out += name;
    out += u'>';
}

// Writes the field elements of object; inScope is the default namespace in scope around them.
void writeObjectContent(QString &out, const SoapObject &object, const QString &inScope, const QStringList &namespaces);
void writeAttributes(QString &out, const SoapObject &object);

// The text of a simple field's value, or nothing when it holds none (an unassigned date).
std::optional<QString> simpleValue(const SoapObject &object, int i) {
    const FieldDescriptor &f = object.type().fields[i];
    switch (f.kind) {
    case FieldKind::Text: return object.text(i);
    case FieldKind::Bytes: return base64Encode(object.bytes(i));
    case FieldKind::Int:
    case FieldKind::Long: return QString::number(object.integer(i));
    case FieldKind::Enum: return QString::fromUtf16(f.enumType->values[size_t(object.integer(i))]);
    case FieldKind::Double: return formatDouble(object.number(i));
    case FieldKind::Boolean: return object.boolean(i) ? QStringLiteral("true") : QStringLiteral("false");
    case FieldKind::DateTime: {
        const QDateTime v = object.dateTime(i);
        return v.isValid() ? std::optional<QString>(formatDateTime(v)) : std::nullopt;
    }
    case FieldKind::Date: {
        const QDate v = object.date(i);
        return v.isValid() ? std::optional<QString>(formatDate(v)) : std::nullopt;
    }
    case FieldKind::Object:
    case FieldKind::List: break;
    }
    return std::nullopt;
}

void writeNil(QString &out, QStringView name, const QString &ns, const QString &inScope) {
    openTag(out, name, ns, inScope);
    out += u" xsi:nil=\"true\"/>";
}

// ns is the namespace of the field's element, inScope the default namespace around it; inside the
// element the default namespace is ns.
void writeField(QString &out, const SoapObject &object, int i, const QString &ns, const QString &inScope,
                const QStringList &namespaces) {
    const FieldDescriptor &f = object.type().fields[i];
    const bool assigned = object.isAssigned(i);
    if (!assigned && f.occurrence == Occurrence::Optional)
        return;
    const QStringView name(f.name);
    switch (f.kind) {
    case FieldKind::Object: {
        const SoapObject *child = object.object(i);
        if (!child && f.occurrence == Occurrence::Nillable) {
            writeNil(out, name, ns, inScope);
            return;
        }
        const SoapObject empty(*f.type);
        const SoapObject &content = child ? *child : empty;
        openTag(out, name, ns, inScope);
        writeAttributes(out, content);
        out += u'>';
        writeObjectContent(out, content, ns, namespaces);
        closeTag(out, name);
        return;
    }
    case FieldKind::List: {
        const QString itemNs = itemNamespace(f, namespaces);
        if (!f.itemName) {
            for (const auto &item : object.list(i)) {
                openTag(out, name, ns, inScope);
                writeAttributes(out, *item);
                out += u'>';
                writeObjectContent(out, *item, ns, namespaces);
                closeTag(out, name);
            }
            return;
        }
        openTag(out, name, ns, inScope);
        out += u'>';
        for (const auto &item : object.list(i)) {
            openTag(out, QStringView(f.itemName), itemNs, ns);
            writeAttributes(out, *item);
            out += u'>';
            writeObjectContent(out, *item, itemNs, namespaces);
            closeTag(out, QStringView(f.itemName));
        }
        closeTag(out, name);
        return;
    }
    default: break;
    }
    const std::optional<QString> value = simpleValue(object, i);
    const bool holdsNothing = !value || (!assigned && (f.kind == FieldKind::Text || f.kind == FieldKind::Bytes));
    if (holdsNothing && f.occurrence == Occurrence::Nillable) {
        writeNil(out, name, ns, inScope);
        return;
    }
    openTag(out, name, ns, inScope);
    out += u'>';
    if (value)
        out += Platform::Xml::escapeText(*value);
    closeTag(out, name);
}

void writeAttributes(QString &out, const SoapObject &object) {
    const auto &fields = object.type().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].occurrence != Occurrence::Attribute || !object.isAssigned(int(i)))
            continue;
        const std::optional<QString> value = simpleValue(object, int(i));
        out += u' ';
        out += QStringView(fields[i].name);
        out += u"=\"";
        out += Platform::Xml::escapeAttribute(value.value_or(QString()));
        out += u'"';
    }
}

void writeObjectContent(QString &out, const SoapObject &object, const QString &inScope, const QStringList &namespaces) {
    const auto &fields = object.type().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].occurrence != Occurrence::Attribute)
            writeField(out, object, int(i), fieldNamespace(object.type(), fields[i], namespaces), inScope, namespaces);
    }
}

[[noreturn]] void badValue(const FieldDescriptor &f, const QString &text) {
    throw NetError(NetError::Kind::BadReply,
                   QStringLiteral("Неверное значение «%1» в элементе %2 ответа сервиса.")
                       .arg(text.left(100), QString::fromUtf16(f.name)));
}

bool isNil(const XmlNode &e) {
    const QString nil = e.attribute(XsiNamespace, u"nil").trimmed();
    return nil == u"true" || nil == u"1";
}

void readSimple(SoapObject &object, int i, const QString &text) {
    const FieldDescriptor &f = object.type().fields[i];
    switch (f.kind) {
    case FieldKind::Text: object.setText(i, text); return;
    case FieldKind::Bytes: {
        const auto v = base64Decode(text);
        if (!v)
            badValue(f, text);
        object.setBytes(i, *v);
        return;
    }
    case FieldKind::Int: {
        const auto v = parseInt(text);
        if (!v)
            badValue(f, text);
        object.setInteger(i, *v);
        return;
    }
    case FieldKind::Long: {
        const auto v = parseLong(text);
        if (!v)
            badValue(f, text);
        object.setInteger(i, *v);
        return;
    }
    case FieldKind::Enum: {
        const QString name = text.trimmed();
        for (size_t k = 0; k < f.enumType->values.size(); ++k) {
            if (name == QStringView(f.enumType->values[k])) {
                object.setInteger(i, qint64(k));
                return;
            }
        }
        badValue(f, text);
    }
    case FieldKind::Double: {
        const auto v = parseDouble(text);
        if (!v)
            badValue(f, text);
        object.setDouble(i, *v);
        return;
    }
    case FieldKind::Boolean: {
        const auto v = parseBoolean(text);
        if (!v)
            badValue(f, text);
        object.setBoolean(i, *v);
        return;
    }
    case FieldKind::DateTime: {
        const auto v = parseDateTime(text);
        if (!v)
            badValue(f, text);
        object.setDateTime(i, *v);
        return;
    }
    case FieldKind::Date: {
        const auto v = parseDate(text);
        if (!v)
            badValue(f, text);
        object.setDate(i, *v);
        return;
    }
    case FieldKind::Object:
    case FieldKind::List: break;
    }
}

} // namespace

QString writeSoapElement(const SoapObject &object, const QString &elementName, const QStringList &namespaces,
                         const QString &namespaceInScope) {
    QString out;
    const QString ns = typeNamespace(object.type(), namespaces);
    openTag(out, elementName, ns, namespaceInScope);
    writeAttributes(out, object);
    out += u'>';
    writeObjectContent(out, object, ns, namespaces);
    closeTag(out, elementName);
    return out;
}

void readSoapElement(const XmlNode &element, SoapObject &object, const QStringList &namespaces) {
    const auto &fields = object.type().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDescriptor &f = fields[i];
        const int index = int(i);
        const QString ns = fieldNamespace(object.type(), f, namespaces);
        if (f.occurrence == Occurrence::Attribute) {
            if (element.hasAttribute(QString(), QStringView(f.name)))
                readSimple(object, index, element.attribute(QString(), QStringView(f.name)));
            continue;
        }
        if (f.kind == FieldKind::List && !f.itemName) {
            for (const auto &c : element.children) {
                if (c->name == QStringView(f.name) && c->namespaceUri == ns && !isNil(*c))
                    readSoapElement(*c, object.appendItem(index), namespaces);
            }
            continue;
        }
        const XmlNode *child = element.child(ns, QStringView(f.name));
        if (!child || isNil(*child))
            continue;
        switch (f.kind) {
        case FieldKind::Object:
            readSoapElement(*child, object.assignObject(index), namespaces);
            break;
        case FieldKind::List: {
            object.assignEmptyList(index);
            const QString itemNs = itemNamespace(f, namespaces);
            for (const auto &c : child->children) {
                if (c->name == QStringView(f.itemName) && c->namespaceUri == itemNs && !isNil(*c))
                    readSoapElement(*c, object.appendItem(index), namespaces);
            }
            break;
        }
        default:
            // An empty number, flag or date holds no value: it reads as absent rather than failing
            // the whole reply (a required date that was never set is written so, too).
            if (f.kind != FieldKind::Text && f.kind != FieldKind::Bytes && child->text.trimmed().isEmpty())
                break;
            readSimple(object, index, child->text);
        }
    }
}

} // namespace Platform::Net
