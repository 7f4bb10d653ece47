#include "checker_choice.h"

namespace Report4::Editor {

CheckerChoice::CheckerChoice(Common::IReportValueSource &source, std::vector<CheckerEntry> entries)
    : m_source(source), m_entries(std::move(entries)) {}

CheckerChoice::~CheckerChoice() = default;

bool CheckerChoice::choose(int year, int quarter) {
    const CheckerEntry *chosen = nullptr;
    for (const CheckerEntry &e : m_entries)
        if (e.period.holds(year, quarter)) {
            chosen = &e;
            break;
        }
    if (chosen == m_current)
        return false;
    m_current = chosen;
    m_checker.reset(); // a checker of the other edition must not answer
    return true;
}

QString CheckerChoice::ruleMessage(int ruleId) {
    if (!m_current || !m_current->make)
        return {};
    if (!m_checker)
        m_checker = m_current->make(m_source);
    struct FreeOutsideCheck {
        CheckerChoice &choice;
        ~FreeOutsideCheck() {
            if (choice.m_checkDepth == 0)
                choice.m_checker.reset();
        }
    } freeOutsideCheck{*this};
    QString message;
    m_checker->GetRuleMessage(ruleId, message);
    return message;
}

void CheckerChoice::checkStarted() { ++m_checkDepth; }

void CheckerChoice::checkEnded() {
    if (m_checkDepth > 0 && --m_checkDepth == 0)
        m_checker.reset();
}

} // namespace Report4::Editor
