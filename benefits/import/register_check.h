#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace Platform::Xml {
struct XmlNode;
}

namespace Benefits::Import {

// One row of the register file rules: the element (a child of a case) that must carry no value
// other than its neutral one in the cases of the listed benefit types. A path that begins with
// "//" names no child and so never reports; those rows are kept as the rule set lists them.
struct RegisterFieldRule {
    QStringView path;
    QStringView codes;   // benefit types (DOC_TYPE) for which the element is not allowed, "2,3,4,5"
    QStringView neutral; // a value allowed for every type, empty when there is none
    QStringView message;
};

inline constexpr int RegisterFieldRuleCount = 68;
extern const std::array<RegisterFieldRule, RegisterFieldRuleCount> RegisterFieldRules;

// How many rows of the table the benefit journal's check walks: every row but the last
// (REASON_EMPL), which that check has never reported. The sick-leave journal walks all 68.
inline constexpr int JournalRegisterRuleRows = 67;

// The findings of a register document (the root and its cases), in the order the user reads
// them: the missing BATCH_NO of the first ROW first, then, case by case in document order, one
// line for each of the first ruleRows rules that the case breaks. Empty when there is nothing
// to report. Pure: no window, no database.
QString RegisterFileFindings(const Platform::Xml::XmlNode &root, int ruleRows);

// The first child element of a case with this name, or null.
const Platform::Xml::XmlNode *CaseElement(const Platform::Xml::XmlNode &caseNode, QStringView name);
// The text of a case's child element, empty when the element is missing or has no text.
QString CaseValue(const Platform::Xml::XmlNode &caseNode, QStringView name);

} // namespace Benefits::Import
