// The scanned-code import of 1,000 and of 2,000 cases one after another: every case's transfer
// lines stored in TEMP1 and made a case by the database, each on the main data module's
// transaction committed retaining. The two sizes show whether a case costs the same however many
// came before it. BM_ScannedCodes runs each case through a store of its own, BM_ScannedCodesOneScan
// runs them through one store as a scan of many records does. The baseline BM_CaseRowsCommitted
// writes only the rows a case is made of (its person and the case with its number and previous
// case) and commits each retaining: what the disk costs a case, since a commit forces every page
// the case changed.
#include <benefits/import/temp1_store.h>
#include <benefits/import/transfer_lines.h>

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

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

// A copy of the new database for one run, attached, with the transaction the run writes on.
struct RunDatabase {
    QTemporaryDir dir;
    Attachment att;
    std::unique_ptr<Transaction> tr;
    RunDatabase() {
        const QString path = dir.path() + QStringLiteral("/bench.fdb");
        QFile::copy(QStringLiteral(VELGOR_MAIN_DB), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ConnectParams params;
        params.database = path;
        att.connect(params);
        tr = std::make_unique<Transaction>(att, TransactionParams::writeNowaitReadCommitted());
    }
    ~RunDatabase() {
        tr->rollback();
        tr.reset();
        att.disconnect();
    }
};

std::vector<QStringList> allCases(int cases) {
    std::vector<QStringList> all;
    for (int i = 1; i <= cases; ++i)
        all.push_back(caseLines(i));
    return all;
}

// Times one scan of the benchmark's number of records, each run on a fresh database: `scan`
// stores the records and says whether every case was made.
template <class Scan> void timeScan(benchmark::State &state, Scan scan) {
    const int cases = int(state.range(0));
    const std::vector<QStringList> all = allCases(cases);
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<RunDatabase>();
        state.ResumeTiming();
        if (!scan(*db->tr, all))
            state.SkipWithError("a case was refused");
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["cases_per_second"] =
        benchmark::Counter(double(cases) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Each record stored on its own, as a single scan does.
void BM_ScannedCodes(benchmark::State &state) {
    timeScan(state, [](Transaction &tr, const std::vector<QStringList> &all) {
        for (const QStringList &lines : all)
            if (!Benefits::Import::storeAndRunTemp1(tr, lines).ok())
                return false;
        return true;
    });
}

// The records of one scan through one loader, as the scan command runs them.
void BM_ScannedCodesOneScan(benchmark::State &state) {
    timeScan(state, [](Transaction &tr, const std::vector<QStringList> &all) {
        Benefits::Import::Temp1Loader loader(tr);
        for (const QStringList &lines : all)
            if (!loader.run(lines).ok())
                return false;
        return true;
    });
}

void BM_CaseRowsCommitted(benchmark::State &state) {
    const int cases = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<RunDatabase>();
        state.ResumeTiming();
        {
            Transaction &tr = *db->tr;
            Statement person(tr, QStringLiteral("insert into bd_employes_insur (snils, surname, fstname, patname, "
                                                "birthday, sex, is_resident, insur_yy, insur_mm, insur_date_record, "
                                                "sname) values (?, ?, 'Анна', 'Петровна', date '1980-01-01', 1, 1, 0, 0, "
                                                "current_date, ?) returning id"));
            Statement hl(tr, QStringLiteral("select result from pr_insert_hl(?, null, null, "
                                            "(select id from kl_view_aid where code = '1'), 1)"));
            Statement fill(tr, QStringLiteral("update bd_hl set number = ?, id_hl_parent = ? where id = ?"));
            QVariant previous;
            for (int n = 1; n <= cases; ++n) {
                const QString surname = QStringLiteral("Фамилия%1").arg(n);
                person.setParamAt(0, QString(QString::number(100000000 + n) + QStringLiteral("00")));
                person.setParamAt(1, surname);
                person.setParamAt(2, QString(surname + QStringLiteral(" Анна Петровна")));
                person.execute();
                hl.setParamAt(0, person.value(0));
                hl.execute();
                const QVariant id = hl.value(0);
                hl.close();
                fill.setParamAt(0, QString::number(n).rightJustified(12, u'0'));
                fill.setParamAt(1, previous);
                fill.setParamAt(2, id);
                fill.execute();
                previous = id;
                tr.commitRetaining();
            }
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["cases_per_second"] =
        benchmark::Counter(double(cases) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ScannedCodes)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScannedCodesOneScan)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CaseRowsCommitted)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
