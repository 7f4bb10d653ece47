#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <span>

namespace Report4Xml::Core {

// The header versions of the report file, oldest first.
enum class HeaderVersion { V0_3, V0_4, V0_5, V0_6, V0_7, V0_8, V0_9, V0_92, V0_93, Count };
inline constexpr int HeaderVersionCount = static_cast<int>(HeaderVersion::Count);

// A set of header versions.
class VersionSet {
public:
    constexpr VersionSet() = default;
    static constexpr VersionSet range(HeaderVersion first, HeaderVersion last) {
        VersionSet s;
        for (int v = static_cast<int>(first); v <= static_cast<int>(last); ++v)
            s.m_bits |= static_cast<std::uint16_t>(1u << v);
        return s;
    }
    static constexpr VersionSet only(std::initializer_list<HeaderVersion> versions) {
        VersionSet s;
        for (const HeaderVersion v : versions)
            s.m_bits |= static_cast<std::uint16_t>(1u << static_cast<int>(v));
        return s;
    }
    constexpr bool contains(HeaderVersion v) const {
        return (m_bits >> static_cast<int>(v)) & 1u;
    }
    constexpr bool operator==(const VersionSet &) const = default;

private:
    std::uint16_t m_bits = 0;
};

// The elements of the report file that carry attributes. PAYM_ORDER has one set of attributes
// under both of its parents.
enum class Element { Title, F4Inf1, F4Info, PaymOrder, F4Inval, F4Inost, F4Pat, F4Decode, F4Dogov, Count };
inline constexpr int ElementCount = static_cast<int>(Element::Count);

// The element's name in the file ("TITLE", "PAYM_ORDER" ...).
QString elementTag(Element element);

// The kind of value a field holds. The text of a value follows the kind of the value itself;
// this kind is what the field is declared with and what its format must suit.
enum class ValueKind { Text, Integer, Float, Date };

// Where an attribute's value comes from.
enum class Source {
    Field,              // the field of the element's row
    FieldBefore2015,    // the field, written only while the report's YEAR_NUM is below 2015
    LastMonthOfQuarter, // 3, 6, 9, 12 for the report's QUART_NUM 1-4, otherwise 0
    BudgetFinancing,    // the field, written only when it equals 1, 2, 3 or 4 as a number
};

// One attribute of one element, with the settings of the first version that writes it. Settings
// that later versions change are in attributeOverrides().
struct AttributeDef {
    Element element;
    const char16_t *name;    // attribute name, case as written
    Source source;
    const char16_t *field;   // field of the row, in capitals; null for computed values
    ValueKind kind;
    const char16_t *format;  // "" for the default of the value's kind
    bool always;             // written even when empty; zero numbers and dates are not dropped
    bool mandatory;          // with always: an empty value stops the export
    const char16_t *caption; // names the value in the message of a missing mandatory value
    VersionSet versions;     // the versions whose element writes it
};

// A change of an attribute's settings from a version on. Null pointers and -1 keep the setting.
struct AttributeOverride {
    HeaderVersion from;
    Element element;
    const char16_t *name;
    const char16_t *format;
    int always;
    int mandatory;
    const char16_t *caption;
};

std::span<const AttributeDef> attributeCatalogue();
std::span<const AttributeOverride> attributeOverrides();

// The catalogue entry of an element's attribute, or null.
const AttributeDef *findAttribute(Element element, QStringView name);

// An attribute's settings as one version writes it.
struct AttributeSettings {
    const AttributeDef *def = nullptr;
    QString format;
    bool always = false;
    bool mandatory = false;
    QString caption;
};

AttributeSettings resolveAttribute(HeaderVersion version, const AttributeDef &def);

} // namespace Report4Xml::Core
