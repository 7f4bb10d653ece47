// A full check of a 2017 report (all 79 ratios, a fresh checker as the editor makes one) over
// the fixture report with ratios broken on purpose. Aim: well under a millisecond per check.
#include <report4/ratios/ratios2017/equal_f4_2017.h>
#include <tests/report4/common/json_report_source.h>

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Report4::Common;

namespace {

void BM_FullCheck2017(benchmark::State &state) {
    Testing::JsonReportSource source(Testing::JsonReportSource::load(
        QStringLiteral(VELGOR_FIXTURES_DIR "/report4_2017/broken_q2.json")));
    for (auto _ : state) {
        auto checker = TCustomEqualF4::Create<TEqualF42017>(source, 2);
        QStringList messages;
        checker->CollectMessages(messages, true);
        benchmark::DoNotOptimize(messages);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["checks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_FullCheck2017)->Unit(benchmark::kMicrosecond);
