/*
 * Stores the field values of one message object in slots that run parallel to the type's
 * descriptor table. Each access by index first passes field(), which checks the index and the
 * field's kind against the table; access by enum goes through checkType() before that. Setters
 * store a value of the kind's variant alternative and raise the flag, and getters open the variant
 * only when the flag is up. That pairing must hold, or std::get would throw
 * std::bad_variant_access.
 */
#include "soap_object.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Platform::Net {

// One slot per descriptor, all unassigned. Nested objects are not created here, so a type may
// contain itself without endless recursion. Only the table's address is kept, so the table must
// outlive the object.
SoapObject::SoapObject(const TypeDescriptor &type) : m_type(&type), m_slots(type.fields.size()) {}

void SoapObject::checkType(const TypeDescriptor &type) const {
    // Types are compared by address, not by name: two tables with equal contents are still
    // different types, so soapType must return the same table each time.
    if (&type != m_type) {
        throw std::logic_error("field enum of " + QString::fromUtf16(type.name).toStdString()
                               + " used on an object of " + QString::fromUtf16(m_type->name).toStdString());
    }
}

// An empty list of kinds accepts a field of whatever kind, which is how isAssigned and unassign
// use it. The negative check comes first, since -1 cast to size_t would be a huge number.
const FieldDescriptor &SoapObject::field(int index, std::initializer_list<FieldKind> kinds) const {
    if (index < 0 || size_t(index) >= m_type->fields.size())
        throw std::logic_error("no field " + std::to_string(index) + " in "
                               + QString::fromUtf16(m_type->name).toStdString());
    const FieldDescriptor &f = m_type->fields[index];
    if (kinds.size() != 0 && std::find(kinds.begin(), kinds.end(), f.kind) == kinds.end())
        throw std::logic_error("field " + QString::fromUtf16(f.name).toStdString() + " of "
                               + QString::fromUtf16(m_type->name).toStdString() + " reached as another kind");
    return f;
}

SoapObject::Slot &SoapObject::slot(int index, std::initializer_list<FieldKind> kinds) {
    // Called for its checks only; once it returns, the index is known to fit m_slots, which has
    // the size of the table.
    field(index, kinds);
    return m_slots[index];
}

const SoapObject::Slot &SoapObject::slot(int index, std::initializer_list<FieldKind> kinds) const {
    field(index, kinds);
    return m_slots[index];
}

bool SoapObject::isAssigned(int index) const {
    return slot(index, {}).assigned;
}

void SoapObject::unassign(int index) {
    Slot &s = slot(index, {});
    s.assigned = false;
    // Dropping the value also destroys a nested object or list, so references and pointers to it
    // end here.
    s.value = std::monostate();
}

// Empty text counts as assigned too, so an optional field set to it differs from one never
// touched.
void SoapObject::setText(int index, const QString &value) {
    Slot &s = slot(index, {FieldKind::Text});
    s.assigned = true;
    s.value = value;
}

void SoapObject::setBytes(int index, const QByteArray &value) {
    Slot &s = slot(index, {FieldKind::Bytes});
    s.assigned = true;
    s.value = value;
}

// Int, Long and Enum share the qint64 alternative, and an enumeration is stored as its index. Both
// range checks run before the slot changes, so a refused value leaves the old one in place. For
// example, 2147483648 is refused for Int but fits Long, and an enumeration of three values takes 0
// to 2 and refuses 3.
void SoapObject::setInteger(int index, qint64 value) {
    const FieldDescriptor &f = field(index, {FieldKind::Int, FieldKind::Long, FieldKind::Enum});
    if (f.kind == FieldKind::Int && (value < INT32_MIN || value > INT32_MAX))
        throw std::logic_error("value out of the range of xs:int for " + QString::fromUtf16(f.name).toStdString());
    if (f.kind == FieldKind::Enum && (value < 0 || size_t(value) >= f.enumType->values.size()))
        throw std::logic_error("no such value of the enumeration " + QString::fromUtf16(f.name).toStdString());
    m_slots[index].assigned = true;
    m_slots[index].value = value;
}

void SoapObject::setDouble(int index, double value) {
    Slot &s = slot(index, {FieldKind::Double});
    s.assigned = true;
    s.value = value;
}

void SoapObject::setBoolean(int index, bool value) {
    Slot &s = slot(index, {FieldKind::Boolean});
    s.assigned = true;
    s.value = value;
}

void SoapObject::setDateTime(int index, const QDateTime &value) {
    Slot &s = slot(index, {FieldKind::DateTime});
    s.assigned = true;
    s.value = value;
}

void SoapObject::setDate(int index, QDate value) {
    Slot &s = slot(index, {FieldKind::Date});
    s.assigned = true;
    s.value = value;
}

SoapObject &SoapObject::assignObject(int index) {
    const FieldDescriptor &f = field(index, {FieldKind::Object});
    auto object = std::make_unique<SoapObject>(*f.type);
    // Taken before the move, which leaves the pointer empty. The object lives on the heap, so the
    // reference stays valid until the field is assigned anew or unassigned, or the owner is
    // destroyed.
    SoapObject &result = *object;
    m_slots[index].assigned = true;
    m_slots[index].value = std::move(object);
    return result;
}

SoapObject &SoapObject::appendItem(int index) {
    const FieldDescriptor &f = field(index, {FieldKind::List});
    Slot &s = m_slots[index];
    // A field never assigned, or unassigned since, holds no vector yet. An existing one is kept,
    // so two calls in a row give two items.
    if (!std::holds_alternative<std::vector<std::unique_ptr<SoapObject>>>(s.value))
        s.value = std::vector<std::unique_ptr<SoapObject>>();
    auto &items = std::get<std::vector<std::unique_ptr<SoapObject>>>(s.value);
    items.push_back(std::make_unique<SoapObject>(*f.type));
    s.assigned = true;
    // The vector holds pointers, so references to earlier items survive its growth.
    return *items.back();
}

// Discards older items but leaves the field assigned: list() is empty as for an untouched field,
// yet isAssigned() returns true.
void SoapObject::assignEmptyList(int index) {
    Slot &s = slot(index, {FieldKind::List});
    s.assigned = true;
    s.value = std::vector<std::unique_ptr<SoapObject>>();
}

QString SoapObject::text(int index) const {
    const Slot &s = slot(index, {FieldKind::Text});
    return s.assigned ? std::get<QString>(s.value) : QString();
}

QByteArray SoapObject::bytes(int index) const {
    const Slot &s = slot(index, {FieldKind::Bytes});
    return s.assigned ? std::get<QByteArray>(s.value) : QByteArray();
}

// 0 is also a legal value, and for an enumeration its first entry; isAssigned() tells it from an
// unassigned field.
qint64 SoapObject::integer(int index) const {
    const Slot &s = slot(index, {FieldKind::Int, FieldKind::Long, FieldKind::Enum});
    return s.assigned ? std::get<qint64>(s.value) : 0;
}

double SoapObject::number(int index) const {
    const Slot &s = slot(index, {FieldKind::Double});
    return s.assigned ? std::get<double>(s.value) : 0.0;
}

bool SoapObject::boolean(int index) const {
    const Slot &s = slot(index, {FieldKind::Boolean});
    return s.assigned && std::get<bool>(s.value);
}

QDateTime SoapObject::dateTime(int index) const {
    const Slot &s = slot(index, {FieldKind::DateTime});
    return s.assigned ? std::get<QDateTime>(s.value) : QDateTime();
}

QDate SoapObject::date(int index) const {
    const Slot &s = slot(index, {FieldKind::Date});
    return s.assigned ? std::get<QDate>(s.value) : QDate();
}

const SoapObject *SoapObject::object(int index) const {
    const Slot &s = slot(index, {FieldKind::Object});
    return s.assigned ? std::get<std::unique_ptr<SoapObject>>(s.value).get() : nullptr;
}

// Lets the caller change the nested object in place; ownership stays with this object.
SoapObject *SoapObject::object(int index) {
    const Slot &s = slot(index, {FieldKind::Object});
    return s.assigned ? std::get<std::unique_ptr<SoapObject>>(s.value).get() : nullptr;
}

const std::vector<std::unique_ptr<SoapObject>> &SoapObject::list(int index) const {
    // A reference is returned, so an unassigned list needs a vector that outlives the call; this
    // one is shared by all objects.
    static const std::vector<std::unique_ptr<SoapObject>> empty;
    const Slot &s = slot(index, {FieldKind::List});
    return s.assigned ? std::get<std::vector<std::unique_ptr<SoapObject>>>(s.value) : empty;
}

} // namespace Platform::Net
