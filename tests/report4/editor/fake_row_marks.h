#pragma once

// An edition editor's rows without a window, and a checker whose broken ratios the test names:
// the row checks of an edition's rule table run against them.
#include <report4/editor/edition_grid.h>
#include <report4/editor/row_checks.h>
#include <report4/common/report_error.h>

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

namespace Testing {

// Values, hints, marks and the log kept in memory, over the rows of an edition's row table.
class FakeRowMarks : public Report4::Editor::IRowMarks {
public:
    using RowMark = Report4::Editor::RowMark;

    explicit FakeRowMarks(const std::vector<Report4::Editor::EditionRow> &table) {
        for (const Report4::Editor::EditionRow &r : table)
            if (!r.isCategory) {
                rows << r.name;
                if (!r.focusable)
                    readOnly.insert(r.name);
            }
    }
    QStringList editorRowNames() const override { return rows; }
    QString findEditorRow(const QString &name) const override {
        for (const QString &r : rows)
            if (r.compare(name, Qt::CaseInsensitive) == 0)
                return r;
        return {};
    }
    QString rowHint(const QString &row) const override { return hints.value(row); }
    void setRowHint(const QString &row, const QString &hint) override { hints[row] = hint; }
    bool isReadOnlyRow(const QString &row) const override { return readOnly.contains(row); }
    void setRowMark(const QString &row, RowMark mark) override { marks[row] = mark; }
    QString logText() const override { return log.join(QStringLiteral("\r\n")); }
    void setLogText(const QString &text) override {
        log = text.isEmpty() ? QStringList() : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    }
    void appendLogLine(const QString &line) override { log << line; }
    void clearLog() override { log.clear(); }
    void setDetailControlsEnabled(bool) override {}
    void setCheckCommandEnabled(bool enabled) override { commandEnabled = enabled; }
    void setBusy(bool b) override { busy += b ? 1 : -1; }
    void showCheckError(const QString &text) override { errors << text; }
    RowMark mark(const QString &row) const { return marks.value(row, RowMark::Normal); }
    QVariant rowValue(const QString &row) const override {
        return findEditorRow(row).isEmpty() ? QVariant() : values.value(row.toUpper(), QString());
    }

    QStringList rows;
    QSet<QString> readOnly;
    QHash<QString, QString> hints;
    QHash<QString, RowMark> marks;
    QHash<QString, QVariant> values; // by upper-case row name
    QStringList log;
    QStringList errors;
    bool commandEnabled = true;
    int busy = 0;
};

// Answers "[id]  text" for the ids in `broken`, the empty text for the others, and raises for the
// ids in `raising`; counts the questions.
class FakeRuleAnswers : public Report4::Editor::IRuleEvaluator {
public:
    QString ruleMessage(int ruleId) override {
        ++asked[ruleId];
        if (const auto r = raising.find(ruleId); r != raising.end())
            throw Report4::Common::ReportError(r->second);
        const auto it = broken.find(ruleId);
        return it == broken.end() ? QString() : u'[' + QString::number(ruleId) + QStringLiteral("]  ") + it->second;
    }
    std::map<int, QString> broken;
    std::map<int, QString> raising;
    std::map<int, int> asked;
};

} // namespace Testing
