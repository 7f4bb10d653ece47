#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

namespace Platform::Net {

// A message type is declared once, as a table of field descriptors in wire order; one writer and
// one reader (soap_codec.h) walk the table. Objects of every type are SoapObject; callers reach a
// field by the scoped enum that lists the type's fields in the table's order (see soapType).

enum class FieldKind { Text, Bytes, Int, Long, Double, Boolean, DateTime, Date, Enum, Object, List };

enum class Occurrence {
    Optional,  // written only once assigned
    Required,  // always written; unassigned it writes its default (empty text, 0, false)
    Nillable,  // always written; a date, text, bytes or object holding nothing carries xsi:nil
    Attribute, // an unqualified attribute of the element, written only once assigned
};

struct TypeDescriptor;

struct EnumDescriptor {
    std::span<const char16_t *const> values; // value names, index = the stored number
};

struct FieldDescriptor {
    const char16_t *name; // wire name of the element or attribute
    FieldKind kind;
    Occurrence occurrence = Occurrence::Optional;
    const TypeDescriptor *type = nullptr; // Object: its type; List: the items' type
    // List: the item element's name inside the list element named `name`; nullptr when the items
    // stand directly in the parent, each an element named `name`.
    const char16_t *itemName = nullptr;
    const EnumDescriptor *enumType = nullptr;
    // Index of the namespace of this field's element when it differs from its type's (a field
    // that an extending type adds); -2 for the type's own namespace.
    int ns = -2;
    // List: index of the namespace of the item elements; -2 for the items' type's namespace.
    int itemNs = -2;
};

struct TypeDescriptor {
    const char16_t *name;
    // Index of the namespace of this type's field elements (and of list items of this type) in
    // the namespace list of the service that uses it; -1 for unqualified elements.
    int ns;
    std::span<const FieldDescriptor> fields;
};

// The table of the type whose fields the scoped enum E lists; specialised by each message type
// next to its table.
template <class E> const TypeDescriptor &soapType();

// One object of a message type. Each field carries a present flag: a setter raises it, and the
// writer leaves out optional fields that were never assigned; a getter of a field that was never
// assigned (or that a reply left out) gives the default: empty text or bytes, 0, false, an
// invalid date, no object, an empty list. The object owns its nested objects and lists.
// Reaching a field with a getter or setter of another kind is a programming error and raises
// std::logic_error.
class SoapObject {
public:
    explicit SoapObject(const TypeDescriptor &type);
    SoapObject(const SoapObject &) = delete;
    SoapObject &operator=(const SoapObject &) = delete;

    template <class E> static std::unique_ptr<SoapObject> make() {
        return std::make_unique<SoapObject>(soapType<E>());
    }

    const TypeDescriptor &type() const { return *m_type; }

    bool isAssigned(int field) const;
    void unassign(int field); // back to the default, present flag down

    void setText(int field, const QString &value);
    void setBytes(int field, const QByteArray &value);
    void setInteger(int field, qint64 value); // Int, Long and Enum
    void setDouble(int field, double value);
    void setBoolean(int field, bool value);
    void setDateTime(int field, const QDateTime &value);
    void setDate(int field, QDate value);
    // A new object of the field's type, assigned to the field (replacing an older one).
    SoapObject &assignObject(int field);
    // A new item at the end of a list field; the list counts as assigned from then on.
    SoapObject &appendItem(int field);
    void assignEmptyList(int field);

    QString text(int field) const;
    QByteArray bytes(int field) const;
    qint64 integer(int field) const;
    double number(int field) const;
    bool boolean(int field) const;
    QDateTime dateTime(int field) const;
    QDate date(int field) const;
    const SoapObject *object(int field) const;
    SoapObject *object(int field);
    const std::vector<std::unique_ptr<SoapObject>> &list(int field) const;

    // The same, reached by the type's field enum; the enum must be this object's type.
    template <class E> bool isAssigned(E f) const { return isAssigned(index(f)); }
    template <class E> void unassign(E f) { unassign(index(f)); }
    template <class E> void setText(E f, const QString &v) { setText(index(f), v); }
    template <class E> void setBytes(E f, const QByteArray &v) { setBytes(index(f), v); }
    template <class E> void setInteger(E f, qint64 v) { setInteger(index(f), v); }
    template <class E> void setDouble(E f, double v) { setDouble(index(f), v); }
    template <class E> void setBoolean(E f, bool v) { setBoolean(index(f), v); }
    template <class E> void setDateTime(E f, const QDateTime &v) { setDateTime(index(f), v); }
    template <class E> void setDate(E f, QDate v) { setDate(index(f), v); }
    template <class E> SoapObject &assignObject(E f) { return assignObject(index(f)); }
    template <class E> SoapObject &appendItem(E f) { return appendItem(index(f)); }
    template <class E> QString text(E f) const { return text(index(f)); }
    template <class E> QByteArray bytes(E f) const { return bytes(index(f)); }
    template <class E> qint64 integer(E f) const { return integer(index(f)); }
    template <class E> double number(E f) const { return number(index(f)); }
    template <class E> bool boolean(E f) const { return boolean(index(f)); }
    template <class E> QDateTime dateTime(E f) const { return dateTime(index(f)); }
    template <class E> QDate date(E f) const { return date(index(f)); }
    template <class E> const SoapObject *object(E f) const { return object(index(f)); }
    template <class E> const std::vector<std::unique_ptr<SoapObject>> &list(E f) const {
        return list(index(f));
    }

private:
    using Value = std::variant<std::monostate, QString, QByteArray, qint64, double, bool, QDateTime, QDate,
                               std::unique_ptr<SoapObject>, std::vector<std::unique_ptr<SoapObject>>>;
    struct Slot {
        bool assigned = false;
        Value value;
    };

    template <class E> int index(E f) const {
        static_assert(std::is_enum_v<E>, "fields are reached by the type's field enum");
        checkType(soapType<E>());
        return int(f);
    }
    void checkType(const TypeDescriptor &type) const;
    const FieldDescriptor &field(int field, std::initializer_list<FieldKind> kinds) const;
    Slot &slot(int field, std::initializer_list<FieldKind> kinds);
    const Slot &slot(int field, std::initializer_list<FieldKind> kinds) const;

    const TypeDescriptor *m_type; // not owned: tables are static
    std::vector<Slot> m_slots;
};

} // namespace Platform::Net
