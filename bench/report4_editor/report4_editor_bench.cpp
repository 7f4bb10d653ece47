// The full row check of the 2017 editor (every row, every rule it takes part in, hints, marks and
// the log kept in memory) on the fixture report with ratios broken on purpose, beside one run of
// all 79 ratios by a fresh checker. Aim: the full row check at most 5 times the checker's run.
#include <report4/ratios/ratios2017/equal_f4_2017.h>
#include <report4/edition2017/tables_2017.h>
#include <report4/editor/row_checks.h>
#include <tests/report4/common/json_report_source.h>

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Report4;

namespace {

QJsonObject fixture() {
    return Testing::JsonReportSource::load(QStringLiteral(VELGOR_FIXTURES_DIR "/report4_2017/broken_q2.json"));
}

// The window's rows, hints and log in memory.
class MemoryMarks final : public Editor::IRowMarks {
public:
    MemoryMarks() {
        for (const Editor::EditionRow &r : Edition2017::editorRows2017())
            if (!r.isCategory) {
                m_rows << r.name;
                m_index.insert(r.name.toUpper(), r.name);
            }
    }
    QStringList editorRowNames() const override { return m_rows; }
    QString findEditorRow(const QString &name) const override { return m_index.value(name.toUpper()); }
    QString rowHint(const QString &row) const override { return m_hints.value(row); }
    void setRowHint(const QString &row, const QString &hint) override { m_hints[row] = hint; }
    bool isReadOnlyRow(const QString &) const override { return false; }
    void setRowMark(const QString &, Editor::RowMark) override {}
    QString logText() const override { return m_log; }
    void setLogText(const QString &text) override { m_log = text; }
    void appendLogLine(const QString &line) override { m_log += (m_log.isEmpty() ? QString() : QStringLiteral("\r\n")) + line; }
    void clearLog() override { m_log.clear(); }
    void setDetailControlsEnabled(bool) override {}
    void setCheckCommandEnabled(bool) override {}
    void setBusy(bool) override {}
    void showCheckError(const QString &) override {}
    const QString &log() const { return m_log; }

private:
    QStringList m_rows;
    QHash<QString, QString> m_index;
    QHash<QString, QString> m_hints;
    QString m_log;
};

class FixtureRules final : public Editor::IRuleEvaluator {
public:
    explicit FixtureRules(Common::IReportValueSource &source) : m_source(source) {}
    QString ruleMessage(int ruleId) override {
        if (!m_checker)
            m_checker = Common::TCustomEqualF4::Create<Common::TEqualF42017>(m_source, 2);
        QString message;
        m_checker->GetRuleMessage(ruleId, message);
        return message;
    }
    void checkEnded() override { m_checker.reset(); }

private:
    Common::IReportValueSource &m_source;
    std::unique_ptr<Common::TEqualF42017> m_checker;
};

void BM_CheckAllRows2017(benchmark::State &state) {
    Testing::JsonReportSource source(fixture());
    const Common::F4Map &map = Common::F4Map::forEdition(Common::MapEdition::F2017);
    MemoryMarks marks;
    FixtureRules rules(source);
    Editor::TRowChecks checks(marks, rules, map, Editor::resolveRules(Edition2017::ruleRows2017(), map));
    for (auto _ : state) {
        checks.CheckAllRows();
        benchmark::DoNotOptimize(marks.log());
    }
    state.counters["broken"] = double(marks.log().count(QStringLiteral("\r\n")) + (marks.log().isEmpty() ? 0 : 1));
}

void BM_CollectMessages2017(benchmark::State &state) {
    Testing::JsonReportSource source(fixture());
    for (auto _ : state) {
        auto checker = Common::TCustomEqualF4::Create<Common::TEqualF42017>(source, 2);
        QStringList messages;
        checker->CollectMessages(messages, true);
        benchmark::DoNotOptimize(messages);
    }
}

} // namespace

BENCHMARK(BM_CheckAllRows2017)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectMessages2017)->Unit(benchmark::kMicrosecond);
