#pragma once

#include "row_checks.h"

#include <report4/common/rule_table.h>
#include <report4/common/value_source.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Report4::Editor {

// One call of a row's table line: the rule, whether the row's earlier text is kept (+id), where
// the result is shown (the row itself, another row, or a detail grid's hint and footer), in which
// periods, and for which codes of the code row (none: any).
struct LogicStep {
    int ruleId = 0;
    bool kept = false;
    const char16_t *onRow = nullptr;           // shown on that row instead
    std::optional<Common::ReportDataSet> grid; // shown on that detail grid instead
    bool shown = true;                          // false: run for the related names it adds only
    Common::Period when = Common::Period::Always;
    std::vector<const char16_t *> codes;        // the code row's text must be one of them
};

// Names a row adds to the related-rows list in a period.
struct LogicNames {
    Common::Period when = Common::Period::Always;
    std::vector<const char16_t *> names; // field names without the row prefix
};

// One line of the table: the rows it serves (full row names, compared exactly), the names they
// add and the calls they make, in order.
struct LogicRow {
    std::vector<const char16_t *> rows;
    std::vector<LogicNames> related;
    std::vector<LogicStep> steps;
};

// The row checks of an editor without a cell map: a hand-made table says for each row which
// rules to run, where to show them and which rows depend on it. A failing rule's message goes
// into the hint of its target (kept calls append a line, others start afresh) and marks it
// broken; nothing is removed or de-duplicated. The checker is asked through the evaluator, one
// check at a time.
class TRowLogic {
public:
    // `codeRow` is the row whose text the code conditions read ("000" when Null).
    TRowLogic(IRowMarks &marks, IRuleEvaluator &evaluator, const Common::IReportValueSource &period,
              std::vector<LogicRow> table, QString codeRow = QStringLiteral("vgrTAXTYPE"));

    QStringList &relatedRows() { return FRelatedRows; }

    // Runs one rule and shows its result on the row, or on the grid when given.
    void HintShow(const QString &row, int ruleId, bool keepHint,
                  std::optional<Common::ReportDataSet> grid = std::nullopt);
    // The table line of the row: its names into the related-rows list, then its calls.
    void AllLogicRelat(const QString &row);
    // Every editor row in the window's order, busy meanwhile.
    void RedAllComponent();

private:
    const LogicRow *lineOf(const QString &row) const;

    IRowMarks &m_marks;
    IRuleEvaluator &m_evaluator;
    const Common::IReportValueSource &m_period;
    std::vector<LogicRow> m_table;
    QString m_codeRow;
    QStringList FRelatedRows;
};

} // namespace Report4::Editor
