#pragma once

#include "row_checks.h"

#include <report4/common/custom_equal_f4.h>
#include <report4/common/map_f4.h>
#include <report4/common/rule_table.h>

#include <memory>
#include <optional>
#include <vector>

namespace Report4::Editor {

// One edition's checker as an editor reaches it: the reporting periods it serves, how a checker
// is made (mode 2, over the editor's value source), the cell map its rows are resolved through
// (none for an edition without one) and the editor's rule-row table.
struct CheckerEntry {
    Common::Period period;
    std::unique_ptr<Common::TCustomEqualF4> (*make)(Common::IReportValueSource &source) = nullptr;
    std::optional<Common::MapEdition> map;
    const std::vector<RuleRows> *rows = nullptr;
};

// The entry of an edition whose checker is made in mode 2 over the editor's value source.
template <class Checker>
CheckerEntry checkerEntryOf(Common::Period period, Common::MapEdition map, const std::vector<RuleRows> &rows) {
    CheckerEntry e;
    e.period = period;
    e.make = [](Common::IReportValueSource &source) -> std::unique_ptr<Common::TCustomEqualF4> {
        return Common::TCustomEqualF4::Create<Checker>(source, 2);
    };
    e.map = map;
    e.rows = &rows;
    return e;
}

// Chooses the checker, the map and the rule-row table by the report's period, from a table of
// entries (the first entry whose period holds), and answers the row checks' questions through
// it. One checker answers every question of a check and is freed when the check ends (nothing
// changes the report in between); outside a check each question gets a checker of its own.
// A period no entry covers has no checker: every rule answers the empty text.
//
// choose() is called when the window opens and again whenever the report's period changes; it
// tells whether the entry changed, so that the caller rebuilds its row checks.
class CheckerChoice final : public IRuleEvaluator {
public:
    CheckerChoice(Common::IReportValueSource &source, std::vector<CheckerEntry> entries);
    ~CheckerChoice() override;

    bool choose(int year, int quarter);
    const CheckerEntry *current() const { return m_current; }
    const std::vector<CheckerEntry> &entries() const { return m_entries; }

    QString ruleMessage(int ruleId) override;
    void checkStarted() override;
    void checkEnded() override;

private:
    Common::IReportValueSource &m_source; // not owned
    std::vector<CheckerEntry> m_entries;
    const CheckerEntry *m_current = nullptr; // into m_entries
    std::unique_ptr<Common::TCustomEqualF4> m_checker;
    int m_checkDepth = 0;
};

} // namespace Report4::Editor
