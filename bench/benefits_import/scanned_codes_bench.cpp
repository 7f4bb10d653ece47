// The scanned-code import of 1,000 and of 2,000 cases one after another, as the journal's input
// takes them: every case's transfer lines stored in TEMP1 and made a case by the database, each
// on the main data module's transaction committed retaining. The two sizes show whether a case
// costs the same however many came before it.
#include <benefits/import/temp1_store.h>
#include <benefits/import/transfer_lines.h>

#include <platform/db/attachment.h>
#include <platform/db/transaction.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Platform::Db;

namespace {

QStringList caseLines(int n) {
    const QString number = QString::number(n).rightJustified(12, u'0');
    const QString snils = QString::number(100000000 + n) + QStringLiteral("00");
    const std::vector<std::pair<QString, QString>> elements{
        {QStringLiteral("BATCH_NO"), QStringLiteral("007")},
        {QStringLiteral("DOC_TYPE"), QStringLiteral("1")},
        {QStringLiteral("LN_TYPE"), QStringLiteral("1")},
        {QStringLiteral("LN_CODE"), number},
        {QStringLiteral("SNILS"), snils},
        {QStringLiteral("SURNAME"), QStringLiteral("Фамилия%1").arg(n)},
        {QStringLiteral("NAME"), QStringLiteral("Анна")},
        {QStringLiteral("PATRONIMIC"), QStringLiteral("Петровна")},
        {QStringLiteral("BIRTHDAY"), QStringLiteral("1980-01-01")},
        {QStringLiteral("GENDER"), QStringLiteral("1")},
        {QStringLiteral("REASON1"), QStringLiteral("01")},
        {QStringLiteral("DT1"), QStringLiteral("2024-03-01")},
        {QStringLiteral("DT2"), QStringLiteral("2024-03-10")},
        {QStringLiteral("PARENT_CODE"), QString::number(n - 1).rightJustified(12, u'0')},
    };
    QStringList lines;
    for (const auto &[name, value] : elements)
        if (const auto line = Benefits::Import::temp1CaseLine(name, value))
            lines << *line;
    return lines;
}

void BM_ScannedCodes(benchmark::State &state) {
    const int cases = int(state.range(0));
    std::vector<QStringList> all;
    for (int i = 1; i <= cases; ++i)
        all.push_back(caseLines(i));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/bench.fdb");
        QFile::copy(QStringLiteral(VELGOR_MAIN_DB), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ConnectParams params;
        params.database = path;
        Attachment att;
        att.connect(params);
        Transaction tr(att, TransactionParams::writeNowaitReadCommitted());
        state.ResumeTiming();
        for (const QStringList &lines : all)
            if (!Benefits::Import::storeAndRunTemp1(tr, lines).ok()) {
                state.SkipWithError("a case was refused");
                break;
            }
        state.PauseTiming();
        tr.rollback();
        att.disconnect();
        state.ResumeTiming();
    }
    state.counters["cases_per_second"] =
        benchmark::Counter(double(cases) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ScannedCodes)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
