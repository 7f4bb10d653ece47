// Reading a file of 10,000 persons with disabilities: every line checked and converted.
#include <report4/common/invalid_csv.h>

#include <platform/text/codepage.h>

#include <benchmark/benchmark.h>

using namespace Report4::Common;

namespace {

constexpr int kPersons = 10000;

QByteArray sampleFile() {
    QString text;
    for (int i = 0; i < kPersons; ++i)
        text += QStringLiteral("Фамилия%1;Имя;Отчество;05.02.2013;31.12.2014;1500.25;500;500,25;500\r\n").arg(i);
    return Platform::Text::toCp1251(text);
}

void BM_ReadInvalidCsv(benchmark::State &state) {
    const QByteArray file = sampleFile();
    for (auto _ : state) {
        const InvalidCsvRead r = readInvalidCsv(file);
        if (r.persons.size() != kPersons)
            state.SkipWithError("not every person was read");
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
}

} // namespace

BENCHMARK(BM_ReadInvalidCsv)->Unit(benchmark::kMillisecond);
