#pragma once

#include "editor_window_2011.h"

#include <report4/editor/checker_choice.h>
#include <report4/editor/row_logic.h>

#include <QHash>

#include <memory>
#include <vector>

namespace Report4::Edition2011 {

// For every row of the editor of 2011 to 2014: the report fields whose rows depend on it and the
// ratios it runs, in calling order, by period and by the tariff code's text.
const std::vector<Editor::LogicRow> &logicRows2011();

// The checkers of the periods the editor serves: 2011, 2012 with the first quarter of 2013, the
// second to fourth quarters of 2013, and 2014 on; none before 2011 (every check clears the marks).
std::vector<Editor::CheckerEntry> checkers2011();

// Where a ratio shown for a row appears: the patents grid for 144500 to 144511 whatever the row,
// the grid of table 3.1 for 3011 to 3014 and 123101 asked from the tariff code's row, nothing
// (the ratio runs for the rows it names) for the tariff code's other ratios, else the row.
enum class HintTarget { Row, Grid, Nothing };
HintTarget hintTarget(const QString &row, int ruleId, Common::ReportDataSet &grid);

// The edit-time control over the row table: a row's ratios marked on their targets through the
// window, each check with one checker of the report's period.
class TLogicControl2011 final : public IEditControl2011 {
public:
    TLogicControl2011(Editor::IRowMarks &marks, Editor::IRuleEvaluator &evaluator,
                      const Common::IReportValueSource &period);

    void AllLogicRelat(TfrEditF4 &, const QString &row, QStringList &related) override { run(row, related); }
    void HintShow(TfrEditF4 &, const QString &row, int ruleId, bool keepHint) override { show(row, ruleId, keepHint); }

    // The row's line: `related` gets the line's names, then those the checker lists.
    void run(const QString &row, QStringList &related);
    // One ratio shown on its target; a row the window lacks shows nothing and runs nothing.
    void show(const QString &row, int ruleId, bool keepHint);

private:
    Editor::IRowMarks &m_marks;
    Editor::IRuleEvaluator &m_evaluator;
    const Common::IReportValueSource &m_period;
    Editor::TRowLogic m_logic; // shows single ratios
    // One row logic per line of the table, found by the row's name.
    std::vector<std::unique_ptr<Editor::TRowLogic>> m_lines;
    QHash<QString, Editor::TRowLogic *> m_lineOfRow;
};

} // namespace Report4::Edition2011
