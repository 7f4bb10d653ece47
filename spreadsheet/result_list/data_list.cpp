#include "data_list.h"

#include <platform/text/codepage.h>
#include <platform/text/value_convert.h>

#include <QDate>
#include <QDateTime>
#include <QMetaType>

namespace Spreadsheet::ResultList {
namespace {

using Platform::Text::Currency;

// The default date-time format of the workstation: the short date, then the long time unless the
// time is midnight.
QByteArray dateTimeText(const QDateTime &dt) {
    QString s = dt.date().toString(u"dd.MM.yyyy");
    if (dt.time() != QTime(0, 0))
        s += u' ' + dt.time().toString(u"hh:mm:ss");
    return s.toLatin1();
}

} // namespace

EConversionError::EConversionError()
    : std::runtime_error("Указанный тип данных не поддерживается!") {}

EVariantInvalidArgError::EVariantInvalidArgError()
    : std::runtime_error("Значение переменной не определено!") {}

QVariant TDataList::itemToVariant(const TaggedArg &arg) {
    switch (arg.kind) {
    case 0: return QVariant(std::get<std::int32_t>(arg.value));
    case 1: return QVariant(std::get<bool>(arg.value));
    case 2: return QVariant(QByteArray(1, std::get<char>(arg.value)));
    case 3: return QVariant(double(std::get<long double>(arg.value)));
    case 5: return QVariant::fromValue(ushort(std::get<std::int32_t>(arg.value)));
    case 7: return QVariant::fromValue((signed char)(std::get<std::int32_t>(arg.value)));
    case 11: return QVariant(std::get<QByteArray>(arg.value));
    case 12: return QVariant::fromValue(std::get<Currency>(arg.value));
    case 13: return std::get<QVariant>(arg.value);
    default: throw EConversionError();
    }
}

QVariant TDataList::itemToVariant(const Item &item) {
    switch (item.kind) {
    case DataKind::Integer: return QVariant(std::get<std::int32_t>(item.cell));
    case DataKind::Boolean: return QVariant(std::get<std::int32_t>(item.cell) != 0);
    case DataKind::Extended: return QVariant(double(std::get<long double>(item.cell)));
    case DataKind::Word: return QVariant::fromValue(ushort(std::get<std::int32_t>(item.cell)));
    case DataKind::ShortInt: return QVariant::fromValue((signed char)(std::get<std::int32_t>(item.cell)));
    case DataKind::String: return QVariant(std::get<QByteArray>(item.cell));
    case DataKind::Currency: return QVariant::fromValue(std::get<Currency>(item.cell));
    case DataKind::Variant: return std::get<QVariant>(item.cell);
    case DataKind::Char: break;
    }
    throw EConversionError();
}

TDataList::Item TDataList::variantToItem(const QVariant &v) {
    if (!v.isValid())
        throw EVariantInvalidArgError();
    const QMetaType t = v.metaType();
    switch (t.id()) {
    case QMetaType::Nullptr: return {DataKind::Variant, v};
    case QMetaType::Int: return {DataKind::Integer, std::int32_t(v.toInt())};
    case QMetaType::Float:
    case QMetaType::Double: return {DataKind::Extended, (long double)v.toDouble()};
    case QMetaType::QDateTime: return {DataKind::String, dateTimeText(v.toDateTime())};
    case QMetaType::QDate: return {DataKind::String, dateTimeText(QDateTime(v.toDate(), QTime(0, 0)))};
    case QMetaType::QString: return {DataKind::String, Platform::Text::toCp1251(v.toString())};
    case QMetaType::QByteArray: return {DataKind::String, v.toByteArray()};
    case QMetaType::Bool: return {DataKind::Boolean, std::int32_t(v.toBool() ? 1 : 0)};
    case QMetaType::QVariantList: return {DataKind::Variant, v};
    case QMetaType::SChar: return {DataKind::ShortInt, std::int32_t(v.value<signed char>())};
    case QMetaType::UShort: return {DataKind::Word, std::int32_t(v.value<ushort>())};
    default:
        break;
    }
    if (t == QMetaType::fromType<Currency>())
        return {DataKind::Currency, v.value<Currency>()};
    if (t == QMetaType::fromType<Platform::Text::Numeric>() || t == QMetaType::fromType<Platform::Text::Decimal>()) {
        // A NUMERIC column of up to four decimals is Delphi's BCD field, whose variant is a
        // Currency; any other exact number keeps what a float can hold of it.
        const Platform::Text::Decimal d = Platform::Text::VariantToDecimal(v);
        if (d.scale() <= 4) {
            try {
                return {DataKind::Currency, Currency::fromDecimal(d)};
            } catch (const std::overflow_error &) {
            }
        }
        return {DataKind::Extended, (long double)Platform::Text::VariantToDouble(v)};
    }
    throw EConversionError();
}

bool TDataList::keyMatches(const TaggedArg &arg, const Item &item) {
    const auto smallValue = [&](DataKind k) {
        return k == DataKind::Integer || k == DataKind::Word || k == DataKind::ShortInt;
    };
    switch (arg.kind) {
    case 0:
    case 5:
    case 7:
        return smallValue(item.kind) && std::get<std::int32_t>(item.cell) == std::get<std::int32_t>(arg.value);
    case 1:
        return item.kind == DataKind::Boolean && (std::get<std::int32_t>(item.cell) != 0) == std::get<bool>(arg.value);
    case 3:
        return item.kind == DataKind::Extended && std::get<long double>(item.cell) == std::get<long double>(arg.value);
    case 11:
        return item.kind == DataKind::String && std::get<QByteArray>(item.cell) == std::get<QByteArray>(arg.value);
    case 12:
        return item.kind == DataKind::Currency && std::get<Currency>(item.cell) == std::get<Currency>(arg.value);
    case 13: {
        const QVariant &v = std::get<QVariant>(arg.value);
        if (v.metaType().id() == QMetaType::Nullptr)
            return true;
        if (item.kind == DataKind::Variant)
            return std::get<QVariant>(item.cell) == v;
        // A Variant key is stored under the kind of what it holds, so compare it as that kind.
        try {
            const Item asItem = variantToItem(v);
            return asItem.kind == item.kind && asItem.cell == item.cell;
        } catch (const std::runtime_error &) {
            return false;
        }
    }
    default: // Char and unknown codes never match
        return false;
    }
}

void TDataList::Add(const std::vector<TaggedArg> &args) {
    if (args.empty())
        throw EConversionError();
    Node node;
    node.keys.reserve(args.size() - 1);
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        node.keys.push_back(variantToItem(itemToVariant(args[i])));
    node.value = variantToItem(itemToVariant(args.back()));

    const bool wasEmpty = m_nodes.empty();
    m_eof = m_bof = false;
    m_nodes.push_back(std::move(node));
    if (wasEmpty)
        m_current = m_nodes.begin();
    if (!m_indexDirty)
        indexNode(std::prev(m_nodes.end()));
}

bool TDataList::smallKind(DataKind k) {
    return k == DataKind::Integer || k == DataKind::Word || k == DataKind::ShortInt;
}

void TDataList::indexNode(std::list<Node>::iterator it) {
    if (it->keys.size() == 1 && smallKind(it->keys[0].kind))
        m_smallKeys.try_emplace(std::get<std::int32_t>(it->keys[0].cell), it); // the first one stays
}

void TDataList::rebuildIndex() {
    m_smallKeys.clear();
    for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
        indexNode(it);
    m_indexDirty = false;
}

bool TDataList::Locate(const std::vector<TaggedArg> &keys) {
    if (m_nodes.empty())
        return false;
    m_bof = false;
    // One small integer (a rule id): the index holds the first entry with that single key, the
    // one the walk below would find.
    if (keys.size() == 1 && (keys[0].kind == 0 || keys[0].kind == 5 || keys[0].kind == 7)) {
        if (m_indexDirty)
            rebuildIndex();
        const auto found = m_smallKeys.find(std::get<std::int32_t>(keys[0].value));
        if (found == m_smallKeys.end())
            return false;
        m_current = found->second;
        m_eof = false;
        return true;
    }
    for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it) {
        bool match = keys.empty();
        if (!match && it->keys.size() == keys.size()) {
            match = true;
            for (std::size_t i = 0; i < keys.size() && match; ++i)
                match = keyMatches(keys[i], it->keys[i]);
        }
        if (match) {
            m_current = it;
            m_eof = false;
            return true;
        }
    }
    return false;
}

void TDataList::First() {
    if (Bof())
        return;
    m_current = m_nodes.begin();
    m_bof = true;
    m_eof = false;
}

void TDataList::Next() {
    if (Eof())
        return;
    auto next = std::next(m_current);
    if (next != m_nodes.end())
        m_current = next;
    else
        m_eof = true;
    m_bof = false;
}

void TDataList::Last() {
    if (Eof())
        return;
    m_current = std::prev(m_nodes.end());
    m_eof = true;
    m_bof = false;
}

QVariant TDataList::GetValue() const {
    if (m_nodes.empty())
        return QVariant::fromValue(nullptr);
    return itemToVariant(m_current->value);
}

void TDataList::SetValue(const QVariant &value) {
    if (m_nodes.empty())
        return;
    m_current->value = Item{};
    m_current->value = variantToItem(value);
}

void TDataList::Delete() {
    if (m_nodes.empty())
        return;
    m_indexDirty = true;
    if (m_current == m_nodes.begin()) {
        m_current = m_nodes.erase(m_current);
        if (m_nodes.empty()) {
            m_current = m_nodes.end();
            m_eof = m_bof = true;
        }
        return;
    }
    const auto prior = std::prev(m_current);
    m_nodes.erase(m_current);
    m_current = prior;
}

void TDataList::Clear() {
    m_nodes.clear();
    m_smallKeys.clear();
    m_indexDirty = false;
    m_current = m_nodes.end();
    m_eof = m_bof = true;
}

} // namespace Spreadsheet::ResultList
