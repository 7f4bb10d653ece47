#pragma once

#include <platform/text/currency.h>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <list>
#include <unordered_map>
#include <stdexcept>
#include <variant>
#include <vector>

namespace Spreadsheet::ResultList {

// Variants are QVariants with the OLE type of each kind mapped onto a Qt type: Empty is an
// invalid QVariant, Null a std::nullptr_t QVariant, an 8-bit string a QByteArray (windows-1251),
// an OLE string a QString, Word unsigned short, ShortInt signed char, Currency
// Platform::Text::Currency, Date QDateTime/QDate, and a Variant array of Variants a QVariantList.

// Message texts the control-ratio checkers put into their result lists, declared once here.
inline constexpr char16_t kBalanceBrokenText[] = u"Разошелся баланс";
inline constexpr char16_t kRestNotPreviousText[] = u"Остаток не равен данным прошлого квартала";
inline constexpr char16_t kAccruedNotWageFundText[] = u"Несоответствие реального начисления расчету по ФОТ";

// Raised for a kind code or a Variant type the list does not store.
class EConversionError : public std::runtime_error {
public:
    EConversionError();
};

// Raised for an Empty Variant given as a value or a Variant argument.
class EVariantInvalidArgError : public std::runtime_error {
public:
    EVariantInvalidArgError();
};

// Kind codes of items and tagged arguments.
enum class DataKind : std::uint8_t {
    Integer = 0, Boolean = 1, Char = 2, Extended = 3, Word = 5, ShortInt = 7, String = 11,
    Currency = 12, Variant = 13,
};

// What callers pass to Add and Locate: a kind code and a value of that kind. A code outside
// DataKind can be made with TaggedArg::raw to reach the rejection path.
struct TaggedArg {
    std::uint8_t kind = 0;
    std::variant<std::int32_t, bool, char, long double, QByteArray, Platform::Text::Currency, QVariant> value;

    static TaggedArg integer(std::int32_t v) { return {0, v}; }
    static TaggedArg boolean(bool v) { return {1, v}; }
    static TaggedArg chr(char v) { return {2, v}; }
    static TaggedArg extended(long double v) { return {3, v}; }
    static TaggedArg word(std::uint16_t v) { return {5, std::int32_t(v)}; }
    static TaggedArg shortInt(std::int8_t v) { return {7, std::int32_t(v)}; }
    static TaggedArg string(const QByteArray &v) { return {11, v}; }
    static TaggedArg currency(Platform::Text::Currency v) { return {12, v}; }
    static TaggedArg variant(const QVariant &v) { return {13, v}; }
    static TaggedArg raw(std::uint8_t kind, std::int32_t v) { return {kind, v}; }
};

// TDataList: an ordered list of entries (a key of zero or more typed items and one typed value)
// with a cursor walked in the manner of a data set. Every control-ratio checker keeps its
// results in one: key the rule id, value a Variant array holding the message.
// Main thread only; no locking.
class TDataList {
public:
    TDataList() = default;
    ~TDataList() { Clear(); }
    TDataList(const TDataList &) = delete;
    TDataList &operator=(const TDataList &) = delete;

    // The last argument is the value, the ones before it the key. Throws EConversionError or
    // EVariantInvalidArgError and leaves the list, cursor and flags as they were.
    void Add(const std::vector<TaggedArg> &args);
    // Makes the first entry whose key matches current. Never throws: an argument that cannot be
    // compared matches nothing.
    bool Locate(const std::vector<TaggedArg> &keys);

    void First();
    void Next();
    void Last();
    bool Eof() const { return m_nodes.empty() || m_eof; }
    bool Bof() const { return m_nodes.empty() || m_bof; }

    // The current value; Null when the list is empty.
    QVariant GetValue() const;
    // Replaces the current value; nothing on an empty list. On a conversion error the entry is
    // left holding Integer 0.
    void SetValue(const QVariant &value);
    void Delete();
    void Clear();
    int Count() const { return int(m_nodes.size()); }

private:
    // One stored item: the small kinds keep their 32-bit cell, the others own their block.
    struct Item {
        DataKind kind = DataKind::Integer;
        std::variant<std::int32_t, long double, QByteArray, Platform::Text::Currency, QVariant> cell = std::int32_t(0);
    };
    struct Node {
        std::vector<Item> keys;
        Item value;
    };

    static QVariant itemToVariant(const TaggedArg &arg);
    static QVariant itemToVariant(const Item &item);
    static Item variantToItem(const QVariant &v);
    static bool keyMatches(const TaggedArg &arg, const Item &item);
    static bool smallKind(DataKind k);
    void indexNode(std::list<Node>::iterator it);
    void rebuildIndex();

    std::list<Node> m_nodes;
    // The entries keyed by one small integer, by that integer: the first of each, so that Locate
    // of a rule id does not walk the list. Rebuilt after a Delete.
    std::unordered_map<std::int32_t, std::list<Node>::iterator> m_smallKeys;
    bool m_indexDirty = false;
    std::list<Node>::iterator m_current = m_nodes.end();
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace Spreadsheet::ResultList
