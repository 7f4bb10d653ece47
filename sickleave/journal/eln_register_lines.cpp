#include "eln_register_lines.h"

#include <benefits/import/register_check.h>
#include <benefits/import/register_import.h>
#include <platform/xml/reader.h>

#include <algorithm>
#include <array>
#include <vector>

namespace SickLeave {

namespace {

using Benefits::Import::Temp1MapEntry;
using Platform::Xml::XmlNode;

// Elements of the benefit import's map that the journal's register import gives no line.
constexpr std::array<QStringView, 24> kNoLine{
    u"PERSON_PHONE", u"ID1_FN_DT",   u"ADDR_GUID",   u"ADDR_PLAN",        u"PAYCARD_FLAG",     u"PAYCARD_NUM",
    u"ADDR2_GUID",   u"ADDR2_PLAN",  u"LN_TYPE",     u"CHANGE_LN",        u"O_CERT_NO",        u"O_CERT_DT",
    u"HOLID_TYPE",   u"HOLID_NO",    u"HOLID_DT",    u"HOLID_DT_EX",      u"RESP_NO",          u"RESP_DT",
    u"REF_NPAY_WORK_NO", u"REF_NPAY_WORK_DT", u"ID3_TYPE", u"ID3_NO",    u"ID3_DT",           u"EMPL_NOTE"};

// Of the values sent for an empty element, the journal keeps only the "0"s: an empty PRIMARY_FLAG
// stays empty.
constexpr QLatin1String kKeptWhenEmpty("0");

std::vector<Temp1MapEntry> makeMap() {
    std::vector<Temp1MapEntry> map;
    for (Temp1MapEntry entry : Benefits::Import::Temp1LineMap()) {
        if (std::any_of(kNoLine.begin(), kNoLine.end(), [&](QStringView name) { return entry.name == name; }))
            continue;
        if (entry.whenEmpty != kKeptWhenEmpty)
            entry.whenEmpty = QLatin1String("");
        entry.orderByBenefitType = false; // ID_ORDER_CARE whatever the benefit type
        map.push_back(entry);
    }
    return map;
}

const std::vector<Temp1MapEntry> &lineMap() {
    static const std::vector<Temp1MapEntry> map = makeMap();
    return map;
}

// What PR_INSERT_TEMP1 receives in place of an apostrophe of the file.
QString withoutApostrophes(QString line) { return line.replace(u'\'', u'"'); }

void appendPeriodLines(const XmlNode &periods, QStringList &lines) {
    int k = 0;
    for (const auto &period : periods.children) {
        ++k;
        int j = 0;
        for (const Platform::Xml::XmlAttribute &a : period->attributes)
            lines.append(withoutApostrophes(Benefits::Import::temp1PeriodLine(Benefits::Import::Temp1PeriodList::Periods,
                                                                              k, ++j, a.qualifiedName, a.value)));
        for (const auto &item : period->children)
            lines.append(withoutApostrophes(Benefits::Import::temp1PeriodLine(Benefits::Import::Temp1PeriodList::Periods,
                                                                              k, ++j, item->qualifiedName, item->text)));
    }
}

} // namespace

std::span<const Temp1MapEntry> ElnRegisterLineMap() { return lineMap(); }

const Temp1MapEntry *findElnRegisterEntry(QStringView name) {
    for (const Temp1MapEntry &entry : lineMap())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

QStringList ElnRegisterLines(const XmlNode &root) {
    QStringList lines{withoutApostrophes(Benefits::Import::RegisterHeaderLine(root))};
    for (const auto &row : root.children) {
        // PR_INSERT_TEMP1 starts a case at each BATCH_NO line: every row begins with its own, so
        // that a row without the element is not taken into the case of the row before it.
        const XmlNode *batch = Benefits::Import::CaseElement(*row, u"BATCH_NO");
        lines.append(withoutApostrophes(
            Benefits::Import::temp1CaseLine(*findElnRegisterEntry(u"BATCH_NO"), batch ? batch->text : QString())));
        for (const auto &element : row->children) {
            if (element.get() == batch)
                continue;
            if (element->qualifiedName == u"PERIODS") {
                appendPeriodLines(*element, lines);
                continue;
            }
            Benefits::Import::CheckCaseElement(element->qualifiedName, element->text);
            if (const Temp1MapEntry *entry = findElnRegisterEntry(element->qualifiedName))
                lines.append(withoutApostrophes(Benefits::Import::temp1CaseLine(*entry, element->text)));
        }
    }
    return lines;
}

} // namespace SickLeave
