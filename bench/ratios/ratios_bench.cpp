// A full check of each edition's report (every ratio, a fresh checker as the editor makes one)
// over its fixture report. One body over a table of (checker,
// fixture), registered as BM_FullCheck<edition>; each edition adds its row. Aim: well under a
// millisecond per check, and per ratio no slower in one edition than in another.
#include <report4/ratios/ratios2011/equal_f4_2011.h>
#include <report4/ratios/ratios2012/equal_f4_2012.h>
#include <report4/ratios/ratios2013/equal_f4_2013.h>
#include <report4/ratios/ratios2015/equal_f4_2015.h>
#include <report4/ratios/ratios2016/equal_f4_2016.h>
#include <report4/ratios/ratios2017/equal_f4_2017.h>
#include <tests/report4/common/json_report_source.h>

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Report4::Common;

namespace {

struct BenchEdition {
    const char *name;
    std::unique_ptr<TCustomEqualF4> (*make)(IReportValueSource &source);
    const char *fixture; // under tests/fixtures
};

const BenchEdition kEditions[] = {
    {"BM_FullCheck2017", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42017>(s, 2); },
     "report4_2017/broken_q2.json"},
    {"BM_FullCheck2015", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42015>(s, 2); },
     "report4_2015/clean_q2.json"},
    {"BM_FullCheck2016", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42016>(s, 2); },
     "report4_2016/clean_q3.json"},
    {"BM_FullCheck2011", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF4>(s, 2); },
     "report4_2011/broken_q2.json"},
    {"BM_FullCheck2012", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42012>(s, 2); },
     "report4_2011/broken_2012q2.json"},
    {"BM_FullCheck2013Q3", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42012_3kv>(s, 2); },
     "report4_2011/broken_2013q3.json"},
    {"BM_FullCheck2014Q2", [](IReportValueSource &s) -> std::unique_ptr<TCustomEqualF4> { return TCustomEqualF4::Create<TEqualF42014>(s, 2); },
     "report4_2011/broken_2014q2.json"},
};

void fullCheck(benchmark::State &state, const BenchEdition &e) {
    Testing::JsonReportSource source(Testing::JsonReportSource::load(
        QStringLiteral(VELGOR_FIXTURES_DIR "/") + QString::fromLatin1(e.fixture)));
    size_t ratios = 0;
    for (auto _ : state) {
        source.relatedRows()->clear(); // the names an owner editor's list would collect
        auto checker = e.make(source);
        QStringList messages;
        checker->CollectMessages(messages, true);
        benchmark::DoNotOptimize(messages);
        if (const auto *table = dynamic_cast<const TTableEqualF4 *>(checker.get()))
            ratios = table->rules().ruleIds.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["checks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Editions differ in their number of ratios: this is what compares them.
    state.counters["ratios/s"] = benchmark::Counter(double(state.iterations() * ratios), benchmark::Counter::kIsRate);
}

const bool kRegistered = [] {
    for (const BenchEdition &e : kEditions)
        benchmark::RegisterBenchmark(e.name, fullCheck, e)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
