#include "row_logic.h"

#include <report4/common/rule_values.h>

namespace Report4::Editor {

namespace {

const QString kLfCr = QStringLiteral("\n\r");

} // namespace

TRowLogic::TRowLogic(IRowMarks &marks, IRuleEvaluator &evaluator, const Common::IReportValueSource &period,
                     std::vector<LogicRow> table, QString codeRow)
    : m_marks(marks), m_evaluator(evaluator), m_period(period), m_table(std::move(table)), m_codeRow(std::move(codeRow)) {}

const LogicRow *TRowLogic::lineOf(const QString &row) const {
    for (const LogicRow &line : m_table)
        for (const char16_t *name : line.rows)
            if (row == QStringView(name))
                return &line;
    return nullptr;
}

void TRowLogic::HintShow(const QString &row, int ruleId, bool keepHint, std::optional<Common::ReportDataSet> grid) {
    const QString old = keepHint ? trimControls(grid ? m_marks.detailHint(*grid) : m_marks.rowHint(row)) : QString();
    const QString message = m_evaluator.ruleMessage(ruleId);
    const QString text = message.isEmpty() ? old : trimControls(old + kLfCr + message);
    if (grid) {
        m_marks.setDetailHint(*grid, text);
        m_marks.setDetailFooterMark(*grid, !text.isEmpty());
        return;
    }
    m_marks.setRowHint(row, text);
    m_marks.setRowMark(row, text.isEmpty() ? RowMark::Normal : RowMark::Broken);
}

void TRowLogic::AllLogicRelat(const QString &row) {
    const LogicRow *line = lineOf(row);
    if (!line)
        return;
    const int year = m_period.reportYear();
    const int quarter = m_period.reportQuarter();
    for (const LogicNames &n : line->related)
        if (n.when.holds(year, quarter))
            for (const char16_t *name : n.names)
                FRelatedRows << QString::fromUtf16(name);
    QString code;
    bool codeRead = false;
    m_evaluator.checkStarted();
    struct End {
        IRuleEvaluator &evaluator;
        ~End() { evaluator.checkEnded(); }
    } end{m_evaluator};
    for (const LogicStep &step : line->steps) {
        if (!step.when.holds(year, quarter))
            continue;
        if (!step.codes.empty()) {
            if (!codeRead) {
                const QString found = m_marks.findEditorRow(m_codeRow);
                const QVariant v = found.isEmpty() ? QVariant() : m_marks.rowValue(found);
                code = v.isNull() || !v.isValid() ? QStringLiteral("000") : Common::textOf(v);
                codeRead = true;
            }
            if (std::none_of(step.codes.begin(), step.codes.end(), [&code](const char16_t *c) { return code == QStringView(c); }))
                continue;
        }
        if (!step.shown) {
            m_evaluator.ruleMessage(step.ruleId);
            continue;
        }
        const QString target = step.onRow ? m_marks.findEditorRow(QString::fromUtf16(step.onRow)) : row;
        if (!step.grid && target.isEmpty())
            continue;
        HintShow(target, step.ruleId, step.kept, step.grid);
    }
}

void TRowLogic::RedAllComponent() {
    m_marks.setBusy(true);
    struct Restore {
        IRowMarks &marks;
        ~Restore() { marks.setBusy(false); }
    } restore{m_marks};
    for (const QString &row : m_marks.editorRowNames())
        AllLogicRelat(row);
}

} // namespace Report4::Editor
