// The full row check of each edition's editor (every row, every rule it takes part in, hints,
// marks and the log kept in memory, the checker chosen by period) on its fixture report with
// ratios broken on purpose, beside one run of all its ratios by a fresh checker. Aim: the full
// row check at most 5 times the checker's run. The editor of 2011 to 2014 checks its rows through
// its row table (RedAllComponent, one checker per row's line).
#include <report4/ratios/ratios2017/equal_f4_2017.h>
#include <report4/edition2011/logic_2011.h>
#include <report4/edition2011/tables_2011.h>
#include <report4/edition2015/tables_2015.h>
#include <report4/edition2016/tables_2016.h>
#include <report4/edition2017/tables_2017.h>
#include <report4/editor/checker_choice.h>
#include <report4/editor/row_checks.h>
#include <tests/report4/common/json_report_source.h>

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Report4;

namespace {

// The window's rows, hints and log in memory.
class MemoryMarks final : public Editor::IRowMarks {
public:
    explicit MemoryMarks(const std::vector<Editor::EditionRow> &rows) {
        for (const Editor::EditionRow &r : rows)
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

// One edition's editor checks: its checker entry (checker, map and rule rows) and its fixture,
// registered as BM_CheckAllRows<edition> and BM_CollectMessages<edition>; each edition adds its row.
struct BenchEdition {
    const char *name;
    Editor::CheckerEntry (*entry)();
    const std::vector<Editor::EditionRow> &(*rows)(); // the editor's rows
    const char *fixture;                              // under tests/fixtures
};

const BenchEdition kEditions[] = {
    {"2017", Edition2017::checkerEntry2017, Edition2017::editorRows2017, "report4_2017/broken_q2.json"},
    {"2016", Edition2016::checkerEntry2016, Edition2016::editorRows2016, "report4_2016/broken_q3.json"},
    {"2015", Edition2015::checkerEntry2015, Edition2015::editorRows2015, "report4_2015/broken_q2.json"},
};

QJsonObject fixtureOf(const BenchEdition &e) {
    return Testing::JsonReportSource::load(QStringLiteral(VELGOR_FIXTURES_DIR "/") + QString::fromLatin1(e.fixture));
}

void checkAllRows(benchmark::State &state, const BenchEdition &e) {
    Testing::JsonReportSource source(fixtureOf(e));
    const Editor::CheckerEntry entry = e.entry();
    const Common::F4Map &map = Common::F4Map::forEdition(*entry.map);
    MemoryMarks marks(e.rows());
    Editor::CheckerChoice rules(source, {entry});
    rules.choose(source.reportYear(), source.reportQuarter());
    Editor::TRowChecks checks(marks, rules, map, Editor::resolveRules(*entry.rows, map));
    for (auto _ : state) {
        checks.CheckAllRows();
        benchmark::DoNotOptimize(marks.log());
    }
    state.counters["broken"] = double(marks.log().count(QStringLiteral("\r\n")) + (marks.log().isEmpty() ? 0 : 1));
}

void collectMessages(benchmark::State &state, const BenchEdition &e) {
    Testing::JsonReportSource source(fixtureOf(e));
    const Editor::CheckerEntry entry = e.entry();
    for (auto _ : state) {
        auto checker = entry.make(source);
        QStringList messages;
        checker->CollectMessages(messages, true);
        benchmark::DoNotOptimize(messages);
    }
}

// Every row of the 2011–2014 editor through its row table, in the window's order, the names
// the lines and the checker list collected as the window collects them for one pass; the checker
// is the one the report's period chooses.
void redAllComponent2011(benchmark::State &state, const char *fixture) {
    Testing::JsonReportSource source(
        Testing::JsonReportSource::load(QStringLiteral(VELGOR_FIXTURES_DIR "/") + QString::fromLatin1(fixture)));
    MemoryMarks marks(Edition2011::editorRows2011());
    Editor::CheckerChoice rules(source, Edition2011::checkers2011());
    rules.choose(source.reportYear(), source.reportQuarter());
    Edition2011::TLogicControl2011 control(marks, rules, source);
    QStringList &related = *source.relatedRows();
    const QStringList rows = marks.editorRowNames();
    for (auto _ : state) {
        related.clear();
        rules.checkStarted(); // the window's full pass is one check
        for (const QString &row : rows)
            control.run(row, related);
        rules.checkEnded();
        benchmark::DoNotOptimize(related);
    }
    state.counters["related"] = double(related.size());
}

void collectMessages2011(benchmark::State &state, const char *fixture) {
    Testing::JsonReportSource source(
        Testing::JsonReportSource::load(QStringLiteral(VELGOR_FIXTURES_DIR "/") + QString::fromLatin1(fixture)));
    Editor::CheckerChoice choice(source, Edition2011::checkers2011());
    choice.choose(source.reportYear(), source.reportQuarter());
    const Editor::CheckerEntry &entry = *choice.current();
    for (auto _ : state) {
        source.relatedRows()->clear();
        auto checker = entry.make(source);
        QStringList messages;
        checker->CollectMessages(messages, true);
        benchmark::DoNotOptimize(messages);
    }
}

const bool kRegistered = [] {
    // The 2011–2014 editor over a report of 2011, one of 2012, one of the third quarter of 2013 and
    // one of the second quarter of 2014.
    for (const auto &[year, fixture] : {std::pair{"2011", "report4_2011/broken_q2.json"}, std::pair{"2012", "report4_2011/broken_2012q2.json"},
                                        std::pair{"2013Q3", "report4_2011/broken_2013q3.json"},
                                        std::pair{"2014Q2", "report4_2011/broken_2014q2.json"}}) {
        benchmark::RegisterBenchmark((std::string("BM_RedAllComponent") + year).c_str(), redAllComponent2011, fixture)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_CollectMessages") + year).c_str(), collectMessages2011, fixture)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const BenchEdition &e : kEditions) {
        benchmark::RegisterBenchmark((std::string("BM_CheckAllRows") + e.name).c_str(), checkAllRows, e)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_CollectMessages") + e.name).c_str(), collectMessages, e)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
