#include "custom_equal_f4.h"

#include "map_f4.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace Report4::Common {

namespace {

// Editor rows of the old table 4 that kept the prefix "vgrn"; compared case-sensitively, so only
// the lower-case t43p3c3 is among them.
constexpr std::array<std::u16string_view, 48> kVgrnNames = {
    u"IOO_C", u"IOO_C1", u"IOO_C2", u"IOO_C3", u"IOO_CI", u"IOO_CI1", u"IOO_CI2", u"T4P3C3",
    u"IOO_CI3", u"T4P6C3", u"T4P9C3", u"IUK_C", u"IUK_C1", u"IUK_C2", u"IUK_C3", u"IUK_CI",
    u"IUK_CI1", u"IUK_CI2", u"IUK_CI3", u"IUK_S", u"IUK_S1", u"IUK_S2", u"IUK_S3", u"IUK_SI",
    u"IUK_SI1", u"IUK_SI2", u"IUK_SI3", u"IT_WRK_CNT", u"IT2WRK_CNT", u"IT_PRF_ALL", u"IT2PRF_ALL",
    u"IT_PRF_SPC", u"IT2PRF_SPC", u"T41P4C3", u"T42P4C4", u"OKV_S1", u"OKV_S2", u"t43p3c3",
    u"CUL_SP1", u"CUL_SP2", u"CUL_SP3", u"CUL_SP4", u"CUL_S1", u"CUL_S2", u"CUL_S3", u"CUL_S4",
    u"T44P5C3", u"T44P5C4",
};

bool isNull(const QVariant &v) {
    return v.metaType().id() == QMetaType::Nullptr;
}

// The same names in an open-addressing table by a hash of their characters: a value is read
// through its row name often, and most names are none of these.
constexpr std::uint32_t nameHash(std::u16string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char16_t c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

constexpr std::size_t kVgrnSlots = 128;
constexpr auto kVgrnTable = [] {
    std::array<std::u16string_view, kVgrnSlots> slots{};
    for (const auto name : kVgrnNames) {
        std::size_t i = nameHash(name) % kVgrnSlots;
        while (!slots[i].empty())
            i = (i + 1) % kVgrnSlots;
        slots[i] = name;
    }
    return slots;
}();

bool isVgrnName(QStringView fieldName) {
    const std::u16string_view name(fieldName.utf16(), std::size_t(fieldName.size()));
    for (std::size_t i = nameHash(name) % kVgrnSlots; !kVgrnTable[i].empty(); i = (i + 1) % kVgrnSlots)
        if (kVgrnTable[i] == name)
            return true;
    return false;
}

bool hasNewTable4(int reportYear, int reportQuarter) {
    return (reportYear == 2013 && reportQuarter >= 2) || reportYear > 2013;
}

} // namespace

QString rowPrefixFor(QStringView fieldName, int reportYear, int reportQuarter) {
    return hasNewTable4(reportYear, reportQuarter) && isVgrnName(fieldName) ? QStringLiteral("vgrn") : QStringLiteral("vgr");
}

QVariant TCustomEqualF4::GetValue(ReportDataSet ds, QStringView fieldName) {
    if (FMode == 1)
        return FSource.fieldValue(ds, fieldName);
    if (FMode == 2) {
        // The period matters only for the names of the old table 4; the row name is put together
        // on the stack, as most are short.
        const bool vgrn = isVgrnName(fieldName) && hasNewTable4(FSource.reportYear(), FSource.reportQuarter());
        const std::u16string_view prefix = vgrn ? u"vgrn" : u"vgr";
        const std::size_t length = prefix.size() + std::size_t(fieldName.size());
        char16_t buffer[64];
        if (length > std::size(buffer))
            return GetRowValue(QString(QStringView(prefix).toString() + fieldName));
        std::copy(prefix.begin(), prefix.end(), buffer);
        std::copy_n(fieldName.utf16(), fieldName.size(), buffer + prefix.size());
        return GetRowValue(QStringView(buffer, qsizetype(length)));
    }
    return {};
}

QVariant TCustomEqualF4::GetFieldValue(ReportDataSet ds, QStringView fieldName) {
    const QVariant v = FSource.fieldValue(ds, fieldName);
    return isNull(v) ? QVariant(0) : v;
}

QVariant TCustomEqualF4::GetRowValue(QStringView rowName) {
    return F4Map::GetRowValue(FSource, rowName);
}

QVariant TCustomEqualF4::GetSummaryValue(ReportDataSet ds, int index) {
    if (FMode == 1)
        return FSource.fieldValueAt(ds, index - 5);
    if (FMode == 2) {
        const QVariant v = FSource.footerSummary(ds, index);
        return isNull(v) ? QVariant(0) : v;
    }
    return {};
}

} // namespace Report4::Common
