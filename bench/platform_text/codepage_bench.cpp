// Throughput of the windows-1251 and cp866 codecs on a 10 MB text.
#include <platform/text/codepage.h>

#include <benchmark/benchmark.h>

using namespace Platform::Text;

namespace {

QString sampleText(qsizetype size) {
    const QString unit = QStringLiteral("Расчёт по начисленным и уплаченным страховым взносам №4, 2017 г. ");
    QString s;
    s.reserve(size + unit.size());
    while (s.size() < size)
        s += unit;
    s.truncate(size);
    return s;
}

constexpr qsizetype kSize = 10 * 1000 * 1000;

void BM_Encode(benchmark::State &state) {
    const auto page = CodePage(state.range(0));
    const QString text = sampleText(kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(encode(text, page));
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_Decode(benchmark::State &state) {
    const auto page = CodePage(state.range(0));
    const QByteArray bytes = encode(sampleText(kSize), page);
    for (auto _ : state)
        benchmark::DoNotOptimize(decode(bytes, page));
    state.SetBytesProcessed(state.iterations() * kSize);
}

} // namespace

BENCHMARK(BM_Encode)->Arg(int(CodePage::Windows1251))->Arg(int(CodePage::Cp866))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Arg(int(CodePage::Windows1251))->Arg(int(CodePage::Cp866))->Unit(benchmark::kMillisecond);
